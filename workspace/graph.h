#pragma once
// The workspace view. Its smallest zoom shows the whole fit area (the scene
// rectangle with a margin, or the area set: the work area and its labels),
// and never less than 1.2
// view pixels per millimetre; it starts there and fits again whenever the
// view is resized, unless the user has zoomed in. While it is in hand-drag
// mode the wheel zooms by 1.2 per step about the scene point under the cursor
// and never scrolls. It owns its two rulers (hidden) and the corner box.
// GUI thread only.

#include <QGraphicsView>

class QtCornerBox;
class QtRuleBar;

class Graph : public QGraphicsView {
    Q_OBJECT
public:
    explicit Graph(QWidget *parent = nullptr);

    QtRuleBar *HorizontalRuler() const { return horizontalRuler; }
    QtRuleBar *VerticalRuler() const { return verticalRuler; }
    QtCornerBox *CornerBox() const { return cornerBox; }

    static constexpr double kStartZoom = 1.2;
    static constexpr double kZoomIn = 1.2;
    static constexpr double kZoomOut = 0.8333333333333334;
    static constexpr double kFitMargin = 12;  // mm around the scene rectangle

    // The smallest zoom at the view's present size.
    double FitZoom() const;
    // What the smallest zoom shows, in scene units; empty: the scene
    // rectangle with kFitMargin around it.
    void SetFitArea(const QRectF &area);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateRulers();
    void ZoomTo(double zoom);

    QtRuleBar *horizontalRuler;
    QtRuleBar *verticalRuler;
    QtCornerBox *cornerBox;
    bool zoomedIn = false;  // the user zoomed in past the fit
    QRectF fitArea;
};

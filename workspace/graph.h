#pragma once
// The workspace view. It starts at 1.2 view pixels per millimetre, which is
// also its smallest zoom; while it is in hand-drag mode the wheel zooms by 1.2
// per step about the scene point under the cursor and never scrolls. It owns
// its two rulers (hidden) and the corner box. GUI thread only.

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

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateRulers();

    QtRuleBar *horizontalRuler;
    QtRuleBar *verticalRuler;
    QtCornerBox *cornerBox;
};

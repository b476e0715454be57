#pragma once
// A ruler along one edge of the workspace view. It keeps its orientation, its
// view and the last cursor position it was given; in this program the rulers
// stay hidden and draw nothing. GUI thread only.

#include <QPoint>
#include <QWidget>

class QGraphicsView;

class QtRuleBar : public QWidget {
    Q_OBJECT
public:
    QtRuleBar(Qt::Orientation orientation, QGraphicsView *view, QWidget *parent = nullptr);

    // Stores the cursor position (view coordinates) and schedules a repaint.
    void SetCursorPos(QPoint p);

    Qt::Orientation Orientation() const { return orientation; }
    QGraphicsView *View() const { return view; }
    QPoint CursorPos() const { return cursorPos; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation orientation;
    QGraphicsView *view;
    QPoint cursorPos;
};

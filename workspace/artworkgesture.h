#pragma once
// The pointer state an artwork item keeps between hover, press and drag
// events: hovering decides whether the next drag scales the item (pointer in
// the bottom-right corner zone) or moves it; once a button is down the item
// holds the mouse and hover events stop, so that state holds for the drag.
// Points are scene coordinates in mm. GUI thread only.

#include "workspace/artworkgeometry.h"

#include <QPointF>
#include <QRectF>

class ArtworkGesture {
public:
    enum class Drag { Move, Scale, None };

    explicit ArtworkGesture(double cornerHalfSide) : cornerHalfSide(cornerHalfSide) {}

    // The pointer entered or moves over the item whose bottom-right corner is
    // `corner`; returns the cursor shape to show.
    Qt::CursorShape HoverEnter(const QPointF &pointer, const QPointF &corner);
    Qt::CursorShape HoverMove(const QPointF &pointer, const QPointF &corner);
    Qt::CursorShape HoverLeave();

    void Press(const QPointF &pointer) { pressPos = pointer; }
    // A drag event at `pointer`: what it does to the item.
    Drag DragTo(const QPointF &pointer);
    // The scaling step of the last DragTo, measured from the previous step.
    ArtworkGeometry::ScaleStep NextScaleStep(const QRectF &rect);
    // The button went up; true when the drag was a scaling drag.
    bool Release();

private:
    bool InCornerZone(const QPointF &pointer, const QPointF &corner) const;

    double cornerHalfSide;
    bool resizing = false;  // the pointer is in the corner zone
    QPointF pressPos;       // last left press, then last scaling step
    QPointF currentPos;     // last drag event
    int resizeDirection = 0;  // 4: bottom-right corner zone
};

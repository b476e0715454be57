#include "workspace/artworkgesture.h"

bool ArtworkGesture::InCornerZone(const QPointF &pointer, const QPointF &corner) const
{
    return ArtworkGeometry::InCornerZone(pointer, corner, cornerHalfSide);
}

// Entering the corner zone points the cursor there; the next hover move arms
// the scaling.
Qt::CursorShape ArtworkGesture::HoverEnter(const QPointF &pointer, const QPointF &corner)
{
    if (InCornerZone(pointer, corner)) {
        resizeDirection = 4;
        return Qt::SizeFDiagCursor;
    }
    resizing = false;
    return Qt::SizeAllCursor;
}

Qt::CursorShape ArtworkGesture::HoverMove(const QPointF &pointer, const QPointF &corner)
{
    if (InCornerZone(pointer, corner)) {
        resizeDirection = 4;
        resizing = true;
        return Qt::SizeFDiagCursor;
    }
    resizing = false;
    return Qt::SizeAllCursor;
}

Qt::CursorShape ArtworkGesture::HoverLeave()
{
    resizing = false;
    return Qt::ArrowCursor;
}

ArtworkGesture::Drag ArtworkGesture::DragTo(const QPointF &pointer)
{
    currentPos = pointer;
    if (!resizing)
        return Drag::Move;
    return resizeDirection == 4 ? Drag::Scale : Drag::None;
}

ArtworkGeometry::ScaleStep ArtworkGesture::NextScaleStep(const QRectF &rect)
{
    const ArtworkGeometry::ScaleStep step =
        ArtworkGeometry::ComputeScaleStep(rect, currentPos - pressPos);
    pressPos = currentPos;
    return step;
}

bool ArtworkGesture::Release()
{
    const bool wasScaling = resizing;
    resizing = false;
    return wasScaling;
}

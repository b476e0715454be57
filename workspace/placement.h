#pragma once
// The placement rule of artwork on the work area, one for the workspace scene,
// the main window's size boxes and the command line: the size an opened
// picture or drawing is given, the size that follows a typed width or height,
// and the test that the artwork lies inside the work area.
//
// Units: millimetres on the 170 x 200 mm work area, origin at its top-left
// corner, y downwards; picture sizes in pixels. No widgets; GUI thread, as the
// rest of the workspace. Sizes that cannot be placed come back empty.

#include <QByteArray>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

class QSvgRenderer;

namespace Placement {

// A picture's pixel size fitted into the work area, aspect kept.
QSizeF PicturePlacedSize(const QSize &pixels);

// A drawing's size from its default size (DrawingDefaultSize) and the width
// and height in mm its root element states (0 where it states none): the
// stated width, with the stated height or else the drawing's own proportions;
// without a stated width, the default size fitted into 170 x 170 mm. Empty
// when the default size is empty.
QSizeF DrawingPlacedSize(const QSizeF &defaultSize, const QSizeF &statedMm);
// The same for an SVG document; empty when it does not parse.
QSizeF DrawingPlacedSize(const QByteArray &svg);

// The drawing's own size as its renderer draws it: the renderer's default
// size, but unrounded where it is the view box's (a drawing without a page,
// or with a view box alone), so the drawing keeps its exact proportions.
QSizeF DrawingDefaultSize(const QSvgRenderer &renderer);

// The size scaled to `width`, aspect kept (how the workspace resizes an item).
QSizeF ScaledToWidth(const QSizeF &size, double width);

// A job's size is kept to six significant digits (the command line gives its
// artwork the same values); SizeText writes that value, AsShown rounds to it.
QString SizeText(double value);
double AsShown(double value);

// What the window's size and position boxes show: millimetres to 0.1 mm,
// without a trailing ".0" ("132.2", "170").
QString DisplayText(double value);

// The box that follows a typed one: the value it showed, times the typed
// value over the typed side's size before, as shown.
double FollowingSide(double otherShown, double typed, double typedSideBefore);

// The sizes the boxes show for an artwork placed at `placed` once a width
// (or else a height) is typed; with neither, the placed size as shown.
QSizeF ShownSize(const QSizeF &placed, std::optional<double> width, std::optional<double> height);

// The size of the workspace item once the shown size has been applied to it.
QSizeF ItemSize(const QSizeF &placed, const QSizeF &shown, bool typed);

// The workspace's in-area test for an artwork of `size` at `pos`, on whole
// millimetres of position and size.
bool InsideWorkArea(const QPointF &pos, const QSizeF &size);

// The job's origin for an artwork the in-area test accepted at `pos` with the
// exported size `shown`: the in-area test works on whole millimetres, so an
// accepted position may lie up to 1 mm outside the area; it is moved just
// inside, so that the job's frame (whole mm of the size) lies within the work
// area. A position that fits is returned as it is.
QPointF ExportOrigin(const QPointF &pos, const QSizeF &shown);

}  // namespace Placement

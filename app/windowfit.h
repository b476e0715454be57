#pragma once
// Placement of the program's top-level windows: every window fits the free
// area of its screen (the area without panels and task bars, with room for
// the window's frame) and opens centred on the main window, or on the screen
// for the main window itself. A window is never made smaller than its
// layout's minimum size. Pixels of the screen's logical coordinates.
// GUI thread only.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowFit {

// Room for the frame of a window that has not been shown yet (the window
// system tells the real frame only once a window is on the screen).
inline const QMargins kAssumedFrame(4, 32, 4, 4);

// The client geometry of a window that would like the client size `wanted`
// and needs at least `minimum`, framed by `frame`, on a screen whose free area
// is `available`: no larger than the free area allows (but not below
// `minimum`), centred on `centre`, then moved so the frame lies inside the
// free area (top-left corner first when the window is larger than the area).
QRect FittedGeometry(const QSize &wanted, const QSize &minimum, const QMargins &frame,
                     const QRect &available, const QPoint &centre);

// Applies FittedGeometry to `window` on the free area of the screen that
// holds `anchor` (or the window's own screen when there is no anchor),
// centred on the anchor's frame (or the free area).
void FitAndCentre(QWidget *window, const QWidget *anchor);

// The same on an explicitly given free area (for tests and odd set-ups).
void FitAndCentre(QWidget *window, const QWidget *anchor, const QRect &available);

}  // namespace WindowFit

#include "app/windowfit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowFit {
namespace {

QMargins FrameOf(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    if (window->isVisible() && handle) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull())
            return frame;
    }
    return kAssumedFrame;
}

// Moves [start, start + length) into [low, high), low end first.
int Clamp(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

}  // namespace

QRect FittedGeometry(const QSize &wanted, const QSize &minimum, const QMargins &frame,
                     const QRect &available, const QPoint &centre)
{
    const QSize room = available.size().shrunkBy(frame);
    const QSize size = wanted.boundedTo(room).expandedTo(minimum);
    const QSize framed = size.grownBy(frame);
    QRect outer(QPoint(0, 0), framed);
    outer.moveCenter(centre);
    outer.moveLeft(Clamp(outer.left(), framed.width(), available.left(), available.right() + 1));
    outer.moveTop(Clamp(outer.top(), framed.height(), available.top(), available.bottom() + 1));
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), size);
}

void FitAndCentre(QWidget *window, const QWidget *anchor, const QRect &available)
{
    const QPoint centre = anchor && anchor->isVisible() ? anchor->frameGeometry().center()
                                                        : available.center();
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    const QMargins frame = FrameOf(window);
    const QRect fitted = FittedGeometry(window->size(), minimum, frame, available, centre);
    // The client geometry is set, not the frame's position: before a window
    // is first shown its frame is unknown, and a window manager that places
    // the client where a frame position was asked for (openbox does) would
    // put the title bar above the screen.
    window->setGeometry(fitted);
}

void FitAndCentre(QWidget *window, const QWidget *anchor)
{
    const QWidget *onScreen = anchor && anchor->isVisible() ? anchor : window;
    QScreen *screen = QGuiApplication::screenAt(onScreen->frameGeometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    FitAndCentre(window, anchor, screen->availableGeometry());
}

}  // namespace WindowFit

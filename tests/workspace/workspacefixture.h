#pragma once
// Small helpers shared by the workspace suites: pictures and drawings written
// into a temporary working folder, and synthetic scene mouse events.

#include "workingfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A picture with a colour gradient, so that scaling changes its pixels.
inline QImage GradientPicture(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255);
    }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

inline bool WriteBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline void SendMouse(QGraphicsScene &scene, QEvent::Type type, const QPointF &scenePos,
                      Qt::MouseButtons buttons, const QPointF &pressPos = QPointF())
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setLastScenePos(scenePos);
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    event.setButtonDownScenePos(Qt::LeftButton, pressPos);
    event.setButtonDownScreenPos(Qt::LeftButton, pressPos.toPoint());
    QCoreApplication::sendEvent(&scene, &event);
}

// Hovers to `from`, presses there, drags by `delta` in one step and releases.
inline void Drag(QGraphicsScene &scene, const QPointF &from, const QPointF &delta)
{
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, from - QPointF(1, 1), Qt::NoButton);
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, from, Qt::NoButton);
    SendMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, from);
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, from + delta, Qt::LeftButton, from);
    SendMouse(scene, QEvent::GraphicsSceneMouseRelease, from + delta, Qt::NoButton, from);
}

// Paints the whole scene once, as a view would, so items refresh their in-area flag.
inline void PaintScene(QGraphicsScene &scene)
{
    QImage canvas(400, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    // Without an OpenGL viewport the scene warns at every background paint.
    QTest::ignoreMessage(QtWarningMsg, "OpenGLScene: drawBackground needs a QGLWidget to be set "
                                       "as viewport on the graphics view");
    scene.render(&painter, QRectF(), QRectF(-200, -200, 600, 600));
}

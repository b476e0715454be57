// Scaling drag on a big photo. A 6000 x 4000 JPEG is written to a temporary
// folder and placed on the workspace; its corner is then dragged in 50 steps
// of 1 mm through synthetic scene mouse events, as a user's drag would arrive.
// Prints the time of one decode of the file, the mean step time and their
// ratio, all measured in this run; and, for comparison, what a step costs
// when it decodes the file again before scaling.
#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSteps = 50;
constexpr int kDecodeRuns = 3;
constexpr int kReloadSteps = 5;

// A photo-like picture: smooth gradients with fine noise, so the JPEG is of
// realistic size and decoding does real work.
QImage MakePhoto()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    quint32 noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = int(noise >> 28);
            line[x] = qRgb((x * 255 / kWidth + n) & 255, (y * 255 / kHeight + n) & 255,
                           ((x + y) / 40 + n) & 255);
        }
    }
    return image;
}

double MedianMs(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void SendMouse(QGraphicsScene &scene, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(at);
    event.setScreenPos(at.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    QCoreApplication::sendEvent(&scene, &event);
}

void QuietDebug(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(QuietDebug);  // the items' per-step debug lines
    QPixmapCache::setCacheLimit(0);

    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    if (!MakePhoto().save(path, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    std::vector<double> decodes;
    for (int i = 0; i < kDecodeRuns; ++i) {
        QElapsedTimer t;
        t.start();
        QPixmap decoded(path);
        decodes.push_back(t.nsecsElapsed() / 1e6);
        if (decoded.isNull())
            return 1;
    }
    const double decodeMs = MedianMs(decodes);

    PGraphicsScene scene;
    scene.AddImageItem(path);
    auto *item = qgraphicsitem_cast<PixmapItem *>(scene.selectedItems().value(0));
    if (!item)
        return 1;
    const QRectF start = item->ArtworkRect();
    QPointF pointer(start.width() - 2, start.height() - 2);
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, pointer - QPointF(1, 1), Qt::NoButton);
    SendMouse(scene, QEvent::GraphicsSceneMouseMove, pointer, Qt::NoButton);
    SendMouse(scene, QEvent::GraphicsSceneMousePress, pointer, Qt::LeftButton);
    double stepsMs = 0;
    for (int i = 0; i < kSteps; ++i) {
        pointer += QPointF(1, 0);
        QElapsedTimer t;
        t.start();
        SendMouse(scene, QEvent::GraphicsSceneMouseMove, pointer, Qt::LeftButton);
        stepsMs += t.nsecsElapsed() / 1e6;
    }
    SendMouse(scene, QEvent::GraphicsSceneMouseRelease, pointer, Qt::NoButton);
    const double stepMs = stepsMs / kSteps;
    const QRectF end = item->ArtworkRect();

    // A step that decodes the file again before scaling, as a reload would.
    double reloadMs = 0;
    for (int i = 0; i < kReloadSteps; ++i) {
        QElapsedTimer t;
        t.start();
        const QPixmap scaled = QPixmap(path).scaled(int(end.width()) + i, int(end.height()),
                                                    Qt::IgnoreAspectRatio,
                                                    Qt::SmoothTransformation);
        reloadMs += t.nsecsElapsed() / 1e6;
        if (scaled.isNull())
            return 1;
    }
    reloadMs /= kReloadSteps;

    std::printf("picture: %d x %d JPEG, %lld bytes\n", kWidth, kHeight,
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("drag: %d steps, %.2f x %.2f mm -> %.2f x %.2f mm\n", kSteps, start.width(),
                start.height(), end.width(), end.height());
    std::printf("one decode (median of %d): %.2f ms\n", kDecodeRuns, decodeMs);
    std::printf("scaling step, mean:        %.2f ms\n", stepMs);
    std::printf("ratio step / decode:       %.3f (target <= 0.25)\n", stepMs / decodeMs);
    std::printf("step with a reload, mean:  %.2f ms (ratio %.3f)\n", reloadMs, reloadMs / decodeMs);
    return 0;
}

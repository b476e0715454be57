// Placed artwork items: moving and corner scaling by synthetic scene mouse and
// hover events, the in-area test, outlines, and the picture's pixels.
#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"
#include "workspace/svgitem.h"
#include "workspacefixture.h"

#include <QGraphicsView>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// A scene holding one 170 x 85 mm artwork item at (0, 0) of the kind asked for.
struct PlacedArtwork {
    WorkingFolder folder;
    PGraphicsScene scene;
    QGraphicsItem *item = nullptr;

    explicit PlacedArtwork(const QString &kind, QSize pixels = QSize(2000, 1000))
    {
        if (kind == "svg") {
            WriteBytes("black_white.svg",
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"200\">"
                       "<rect x=\"10\" y=\"10\" width=\"380\" height=\"180\" fill=\"blue\"/></svg>");
            scene.AddSvgItem();
        } else {
            GradientPicture(pixels.width(), pixels.height()).save("picture.png");
            scene.AddImageItem("picture.png");
        }
        const QList<QGraphicsItem *> all = scene.selectedItems();
        item = all.isEmpty() ? nullptr : all.first();
    }

    QRectF Rect() const
    {
        if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
            return pixmap->ArtworkRect();
        return qgraphicsitem_cast<SvgItem *>(item)->ArtworkRect();
    }
    void Resize(const QRectF &r)
    {
        if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
            pixmap->ResetRect(r);
        else
            qgraphicsitem_cast<SvgItem *>(item)->ResetRect(r);
    }
    bool InArea() const
    {
        if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
            return pixmap->IsInArea();
        return qgraphicsitem_cast<SvgItem *>(item)->IsInArea();
    }
    QObject *Object() const
    {
        if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
            return pixmap;
        return qgraphicsitem_cast<SvgItem *>(item);
    }
};

// Paints one item into a picture, with or without the selected state, and
// tells which outline colours appear in it.
struct OutlineColours {
    bool red = false;
    bool green = false;
};
OutlineColours PaintItem(QGraphicsItem *item, bool selected)
{
    QImage canvas(260, 260, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.translate(20, 20);
    QStyleOptionGraphicsItem option;
    option.state = selected ? QStyle::State_Selected : QStyle::State_None;
    item->paint(&painter, &option, nullptr);
    painter.end();
    OutlineColours found;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QRgb c = canvas.pixel(x, y);
            found.red |= c == qRgb(255, 0, 0);
            found.green |= c == qRgb(67, 240, 20);
        }
    return found;
}

}  // namespace

class ArtworkItemsTest : public QObject {
    Q_OBJECT

private slots:
    void dragScalesOrMoves_data();
    void dragScalesOrMoves();
    void scalingStepAnnouncesItsRectangle_data();
    void scalingStepAnnouncesItsRectangle();
    void scalingNeverFlipsOrVanishes_data();
    void scalingNeverFlipsOrVanishes();
    void hoverSetsCursor_data();
    void hoverSetsCursor();
    void inAreaAfterTruncation_data();
    void inAreaAfterTruncation();
    void inAreaFollowsMovesSeenInAView_data();
    void inAreaFollowsMovesSeenInAView();
    void outlineOnlyWhenSelected_data();
    void outlineOnlyWhenSelected();
    void svgWithoutDocumentDrawsNothing();
    void pixmapEqualsFreshLoad_data();
    void pixmapEqualsFreshLoad();
    void pixmapKeepsPictureWhenFileGoes();
    void doubleClickShowsPosition();
    void oldOutlineIsRepainted_data();
    void oldOutlineIsRepainted();
};

void ArtworkItemsTest::dragScalesOrMoves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<int>("releaseTags");  // SigPosTag emissions by the release
    for (const QString kind : {"pixmap", "svg"}) {
        const int scaledTags = kind == "pixmap" ? 2 : 1;
        QTest::addRow("%s grows 17 right", qPrintable(kind))
            << kind << QPointF(166, 81) << QPointF(17, 0) << QSizeF(187, 93.5)
            << QPointF(0, 0) << scaledTags;
        QTest::addRow("%s shrinks 17 left 8.5 down", qPrintable(kind))
            << kind << QPointF(166, 81) << QPointF(-17, 8.5) << QSizeF(153, 76.5)
            << QPointF(0, 0) << scaledTags;
        QTest::addRow("%s moves when pressed outside the corner", qPrintable(kind))
            << kind << QPointF(60, 40) << QPointF(10, 5) << QSizeF(170, 85) << QPointF(10, 5) << 1;
    }
    // The picture's corner zone is 20 mm, the drawing's 8 mm.
    QTest::newRow("pixmap scales 15 mm before the corner")
        << "pixmap" << QPointF(155, 70) << QPointF(17, 0) << QSizeF(187, 93.5)
        << QPointF(0, 0) << 2;
    QTest::newRow("svg moves 15 mm before the corner")
        << "svg" << QPointF(155, 70) << QPointF(17, 0) << QSizeF(170, 85) << QPointF(17, 0) << 1;
}

void ArtworkItemsTest::dragScalesOrMoves()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, from);
    QFETCH(QPointF, delta);
    QFETCH(QSizeF, size);
    QFETCH(QPointF, pos);
    QFETCH(int, releaseTags);
    PlacedArtwork placed(kind);
    QVERIFY(placed.item);
    QSignalSpy tags(placed.Object(), SIGNAL(SigPosTag(QRectF)));

    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from - QPointF(1, 1), Qt::NoButton);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from, Qt::NoButton);
    SendMouse(placed.scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, from);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from + delta, Qt::LeftButton, from);
    const int beforeRelease = tags.size();
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseRelease, from + delta, Qt::NoButton, from);

    QCOMPARE(placed.Rect(), QRectF(QPointF(0, 0), size));
    QCOMPARE(placed.item->pos(), pos);
    QCOMPARE(tags.size() - beforeRelease, releaseTags);
    for (int i = beforeRelease; i < tags.size(); ++i)
        QCOMPARE(tags.at(i).first().toRectF(), QRectF(QPointF(0, 0), size));
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(placed.item))
        QCOMPARE(pixmap->pixmap().size(), QSize(int(size.width()), int(size.height())));
}

void ArtworkItemsTest::scalingStepAnnouncesItsRectangle_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pixmap") << "pixmap";
    QTest::newRow("svg") << "svg";
}

void ArtworkItemsTest::scalingStepAnnouncesItsRectangle()
{
    QFETCH(QString, kind);
    PlacedArtwork placed(kind);
    QSignalSpy tags(placed.Object(), SIGNAL(SigPosTag(QRectF)));
    QSignalSpy sceneRects(&placed.scene, &PGraphicsScene::SigRect);
    const QPointF from(166, 81);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from - QPointF(1, 1), Qt::NoButton);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from, Qt::NoButton);
    SendMouse(placed.scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, from);
    // Two steps: each measures from the previous one.
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from + QPointF(17, 0), Qt::LeftButton, from);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, from + QPointF(17, 0), Qt::LeftButton, from);
    QCOMPARE(tags.size(), 2);
    QCOMPARE(tags.at(0).first().toRectF(), QRectF(0, 0, 187, 93.5));
    QCOMPARE(tags.at(1).first().toRectF(), QRectF(0, 0, 187, 93.5));  // no movement: s = 1
    QCOMPARE(sceneRects.size(), 2);
    // The opposite corner stays where it was; the dragged one follows the pointer.
    QCOMPARE(placed.item->mapToScene(placed.Rect().topLeft()), QPointF(0, 0));
    QCOMPARE(placed.item->mapToScene(placed.Rect().bottomRight()), QPointF(187, 93.5));
}

void ArtworkItemsTest::scalingNeverFlipsOrVanishes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QSizeF>("size");
    for (const QString kind : {"pixmap", "svg"}) {
        QTest::addRow("%s dragged past the top-left corner", qPrintable(kind))
            << kind << QPointF(-500, -300) << QSizeF(170, 85);
        QTest::addRow("%s dragged onto the left edge", qPrintable(kind))
            << kind << QPointF(-170, 0) << QSizeF(170, 85);
        QTest::addRow("%s shrunk to 4 x 2 mm", qPrintable(kind))
            << kind << QPointF(-166, 0) << QSizeF(4, 2);
        QTest::addRow("%s not below 1 mm", qPrintable(kind))
            << kind << QPointF(-169, 0) << QSizeF(170, 85);
    }
}

void ArtworkItemsTest::scalingNeverFlipsOrVanishes()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, delta);
    QFETCH(QSizeF, size);
    PlacedArtwork placed(kind);
    Drag(placed.scene, QPointF(166, 81), delta);
    QCOMPARE(placed.Rect(), QRectF(QPointF(0, 0), size));

    // The item can still be scaled up again from its corner.
    const QPointF corner = placed.item->mapToScene(placed.Rect().bottomRight());
    Drag(placed.scene, corner - QPointF(0.5, 0.25), QPointF(size.width(), 0));
    QCOMPARE(placed.Rect().size(), size * 2);
    QVERIFY(std::isfinite(placed.item->pos().x()) && std::isfinite(placed.item->pos().y()));
}

void ArtworkItemsTest::hoverSetsCursor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("shape");
    for (const QString kind : {"pixmap", "svg"}) {
        QTest::addRow("%s middle", qPrintable(kind))
            << kind << QPointF(60, 40) << int(Qt::SizeAllCursor);
        QTest::addRow("%s corner", qPrintable(kind))
            << kind << QPointF(168, 83) << int(Qt::SizeFDiagCursor);
    }
    QTest::newRow("pixmap 19 mm before the corner")
        << "pixmap" << QPointF(151, 66) << int(Qt::SizeFDiagCursor);
    QTest::newRow("svg 9 mm before the corner") << "svg" << QPointF(161, 76) << int(Qt::SizeAllCursor);
}

void ArtworkItemsTest::hoverSetsCursor()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, point);
    QFETCH(int, shape);
    PlacedArtwork placed(kind);
    QSignalSpy hidden(placed.Object(), SIGNAL(Sig_HidePosTag()));
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, point, Qt::NoButton);
    QCOMPARE(int(placed.item->cursor().shape()), shape);
    QCOMPARE(hidden.size(), 0);
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseMove, QPointF(100, 150), Qt::NoButton);
    QCOMPARE(int(placed.item->cursor().shape()), int(Qt::ArrowCursor));
    QCOMPARE(hidden.size(), 1);
}

void ArtworkItemsTest::inAreaAfterTruncation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<bool>("inside");
    for (const QString kind : {"pixmap", "svg"}) {
        // qPrintable's buffer lives only to the end of its statement.
        const QByteArray name = kind.toLocal8Bit();
        const char *k = name.constData();
        QTest::addRow("%s at origin", k) << kind << QPointF(0, 0) << true;
        QTest::addRow("%s -0.5 mm left", k) << kind << QPointF(-0.5, 0) << true;
        QTest::addRow("%s -1 mm left", k) << kind << QPointF(-1, 0) << false;
        QTest::addRow("%s -0.5 mm up", k) << kind << QPointF(0, -0.5) << true;
        QTest::addRow("%s -1 mm up", k) << kind << QPointF(0, -1) << false;
        QTest::addRow("%s 0.5 mm right", k) << kind << QPointF(0.5, 0) << true;
        QTest::addRow("%s 1 mm right", k) << kind << QPointF(1, 0) << false;
        QTest::addRow("%s 1 mm down", k) << kind << QPointF(0, 1) << false;
    }
}

void ArtworkItemsTest::inAreaAfterTruncation()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, pos);
    QFETCH(bool, inside);
    PlacedArtwork placed(kind);
    placed.Resize(QRectF(0, 0, 170, 200));
    placed.item->setPos(pos);
    PaintScene(placed.scene);
    QCOMPARE(placed.InArea(), inside);
    QCOMPARE(placed.scene.PlacedItemPos(), inside ? pos : QPointF(-10000, -10000));
}

void ArtworkItemsTest::inAreaFollowsMovesSeenInAView_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pixmap") << "pixmap";
    QTest::newRow("svg") << "svg";
}

// A view repaints a moved item from a cached picture unless the item paints
// itself again; the in-area flag must follow every move the view shows.
void ArtworkItemsTest::inAreaFollowsMovesSeenInAView()
{
    QFETCH(QString, kind);
    PlacedArtwork placed(kind);
    QGraphicsView view(&placed.scene);
    view.resize(300, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto repaint = [&] { view.viewport()->repaint(); };

    repaint();
    QVERIFY(placed.InArea());
    placed.item->setPos(60, 0);  // 170 mm wide: now past the right edge
    repaint();
    QVERIFY(!placed.InArea());
    QCOMPARE(placed.scene.PlacedItemPos(), QPointF(-10000, -10000));
    placed.item->setPos(0, 10);
    repaint();
    QVERIFY(placed.InArea());
    QCOMPARE(placed.scene.PlacedItemPos(), QPointF(0, 10));
}

void ArtworkItemsTest::outlineOnlyWhenSelected_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("green");
    for (const QString kind : {"pixmap", "svg"}) {
        // qPrintable's buffer lives only to the end of its statement.
        const QByteArray name = kind.toLocal8Bit();
        const char *k = name.constData();
        QTest::addRow("%s selected inside", k) << kind << QPointF(10, 10) << true << false << true;
        QTest::addRow("%s selected outside", k) << kind << QPointF(-10, 10) << true << true << false;
        QTest::addRow("%s not selected inside", k) << kind << QPointF(10, 10) << false << false << false;
        QTest::addRow("%s not selected outside", k) << kind << QPointF(-10, 10) << false << false << false;
    }
}

void ArtworkItemsTest::outlineOnlyWhenSelected()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, pos);
    QFETCH(bool, selected);
    QFETCH(bool, red);
    QFETCH(bool, green);
    PlacedArtwork placed(kind, QSize(200, 100));
    placed.Resize(QRectF(0, 0, 100, 50));
    placed.item->setPos(pos);
    const OutlineColours found = PaintItem(placed.item, selected);
    QCOMPARE(found.red, red);
    QCOMPARE(found.green, green);
    QCOMPARE(placed.InArea(), pos.x() >= 0);
}

void ArtworkItemsTest::svgWithoutDocumentDrawsNothing()
{
    PGraphicsScene scene;
    auto *item = new SvgItem();
    scene.addItem(item);
    QCOMPARE(item->ArtworkRect(), QRectF(0, 0, 400, 400));
    item->ResetRect(QRectF(0, 0, 50, 50));
    item->setPos(10, 10);
    QImage canvas(100, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QImage blank = canvas;
    QPainter painter(&canvas);
    QStyleOptionGraphicsItem option;
    option.state = QStyle::State_Selected;
    item->paint(&painter, &option, nullptr);
    painter.end();
    QCOMPARE(canvas, blank);
    QVERIFY(!item->IsInArea());  // left as it was
}

void ArtworkItemsTest::pixmapEqualsFreshLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("colour jpeg") << "p.jpg" << int(QImage::Format_RGB32);
    QTest::newRow("gray jpeg") << "g.jpg" << int(QImage::Format_Grayscale8);
    QTest::newRow("png with alpha") << "a.png" << int(QImage::Format_ARGB32);
    QTest::newRow("indexed bmp") << "i.bmp" << int(QImage::Format_Indexed8);
}

void ArtworkItemsTest::pixmapEqualsFreshLoad()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    WorkingFolder folder;
    QImage picture = GradientPicture(640, 320, QImage::Format(format));
    if (format == QImage::Format_ARGB32)
        picture.setPixel(3, 3, qRgba(10, 20, 30, 40));
    QVERIFY(picture.save(name));
    PGraphicsScene scene;
    scene.AddImageItem(name);
    auto *item = qgraphicsitem_cast<PixmapItem *>(scene.selectedItems().value(0));
    QVERIFY(item);

    const auto freshLoad = [&](int w, int h) {
        return QPixmap(name).scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
    };
    QCOMPARE(item->pixmap().toImage(), freshLoad(170, 85));
    // Scaled down and up again: the pixels are those of the file, not of the smaller copy.
    Drag(scene, QPointF(166, 81), QPointF(-120, 0));
    QCOMPARE(item->ArtworkRect().size(), QSizeF(50, 25));
    QCOMPARE(item->pixmap().toImage(), freshLoad(50, 25));
    item->ResetRect(QRectF(0, 0, 163.7, 81.9));
    QCOMPARE(item->pixmap().toImage(), freshLoad(163, 81));
}

void ArtworkItemsTest::pixmapKeepsPictureWhenFileGoes()
{
    PlacedArtwork placed("pixmap");
    auto *item = qgraphicsitem_cast<PixmapItem *>(placed.item);
    const QImage before = item->pixmap().toImage();
    QVERIFY(QFile::remove("picture.png"));
    item->ResetRect(QRectF(0, 0, 100, 50));
    QCOMPARE(item->pixmap().size(), QSize(100, 50));
    item->ResetRect(QRectF(0, 0, 170, 85));
    QCOMPARE(item->pixmap().toImage(), before);
}

void ArtworkItemsTest::doubleClickShowsPosition()
{
    PlacedArtwork placed("pixmap");
    QSignalSpy shown(placed.Object(), SIGNAL(Sig_ShowPos(QRectF)));
    SendMouse(placed.scene, QEvent::GraphicsSceneMouseDoubleClick, QPointF(50, 40), Qt::LeftButton,
              QPointF(50, 40));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toRectF(), QRectF(0, 0, 170, 85));
}

void ArtworkItemsTest::oldOutlineIsRepainted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("change");
    for (const char *kind : {"pixmap", "svg"})
        for (const char *change : {"moved back", "resized", "removed"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, change))) << kind << change;
}

// A selected item dragged partly out of the work area shows a red outline;
// once it is back inside, smaller or gone, no red is left in the view: the
// outline's old place is repainted, pen and corner mark included.
void ArtworkItemsTest::oldOutlineIsRepainted()
{
    QFETCH(QString, kind);
    QFETCH(QString, change);
    PlacedArtwork placed(kind);
    QVERIFY(placed.item);
    placed.Resize(QRectF(0, 0, 60, 30));
    QGraphicsView view(&placed.scene);
    view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    view.setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    view.setSceneRect(-40, -40, 250, 280);
    view.scale(3, 3);
    view.resize(800, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto redPixels = [&view] {
        const QImage shown = view.screen()->grabWindow(view.winId()).toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                red += QColor(shown.pixel(x, y)).red() > 200 && QColor(shown.pixel(x, y)).green() < 80;
        return red;
    };
    placed.item->setPos(-10, 40);  // partly outside: red outline
    QTRY_VERIFY(redPixels() > 100);

    if (change == "moved back")
        placed.item->setPos(50, 100);
    else if (change == "resized")
        placed.Resize(QRectF(0, 0, 10, 5));
    else
        placed.scene.RemoveArtworkItems();
    if (change == "resized")
        placed.item->setPos(20, 50);  // inside again, green
    QTRY_COMPARE(redPixels(), 0);
}

QTEST_MAIN(ArtworkItemsTest)
#include "test_artworkitems.moc"

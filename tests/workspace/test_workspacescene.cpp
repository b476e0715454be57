// The workspace scene: fixed content, placing pictures and drawings, removing
// and deleting artwork, drops, typed widths and the placed position.
#include "imageprep/bitmap2svg.h"
#include "workspace/backgrqgraphicsitem.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"
#include "workspace/svgitem.h"
#include "workspacefixture.h"

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const int kFixedItems = 19;  // picture, four labels on their plates, ten lines

// WCAG contrast ratio of two colours, the plate laid onto white (its worst case).
double ContrastRatio(const QColor &text, const QColor &plate)
{
    const auto channel = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](double r, double g, double b) {
        return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
    };
    const double a = plate.alphaF();
    const double plateL = luminance(plate.red() * a + 255 * (1 - a), plate.green() * a + 255 * (1 - a),
                                    plate.blue() * a + 255 * (1 - a));
    const double textL = luminance(text.red(), text.green(), text.blue());
    return (std::max(textL, plateL) + 0.05) / (std::min(textL, plateL) + 0.05);
}

QList<QGraphicsItem *> Artwork(PGraphicsScene &scene)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : scene.items())
        if (PGraphicsScene::IsArtwork(item))
            found << item;
    return found;
}

QRectF ArtworkRect(QGraphicsItem *item)
{
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
        return pixmap->ArtworkRect();
    if (auto *svg = qgraphicsitem_cast<SvgItem *>(item))
        return svg->ArtworkRect();
    return QRectF();
}

QByteArray SvgDocument(const QByteArray &rootAttributes, const QByteArray &inner = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes
        + ">" + inner + "<rect x=\"1\" y=\"1\" width=\"5\" height=\"5\"/></svg>\n";
}

}  // namespace

class WorkspaceSceneTest : public QObject {
    Q_OBJECT

private slots:
    void fixedContent();
    void fixedContentCannotBeSelected();
    void pictureFitsIntoWorkArea_data();
    void pictureFitsIntoWorkArea();
    void otherSuffixesAreIgnored_data();
    void otherSuffixesAreIgnored();
    void unreadablePicturePlacesNothing_data();
    void unreadablePicturePlacesNothing();
    void svgSize_data();
    void svgSize();
    void unreadableSvgPlacesNothing_data();
    void unreadableSvgPlacesNothing();
    void removeArtworkKeepsFixedContent();
    void deleteKeyRemovesSelectedArtworkOnly();
    void otherKeysDoNothing();
    void dropDeliversFirstLocalPath_data();
    void dropDeliversFirstLocalPath();
    void scaleSelectedItems();
    void placedItemPos();
    void tracedOutlineWidthIsIndependentOfResolution_data();
    void tracedOutlineWidthIsIndependentOfResolution();
};

void WorkspaceSceneTest::fixedContent()
{
    PGraphicsScene scene;
    QCOMPARE(scene.sceneRect(), QRectF(0, 0, 170, 200));
    QCOMPARE(scene.items().size(), kFixedItems);

    QColor plateColour;
    BackGrQGraphicsItem *background = scene.Background();
    QCOMPARE(background->pos(), QPointF(-157, -88));
    QCOMPARE(background->scale(), 0.48);
    QVERIFY(background->acceptDrops());
    // Even without the picture the drop target keeps the picture's extent.
    QCOMPARE(background->pixmap().size(), QSize(867, 750));

    QMap<QString, QRectF> labels;
    QList<QRectF> plates;
    QList<QLineF> solid, dashedBlack, dashedGray;
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        QCOMPARE(item->zValue(), 0.0);
        if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item)) {
            // Light text on the plate drawn just before it.
            QVERIFY(!plates.isEmpty());
            QCOMPARE(plates.last(), text->sceneBoundingRect());
            QVERIFY(ContrastRatio(text->defaultTextColor(), plateColour) >= 7.0);
            labels.insert(text->toPlainText(), text->sceneBoundingRect());
        } else if (auto *plate = qgraphicsitem_cast<QGraphicsRectItem *>(item)) {
            plateColour = plate->brush().color();
            plates << plate->sceneBoundingRect();
        } else if (auto *line = qgraphicsitem_cast<QGraphicsLineItem *>(item)) {
            const QPen pen = line->pen();
            if (pen.style() == Qt::SolidLine) {
                QCOMPARE(pen.width(), 1);
                QCOMPARE(pen.color(), QColor(Qt::black));
                solid << line->line();
            } else {
                QCOMPARE(pen.width(), 2);
                QCOMPARE(pen.dashPattern(), QVector<qreal>({5, 3, 5, 3}));
                (pen.color() == QColor(Qt::gray) ? dashedGray : dashedBlack) << line->line();
            }
        }
    }
    // Every label has room outside the frame, next to the place it names.
    QCOMPARE(labels.size(), 4);
    for (const QRectF &label : labels)
        QVERIFY(!label.intersects(QRectF(-2, -2, 174, 204)));
    const auto near = [](const QPointF &a, const QPointF &b) { return QLineF(a, b).length() < 5; };
    QVERIFY(near(labels.value("0mm").bottomRight(), QPointF(0, 200)));
    QVERIFY(near(labels.value("170mm").topRight(), QPointF(170, 200)));
    QVERIFY(near(labels.value("200mm").topRight(), QPointF(0, 0)));
    QVERIFY(near(labels.value("Preview Area").center(), QPointF(85, -labels.value("Preview Area").height() / 2)));
    QCOMPARE(solid, QList<QLineF>({QLineF(170, 0, 170, 200), QLineF(0, 200, 170, 200),
                                   QLineF(0, 200, 0, 0), QLineF(0, 0, 170, 0)}));
    QCOMPARE(dashedBlack, QList<QLineF>({QLineF(165, 5, 165, 195), QLineF(5, 195, 165, 195),
                                         QLineF(5, 195, 5, 5), QLineF(5, 5, 165, 5)}));
    QCOMPARE(dashedGray, QList<QLineF>({QLineF(85, 5, 85, 195), QLineF(5, 100, 165, 100)}));
}

void WorkspaceSceneTest::fixedContentCannotBeSelected()
{
    PGraphicsScene scene;
    for (QGraphicsItem *item : scene.items()) {
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsSelectable));
        QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
    }
    // A click anywhere on the fixed content selects nothing.
    SendMouse(scene, QEvent::GraphicsSceneMousePress, QPointF(85, 175), Qt::LeftButton);
    SendMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(85, 175), Qt::NoButton);
    QVERIFY(!scene.HasSelectedItem());
}

void WorkspaceSceneTest::pictureFitsIntoWorkArea_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("1700x2000 fills the area") << "tall.png" << QSize(1700, 2000) << QSizeF(170, 200);
    QTest::newRow("2000x1000 limited by width") << "wide.jpg" << QSize(2000, 1000) << QSizeF(170, 85);
    QTest::newRow("500x2000 limited by height") << "narrow.bmp" << QSize(500, 2000) << QSizeF(50, 200);
    QTest::newRow("small picture grows") << "small.jpeg" << QSize(17, 10) << QSizeF(170, 100);
}

void WorkspaceSceneTest::pictureFitsIntoWorkArea()
{
    QFETCH(QString, name);
    QFETCH(QSize, pixels);
    QFETCH(QSizeF, mm);
    WorkingFolder folder;
    QVERIFY(GradientPicture(pixels.width(), pixels.height()).save(name));

    PGraphicsScene scene;
    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    QSignalSpy logs(&scene, &PGraphicsScene::SigLog);
    scene.AddImageItem(name);

    const QList<QGraphicsItem *> artwork = Artwork(scene);
    QCOMPARE(artwork.size(), 1);
    auto *item = qgraphicsitem_cast<PixmapItem *>(artwork.first());
    QVERIFY(item);
    QCOMPARE(item->ImagePath(), name);
    QCOMPARE(item->scenePos(), QPointF(0, 0));
    QCOMPARE(item->ArtworkRect(), QRectF(QPointF(0, 0), mm));
    QCOMPARE(item->pixmap().size(), QSize(int(mm.width()), int(mm.height())));
    QVERIFY(item->isSelected());
    QCOMPARE(rects.size(), 1);
    QCOMPARE(rects.first().first().toRectF().size(), mm);
    QCOMPARE(logs.size(), 0);
}

void WorkspaceSceneTest::otherSuffixesAreIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("capital JPG") << "photo.JPG";
    QTest::newRow("capital Png") << "photo.Png";
    QTest::newRow("tga") << "photo.tga";
    QTest::newRow("suffix only in the folder") << "dir.png/photo";
}

void WorkspaceSceneTest::otherSuffixesAreIgnored()
{
    QFETCH(QString, name);
    WorkingFolder folder;
    QDir().mkpath(QFileInfo(name).path());
    QVERIFY(GradientPicture(40, 30).save(name, "PNG"));

    PGraphicsScene scene;
    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    QSignalSpy logs(&scene, &PGraphicsScene::SigLog);
    scene.AddImageItem(name);
    QCOMPARE(Artwork(scene).size(), 0);
    QCOMPARE(rects.size(), 0);
    QCOMPARE(logs.size(), 0);
}

void WorkspaceSceneTest::unreadablePicturePlacesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << "empty.png" << QByteArray();
    QTest::newRow("not a picture") << "text.jpg" << QByteArray("just some text\n");
    QTest::newRow("truncated header") << "cut.bmp" << QByteArray("BM\x10\x00", 4);
    QTest::newRow("missing file") << "gone.jpeg" << QByteArray("-");
}

void WorkspaceSceneTest::unreadablePicturePlacesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    WorkingFolder folder;
    if (bytes != "-")
        QVERIFY(WriteBytes(name, bytes));

    PGraphicsScene scene;
    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    QSignalSpy logs(&scene, &PGraphicsScene::SigLog);
    scene.AddImageItem(name);
    QCOMPARE(Artwork(scene).size(), 0);
    QCOMPARE(rects.size(), 0);
    QCOMPARE(logs.size(), 1);
    const QString line = logs.first().first().toString();
    QVERIFY2(line.contains(name), qPrintable(line));
    QVERIFY2(line.contains("nothing was placed"), qPrintable(line));
}

void WorkspaceSceneTest::svgSize_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QSizeF>("mm");
    QTest::newRow("400x200 fitted into 170x170")
        << SvgDocument("width=\"400\" height=\"200\"") << QSizeF(170, 85);
    QTest::newRow("100x400 fitted into 170x170")
        << SvgDocument("width=\"100\" height=\"400\"") << QSizeF(42.5, 170);
    QTest::newRow("50mm x 30mm at its size")
        << SvgDocument("width=\"50mm\" height=\"30mm\" viewBox=\"0 0 50 30\"") << QSizeF(50, 30);
    QTest::newRow("fractional mm")
        << SvgDocument("width=\"12.5mm\" height=\"7.25mm\"") << QSizeF(12.5, 7.25);
    QTest::newRow("width in mm only keeps proportions")
        << SvgDocument("width=\"60mm\" viewBox=\"0 0 120 60\"") << QSizeF(60, 30);
    QTest::newRow("stroke-width on the root is no width")
        << SvgDocument("stroke-width=\"3mm\" width=\"400\" height=\"200\"") << QSizeF(170, 85);
    QTest::newRow("sizes of inner elements are not the drawing's")
        << SvgDocument("width=\"400\" height=\"200\"", "<rect width=\"10mm\" height=\"5mm\"/>")
        << QSizeF(170, 85);
}

void WorkspaceSceneTest::svgSize()
{
    QFETCH(QByteArray, document);
    QFETCH(QSizeF, mm);
    WorkingFolder folder;
    QVERIFY(WriteBytes("black_white.svg", document));

    PGraphicsScene scene;
    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    scene.AddSvgItem();

    const QList<QGraphicsItem *> artwork = Artwork(scene);
    QCOMPARE(artwork.size(), 1);
    auto *item = qgraphicsitem_cast<SvgItem *>(artwork.first());
    QVERIFY(item);
    QCOMPARE(item->scenePos(), QPointF(0, 0));
    QCOMPARE(item->ArtworkRect(), QRectF(QPointF(0, 0), mm));
    QVERIFY(item->isSelected());
    QCOMPARE(rects.size(), 1);
    QCOMPARE(rects.first().first().toRectF().size(), mm);

    QFile file("black_white.svg");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), document);
}

void WorkspaceSceneTest::unreadableSvgPlacesNothing_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("missing file") << QByteArray("-");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not xml") << QByteArray("this is not a drawing");
    QTest::newRow("drawing without a size") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
}

void WorkspaceSceneTest::unreadableSvgPlacesNothing()
{
    QFETCH(QByteArray, document);
    WorkingFolder folder;
    if (document != "-")
        QVERIFY(WriteBytes("black_white.svg", document));

    PGraphicsScene scene;
    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    QSignalSpy logs(&scene, &PGraphicsScene::SigLog);
    scene.AddSvgItem();
    QCOMPARE(Artwork(scene).size(), 0);
    QCOMPARE(rects.size(), 0);
    QCOMPARE(logs.size(), 1);
    QVERIFY(logs.first().first().toString().contains("black_white.svg"));
    // A missing drawing is not created as an empty file.
    QCOMPARE(QFile::exists("black_white.svg"), document != "-");
}

void WorkspaceSceneTest::removeArtworkKeepsFixedContent()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(40, 30).save("a.png"));
    QVERIFY(WriteBytes("black_white.svg", SvgDocument("width=\"40\" height=\"30\"")));
    PGraphicsScene scene;
    scene.AddImageItem("a.png");
    scene.AddImageItem("a.png");
    scene.AddSvgItem();
    QCOMPARE(Artwork(scene).size(), 3);

    QTest::ignoreMessage(QtDebugMsg, "the item size is:22 ");
    QTest::ignoreMessage(QtDebugMsg, "after delete the item size is:19 ");
    scene.RemoveArtworkItems();
    QCOMPARE(Artwork(scene).size(), 0);
    QCOMPARE(scene.items().size(), kFixedItems);
    QVERIFY(!scene.HasSelectedItem());
}

void WorkspaceSceneTest::deleteKeyRemovesSelectedArtworkOnly()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(40, 30).save("a.png"));
    PGraphicsScene scene;
    scene.AddImageItem("a.png");
    scene.AddImageItem("a.png");
    scene.AddImageItem("a.png");
    const QList<QGraphicsItem *> artwork = Artwork(scene);
    QCOMPARE(artwork.size(), 3);
    scene.clearSelection();
    for (QGraphicsItem *item : scene.items())
        item->setSelected(true);  // the fixed content refuses
    artwork.first()->setSelected(false);
    QCOMPARE(scene.selectedItems().size(), 2);

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(&scene, &del);
    QCOMPARE(Artwork(scene), QList<QGraphicsItem *>({artwork.first()}));
    QCOMPARE(scene.items().size(), kFixedItems + 1);
}

void WorkspaceSceneTest::otherKeysDoNothing()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(40, 30).save("a.png"));
    PGraphicsScene scene;
    scene.AddImageItem("a.png");
    for (int key : {int(Qt::Key_Backspace), int(Qt::Key_X), int(Qt::Key_Escape)}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&scene, &press);
        QVERIFY(press.isAccepted());
    }
    QCOMPARE(Artwork(scene).size(), 1);
    QVERIFY(scene.HasSelectedItem());
}

void WorkspaceSceneTest::dropDeliversFirstLocalPath_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("delivered");
    QTest::newRow("three files")
        << QList<QUrl>({QUrl::fromLocalFile("/tmp/one.png"), QUrl::fromLocalFile("/tmp/two.jpg"),
                        QUrl::fromLocalFile("/tmp/three.svg")})
        << QStringList({"/tmp/one.png"});
    QTest::newRow("one file") << QList<QUrl>({QUrl::fromLocalFile("/tmp/a b.bmp")})
                              << QStringList({"/tmp/a b.bmp"});
    QTest::newRow("no urls") << QList<QUrl>() << QStringList();
    QTest::newRow("first is a web link")
        << QList<QUrl>({QUrl("https://example.org/x.png"), QUrl::fromLocalFile("/tmp/two.jpg")})
        << QStringList();
}

void WorkspaceSceneTest::dropDeliversFirstLocalPath()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, delivered);
    PGraphicsScene scene;
    QSignalSpy paths(&scene, &PGraphicsScene::SigPixitem);

    QMimeData data;
    data.setUrls(urls);
    QGraphicsSceneDragDropEvent enter(QEvent::GraphicsSceneDragEnter);
    enter.setMimeData(&data);
    enter.setProposedAction(Qt::CopyAction);
    enter.setScenePos(QPointF(50, 50));
    scene.sendEvent(scene.Background(), &enter);
    QVERIFY(enter.isAccepted());

    QGraphicsSceneDragDropEvent drop(QEvent::GraphicsSceneDrop);
    drop.setMimeData(&data);
    drop.setScenePos(QPointF(50, 50));
    scene.sendEvent(scene.Background(), &drop);

    QStringList got;
    for (const QList<QVariant> &args : paths)
        got << args.first().toString();
    QCOMPARE(got, delivered);
    QCOMPARE(Artwork(scene).size(), 0);
}

void WorkspaceSceneTest::scaleSelectedItems()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(2000, 1000).save("a.png"));
    QVERIFY(WriteBytes("black_white.svg", SvgDocument("width=\"400\" height=\"200\"")));
    PGraphicsScene scene;
    scene.AddImageItem("a.png");
    scene.AddSvgItem();
    scene.AddImageItem("a.png");
    QList<QGraphicsItem *> artwork = Artwork(scene);
    QCOMPARE(artwork.size(), 3);
    QGraphicsItem *unselected = artwork.first();
    scene.clearSelection();
    for (QGraphicsItem *item : artwork) {
        item->setPos(10, 20);
        item->setSelected(item != unselected);
    }

    QSignalSpy rects(&scene, &PGraphicsScene::SigRect);
    scene.ScaleSelectedItems(100);
    for (QGraphicsItem *item : artwork) {
        QCOMPARE(item->scenePos(), QPointF(10, 20));
        const QSizeF expected = item == unselected ? QSizeF(170, 85) : QSizeF(100, 50);
        QCOMPARE(ArtworkRect(item), QRectF(QPointF(0, 0), expected));
    }
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(artwork.last()))
        QCOMPARE(pixmap->pixmap().size(), QSize(100, 50));
    QCOMPARE(rects.size(), 0);

    // A width that would leave nothing to grab changes nothing.
    for (double width : {0.0, -5.0, qQNaN(), qInf()}) {
        scene.ScaleSelectedItems(width);
        QCOMPARE(ArtworkRect(artwork.last()), QRectF(0, 0, 100, 50));
    }
}

void WorkspaceSceneTest::placedItemPos()
{
    WorkingFolder folder;
    QVERIFY(GradientPicture(400, 200).save("a.png"));
    PGraphicsScene scene;
    QCOMPARE(scene.PlacedItemPos(), QPointF(-10000, -10000));
    scene.AddImageItem("a.png");
    scene.AddImageItem("a.png");
    const QList<QGraphicsItem *> byStack = Artwork(scene);  // topmost first
    QGraphicsItem *top = byStack.at(0);
    QGraphicsItem *bottom = byStack.at(1);
    for (QGraphicsItem *item : byStack)
        qgraphicsitem_cast<PixmapItem *>(item)->ResetRect(QRectF(0, 0, 50, 25));

    // Before any paint nothing is known to lie inside.
    QCOMPARE(scene.PlacedItemPos(), QPointF(-10000, -10000));

    top->setPos(30, 40);
    bottom->setPos(10, 20);
    PaintScene(scene);
    QCOMPARE(scene.PlacedItemPos(), QPointF(10, 20));  // the lowest in-area item wins

    bottom->setPos(150, 20);  // partly outside
    PaintScene(scene);
    QCOMPARE(scene.PlacedItemPos(), QPointF(30, 40));

    top->setPos(30, 190);
    PaintScene(scene);
    QCOMPARE(scene.PlacedItemPos(), QPointF(-10000, -10000));
}

void WorkspaceSceneTest::tracedOutlineWidthIsIndependentOfResolution_data()
{
    QTest::addColumn<int>("pixels");
    QTest::newRow("small picture") << 100;
    QTest::newRow("large picture") << 4000;
}

// A traced ring placed on the workspace and drawn at 2 pixels per mm: its
// outlines show as thin, solid lines whatever the picture's resolution.
void WorkspaceSceneTest::tracedOutlineWidthIsIndependentOfResolution()
{
    QFETCH(int, pixels);
    WorkingFolder folder;
    QImage ring(pixels, pixels, QImage::Format_RGB32);
    ring.fill(Qt::white);
    {
        QPainter p(&ring);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(pixels / 2.0, pixels / 2.0), pixels * 0.4, pixels * 0.4);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(pixels / 2.0, pixels / 2.0), pixels * 0.25, pixels * 0.25);
    }
    QVERIFY(ring.save(QStringLiteral("ring.png")));
    {
        Bitmap2Svg tracer;
        tracer.TraceImage(QStringLiteral("ring.png"));
        tracer.SaveSvg(QStringLiteral("black_white.svg"));
    }
    PGraphicsScene scene;
    scene.AddSvgItem();
    QCOMPARE(Artwork(scene).size(), 1);
    Artwork(scene).first()->setSelected(false);  // no selection outline

    QImage canvas(340, 340, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(canvas.rect()), QRectF(0, 0, 170, 170));
    painter.end();

    // The centre row crosses the ring's four outlines (outer and inner circle).
    QList<int> dark;
    int run = 0;
    for (int x = 0; x < canvas.width(); ++x) {
        if (qGray(canvas.pixel(x, canvas.height() / 2)) < 128) {
            ++run;
        } else if (run > 0) {
            dark << run;
            run = 0;
        }
    }
    QVERIFY2(dark.size() >= 4, qPrintable(QStringLiteral("%1 outlines").arg(dark.size())));
    for (int width : dark)
        QVERIFY2(width <= 4, qPrintable(QStringLiteral("a %1-pixel line").arg(width)));
}

QTEST_MAIN(WorkspaceSceneTest)
#include "test_workspacescene.moc"

#include "workspace/pgraphicsscene.h"
#include "common/workingfiles.h"

#include "common/picturefile.h"

#include "workspace/backgrqgraphicsitem.h"
#include "workspace/pixmapitem.h"
#include "workspace/placement.h"
#include "workspace/svgitem.h"
#include "workspace/svgrootsize.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QTextDocument>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QSvgRenderer>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kBackgroundPicture = QStringLiteral(":/img/background4.jpg");
const QSize kBackgroundSize(867, 750);
const QString kSvgFile = QString::fromLatin1(WorkingFile::kDrawing);
const QColor kLabelText(240, 240, 240);
const QColor kLabelPlate(25, 25, 25, 210);

QRectF ArtworkRectOf(QGraphicsItem *item)
{
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
        return pixmap->ArtworkRect();
    if (auto *svg = qgraphicsitem_cast<SvgItem *>(item))
        return svg->ArtworkRect();
    return QRectF();
}

void ResetArtworkRect(QGraphicsItem *item, const QRectF &r)
{
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
        pixmap->ResetRect(r);
    else if (auto *svg = qgraphicsitem_cast<SvgItem *>(item))
        svg->ResetRect(r);
}

bool ArtworkInArea(QGraphicsItem *item)
{
    if (auto *pixmap = qgraphicsitem_cast<PixmapItem *>(item))
        return pixmap->IsInArea();
    if (auto *svg = qgraphicsitem_cast<SvgItem *>(item))
        return svg->IsInArea();
    return false;
}

}  // namespace

PGraphicsScene::PGraphicsScene(QObject *parent) : QGraphicsScene(parent)
{
    setSceneRect(0, 0, areaWidth, areaHeight);
    AddBackground();
    AddLabelsAndLines();
}

bool PGraphicsScene::IsArtwork(const QGraphicsItem *item)
{
    return item && (item->type() == PixmapItem::Type || item->type() == SvgItem::Type);
}

void PGraphicsScene::AddBackground()
{
    background = new BackGrQGraphicsItem();
    QPixmap picture(kBackgroundPicture);
    if (picture.isNull()) {
        // Without the picture keep its extent, so the layout and the drop
        // target around the work area stay the same.
        picture = QPixmap(kBackgroundSize);
        picture.fill(Qt::transparent);
    }
    background->setPixmap(picture);
    background->setAcceptDrops(true);
    background->setPos(-72 - areaWidth / 2, 12 - areaHeight / 2);
    background->setScale(0.48);
    addItem(background);
    connect(background, &BackGrQGraphicsItem::on_dropped, this,
            &PGraphicsScene::SlotPixitemDropped);
}

// A dimension label stands outside the frame, light text on a dark plate, so
// that it reads on the light machine picture and on the dark frame alike.
// `anchor` is the point of the label's plate named by `align`.
void PGraphicsScene::AddDimensionLabel(const QString &text, const QPointF &anchor, Qt::Alignment align)
{
    auto *label = new QGraphicsTextItem(text);
    label->document()->setDocumentMargin(1);
    label->setDefaultTextColor(kLabelText);
    const QSizeF size = label->boundingRect().size();
    QPointF topLeft = anchor;
    if (align & Qt::AlignRight)
        topLeft.rx() -= size.width();
    else if (align & Qt::AlignHCenter)
        topLeft.rx() -= size.width() / 2;
    if (align & Qt::AlignBottom)
        topLeft.ry() -= size.height();
    else if (align & Qt::AlignVCenter)
        topLeft.ry() -= size.height() / 2;
    QGraphicsRectItem *plate = addRect(QRectF(topLeft, size), Qt::NoPen, kLabelPlate);
    plate->setData(0, QStringLiteral("label plate"));
    label->setPos(topLeft);
    addItem(label);
}

void PGraphicsScene::AddLabelsAndLines()
{
    const int w = areaWidth;
    const int h = areaHeight;
    // The gap between a label and the frame, in mm.
    const double gap = 3;
    AddDimensionLabel(tr("Preview Area"), QPointF(w / 2.0, -gap), Qt::AlignHCenter | Qt::AlignBottom);
    AddDimensionLabel(tr("170mm"), QPointF(w, h + gap), Qt::AlignRight | Qt::AlignTop);
    AddDimensionLabel(tr("200mm"), QPointF(-gap, 0), Qt::AlignRight | Qt::AlignTop);
    AddDimensionLabel(tr("0mm"), QPointF(-gap, h), Qt::AlignRight | Qt::AlignBottom);

    QPen pen(Qt::black, 1, Qt::SolidLine);
    addLine(w, 0, w, h, pen);
    addLine(0, h, w, h, pen);
    addLine(0, h, 0, 0, pen);
    addLine(0, 0, w, 0, pen);

    pen.setWidth(2);
    pen.setDashPattern({5, 3, 5, 3});
    addLine(w - 5, 5, w - 5, h - 5, pen);
    addLine(5, h - 5, w - 5, h - 5, pen);
    addLine(5, h - 5, 5, 5, pen);
    addLine(5, 5, w - 5, 5, pen);

    pen.setColor(Qt::gray);
    addLine(w / 2, 5, w / 2, h - 5, pen);
    addLine(5, h / 2, w - 5, h / 2, pen);
}

void PGraphicsScene::AddImageItem(QString path)
{
    if (!PictureFile::Suffixes().contains(QFileInfo(path).suffix(), Qt::CaseSensitive))
        return;
    const PictureFile::Picture read = PictureFile::Read(path);
    if (read.image.isNull()) {
        emit SigLog(tr("The picture %1 cannot be read (missing, damaged or not a JPEG, PNG or "
                       "BMP picture); nothing was placed.")
                        .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QPixmap picture = QPixmap::fromImage(read.image);

    auto *item = new PixmapItem();
    item->SetPicture(path, picture);
    item->SetArtworkRect(QRectF(0, 0, picture.width(), picture.height()));
    addItem(item);

    const QRectF r(item->scenePos(), Placement::PicturePlacedSize(picture.size()));
    connect(item, &PixmapItem::SigPosTag, this, &PGraphicsScene::SlotGetRect);
    item->ResetRect(r);
    emit item->SigPosTag(r);
    item->setSelected(true);
    Placed(item);
}

void PGraphicsScene::AddSvgItem()
{
    QFile file(kSvgFile);
    QByteArray document;
    if (file.open(QIODevice::ReadOnly))
        document = file.readAll();

    auto renderer = std::make_unique<QSvgRenderer>(document);
    const QSize ds = renderer->defaultSize();
    qDebug().noquote()
        << QStringLiteral("the default size is: w=%1, h=%2").arg(ds.width()).arg(ds.height());
    if (!renderer->isValid() || ds.isEmpty()) {
        emit SigLog(tr("The drawing %1 cannot be read (missing, empty or not a valid SVG "
                       "document with a size); nothing was placed.")
                        .arg(kSvgFile));
        return;
    }

    const QSizeF placed = Placement::DrawingPlacedSize(Placement::DrawingDefaultSize(*renderer),
                                                       SvgRootMillimetres(document));
    auto *item = new SvgItem();
    renderer->setParent(item);
    item->setSharedRenderer(renderer.release());
    item->SetArtworkRect(QRectF(QPointF(0, 0), placed));
    addItem(item);
    item->setPos(0, 0);

    connect(item, &SvgItem::SigPosTag, this, &PGraphicsScene::SlotGetRect);
    item->setSelected(true);
    emit item->SigPosTag(item->ArtworkRect());
    item->update();
    Placed(item);
}

void PGraphicsScene::Placed(QGraphicsItem *item)
{
    if (undoStack)
        undoStack->push(new ArtworkHistory::PlaceCommand(this, {item}, tr("Place")));
    NotifyArtworkChanged();
}

QList<QGraphicsItem *> PGraphicsScene::ArtworkItems() const
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : items()) {
        if (IsArtwork(item))
            found << item;
    }
    return found;
}

// Removed items live on in the undo command, or are deleted without a stack.
void PGraphicsScene::Remove(const QList<QGraphicsItem *> &artwork, const QString &text)
{
    if (artwork.isEmpty())
        return;
    if (undoStack) {
        undoStack->push(new ArtworkHistory::RemoveCommand(this, artwork, text));
        return;
    }
    for (QGraphicsItem *item : artwork) {
        removeItem(item);
        delete item;
    }
    NotifyArtworkChanged();
}

void PGraphicsScene::NotifyArtworkChanged()
{
    emit SigArtworkChanged();
}

QRectF PGraphicsScene::LabelledArea() const
{
    QRectF area = sceneRect();
    for (QGraphicsItem *item : items()) {
        if (item->data(0).toString() == QLatin1String("label plate"))
            area |= item->sceneBoundingRect();
    }
    // A little room beyond the labels' plates.
    return area.adjusted(-2, -2, 2, 2);
}

QGraphicsItem *PGraphicsScene::CurrentArtwork() const
{
    QGraphicsItem *topmost = nullptr;
    for (QGraphicsItem *item : items(Qt::DescendingOrder)) {
        if (!IsArtwork(item))
            continue;
        if (item->isSelected())
            return item;
        if (!topmost)
            topmost = item;
    }
    return topmost;
}

QRectF PGraphicsScene::ArtworkSceneRect(const QGraphicsItem *item)
{
    if (!item)
        return QRectF();
    const ArtworkHistory::Geometry g = ArtworkHistory::GeometryOf(item);
    return QRectF(g.pos, g.rect.size());
}

void PGraphicsScene::MoveArtworkTo(QGraphicsItem *item, const QPointF &topLeft)
{
    if (!IsArtwork(item) || item->pos() == topLeft)
        return;
    const ArtworkHistory::Geometry before = ArtworkHistory::GeometryOf(item);
    ArtworkHistory::Geometry after = before;
    after.pos = topLeft;
    ArtworkHistory::ApplyGeometry(item, after);
    PushGeometryChanges({{item, before, after}}, tr("Move"));
}

void PGraphicsScene::RemoveArtworkItems()
{
    qDebug().noquote() << QStringLiteral("the item size is:%1 ").arg(items().size());
    Remove(ArtworkItems(), tr("Delete"));
    qDebug().noquote() << QStringLiteral("after delete the item size is:%1 ").arg(items().size());
}

void PGraphicsScene::ScaleSelectedItems(double width)
{
    // A width of zero or less (or not a number) would leave no artwork to grab.
    if (!(width > 0) || !std::isfinite(width))
        return;
    const QList<QGraphicsItem *> selected = selectedItems();
    QList<ArtworkHistory::GeometryCommand::Change> changes;
    for (QGraphicsItem *item : selected) {
        const QRectF rect = ArtworkRectOf(item);
        if (!IsArtwork(item) || !(rect.width() > 0))
            continue;
        const ArtworkHistory::Geometry before = ArtworkHistory::GeometryOf(item);
        ResetArtworkRect(item, QRectF(item->scenePos(), Placement::ScaledToWidth(rect.size(), width)));
        changes.append({item, before, ArtworkHistory::GeometryOf(item)});
    }
    update();
    PushGeometryChanges(changes, tr("Resize"));
}

// Changes that have happened already: the command's first redo repeats them.
void PGraphicsScene::PushGeometryChanges(QList<ArtworkHistory::GeometryCommand::Change> changes, const QString &text)
{
    changes.erase(std::remove_if(changes.begin(), changes.end(),
                                 [](const ArtworkHistory::GeometryCommand::Change &c) { return c.before == c.after; }),
                  changes.end());
    if (changes.isEmpty())
        return;
    if (undoStack)
        undoStack->push(new ArtworkHistory::GeometryCommand(this, changes, text));
    else
        NotifyArtworkChanged();
}

QPointF PGraphicsScene::PlacedItemPos()
{
    QPointF result(-10000, -10000);
    const QList<QGraphicsItem *> all = items(Qt::DescendingOrder);
    for (QGraphicsItem *item : all) {
        if (IsArtwork(item) && ArtworkInArea(item))
            result = item->scenePos();
    }
    return result;
}

bool PGraphicsScene::HasSelectedItem()
{
    return !selectedItems().isEmpty();
}

void PGraphicsScene::SlotGetRect(QRectF r)
{
    emit SigRect(r);
}

void PGraphicsScene::SlotPixitemDropped(QString path)
{
    emit SigPixitem(path);
}

void PGraphicsScene::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() != Qt::Key_Delete)
        return;
    DeleteSelectedArtwork();
}

void PGraphicsScene::DeleteSelectedArtwork()
{
    QList<QGraphicsItem *> selected = selectedItems();
    selected.erase(std::remove_if(selected.begin(), selected.end(), [](QGraphicsItem *i) { return !IsArtwork(i); }),
                   selected.end());
    Remove(selected, tr("Delete"));
}

void PGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    pressGeometry.clear();
    for (QGraphicsItem *item : ArtworkItems())
        pressGeometry.append({item, ArtworkHistory::GeometryOf(item), {}});
    QGraphicsScene::mousePressEvent(event);
}

void PGraphicsScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
}

// A drag that moved or scaled artwork becomes one undoable step.
void PGraphicsScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    QList<ArtworkHistory::GeometryCommand::Change> changes;
    bool resized = false;
    for (ArtworkHistory::GeometryCommand::Change change : pressGeometry) {
        if (change.item->scene() != this)
            continue;
        change.after = ArtworkHistory::GeometryOf(change.item);
        resized = resized || change.after.rect != change.before.rect;
        changes.append(change);
    }
    pressGeometry.clear();
    PushGeometryChanges(changes, resized ? tr("Resize") : tr("Move"));
}

void PGraphicsScene::drawBackground(QPainter *painter, const QRectF &)
{
    const QPaintEngine *engine = painter->paintEngine();
    if (!engine || engine->type() != QPaintEngine::OpenGL2)
        qWarning("OpenGLScene: drawBackground needs a QGLWidget to be set as viewport on the "
                 "graphics view");
}

#include "workspace/placement.h"

#include "workspace/artworkgeometry.h"
#include "workspace/svgrootsize.h"

#include <QSvgRenderer>

#include <cmath>

namespace Placement {

QSizeF PicturePlacedSize(const QSize &pixels)
{
    const double s = ArtworkGeometry::FitFactor(
        pixels, QSizeF(ArtworkGeometry::kAreaWidth, ArtworkGeometry::kAreaHeight));
    return QSizeF(pixels.width() * s, pixels.height() * s);
}

QSizeF DrawingDefaultSize(const QSvgRenderer &renderer)
{
    const QSize rounded = renderer.defaultSize();
    const QSizeF box = renderer.viewBoxF().size();
    if (box.width() > 0 && box.height() > 0 && QSize(qRound(box.width()), qRound(box.height())) == rounded)
        return box;
    return QSizeF(rounded);
}

QSizeF DrawingPlacedSize(const QSizeF &defaultSize, const QSizeF &statedMm)
{
    const double s = ArtworkGeometry::FitFactor(
        defaultSize, QSizeF(ArtworkGeometry::kAreaWidth, ArtworkGeometry::kAreaWidth));
    if (s == 0)
        return QSizeF();
    if (statedMm.width() != 0) {
        const double height = statedMm.height() != 0
            ? statedMm.height()
            : statedMm.width() * defaultSize.height() / defaultSize.width();
        return QSizeF(statedMm.width(), height);
    }
    return QSizeF(defaultSize.width() * s, defaultSize.height() * s);
}

QSizeF DrawingPlacedSize(const QByteArray &svg)
{
    const QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QSizeF();
    return DrawingPlacedSize(DrawingDefaultSize(renderer), SvgRootMillimetres(svg));
}

QSizeF ScaledToWidth(const QSizeF &size, double width)
{
    const double s = width / size.width();
    return QSizeF(size.width() * s, size.height() * s);
}

QString SizeText(double value) { return QString::number(value, 'g', 6); }

double AsShown(double value) { return SizeText(value).toDouble(); }

QString DisplayText(double value)
{
    const double tenths = std::round(value * 10) / 10;
    return QString::number(tenths == 0 ? 0.0 : tenths, 'g', 12);
}

double FollowingSide(double otherShown, double typed, double typedSideBefore)
{
    return AsShown(otherShown * (typed / typedSideBefore));
}

QSizeF ShownSize(const QSizeF &placed, std::optional<double> width, std::optional<double> height)
{
    const QSizeF shown(AsShown(placed.width()), AsShown(placed.height()));
    if (width)
        return QSizeF(AsShown(*width), FollowingSide(shown.height(), *width, placed.width()));
    if (height)
        return QSizeF(FollowingSide(shown.width(), *height, placed.height()), AsShown(*height));
    return shown;
}

QSizeF ItemSize(const QSizeF &placed, const QSizeF &shown, bool typed)
{
    return typed ? ScaledToWidth(placed, shown.width()) : placed;
}

bool InsideWorkArea(const QPointF &pos, const QSizeF &size)
{
    return ArtworkGeometry::InsideWorkArea(pos, size, 0, ArtworkGeometry::kAreaWidth,
                                           ArtworkGeometry::kAreaHeight);
}

namespace {

double IntoRange(double value, double low, double high)
{
    return value < low ? low : value > high && high >= low ? high : value;
}

}  // namespace

QPointF ExportOrigin(const QPointF &pos, const QSizeF &shown)
{
    const double frameWidth = static_cast<int>(shown.width());
    const double frameHeight = static_cast<int>(shown.height());
    return QPointF(IntoRange(pos.x(), 0, ArtworkGeometry::kAreaWidth - frameWidth),
                   IntoRange(pos.y(), 0, ArtworkGeometry::kAreaHeight - frameHeight));
}

}  // namespace Placement

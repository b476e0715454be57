#include "imageprep/bitmap2svg.h"

#include "common/fileerror.h"
#include "common/picturefile.h"
#include "common/numbers.h"
#include "imageprep/imagefile.h"

#include <QSaveFile>

#include <string>

namespace {

void Append(std::string &out, const QString &text)
{
    out += text.toHtmlEscaped().toStdString();
}

void AppendNumber(std::string &out, double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    out.append(text, GcodeNumbers::FormatSignificant6HalfAwayFast(text, value));
}

// The points of one polygon's path as it is written: a point equal to the one
// before left out, the first point repeated at the end. Empty for a polygon of
// fewer than two points, which is not written.
QPolygonF WrittenPath(const QPolygonF &polygon)
{
    QPolygonF path;
    if (polygon.size() < 2)
        return path;
    path.reserve(polygon.size() + 1);
    path << polygon.first();
    for (int i = 1; i < polygon.size(); ++i) {
        if (polygon[i] != path.last())
            path << polygon[i];
    }
    if (path.last() != polygon.first())
        path << polygon.first();
    return path;
}

// One closed polygon: "M x0,y0 L x,y ... L x0,y0", numbers with six significant
// digits (as Qt's SVG generator writes them, so the drawing converts as it did
// when it was written through it). The stroke does not scale: the outline shows
// two screen pixels wide at any zoom, whatever the picture's resolution. The
// G-code follows the paths only.
void AppendPath(std::string &out, const QPolygonF &path)
{
    out += "<path vector-effect=\"non-scaling-stroke\" fill-rule=\"evenodd\" d=\"";
    const auto point = [&out](char command, const QPointF &p) {
        out += command;
        AppendNumber(out, p.x());
        out += ',';
        AppendNumber(out, p.y());
    };
    point('M', path.first());
    for (int i = 1; i < path.size(); ++i) {
        out += ' ';
        point('L', path[i]);
    }
    out += "\"/>\n";
}

// Written whole or not at all (the file keeps what it held otherwise); false,
// with the reason in `error` (a full disk named as such), when not all was
// written.
bool WriteWhole(const QString &path, const std::string &text, QString *error)
{
    QSaveFile file(path);
    const auto fail = [&file, error](const QString &why) {
        if (error)
            *error = why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileError::Reason(file.errorString()));
    QString why;
    if (!PictureFile::WriteAll(file, text.data(), qint64(text.size()), &why))
        return fail(why);
    if (!file.commit())
        return fail(FileError::Reason(file.errorString()));
    return true;
}

qint64 PointCount(const QVector<QPolygonF> &paths)
{
    qint64 n = 0;
    for (const QPolygonF &path : paths)
        n += path.size();
    return n;
}

} // namespace

Bitmap2Svg::Bitmap2Svg(QWidget *parent) : QWidget(parent) {}

void Bitmap2Svg::TraceImage(QString path)
{
    TraceImage(ReadImageByContent(path));
}

void Bitmap2Svg::TraceImage(const QImage &picture)
{
    image = picture;
    tracer.setBezierPrecision(10);
    tracer.trace(image);
    paths.clear();
    for (const QxPotrace::Polygon &polygon : tracer.polygons()) {
        paths << WrittenPath(polygon.boundary);
        for (const QPolygonF &hole : polygon.holes)
            paths << WrittenPath(hole);
    }
    paths.removeAll(QPolygonF());
}

const QVector<QPolygonF> &Bitmap2Svg::Paths() const
{
    return paths;
}

QSize Bitmap2Svg::Page() const
{
    return image.isNull() || tracer.polygons().isEmpty() ? QSize() : image.size();
}

// Written directly rather than through QSvgGenerator and QPainter, which took
// about 11 % of a command-line outline export (perf, 2000 x 2000 picture).
bool Bitmap2Svg::SaveSvg(QString path, QString *error) const
{
    std::string svg;
    svg.reserve(size_t(PointCount(paths)) * 20 + 1024);  // about 18 bytes a point
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg";
    // The page is the whole picture, so the drawing is placed and burnt at the
    // picture's size, wherever the traced outlines lie within it. A trace
    // without outlines keeps no page: there is nothing to place.
    const QSize page = Page();
    if (!page.isEmpty())
        svg += " viewBox=\"0 0 " + std::to_string(page.width()) + ' ' + std::to_string(page.height()) + '"';
    svg += " xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " version=\"1.2\" baseProfile=\"tiny\">\n<title>";
    Append(svg, tr("Quorrin Svg Generate"));
    svg += "</title>\n<desc>";
    Append(svg, tr("An SVG drawing created by the SVG Generator Provide by quorrin."));
    svg += "</desc>\n<g fill=\"none\" stroke=\"#000000\" stroke-opacity=\"1\" stroke-width=\"2\""
           " stroke-linecap=\"square\" stroke-linejoin=\"bevel\">\n";
    for (const QPolygonF &path : paths)
        AppendPath(svg, path);
    svg += "</g>\n</svg>\n";
    return WriteWhole(path, svg, error);
}

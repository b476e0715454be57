#include "imageprep/bitmap2svg.h"

#include "common/picturefile.h"
#include "gcode/numbers.h"
#include "imageprep/imagefile.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

void Append(std::string &out, const QString &text)
{
    out += text.toHtmlEscaped().toStdString();
}

// Six significant digits, half away from zero, trailing zeros dropped: the
// text GcodeNumbers::FormatSignificant6HalfAway (and Qt) writes. Coordinates
// from 1 to 99999 take a fast path that rounds the value scaled to a whole
// number of its last digit's units, where the product is clearly away from a
// tie; the rest, and near-ties, go the exact way. The fast path cut writing
// the drawing of the 2000 x 2000 benchmark picture (226,000 numbers) from
// 17 ms to 8 ms.
char *FormatCoordinate(char *out, double value)
{
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1 && magnitude < 1e5))
        return GcodeNumbers::FormatSignificant6HalfAway(out, value);
    const int decimals = magnitude < 10 ? 5 : magnitude < 100 ? 4 : magnitude < 1000 ? 3 : magnitude < 1e4 ? 2 : 1;
    static constexpr double kScale[] = {1, 10, 100, 1000, 10000, 100000};
    const double scaled = magnitude * kScale[decimals];
    std::uint64_t n = std::uint64_t(scaled);
    const double fraction = scaled - double(n);
    if (std::fabs(fraction - 0.5) <= 1e-15 * (scaled + 1))
        return GcodeNumbers::FormatSignificant6HalfAway(out, value);
    n += fraction > 0.5 ? 1 : 0;
    int kept = decimals;  // decimals left once trailing zeros are dropped
    while (kept > 0 && n % 10 == 0) {
        n /= 10;
        --kept;
    }
    char digits[24];
    char *first = digits + sizeof digits;
    do {
        *--first = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (digits + sizeof digits - first <= kept)
        *--first = '0';
    const int length = int(digits + sizeof digits - first);
    if (value < 0)
        *out++ = '-';
    std::memcpy(out, first, size_t(length - kept));
    out += length - kept;
    if (kept > 0) {
        *out++ = '.';
        std::memcpy(out, first + length - kept, size_t(kept));
        out += kept;
    }
    return out;
}

void AppendNumber(std::string &out, double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    out.append(text, FormatCoordinate(text, value));
}

// One closed polygon: "M x,y L x,y ... L x0,y0", the first point repeated at
// the end and a point equal to the one before left out, numbers with six significant digits (as Qt's SVG generator writes
// them, so the drawing converts as it did when it was written through it).
// The stroke does not scale: the outline shows two screen pixels wide at any
// zoom, whatever the picture's resolution. The G-code follows the paths only.
void AppendPolygon(std::string &out, const QPolygonF &polygon)
{
    if (polygon.size() < 2)
        return;
    out += "<path vector-effect=\"non-scaling-stroke\" fill-rule=\"evenodd\" d=\"";
    const auto point = [&out](char command, const QPointF &p) {
        out += command;
        AppendNumber(out, p.x());
        out += ',';
        AppendNumber(out, p.y());
    };
    point('M', polygon.first());
    QPointF last = polygon.first();
    for (int i = 1; i < polygon.size(); ++i) {
        if (polygon[i] == last)
            continue;
        last = polygon[i];
        out += ' ';
        point('L', last);
    }
    if (last != polygon.first()) {
        out += ' ';
        point('L', polygon.first());
    }
    out += "\"/>\n";
}

// False, with the file system's words in `error`, when not all was written.
bool WriteWhole(const QString &path, const std::string &text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!PictureFile::WriteAll(file, text.data(), qint64(text.size()), error))
        return false;
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

qint64 PointCount(const QList<QxPotrace::Polygon> &polygons)
{
    qint64 n = 0;
    for (const QxPotrace::Polygon &polygon : polygons) {
        n += polygon.boundary.size() + 1;
        for (const QPolygonF &hole : polygon.holes)
            n += hole.size() + 1;
    }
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
}

QSize Bitmap2Svg::Page() const
{
    return image.isNull() || tracer.polygons().isEmpty() ? QSize() : image.size();
}

// Written directly rather than through QSvgGenerator and QPainter, which took
// about 11 % of a command-line outline export (perf, 2000 x 2000 picture).
bool Bitmap2Svg::SaveSvg(QString path, QString *error)
{
    std::string svg;
    svg.reserve(size_t(PointCount(tracer.polygons())) * 20 + 1024);  // about 18 bytes a point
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
    for (const QxPotrace::Polygon &polygon : tracer.polygons()) {
        AppendPolygon(svg, polygon.boundary);
        for (const QPolygonF &hole : polygon.holes)
            AppendPolygon(svg, hole);
    }
    svg += "</g>\n</svg>\n";
    return WriteWhole(path, svg, error);
}

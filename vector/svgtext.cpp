// SVG text pieces laid out by Qt (QTextLayout: shaping, kerning, font
// fallback) at a large pixel size and scaled to the requested size.

#include "vector/svgtext.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <QTextLayout>

#include <cmath>

namespace {

// CSS font weights to Qt 5's scale.
QFont::Weight QtWeight(int css)
{
    // The limits lie halfway between the CSS hundreds, so in-between values go to the nearest
    // step: 450 is Normal and 451 is Medium. Anything below 100 is Thin and anything above 850 is
    // Black.
    if (css <= 150)
        return QFont::Thin;
    if (css <= 250)
        return QFont::ExtraLight;
    if (css <= 350)
        return QFont::Light;
    if (css <= 450)
        return QFont::Normal;
    if (css <= 550)
        return QFont::Medium;
    if (css <= 650)
        return QFont::DemiBold;
    if (css <= 750)
        return QFont::Bold;
    if (css <= 850)
        return QFont::ExtraBold;
    return QFont::Black;
}

// The names of a CSS font-family list, unquoted.
QStringList Families(const std::string &list)
{
    QStringList names;
    for (QString name : QString::fromUtf8(list.data(), int(list.size())).split(QLatin1Char(','))) {
        name = name.trimmed();
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (name.size() >= 2 && (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('\''))
            && name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// Sets the hint only when the name is one of the CSS generic families and leaves it alone
// otherwise, so the caller's default survives a list without one.
bool GenericFamily(const QString &name, QFont::StyleHint &hint)
{
    const QString n = name.toLower();
    if (n == QLatin1String("serif"))
        hint = QFont::Serif;
    else if (n == QLatin1String("sans-serif"))
        hint = QFont::SansSerif;
    else if (n == QLatin1String("monospace"))
        hint = QFont::Monospace;
    else if (n == QLatin1String("cursive"))
        hint = QFont::Cursive;
    else if (n == QLatin1String("fantasy"))
        hint = QFont::Fantasy;
    else
        return false;
    return true;
}

// The font of the request at kTextLayoutPixels; fellBack when the first
// named family is not installed.
QFont ChooseFont(const TextFontRequest &request, bool &fellBack)
{
    QFont font;
    const QStringList names = Families(request.families);
    const QFontDatabase database;
    QString family;
    QFont::StyleHint hint = QFont::Serif;  // browsers' default family
    bool named = false;
    fellBack = false;
    // Takes the first name that is generic or installed. With "Foo, Arial, serif" and only Arial
    // installed, Foo sets fellBack and Arial is chosen; serif is not reached.
    for (const QString &name : names) {
        if (GenericFamily(name, hint)) {
            family = name.toLower();
            break;
        }
        named = true;
        if (database.hasFamily(name)) {
            family = name;
            break;
        }
        fellBack = true;
    }
    // Nothing usable was found: either every name is a missing family, and the first is handed to
    // Qt to substitute with the help of the hint, or the list was empty.
    if (family.isEmpty())
        family = named ? names.front() : QStringLiteral("serif");
    font.setFamily(family);
    // Outline fonts are demanded because the glyphs are used as paths, which bitmap fonts do not
    // have.
    font.setStyleHint(hint, QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    font.setPixelSize(int(kTextLayoutPixels));
    font.setWeight(QtWeight(request.weight));
    font.setItalic(request.italic);
    // Hinting would fit the shapes and advances to the pixel grid of the layout size, and they
    // would no longer scale evenly to the requested one.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

// A glyph's outline as subpaths of cubic segments, scaled and placed.
std::vector<std::vector<double>> Subpaths(const QPainterPath &path, double scale)
{
    std::vector<std::vector<double>> subpaths;
    double lastX = 0, lastY = 0;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const double x = e.x * scale, y = e.y * scale;
        switch (e.type) {
        case QPainterPath::MoveToElement:
            subpaths.push_back({x, y});
            break;
        case QPainterPath::LineToElement:
            if (subpaths.empty())
                subpaths.push_back({lastX, lastY});
            // A line becomes a cubic with its control points at the thirds: from (0, 0) to (3, 6)
            // they are (1, 2) and (2, 4).
            subpaths.back().insert(subpaths.back().end(),
                                   {lastX + (x - lastX) / 3, lastY + (y - lastY) / 3, lastX + 2 * (x - lastX) / 3,
                                    lastY + 2 * (y - lastY) / 3, x, y});
            break;
        case QPainterPath::CurveToElement:
            // Qt stores a curve as three elements: this one is the first control point, and the
            // next two are the second control point and the end.
            if (i + 2 < path.elementCount()) {
                const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
                if (subpaths.empty())
                    subpaths.push_back({lastX, lastY});
                subpaths.back().insert(subpaths.back().end(),
                                       {x, y, c2.x * scale, c2.y * scale, end.x * scale, end.y * scale});
                lastX = end.x * scale;
                lastY = end.y * scale;
                i += 2;
            }
            // Skips the update below the switch, which would set the current point to the first
            // control point instead of the curve's end.
            continue;
        case QPainterPath::CurveToDataElement:
            break;
        }
        lastX = x;
        lastY = y;
    }
    std::vector<std::vector<double>> kept;
    for (std::vector<double> &subpath : subpaths)
        if (subpath.size() >= 8)
            kept.push_back(std::move(subpath));
    return kept;
}

}  // namespace

bool TextAvailable()
{
    // Qt's fonts need a QGuiApplication; with no application object or only a QCoreApplication the
    // cast gives null.
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

bool LayoutTextPiece(const std::u32string &text, const TextFontRequest &request, TextPieceLayout &layout)
{
    layout = TextPieceLayout();
    if (!TextAvailable())
        return false;
    QFont font = ChooseFont(request, layout.fellBack);
    const double scale = request.size / kTextLayoutPixels;
    // Written as a negation so that NaN is refused too; the spacings below are divided by the
    // scale.
    if (!(scale > 0) || !std::isfinite(scale))
        return false;
    // Spacings come in the caller's units and are divided by the scale here, so that multiplying
    // the laid-out positions by it restores them.
    font.setLetterSpacing(QFont::AbsoluteSpacing, request.letterSpacing / scale);
    font.setWordSpacing(request.wordSpacing / scale);
    layout.usedFamily = QFontInfo(font).family().toStdString();

    QTextLayout lines(QString::fromUcs4(text.data(), int(text.size())), font);
    QTextOption option;
    // Only one line is created, so wrapping must be off for it to take the whole piece.
    option.setWrapMode(QTextOption::NoWrap);
    lines.setTextOption(option);
    lines.beginLayout();
    QTextLine line = lines.createLine();
    if (!line.isValid()) {
        // The layout has to be closed on this path as well.
        lines.endLayout();
        return true;  // nothing to lay out
    }
    line.setPosition(QPointF(0, 0));
    lines.endLayout();
    const double baseline = line.ascent();
    layout.advance = line.horizontalAdvance() * scale;
    // Font fallback can split the piece into several runs. Glyph indexes mean something only in
    // their own run's font, so outlines and advances are taken from that font.
    for (const QGlyphRun &run : lines.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        const QVector<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
            TextGlyph glyph;
            glyph.x = positions[i].x() * scale;
            // Positions are measured from the top of the line; taking off the ascent makes y zero
            // on the baseline, growing downwards.
            glyph.y = (positions[i].y() - baseline) * scale;
            // The raw font's advance knows nothing of kerning or spacing, so the letter spacing is
            // added, already in the caller's units. Kerning shows in the glyph positions and in
            // the advance of the whole piece.
            glyph.advance = (i < advances.size() ? advances[i].x() * scale : 0) + request.letterSpacing;
            // The outline stays relative to the glyph's own origin; x and y are not added to it.
            glyph.subpaths = Subpaths(raw.pathForGlyph(indexes[i]), scale);
            layout.glyphs.push_back(std::move(glyph));
        }
    }
    return true;
}

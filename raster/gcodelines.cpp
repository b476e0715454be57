#include "raster/gcodelines.h"

#include "common/numbers.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

TextTemplate::TextTemplate(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    int literalStart = 0;
    for (int i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '%' && bytes[i + 1] >= '1' && bytes[i + 1] <= '3') {
            AddLiteral(bytes.constData() + literalStart, i - literalStart);
            AppendSlot(bytes[i + 1] - '0');
            literalStart = i + 2;
            ++i;
        }
    }
    AddLiteral(bytes.constData() + literalStart, bytes.size() - literalStart);
}

void TextTemplate::AddLiteral(const char *text, int size)
{
    if (size <= 0)
        return;
    if (!parts.empty() && parts.back().slot == 0)
        parts.back().size += size;  // joins the literal just before
    else
        parts.push_back({0, int(literals.size()), size});
    literals.insert(literals.end(), text, text + size);
}

void TextTemplate::AppendSlot(int slot)
{
    parts.push_back({slot, 0, 0});
}

void TextTemplate::AppendText(const QByteArray &text)
{
    AddLiteral(text.constData(), text.size());
}

void TextTemplate::Append(const TextTemplate &other)
{
    for (const Part &part : other.parts) {
        if (part.slot == 0)
            AddLiteral(other.literals.data() + part.offset, part.size);
        else
            AppendSlot(part.slot);
    }
}

void TextTemplate::Write(Gcode::Writer &out, const Values &values) const
{
    for (const Part &part : parts) {
        if (part.slot == 0)
            out.Text(literals.data() + part.offset, std::size_t(part.size));
        else if (values[part.slot].size > 0)
            out.Text(values[part.slot].data, std::size_t(values[part.slot].size));
    }
}

void TextTemplate::Write(Gcode::Writer &out, TextPiece a1, TextPiece a2, TextPiece a3) const
{
    const Values values = {{}, a1, a2, a3, {}};
    Write(out, values);
}

QByteArray TextTemplate::Filled(TextPiece a1, TextPiece a2, TextPiece a3) const
{
    const Values values = {{}, a1, a2, a3, {}};
    QByteArray text;
    for (const Part &part : parts) {
        if (part.slot == 0)
            text.append(literals.data() + part.offset, part.size);
        else
            text.append(values[part.slot].data, values[part.slot].size);
    }
    return text;
}

void BoundText::Bind(const TextTemplate &source, const TextTemplate::Values &values, int xMax, int lineMax)
{
    // Runs at every row and Z change of a group kind: reuses the kept storage.
    literals.clear();
    segments.clear();
    places.clear();
    int xUses = 0, lineUses = 0;
    segments.push_back({0, 0, 0});
    auto literal = [this](const char *text, int size) {
        while (size > 0) {
            if (segments.back().size == LiteralBlock || segments.back().slot != 0)
                segments.push_back({int(literals.size()), 0, 0});
            const int piece = std::min(size, LiteralBlock - segments.back().size);
            literals.insert(literals.end(), text, text + piece);
            segments.back().size += piece;
            text += piece;
            size -= piece;
        }
    };
    for (const TextTemplate::Part &part : source.parts) {
        if (part.slot == 0) {
            literal(source.literals.data() + part.offset, part.size);
        } else if (values[part.slot].data) {
            places.push_back({part.slot, int(literals.size()), values[part.slot].size});
            literal(values[part.slot].data, values[part.slot].size);
        } else if (part.slot == 1 || part.slot == 4) {
            if (segments.back().slot != 0)
                segments.push_back({int(literals.size()), 0, 0});
            segments.back().slot = part.slot;
            ++(part.slot == 1 ? xUses : lineUses);
        }
    }
    // Each copy may run a block past its end, the last one LiteralBlock bytes.
    room = literals.size() + std::size_t(xUses) * std::size_t(xMax + ValueBlock)
        + std::size_t(lineUses) * std::size_t(lineMax + ValueBlock) + LiteralBlock;
    literals.resize(literals.size() + LiteralBlock, '\0');
}

bool BoundText::Rebind(int slot, TextPiece value)
{
    for (const Place &place : places)
        if (place.slot == slot && place.size != value.size)
            return false;
    for (const Place &place : places)
        if (place.slot == slot)
            std::memcpy(literals.data() + place.offset, value.data, size_t(value.size));
    return true;
}

namespace {

QString Lookup(const char *text)
{
    return QCoreApplication::translate("Bitmap2Gcode", text);
}

QByteArray LookupBytes(const char *text)
{
    return Lookup(text).toUtf8();
}

// Formats one number into a piece that lives as long as `storage`.
struct NumberText {
    char storage[GcodeNumbers::kMaxNumberChars];
    TextPiece piece;
};

void Significant(double value, NumberText &text)
{
    text.piece = {text.storage, int(GcodeNumbers::FormatSignificant6HalfAway(text.storage, value) - text.storage)};
}

void Append(Gcode::Writer &out, const QByteArray &bytes)
{
    out.Text(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

RasterLines RasterLines::Translated()
{
    RasterLines lines;
    lines.moveG0 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G0 X%1 Y%2 Z%3\n")));
    lines.moveG0Wide = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G0 X%1 Y%2  Z%3\n")));
    lines.moveG0Spaced = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G0 X%1 Y%2 Z%3\n ")));
    lines.moveG1 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 X%1 Y%2 Z%3\n")));
    lines.moveG1Wide = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 X%1 Y%2  Z%3\n")));
    lines.moveG1Spaced = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 X%1 Y%2 Z%3\n ")));
    lines.power = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "M106 S%1 \n")));
    lines.feedG0 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G0 F%1 \n")));
    lines.feedG1 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 F%1 \n")));
    lines.frameG0 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G0 X%1 Y%2 \n")));
    lines.frameG1 = LineTemplate(Lookup(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 X%1 Y%2 \n")));
    lines.blackWhiteStart = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 F7200 \n"));
    lines.grayStart = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G1 F3600 \n"));
    lines.homeXY = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G28 X0 Y0  ;move X/Y to min endstops \n"));
    lines.framePower = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "M106 S5 \n"));
    lines.pause = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "M0 \n"));
    lines.laserOff = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "M107 \n"));
    lines.home = LookupBytes(QT_TRANSLATE_NOOP("Bitmap2Gcode", "G28 \n"));
    return lines;
}

namespace RasterFile {

QByteArray HeaderText(const RasterLines &lines, const QByteArray &startLine, int speed)
{
    char number[GcodeNumbers::kMaxNumberChars];
    const TextPiece speedText{number, int(GcodeNumbers::FormatInteger(number, speed) - number)};
    return startLine + lines.homeXY + lines.feedG0.Filled(speedText) + lines.feedG1.Filled(speedText);
}

QByteArray FramePreviewAndPauseText(const RasterLines &lines, const FrameCorners &frame)
{
    NumberText x0, x1, y0, y1;
    Significant(frame.x0, x0);
    Significant(frame.x1, x1);
    Significant(frame.y0, y0);
    Significant(frame.y1, y1);
    QByteArray text;
    for (int pass = 0; pass < 2; ++pass) {
        text += lines.frameG0.Filled(x0.piece, y0.piece) + lines.framePower;
        text += lines.frameG1.Filled(x1.piece, y0.piece) + lines.frameG1.Filled(x1.piece, y1.piece);
        text += lines.frameG1.Filled(x0.piece, y1.piece) + lines.frameG1.Filled(x0.piece, y0.piece);
    }
    return text + lines.pause;
}

QByteArray FooterText(const RasterLines &lines)
{
    return lines.laserOff + lines.home;
}

void WriteHeader(Gcode::Writer &out, const RasterLines &lines, const QByteArray &startLine, int speed)
{
    Append(out, HeaderText(lines, startLine, speed));
}

void WriteFramePreviewAndPause(Gcode::Writer &out, const RasterLines &lines, const FrameCorners &frame)
{
    Append(out, FramePreviewAndPauseText(lines, frame));
}

void WriteFooter(Gcode::Writer &out, const RasterLines &lines)
{
    Append(out, FooterText(lines));
}

} // namespace RasterFile

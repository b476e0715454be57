#include "gcodelines.h"

#include "gcodenumbers.h"

#include <QCoreApplication>

#include <cstring>

GcodeStream::GcodeStream(std::size_t capacity) : buffer(capacity) {}

bool GcodeStream::Open(const QString &path)
{
    file.setFileName(path);
    used = 0;
    failed = false;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
}

void GcodeStream::Append(const char *data, std::size_t size)
{
    while (size > 0) {
        char *room = Reserve(std::min(size, buffer.size()));
        const std::size_t chunk = std::min(size, buffer.size() - used);
        std::memcpy(room, data, chunk);
        Commit(room + chunk);
        data += chunk;
        size -= chunk;
    }
}

void GcodeStream::Flush()
{
    // After a failed write the rest is dropped: the file is incomplete anyway.
    if (used > 0 && !failed)
        failed = file.write(buffer.data(), qint64(used)) != qint64(used);
    used = 0;
}

bool GcodeStream::Finish()
{
    Flush();
    if (!failed)
        failed = !file.flush();
    file.close();
    return !failed && file.error() == QFileDevice::NoError;
}

LineTemplate::LineTemplate(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    int literalStart = 0;
    auto endLiteral = [&](int end) {
        if (end > literalStart) {
            parts.push_back({0, literals.size(), end - literalStart});
            literals.append(bytes.constData() + literalStart, end - literalStart);
        }
    };
    for (int i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] == '%' && bytes[i + 1] >= '1' && bytes[i + 1] <= '3') {
            endLiteral(i);
            parts.push_back({bytes[i + 1] - '0', 0, 0});
            literalStart = i + 2;
            ++i;
        }
    }
    endLiteral(bytes.size());
}

void LineTemplate::Write(GcodeStream &out, TextPiece a1, TextPiece a2, TextPiece a3) const
{
    const TextPiece args[4] = {{}, a1, a2, a3};
    std::size_t size = 0;
    for (const Part &part : parts)
        size += std::size_t(part.slot == 0 ? part.size : args[part.slot].size);
    char *p = out.Reserve(size);
    for (const Part &part : parts) {
        if (part.slot == 0) {
            std::memcpy(p, literals.constData() + part.offset, size_t(part.size));
            p += part.size;
        } else {
            std::memcpy(p, args[part.slot].data, size_t(args[part.slot].size));
            p += args[part.slot].size;
        }
    }
    out.Commit(p);
}

QByteArray LineTemplate::Filled(TextPiece a1, TextPiece a2, TextPiece a3) const
{
    const TextPiece args[4] = {{}, a1, a2, a3};
    QByteArray line;
    for (const Part &part : parts) {
        if (part.slot == 0)
            line.append(literals.constData() + part.offset, part.size);
        else
            line.append(args[part.slot].data, args[part.slot].size);
    }
    return line;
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
    char storage[GcodeNumbers::NumberTextMax];
    TextPiece piece;
};

void Significant(double value, NumberText &text)
{
    text.piece = {text.storage, GcodeNumbers::FormatSignificant6(value, text.storage)};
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

void WriteHeader(GcodeStream &out, const RasterLines &lines, const QByteArray &startLine, int speed)
{
    char number[GcodeNumbers::NumberTextMax];
    const TextPiece speedText{number, GcodeNumbers::FormatInteger(speed, number)};
    out.Append(startLine);
    out.Append(lines.homeXY);
    lines.feedG0.Write(out, speedText);
    lines.feedG1.Write(out, speedText);
}

void WriteFramePreviewAndPause(GcodeStream &out, const RasterLines &lines, const FrameCorners &frame)
{
    NumberText x0, x1, y0, y1;
    Significant(frame.x0, x0);
    Significant(frame.x1, x1);
    Significant(frame.y0, y0);
    Significant(frame.y1, y1);
    for (int pass = 0; pass < 2; ++pass) {
        lines.frameG0.Write(out, x0.piece, y0.piece);
        out.Append(lines.framePower);
        lines.frameG1.Write(out, x1.piece, y0.piece);
        lines.frameG1.Write(out, x1.piece, y1.piece);
        lines.frameG1.Write(out, x0.piece, y1.piece);
        lines.frameG1.Write(out, x0.piece, y0.piece);
    }
    out.Append(lines.pause);
}

void WriteFooter(GcodeStream &out, const RasterLines &lines)
{
    out.Append(lines.laserOff);
    out.Append(lines.home);
}

#pragma once
// The text side of a raster export: the buffered output stream, line templates
// compiled once per export, and the fixed parts of every raster file (header,
// frame preview, pause, footer).
//
// Templates are looked up through the translator in the "Bitmap2Gcode" context
// like every text of the converter; without a translation they come back as
// they stand. A template is split once into literal pieces and %1..%3 slots, so
// writing a line only copies bytes. Lines end in "\n"; the file is opened in
// text mode, so the platform's line end reaches the disk.
// GUI thread (or whichever thread runs the export); one stream per export.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstring>
#include <vector>

// Pieces are copied in blocks of this size: the memory behind a piece must stay
// readable up to the next multiple of it past its start, whatever its size.
constexpr int PieceSlack = 16;

// A piece of already formatted text filling one template slot.
struct TextPiece {
    const char *data = nullptr;
    int size = 0;
};

// One output file written through a large buffer of our own.
class GcodeStream {
public:
    explicit GcodeStream(std::size_t capacity = std::size_t(1) << 20);

    // Creates or truncates the file. False when it cannot be opened for writing.
    bool Open(const QString &path);

    // Room for `bytes` more characters (bytes <= capacity); write them, then Commit.
    char *Reserve(std::size_t bytes)
    {
        if (used + bytes > buffer.size())
            Flush();
        return buffer.data() + used;
    }
    void Commit(char *end) { used = std::size_t(end - buffer.data()); }

    void Append(const char *data, std::size_t size)
    {
        if (used + size <= buffer.size()) {
            std::memcpy(buffer.data() + used, data, size);
            used += size;
        } else {
            AppendInParts(data, size);
        }
    }
    void Append(const QByteArray &bytes) { Append(bytes.constData(), std::size_t(bytes.size())); }

    // Writes what is left and closes the file. True when every byte reached it.
    bool Finish();

private:
    void Flush();
    void AppendInParts(const char *data, std::size_t size);

    QFile file;
    std::vector<char> buffer;
    std::size_t used = 0;
    bool failed = false;
};

// Literal text with numbered slots that are filled when the text is written.
// A line template has the slots %1, %2, %3; templates can be joined into the
// text of a whole group of lines, with slot 4 standing for a line given per
// write, and slots that stay the same for a while can be bound into literal
// text, so that writing copies few, long pieces.
class TextTemplate {
public:
    static constexpr int Slots = 5;  // slot 0 is unused
    using Values = TextPiece[Slots];

    TextTemplate() = default;
    // Parses %1, %2 and %3 of a line template.
    explicit TextTemplate(const QString &line);

    void Append(const TextTemplate &other);
    void AppendText(const QByteArray &text);
    void AppendSlot(int slot);

    // This template into `bound`, with each slot that `values` gives (data not
    // null) replaced by its text. Reuses the storage of `bound`.
    void BindInto(TextTemplate &bound, const Values &values) const;

    // In a template made by BindInto: puts `value` where the text of `slot` was
    // bound. Only a value of the same size fits; otherwise nothing changes and
    // the answer is false.
    bool Rebind(int slot, TextPiece value);

    void Write(GcodeStream &out, const Values &values) const
    {
        std::size_t size = std::size_t(literalSize);
        for (int slot = 1; slot < Slots; ++slot)
            size += std::size_t(slotUses[slot] * values[slot].size);
        char *to = out.Reserve(size + PieceSlack);
        for (const Part &part : parts) {
            if (part.slot == 0)
                to = CopyPiece(to, literals.data() + part.offset, part.size);
            else
                to = CopyPiece(to, values[part.slot].data, values[part.slot].size);
        }
        out.Commit(to);
    }

    // A line's three slots, for the lines outside the hot loop.
    void Write(GcodeStream &out, TextPiece a1, TextPiece a2 = {}, TextPiece a3 = {}) const;
    QByteArray Filled(TextPiece a1 = {}, TextPiece a2 = {}, TextPiece a3 = {}) const;

private:
    struct Part {
        int slot;          // 0: literal text, otherwise the slot's number
        int offset, size;  // the literal's place in `literals`
    };

    static char *CopyPiece(char *to, const char *from, int size)
    {
        for (int done = 0; done < size; done += PieceSlack)
            std::memcpy(to + done, from + done, PieceSlack);
        return to + size;
    }

    void AddLiteral(const char *text, int size);

    std::vector<char> literals;  // followed by PieceSlack spare bytes
    std::vector<Part> parts;
    std::vector<Part> boundSlots;  // where BindInto put the text of each slot
    int literalSize = 0;           // bytes of literal text
    int slotUses[Slots] = {};      // how often each slot occurs
};

using LineTemplate = TextTemplate;

// Every template of the raster files, as the translator returns them.
struct RasterLines {
    static RasterLines Translated();

    LineTemplate moveG0;        // "G0 X%1 Y%2 Z%3\n"
    LineTemplate moveG0Wide;    // "G0 X%1 Y%2  Z%3\n"
    LineTemplate moveG0Spaced;  // "G0 X%1 Y%2 Z%3\n "
    LineTemplate moveG1;        // "G1 X%1 Y%2 Z%3\n"
    LineTemplate moveG1Wide;    // "G1 X%1 Y%2  Z%3\n"
    LineTemplate moveG1Spaced;  // "G1 X%1 Y%2 Z%3\n "
    LineTemplate power;         // "M106 S%1 \n"
    LineTemplate feedG0;        // "G0 F%1 \n"
    LineTemplate feedG1;        // "G1 F%1 \n"
    LineTemplate frameG0;       // "G0 X%1 Y%2 \n"
    LineTemplate frameG1;       // "G1 X%1 Y%2 \n"
    QByteArray blackWhiteStart; // "G1 F7200 \n"
    QByteArray grayStart;       // "G1 F3600 \n"
    QByteArray homeXY;          // "G28 X0 Y0  ;move X/Y to min endstops \n"
    QByteArray framePower;      // "M106 S5 \n"
    QByteArray pause;           // "M0 \n"
    QByteArray laserOff;        // "M107 \n"
    QByteArray home;            // "G28 \n"
};

// The image's bounding rectangle on the machine, in mm.
struct FrameCorners {
    double x0, x1, y0, y1;
};

// Header: `startLine`, the homing line, then G0 and G1 feeds set to `speed`.
void WriteHeader(GcodeStream &out, const RasterLines &lines, const QByteArray &startLine, int speed);
// The laser at power 5 traces the rectangle twice; then the operator pause.
void WriteFramePreviewAndPause(GcodeStream &out, const RasterLines &lines, const FrameCorners &frame);
void WriteFooter(GcodeStream &out, const RasterLines &lines);

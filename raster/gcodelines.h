#pragma once
// The text side of a raster export: line templates
// compiled once per export, and the fixed parts of every raster file (header,
// frame preview, pause, footer).
//
// Templates are looked up through the translator in the "Bitmap2Gcode" context
// like every text of the converter; without a translation they come back as
// they stand. A template is split once into literal pieces and %1..%3 slots, so
// writing a line only copies bytes. Lines end in "\n"; the file is opened in
// text mode, so the platform's line end reaches the disk.
// GUI thread (or whichever thread runs the export); one stream per export.

#include "gcode/writer.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>
#include <vector>

// A piece of already formatted text filling one template slot.
struct TextPiece {
    const char *data = nullptr;
    int size = 0;
};

// Literal text with numbered slots that are filled when the text is written.
// A line template has the slots %1, %2, %3; templates can be joined into the
// text of a whole group of lines, with slot 4 standing for a line given per
// write.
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

    // Each slot filled from `values` (a missing value leaves it empty).
    void Write(Gcode::Writer &out, const Values &values) const;
    // A line's three slots, for the lines outside the hot loop.
    void Write(Gcode::Writer &out, TextPiece a1, TextPiece a2 = {}, TextPiece a3 = {}) const;
    QByteArray Filled(TextPiece a1 = {}, TextPiece a2 = {}, TextPiece a3 = {}) const;

private:
    friend class BoundText;

    struct Part {
        int slot;          // 0: literal text, otherwise the slot's number
        int offset, size;  // the literal's place in `literals`
    };

    void AddLiteral(const char *text, int size);

    std::vector<char> literals;
    std::vector<Part> parts;
};

// A TextTemplate with all slots but 1 and 4 bound into literal text, laid out
// for writing many times: a list of literal stretches of at most one block,
// each followed by at most one open slot, all copied in whole blocks.
class BoundText {
public:
    // Literal text is copied in blocks of LiteralBlock bytes, slot values in
    // blocks of ValueBlock: a value must stay readable for its size rounded up
    // to a multiple of ValueBlock (the writer keeps its pieces so).
    static constexpr int LiteralBlock = 64;
    static constexpr int ValueBlock = 16;

    // `source` with every slot that `values` gives (data not null) replaced by
    // its text. Values later given to Write are at most `xMax` and `lineMax`
    // bytes long. Reuses the storage this already has.
    void Bind(const TextTemplate &source, const TextTemplate::Values &values, int xMax, int lineMax);

    // Puts `value` where the text of `slot` was bound. Only a value of the same
    // size fits; otherwise nothing changes and the answer is false.
    bool Rebind(int slot, TextPiece value);

    // The text with slot 1 filled by `x` and slot 4 by `line`, into `out`
    // (a Gcode::Writer, or any buffer with the same Begin and Commit).
    template <class Out>
    void Write(Out &out, TextPiece x, TextPiece line) const
    {
        char *to = out.Begin(room);
        const char *text = literals.data();
        for (const Segment &segment : segments) {
            std::memcpy(to, text + segment.offset, LiteralBlock);
            to += segment.size;
            if (segment.slot == 1)
                to = CopyValue(to, x);
            else if (segment.slot == 4)
                to = CopyValue(to, line);
        }
        out.Commit(to);
    }

private:
    static char *CopyValue(char *to, TextPiece value)
    {
        for (int done = 0; done < value.size; done += ValueBlock)
            std::memcpy(to + done, value.data + done, ValueBlock);
        return to + value.size;
    }

    struct Segment {
        int offset, size;  // literal text in `literals`, at most LiteralBlock bytes
        int slot;          // the open slot after it, 0 for none
    };
    struct Place {
        int slot, offset, size;  // where a bound value lies in `literals`
    };

    std::vector<char> literals;  // followed by LiteralBlock spare bytes
    std::vector<Segment> segments;
    std::vector<Place> places;
    std::size_t room = 0;  // the most a Write can touch of the stream's buffer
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

namespace RasterFile {

// Header: `startLine`, the homing line, then G0 and G1 feeds set to `speed`.
void WriteHeader(Gcode::Writer &out, const RasterLines &lines, const QByteArray &startLine, int speed);
// The laser at power 5 traces the rectangle twice; then the operator pause.
void WriteFramePreviewAndPause(Gcode::Writer &out, const RasterLines &lines, const FrameCorners &frame);
void WriteFooter(Gcode::Writer &out, const RasterLines &lines);
// The same parts as texts (the job clock reads them).
QByteArray HeaderText(const RasterLines &lines, const QByteArray &startLine, int speed);
QByteArray FramePreviewAndPauseText(const RasterLines &lines, const FrameCorners &frame);
QByteArray FooterText(const RasterLines &lines);

} // namespace RasterFile

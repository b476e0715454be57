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
#include <vector>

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

    void Append(const char *data, std::size_t size);
    void Append(const QByteArray &bytes) { Append(bytes.constData(), std::size_t(bytes.size())); }

    // Writes what is left and closes the file. True when every byte reached it.
    bool Finish();

private:
    void Flush();

    QFile file;
    std::vector<char> buffer;
    std::size_t used = 0;
    bool failed = false;
};

// A line with up to three slots %1, %2, %3.
class LineTemplate {
public:
    LineTemplate() = default;
    explicit LineTemplate(const QString &text);

    void Write(GcodeStream &out, TextPiece a1 = {}, TextPiece a2 = {}, TextPiece a3 = {}) const;

    // The line with its slots filled, for lines that stay the same in one export.
    QByteArray Filled(TextPiece a1 = {}, TextPiece a2 = {}, TextPiece a3 = {}) const;

private:
    struct Part {
        int slot;          // 0: literal text, 1..3: the argument of that number
        int offset, size;  // the literal's place in `literals`
    };

    QByteArray literals;
    std::vector<Part> parts;
};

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

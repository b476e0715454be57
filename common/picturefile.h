#pragma once
// The one door through which the program reads the user's pictures and its own
// working pictures, and writes its working pictures.
//
// Reading: the format is decided from the file's content, not its name (so a
// JPEG named .png still opens); the EXIF orientation is applied, so the picture
// is the one every viewer shows; only the first frame of an animated GIF or
// WebP, or the first page of a TIFF, is read. The pixel size is read from the
// header first, by the program itself for every format it names
// (common/pictureheader.h) as well as by the format's reader, and a picture
// whose decoded 32-bit copy would exceed kMaxPixels pixels (kMaxDecodedBytes
// bytes) is refused before it is decoded: 120 megapixels, for example
// 12000 x 10000, which leaves room for the 24 to 50 megapixel photos of
// cameras and phones and for the editor's and the converters' copies of it
// within a few gigabytes. A header that states no size, a file too small to
// hold the picture its header states, and a decoder's picture of another size
// than the header's are refused as damaged, the first two before decoding.
// A JPEG, BMP or GIF file that ends before its (first) picture does is still
// decoded (the decoder fills the missing part) and is flagged `incomplete`;
// the other formats refuse such a file as damaged.
//
// Writing: a working picture is written to a temporary file that replaces the
// target only once it is complete, so a failed write (a full disk) never leaves
// a cut picture behind; the failure names its cause (a full disk as such).
//
// Failures come back as a Problem with the file system's or the decoder's own
// words; nothing is shown to the user here. Describe() gives the English
// sentence the command line and the log use; the main window words its own.
// Any thread (each call uses its own reader and writer).

#include <QFileDevice>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace PictureFile {

constexpr qint64 kMaxPixels = 120'000'000;
constexpr qint64 kMaxDecodedBytes = kMaxPixels * 4;
constexpr int kMaxJpegSide = 65500;  // what libjpeg writes; a longer picture is refused by Write

enum class Problem {
    None,
    Missing,      // no file of that name
    Folder,       // the name is a folder
    NotAFile,     // a device, pipe or other special file
    Empty,        // 0 bytes
    Unopenable,   // cannot be opened (permissions); `detail` says why
    NotAPicture,  // content in no format the program reads
    NotADrawing,  // an .svg file that does not parse as an SVG drawing
    TooLarge,     // `size` exceeds kMaxPixels
    Damaged,      // the decoder gave up; `detail` has its words
};

struct Picture {
    QImage image;                     // null unless problem is None
    Problem problem = Problem::None;
    QSize size;                       // pixel size as shown (valid once the header was read)
    QString detail;                   // the file system's or the decoder's words, may be empty
    bool incomplete = false;          // decoded, but the file ends before the picture does
};

// The checks every user file (picture or drawing) gets before it is parsed:
// exists, is a regular file, is not empty, can be opened.
Problem CheckFile(const QString &path, QString *detail = nullptr);

Picture Read(const QString &path);

// One English sentence naming the file and what is wrong with it; empty for
// Problem::None.
QString Describe(const Picture &picture, const QString &path);
QString DescribeProblem(Problem problem, const QString &path, const QString &detail = QString(),
                        const QSize &size = QSize());
// The warning for a picture read from an incomplete file.
QString DescribeIncomplete(const QString &path);

// Writes `image` in `format` (a Qt image format name such as "JPEG") at
// `quality` (-1 for the writer's default). False, with the target untouched
// and `error` saying why, when it cannot be written completely.
bool Write(const QImage &image, const QString &path, const char *format, int quality,
           QString *error = nullptr);
// The same, and `readBack` gets the picture that reading the written file would
// give, decoded from the bytes on a second thread while they are made (a
// lossy format's picture is not the one given). Null when nothing was written.
bool WriteAndReadBack(const QImage &image, const QString &path, const char *format, int quality,
                      QImage *readBack, QString *error = nullptr);

// Why a write to `file` failed: a full disk named as such in the interface's
// language, else the file system's words (common/fileerror.h). A write
// through an image writer or a buffer may only learn the cause when the
// buffer is flushed; this flushes to find it.
QString WriteFailure(QFileDevice &file);

// Writes all `n` bytes, going on after a short write (the disk filling up)
// until the rest is written or fails; false with the reason in `error`.
bool WriteAll(QFileDevice &file, const char *data, qint64 n, QString *error);

// The suffixes the open dialog and the workspace accept, lower case without
// the dot: jpeg, jpg, png, bmp, webp, tif, tiff, gif.
QStringList Suffixes();
// "*.jpeg *.jpg ... *.gif", for a file dialog's filter.
QString DialogPatterns();

}  // namespace PictureFile

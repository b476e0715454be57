#pragma once
// What a picture file's own bytes say before any decoder runs: the pixel size
// its header states, the fewest bytes a file of that size can have in its
// format, and whether the data end before the (first) picture does.
//
// Formats: JPEG (the frame header), PNG (IHDR), BMP (every header version,
// bottom-up and top-down), GIF (the logical screen and the first picture),
// WebP (VP8, VP8L, VP8X) and TIFF (the first directory, classic and BigTIFF).
// The format name is the one QImageReader gives ("jpeg", "png", ...).
//
// The least size bounds what a decoder makes of a few bytes where it would
// otherwise make the whole stated picture out of less (it fills a missing end
// in, or allocates first and fails late): the densest coding the format
// allows (two bits per 8 x 8 block of the smallest plane of a sequential
// JPEG, 1032:1 for PNG's deflate, 4096 pixels per 12-bit code for GIF's LZW),
// or half of the rows of an uncompressed BMP, whose rows are stored whole.
// Codings that can state any size in a few bytes (progressive or arithmetic
// JPEG, run-length BMP, WebP, TIFF) give 0: their bound is the size alone.
//
// Pure functions of the bytes: no allocation beyond the result, any thread.
// Every read is bounded by `n`; malformed headers give an invalid size.

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

namespace PictureHeader {

struct Facts {
    QSize size;            // as stored, before an EXIF turn; invalid when the header states none
    qint64 leastBytes = 0; // a smaller file cannot hold such a picture; 0: no bound
};

Facts Read(const uchar *data, qint64 n, const QByteArray &format);

// True when the data of a JPEG, BMP or GIF end before its (first) picture
// does; those decoders fill the missing part in. False for other formats.
bool EndsEarly(const uchar *data, qint64 n, const QByteArray &format);

}  // namespace PictureHeader

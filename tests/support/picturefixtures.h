#pragma once
// Picture files as cameras, phones and the web deliver them, made in the test:
// JPEGs with an EXIF orientation, CMYK JPEGs (libjpeg), gray+alpha PNGs
// (libpng), GIFs with one or more frames (giflib), WebP and TIFF through Qt's
// plugins, files cut short, and a PNG whose header claims any size.
// Suites that use it link JPEG::JPEG, PNG::PNG, GIF::GIF and ZLIB::ZLIB.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace PictureFixtures {

// A white picture, width x height, whose top-left quarter-by-quarter block
// is black: where the block ends up tells how the picture was turned.
inline QImage CornerPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(0, 0, width / 4, height / 4), Qt::black);
    p.end();
    return image;
}

inline QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The JPEG of `image` with an EXIF segment (APP1, little-endian TIFF header,
// one IFD entry: tag 0x0112 Orientation) right after the start marker.
inline QByteArray JpegWithOrientation(const QImage &image, int orientation)
{
    const QByteArray jpeg = Encoded(image, "JPEG");
    QByteArray tiff("II*\0\x08\0\0\0", 8);              // header, IFD at offset 8
    tiff.append("\x01\0", 2);                            // one entry
    tiff.append("\x12\x01\x03\0\x01\0\0\0", 8);          // Orientation, SHORT, count 1
    tiff.append(char(orientation)).append("\0\0\0", 3);  // value, padded
    tiff.append("\0\0\0\0", 4);                          // no next IFD
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = quint16(body.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(body);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// A CMYK JPEG (as printing workflows save them; Adobe style, inverted
// values) of `image`.
inline bool WriteCmykJpeg(const QString &name, const QImage &image)
{
    FILE *file = std::fopen(QFile::encodeName(name).constData(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    cinfo.write_Adobe_marker = TRUE;
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(image.width()) * 4);
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, int(cinfo.next_scanline));
            // Adobe CMYK JPEGs store inverted ink: 255 is no ink.
            const int k = 255 - qMax(qRed(c), qMax(qGreen(c), qBlue(c)));
            row[size_t(x) * 4 + 0] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qRed(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 1] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qGreen(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 2] = JSAMPLE(255 - (k == 255 ? 0 : (255 - qBlue(c) - k) * 255 / (255 - k)));
            row[size_t(x) * 4 + 3] = JSAMPLE(255 - k);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

// An 8-bit gray+alpha PNG (colour type 4) of `image`'s gray values, opaque
// where `image` is dark and half transparent elsewhere.
inline bool WriteGrayAlphaPng(const QString &name, const QImage &image)
{
    FILE *file = std::fopen(QFile::encodeName(name).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image.width()) * 2);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int gray = qGray(image.pixel(x, y));
            row[size_t(x) * 2] = png_byte(gray);
            row[size_t(x) * 2 + 1] = png_byte(gray < 128 ? 255 : 128);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A GIF of the given frames (same size; black and white palette). An
// animated file shows its first frame first.
inline bool WriteGif(const QString &name, const std::vector<QImage> &frames)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(name).constData(), false, &error);
    if (!gif)
        return false;
    const int width = frames.front().width();
    const int height = frames.front().height();
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    bool ok = EGifPutScreenDesc(gif, width, height, 1, 0, map) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<size_t>(width));
    for (const QImage &frame : frames) {
        ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        for (int y = 0; ok && y < height; ++y) {
            for (int x = 0; x < width; ++x)
                line[size_t(x)] = qGray(frame.pixel(x, y)) < 128 ? 0 : 1;
            ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

// The bytes of WriteGif's file.
inline QByteArray GifBytes(const std::vector<QImage> &frames)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("frames.gif"));
    QFile file(name);
    if (!WriteGif(name, frames) || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A small valid PNG whose header claims width x height pixels (the chunk's
// checksum is made to match, so only the missing pixel data gives it away).
inline QByteArray PngClaimingSize(quint32 width, quint32 height)
{
    QByteArray png = Encoded(CornerPicture(8, 8), "PNG");
    // Signature (8 bytes), then the IHDR chunk: length, "IHDR", 13 bytes, CRC.
    const auto put = [&png](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    const auto *ihdr = reinterpret_cast<const Bytef *>(png.constData()) + 12;
    put(29, quint32(crc32(crc32(0L, Z_NULL, 0), ihdr, 17)));
    return png;
}

// Which corner of `image` holds its dark pixels.
inline QString DarkCorner(const QImage &image)
{
    qint64 sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    }
    if (n == 0)
        return QStringLiteral("none");
    const bool left = 2 * sx / n < image.width();
    const bool top = 2 * sy / n < image.height();
    return QString::fromLatin1(top ? "top-" : "bottom-") + QString::fromLatin1(left ? "left" : "right");
}

// Writes the 40 x 20 corner picture as `name` in the fixture `kind`: a Qt
// format name ("png", "webp", "tiff"...), "exif N", "gif", "animated gif"
// (its second frame turned round), "cmyk jpeg", "gray+alpha png", "16-bit png",
// "palette png" or "jpeg named png".
inline bool WriteCornerPicture(const QString &kind, const QString &name)
{
    const QImage corner = CornerPicture(40, 20);
    if (kind.startsWith(QLatin1String("exif ")))
        return WriteFile(name, JpegWithOrientation(corner, kind.mid(5).toInt()));
    if (kind == QLatin1String("gif"))
        return WriteGif(name, {corner});
    if (kind == QLatin1String("animated gif"))
        return WriteGif(name, {corner, corner.mirrored(true, true)});
    if (kind == QLatin1String("cmyk jpeg"))
        return WriteCmykJpeg(name, corner);
    if (kind == QLatin1String("gray+alpha png"))
        return WriteGrayAlphaPng(name, corner);
    if (kind == QLatin1String("16-bit png"))
        return corner.convertToFormat(QImage::Format_RGBA64).save(name, "PNG");
    if (kind == QLatin1String("palette png"))
        return corner.convertToFormat(QImage::Format_Indexed8).save(name, "PNG");
    if (kind == QLatin1String("jpeg named png"))
        return WriteFile(name, Encoded(corner, "JPEG"));
    return corner.save(name, kind.toLatin1().constData());
}


}  // namespace PictureFixtures

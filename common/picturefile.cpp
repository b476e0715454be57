#include "common/picturefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtEndian>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>

namespace PictureFile {
namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("PictureFile", text);
}

QString Shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Walks the marker segments of a JPEG file and answers whether the data ends
// before the end-of-image marker. Segment lengths are followed, so an EXIF
// thumbnail's own markers are skipped; data after the end marker (some phones
// append a video) does not count.
bool JpegEndsEarly(const uchar *p, qint64 n)
{
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qint64 i = 2;
    for (;;) {
        // Scan data (after a start-of-scan segment) is skipped up to the next
        // 0xFF; a marker may be preceded by fill bytes 0xFF.
        const void *ff = std::memchr(p + i, 0xFF, size_t(n - i));
        if (!ff)
            return true;
        i = static_cast<const uchar *>(ff) - p;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return true;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return false;
        // A stuffed zero, a restart marker or TEM stand alone inside scan data.
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (i + 2 > n)
            return true;
        const int length = (p[i] << 8) | p[i + 1];
        if (length < 2)
            return false;  // broken beyond a cut: the decoder has its say
        i += length;
        if (i > n)
            return true;
    }
}

// An uncompressed BMP (or one with bit fields) states its rows' size exactly;
// the file must hold them all.
bool BmpEndsEarly(const uchar *p, qint64 n)
{
    if (n < 54 || p[0] != 'B' || p[1] != 'M')
        return false;
    const quint32 pixelsAt = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    if (headerSize < 40)
        return false;
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = std::llabs(qFromLittleEndian<qint32>(p + 22));
    const quint16 bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if ((compression != 0 && compression != 3) || width <= 0 || bits == 0)
        return false;
    const qint64 rowBytes = (width * bits + 31) / 32 * 4;
    return n < qint64(pixelsAt) + rowBytes * height;
}

// Skips the sub-blocks that start at `i` (each a length byte and its data, up
// to a zero length); the position after them, or -1 when the data end first.
qint64 SkipSubBlocks(const uchar *p, qint64 n, qint64 i)
{
    while (i < n) {
        const int size = p[i];
        i += 1 + size;
        if (size == 0)
            return i;
    }
    return -1;
}

// A GIF is read up to the end of its first picture (the only one used): the
// file must hold that picture's data blocks to their terminator.
bool GifEndsEarly(const uchar *p, qint64 n)
{
    if (n < 13 || std::memcmp(p, "GIF", 3) != 0)
        return false;
    const auto colourTable = [](uchar packed) { return (packed & 0x80) ? 3 << ((packed & 7) + 1) : 0; };
    qint64 i = 13 + colourTable(p[10]);
    while (i >= 0 && i < n) {
        switch (p[i]) {
        case 0x21:  // extension: label, then sub-blocks
            i = SkipSubBlocks(p, n, i + 2);
            break;
        case 0x2C:  // picture: descriptor, colour table, code size, data
            if (i + 10 > n)
                return true;
            i += 10 + colourTable(p[i + 9]) + 1;
            return SkipSubBlocks(p, n, i) < 0;
        default:  // the trailer, or something the decoder judges
            return false;
        }
    }
    return true;
}

bool EndsEarly(const QString &path, const QByteArray &format)
{
    const bool jpeg = format == "jpeg" || format == "jpg";
    if (!jpeg && format != "bmp" && format != "gif")
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 n = file.size();
    // Mapping reads only the pages the walk touches; a device that cannot be
    // mapped is read whole.
    const uchar *p = file.map(0, n);
    QByteArray whole;
    if (!p) {
        whole = file.readAll();
        p = reinterpret_cast<const uchar *>(whole.constData());
    }
    if (jpeg)
        return JpegEndsEarly(p, n);
    return format == "gif" ? GifEndsEarly(p, n) : BmpEndsEarly(p, n);
}

}  // namespace

Problem CheckFile(const QString &path, QString *detail)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return Problem::Missing;
    if (info.isDir())
        return Problem::Folder;
    if (!info.isFile())
        return Problem::NotAFile;
    if (info.size() == 0)
        return Problem::Empty;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (detail)
            *detail = file.errorString();
        return Problem::Unopenable;
    }
    return Problem::None;
}

Picture Read(const QString &path)
{
    Picture result;
    result.problem = CheckFile(path, &result.detail);
    if (result.problem != Problem::None)
        return result;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        result.problem = Problem::NotAPicture;
        return result;
    }
    const QSize stored = reader.size();
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    result.size = turned ? stored.transposed() : stored;
    if (stored.isValid() && qint64(stored.width()) * stored.height() > kMaxPixels) {
        result.problem = Problem::TooLarge;
        return result;
    }
    const QByteArray format = reader.format();
    QImage image = reader.read();
    if (image.isNull()) {
        result.problem = Problem::Damaged;
        result.detail = reader.errorString();
        return result;
    }
    result.size = image.size();
    // A format that cannot state its size up front is measured after decoding.
    if (qint64(image.width()) * image.height() > kMaxPixels) {
        result.problem = Problem::TooLarge;
        return result;
    }
    result.incomplete = EndsEarly(path, format);
    result.image = std::move(image);
    return result;
}

QString DescribeProblem(Problem problem, const QString &path, const QString &detail, const QSize &size)
{
    const QString file = Shown(path);
    switch (problem) {
    case Problem::None:
        return QString();
    case Problem::Missing:
        return Tr("The file %1 does not exist.").arg(file);
    case Problem::Folder:
        return Tr("%1 is a folder, not a file.").arg(file);
    case Problem::NotAFile:
        return Tr("%1 is not a regular file.").arg(file);
    case Problem::Empty:
        return Tr("The file %1 is empty (0 bytes).").arg(file);
    case Problem::Unopenable:
        return Tr("The file %1 cannot be opened: %2.").arg(file, detail);
    case Problem::NotAPicture:
        return Tr("The file %1 is not a picture in a format Kestrova reads (JPEG, PNG, BMP, WebP, "
                  "TIFF, GIF).").arg(file);
    case Problem::NotADrawing:
        if (!detail.isEmpty())
            return Tr("The file %1 is not an SVG drawing Kestrova can read: %2").arg(file, detail);
        return Tr("The file %1 is not an SVG drawing (it does not parse as SVG).").arg(file);
    case Problem::TooLarge: {
        const qint64 pixels = qint64(size.width()) * size.height();
        return Tr("The picture %1 is too large: %2 x %3 pixels (%4 megapixels) would need %5 MB "
                  "of memory; the limit is %6 megapixels (%7 MB).")
            .arg(file)
            .arg(size.width())
            .arg(size.height())
            .arg(double(pixels) / 1e6, 0, 'f', 1)
            .arg(pixels * 4 / 1000000)
            .arg(kMaxPixels / 1000000)
            .arg(kMaxDecodedBytes / 1000000);
    }
    case Problem::Damaged:
        return Tr("The picture %1 is damaged or incomplete and cannot be decoded (%2).").arg(file, detail);
    }
    return QString();
}

QString Describe(const Picture &picture, const QString &path)
{
    return DescribeProblem(picture.problem, path, picture.detail, picture.size);
}

QString DescribeIncomplete(const QString &path)
{
    return Tr("The picture %1 is incomplete: the file ends before the picture does, and the "
              "missing part is filled in.").arg(Shown(path));
}

namespace {

// Bytes handed from one thread to another: Put on one, Take on the other,
// which waits for more until the putting side has Ended.
class BytePipe {
public:
    void Put(const char *data, qint64 n)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        bytes.append(data, int(n));
        changed.notify_one();
    }
    void End()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        changed.notify_one();
    }
    // Up to `max` bytes; 0 once the pipe has ended and is empty.
    qint64 Take(char *data, qint64 max)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return taken < bytes.size() || ended; });
        const qint64 n = std::min<qint64>(max, bytes.size() - taken);
        std::memcpy(data, bytes.constData() + taken, size_t(n));
        taken += int(n);
        return n;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray bytes;  // everything put, kept: a picture's file is small
    int taken = 0;
    bool ended = false;
};

// The reading end of a pipe, as a device for an image reader (its thread only).
class PipeReader : public QIODevice {
public:
    explicit PipeReader(BytePipe &pipe) : pipe(pipe) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 n = pipe.Take(data, max);
        return n > 0 ? n : -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    BytePipe &pipe;
};

// The writing end: every byte goes to the file and into the pipe (the image
// writer's thread only).
class FileAndPipe : public QIODevice {
public:
    FileAndPipe(QFileDevice &file, BytePipe &pipe) : file(file), pipe(pipe) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 n) override
    {
        const qint64 written = file.write(data, n);
        if (written > 0)
            pipe.Put(data, written);
        return written;
    }

private:
    QFileDevice &file;
    BytePipe &pipe;
};

// Writes the picture through a temporary file that replaces `path` once
// complete; with `readBack`, the bytes also go to a reader on a second thread.
bool WritePicture(const QImage &image, const QString &path, const char *format, int quality, QImage *readBack,
                  QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo(path).isDir())
        return fail(Tr("%1 is a folder").arg(Shown(path)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    BytePipe pipe;
    std::future<QImage> decoded;
    std::unique_ptr<FileAndPipe> tee;
    if (readBack) {
        // Read by the format's own reader, turned as its orientation says, as
        // Read() reads the file.
        decoded = std::async(std::launch::async, [&pipe, format] {
            PipeReader in(pipe);
            QImageReader reader(&in, format);
            reader.setAutoDetectImageFormat(false);
            reader.setAutoTransform(true);
            return reader.read();
        });
        tee = std::make_unique<FileAndPipe>(file, pipe);
    }
    QImageWriter writer(tee ? static_cast<QIODevice *>(tee.get()) : &file, format);
    writer.setQuality(quality);
    const bool written = writer.write(image);
    QImage picture;
    if (readBack) {
        pipe.End();
        picture = decoded.get();
    }
    if (!written) {
        const QString why = WriteFailure(file);
        file.cancelWriting();
        return fail(why.isEmpty() ? writer.errorString() : why);
    }
    if (!file.commit())
        return fail(file.errorString());
    if (readBack)
        *readBack = std::move(picture);
    return true;
}

}  // namespace

bool Write(const QImage &image, const QString &path, const char *format, int quality, QString *error)
{
    return WritePicture(image, path, format, quality, nullptr, error);
}

bool WriteAndReadBack(const QImage &image, const QString &path, const char *format, int quality, QImage *readBack,
                      QString *error)
{
    *readBack = QImage();
    return WritePicture(image, path, format, quality, readBack, error);
}

QString WriteFailure(QFileDevice &file)
{
    QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    // A flush starts by clearing the error; it only replaces the reason when
    // it fails itself.
    if (!file.flush() && file.error() != QFileDevice::NoError)
        why = file.errorString();
    return why;
}

bool WriteAll(QFileDevice &file, const char *data, qint64 n, QString *error)
{
    for (qint64 done = 0; done < n;) {
        const qint64 written = file.write(data + done, n - done);
        if (written <= 0) {
            if (error)
                *error = WriteFailure(file);
            return false;
        }
        done += written;
    }
    return true;
}

QStringList Suffixes()
{
    return {QStringLiteral("jpeg"), QStringLiteral("jpg"),  QStringLiteral("png"),
            QStringLiteral("bmp"),  QStringLiteral("webp"), QStringLiteral("tif"),
            QStringLiteral("tiff"), QStringLiteral("gif")};
}

QString DialogPatterns()
{
    QStringList patterns;
    for (const QString &suffix : Suffixes())
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

}  // namespace PictureFile

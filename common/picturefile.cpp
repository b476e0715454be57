/*
 * Opens, judges, decodes, writes and explains picture files, with a Problem value and an optional
 * detail text carrying each failure to its message. Reading runs from cheap checks to costly ones:
 * the path, the header's size and least byte count, and only then the decoder. Writing goes
 * through a temporary file, and when the caller wants the picture back, the same bytes pass
 * through an in-memory pipe to a decoder on a second thread. Those two threads share only the
 * pipe, which must be ended before the result is awaited.
 */
#include "common/picturefile.h"

#include "common/fileerror.h"
#include "common/pictureheader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <condition_variable>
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

}  // namespace

Problem CheckFile(const QString &path, QString *detail)
{
    // The order decides the message: a folder is also not a regular file, so it is asked about
    // first, and the file is opened only after the checks that need no opening.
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

namespace {

// The file's bytes for the header checks: mapped, so only the pages a check
// touches are read; a file that cannot be mapped is read whole.
class FileBytes {
public:
    // Needs an open file at position 0 that outlives this object, because Qt drops a mapping when
    // its QFile is destroyed.
    explicit FileBytes(QFile &file) : n(file.size())
    {
        p = file.map(0, n);
        if (!p) {
            whole = file.readAll();
            // The image reader uses the same QFile afterwards and would otherwise start at its
            // end.
            file.seek(0);
            p = reinterpret_cast<const uchar *>(whole.constData());
            // The count really read replaces the size asked for earlier, so p and n always
            // describe the same bytes.
            n = whole.size();
        }
    }
    const uchar *p = nullptr;
    qint64 n = 0;

private:
    QByteArray whole;
};

// Takes the picture as filled in so far, so a size set before the refusal stays available for the
// message.
Picture Refused(Picture result, Problem problem, const QString &detail = QString())
{
    result.problem = problem;
    result.detail = detail;
    return result;
}

}  // namespace

Picture Read(const QString &path)
{
    Picture result;
    result.problem = CheckFile(path, &result.detail);
    if (result.problem != Problem::None)
        return result;
    QFile file(path);
    // CheckFile closed its own handle, so the file can have gone or become locked since; opening
    // is checked again.
    if (!file.open(QIODevice::ReadOnly))
        return Refused(result, Problem::Unopenable, file.errorString());
    const FileBytes bytes(file);
    QImageReader reader(&file);
    // The content picks the format, so a PNG named .jpg is still read.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return Refused(result, Problem::NotAPicture);
    const QByteArray format = reader.format();
    // The size is the header's, read here and by the format's reader; a
    // picture that states none is not decoded.
    const PictureHeader::Facts header = PictureHeader::Read(bytes.p, bytes.n, format);
    const QSize told = reader.size();
    const QSize stored = header.size.isValid() ? header.size : told;
    if (!stored.isValid() || stored.isEmpty())
        return Refused(result, Problem::Damaged, Tr("its header states no picture size"));
    // Qt's transformations are bit flags, and each one with a quarter turn contains Rotate90: 270
    // degrees is 180 plus 90. A half turn or a plain mirroring lacks the bit and keeps width and
    // height in place.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const auto pixels = [](const QSize &size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; };
    // Where the two readings differ, the larger one is the limit's.
    const QSize claimed = pixels(told) > pixels(stored) ? told : stored;
    // Set before the limit is tested, so that the refusal can state the size, in the orientation a
    // viewer shows. A 4000 x 3000 header with a quarter turn gives 3000 x 4000.
    result.size = turned ? claimed.transposed() : claimed;
    if (pixels(claimed) > kMaxPixels)
        return Refused(result, Problem::TooLarge);
    // From here the size is the one the decoded image has to match, no longer the larger claim.
    result.size = turned ? stored.transposed() : stored;
    if (bytes.n < header.leastBytes)
        return Refused(result, Problem::Damaged,
                       Tr("its %1 bytes cannot hold the %2 x %3 pixels its header states")
                           .arg(bytes.n).arg(stored.width()).arg(stored.height()));
    // Auto-transform is on, so the image arrives already turned; that is why it is compared with
    // result.size and not with the stored size.
    QImage image = reader.read();
    if (image.isNull())
        return Refused(result, Problem::Damaged, reader.errorString());
    if (image.size() != result.size)
        return Refused(result, Problem::Damaged,
                       Tr("the decoder made %1 x %2 pixels of a picture whose header states %3 x %4")
                           .arg(image.width()).arg(image.height()).arg(result.size.width())
                           .arg(result.size.height()));
    // An early end is no refusal: problem stays None and the image is handed over, with this flag
    // for the caller to act on through DescribeIncomplete.
    result.incomplete = PictureHeader::EndsEarly(bytes.p, bytes.n, format);
    result.image = std::move(image);
    return result;
}

// Only Unopenable and Damaged use the detail, and only TooLarge uses the size; the other cases
// ignore both.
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
        return Tr("The file %1 is not an SVG drawing (it does not parse as SVG).").arg(file);
    case Problem::TooLarge: {
        // Widened before multiplying, as the product can exceed an int. For 20000 x 10000 it is
        // 200,000,000 pixels, shown as 200.0 megapixels and 200,000,000 / 250,000 = 800 MB.
        const qint64 pixels = qint64(size.width()) * size.height();
        return Tr("The picture %1 is too large: %2 x %3 pixels (%4 megapixels) would need %5 MB "
                  "of memory; the limit is %6 megapixels (%7 MB).")
            .arg(file)
            .arg(size.width())
            .arg(size.height())
            .arg(double(pixels) / 1e6, 0, 'f', 1)
            .arg(pixels / 250000)  // 4 bytes a pixel, in MB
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
    // Never waits for room, so a decoder that is slow or has given up cannot stall the writing
    // side.
    void Put(const char *data, qint64 n)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        bytes.append(data, int(n));
        changed.notify_one();
    }
    // Has to be called after a failed write too; without it a Take on an empty pipe waits forever.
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
        // Wakes for whatever is there, not for a full `max`. With 10 bytes put and max 4, the
        // calls give 4, 4 and 2; the next one waits, or gives 0 after End.
        changed.wait(lock, [this] { return taken < bytes.size() || ended; });
        const qint64 n = std::min<qint64>(max, bytes.size() - taken);
        // Copied while the lock is held, because a Put may move the array's storage as it grows.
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
        // On a sequential device 0 means that more may follow later, so the end of the pipe is
        // reported as -1.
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
        // Only the bytes the file accepted are passed on, so after a short write the decoder sees
        // the same bytes as the file.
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
    // libjpeg stores at most 65500 pixels a side (its writer only says
    // "Unknown error").
    const bool jpeg = qstricmp(format, "jpeg") == 0 || qstricmp(format, "jpg") == 0;
    if (jpeg && std::max(image.width(), image.height()) > kMaxJpegSide)
        return fail(Tr("a JPEG picture holds at most %1 pixels a side; this one is %2 x %3")
                        .arg(kMaxJpegSide).arg(image.width()).arg(image.height()));
    // Every return before commit() leaves a file already at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(FileError::Reason(file.errorString()));
    BytePipe pipe;
    // Declared after the pipe and so destroyed before it: the future of std::async waits for its
    // task, which still uses the pipe.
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
        // The decoder may be waiting for bytes, so get() before End() would block both threads.
        // This runs after a failed write as well; the picture decoded then is dropped.
        pipe.End();
        picture = decoded.get();
    }
    if (!written) {
        // Asked before cancelWriting(), which sets an error of its own on the file. An empty
        // reason means the file was not at fault, and the image writer's message is used.
        const QString why = WriteFailure(file);
        file.cancelWriting();
        return fail(why.isEmpty() ? writer.errorString() : why);
    }
    if (!file.commit())
        return fail(FileError::Reason(file.errorString()));
    // Handed over only once the file is in place. A true result does not say that decoding worked:
    // the caller sees that failure as a null image.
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
    // Writes are buffered, so a full disk may show only when the flush below pushes the bytes out.
    QString why = file.error() != QFileDevice::NoError ? file.errorString() : QString();
    // A flush starts by clearing the error; it only replaces the reason when
    // it fails itself.
    if (!file.flush() && file.error() != QFileDevice::NoError)
        why = file.errorString();
    return FileError::Reason(why);
}

bool WriteAll(QFileDevice &file, const char *data, qint64 n, QString *error)
{
    for (qint64 done = 0; done < n;) {
        const qint64 written = file.write(data + done, n - done);
        // Zero counts as failure too, since the loop would otherwise never advance. A shorter
        // write just continues from `done`, and n = 0 succeeds without touching the file.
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

// Gives "*.jpeg *.jpg *.png ...", the space-separated form Qt's file dialogs take inside a
// filter's parentheses; a suffix added to Suffixes() appears here by itself.
QString DialogPatterns()
{
    QStringList patterns;
    for (const QString &suffix : Suffixes())
        patterns << QStringLiteral("*.") + suffix;
    return patterns.join(QLatin1Char(' '));
}

}  // namespace PictureFile

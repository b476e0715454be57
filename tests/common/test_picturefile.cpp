// The picture door: every kind of picture users have reads as they see it
// (EXIF orientation, first frame, CMYK, 16-bit, palette, gray+alpha), files
// that cannot be used are named with their reason, oversized pictures are
// refused before decoding, cut files are flagged, and working pictures are
// written whole or not at all.
#include "workingfolder.h"
#include "picturefixtures.h"
#include "smalldisk.h"
#include "common/picturefile.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

#include <cstdlib>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace PictureFixtures;
using PictureFile::Problem;

Q_DECLARE_METATYPE(PictureFile::Problem)

namespace {

void PutLe(QByteArray &bytes, int at, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

void PutBe(QByteArray &bytes, int at, quint64 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char(value >> (8 * (size - 1 - i)));
}

// A small picture of `format` (an 8 x 8 one, a few hundred bytes) whose
// header claims width x height pixels; the data stay those of the small one.
// A negative height makes the BMP top-down.
QByteArray Claiming(const QByteArray &format, qint64 width, qint64 height)
{
    const QImage small = CornerPicture(8, 8);
    if (format == "png")
        return PngClaimingSize(quint32(width), quint32(height));
    if (format == "gif") {
        QByteArray gif = GifBytes({small});
        PutLe(gif, 6, quint64(width), 2);
        PutLe(gif, 8, quint64(height), 2);
        const int descriptor = gif.indexOf(char(0x2C), 13);
        PutLe(gif, descriptor + 5, quint64(width), 2);
        PutLe(gif, descriptor + 7, quint64(height), 2);
        return gif;
    }
    QByteArray bytes = Encoded(small, format.toUpper().constData());
    if (format == "bmp") {
        PutLe(bytes, 18, quint64(width), 4);
        PutLe(bytes, 22, quint64(height), 4);
    } else if (format == "jpeg") {
        const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        PutBe(bytes, frame + 5, quint64(height), 2);
        PutBe(bytes, frame + 7, quint64(width), 2);
    } else if (format == "webp") {
        // The lossy key frame's 14-bit width and height after the start code.
        const int start = bytes.indexOf(QByteArray("\x9D\x01\x2A", 3));
        PutLe(bytes, start + 3, quint64(width), 2);
        PutLe(bytes, start + 5, quint64(height), 2);
    } else if (format == "tiff") {
        // ImageWidth and ImageLength of the first directory (Qt writes it
        // little-endian); a SHORT entry is made a LONG one.
        const int directory = int(qFromLittleEndian<quint32>(bytes.constData() + 4));
        const int entries = qFromLittleEndian<quint16>(bytes.constData() + directory);
        for (int e = 0; e < entries; ++e) {
            const int entry = directory + 2 + 12 * e;
            const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + entry);
            if (tag == 256 || tag == 257) {
                PutLe(bytes, entry + 2, 4, 2);
                PutLe(bytes, entry + 8, quint64(tag == 256 ? width : height), 4);
            }
        }
    }
    return bytes;
}


// While it lives, the process may map at most `headroom` more bytes than it
// has mapped now, so a decoder that allocated the picture a header claims
// would fail. Not under a sanitizer, which reserves terabytes of shadow.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(qint64 headroom)
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        Q_UNUSED(headroom);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
        Q_UNUSED(headroom);
#else
        Apply(headroom);
#endif
#else
        Apply(headroom);
#endif
    }
    ~AddressSpaceCap()
    {
        if (active)
            ::setrlimit(RLIMIT_AS, &before);
    }

private:
    void Apply(qint64 headroom)
    {
        QFile statm(QStringLiteral("/proc/self/statm"));
        if (!statm.open(QIODevice::ReadOnly) || ::getrlimit(RLIMIT_AS, &before) != 0)
            return;
        const qint64 mapped = statm.readAll().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
        rlimit capped = before;
        capped.rlim_cur = rlim_t(mapped + headroom);
        active = mapped > 0 && ::setrlimit(RLIMIT_AS, &capped) == 0;
    }
    rlimit before{};
    bool active = false;
};

}  // namespace


class PictureFileTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void readsAsTheUserSeesIt_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("corner");
        const QSize wide(40, 20);
        const QSize tall(20, 40);
        QTest::newRow("EXIF 1, as stored") << "exif 1" << "o1.jpg" << wide << "top-left";
        QTest::newRow("EXIF 3, upside down") << "exif 3" << "o3.jpg" << wide << "bottom-right";
        QTest::newRow("EXIF 6, phone portrait") << "exif 6" << "o6.jpg" << tall << "top-right";
        QTest::newRow("EXIF 8, turned left") << "exif 8" << "o8.jpg" << tall << "bottom-left";
        QTest::newRow("WebP") << "webp" << "p.webp" << wide << "top-left";
        QTest::newRow("TIFF") << "tiff" << "p.tiff" << wide << "top-left";
        QTest::newRow("GIF") << "gif" << "p.gif" << wide << "top-left";
        QTest::newRow("animated GIF, first frame") << "animated gif" << "a.gif" << wide << "top-left";
        QTest::newRow("JPEG") << "jpeg" << "p.jpg" << wide << "top-left";
        QTest::newRow("PNG") << "png" << "p.png" << wide << "top-left";
        QTest::newRow("BMP") << "bmp" << "p.bmp" << wide << "top-left";
        QTest::newRow("16-bit PNG") << "16-bit png" << "d.png" << wide << "top-left";
        QTest::newRow("palette PNG") << "palette png" << "i.png" << wide << "top-left";
        QTest::newRow("gray+alpha PNG") << "gray+alpha png" << "ga.png" << wide << "top-left";
        QTest::newRow("CMYK JPEG") << "cmyk jpeg" << "cmyk.jpg" << wide << "top-left";
        QTest::newRow("JPEG named .png") << "jpeg named png" << "named.png" << wide << "top-left";
    }

    void readsAsTheUserSeesIt()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(QString, corner);
        QVERIFY(WriteCornerPicture(kind, name));
        const PictureFile::Picture read = PictureFile::Read(name);
        QCOMPARE(read.problem, Problem::None);
        QVERIFY(!read.incomplete);
        QCOMPARE(read.image.size(), size);
        QCOMPARE(read.size, size);
        QCOMPARE(DarkCorner(read.image), corner);
        // The far corner stays light: the picture was not inverted on the way.
        const QPoint far = corner == QLatin1String("top-left") ? QPoint(size.width() - 1, size.height() - 1)
                                                               : QPoint(size.width() / 2, size.height() / 2);
        QVERIFY(qGray(read.image.pixel(far)) > 200);
    }

    // The fixtures really are of the kind they claim (else the rows above
    // could all read plain 8-bit RGB).
    void fixturesAreWhatTheyClaim()
    {
        QVERIFY(WriteCornerPicture(QStringLiteral("16-bit png"), QStringLiteral("d.png")));
        QVERIFY(WriteCornerPicture(QStringLiteral("palette png"), QStringLiteral("i.png")));
        QVERIFY(WriteCornerPicture(QStringLiteral("gray+alpha png"), QStringLiteral("ga.png")));
        QVERIFY(WriteCornerPicture(QStringLiteral("cmyk jpeg"), QStringLiteral("c.jpg")));
        const auto header = [](const char *name) {
            QFile f(QString::fromLatin1(name));
            f.open(QIODevice::ReadOnly);
            return f.read(64);
        };
        QCOMPARE(int(uchar(header("d.png")[24])), 16);  // IHDR bit depth
        QCOMPARE(int(uchar(header("i.png")[25])), 3);   // IHDR colour type: palette
        QCOMPARE(int(uchar(header("ga.png")[25])), 4);  // gray + alpha
        QCOMPARE(PictureFile::Read(QStringLiteral("ga.png")).image.hasAlphaChannel(), true);
        QVERIFY(header("c.jpg").contains("Adobe"));
    }

    void unusableFilesAreNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // "-": made by the test itself
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("words");
        const QByteArray png = Encoded(CornerPicture(64, 64), "PNG");
        QTest::newRow("missing") << "gone.png" << QByteArray("-") << Problem::Missing << "does not exist";
        QTest::newRow("folder") << "folder.png" << QByteArray("-") << Problem::Folder << "is a folder";
        QTest::newRow("pipe") << "pipe.png" << QByteArray("-") << Problem::NotAFile << "not a regular file";
        QTest::newRow("0 bytes") << "empty.png" << QByteArray() << Problem::Empty << "empty (0 bytes)";
        QTest::newRow("text renamed .png") << "text.png" << QByteArray("just some text\n") << Problem::NotAPicture
                                           << "not a picture";
        QTest::newRow("PNG cut short") << "cut.png" << png.left(png.size() * 2 / 3) << Problem::Damaged
                                       << "damaged or incomplete";
        QTest::newRow("30000 x 30000 claimed") << "bomb.png" << PngClaimingSize(30000, 30000) << Problem::TooLarge
                                               << "30000 x 30000 pixels (900.0 megapixels)";
        QTest::newRow("just above the limit") << "over.png" << PngClaimingSize(12000, 10001) << Problem::TooLarge
                                              << "the limit is 120 megapixels (480 MB)";
    }

    void unusableFilesAreNamed()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Problem, problem);
        QFETCH(QString, words);
        if (name == QLatin1String("folder.png"))
            QVERIFY(QDir().mkdir(name));
        else if (name == QLatin1String("pipe.png"))
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        else if (bytes != "-")
            QVERIFY(WriteFile(name, bytes));
        const PictureFile::Picture read = PictureFile::Read(name);
        QCOMPARE(read.problem, problem);
        QVERIFY(read.image.isNull());
        const QString text = PictureFile::Describe(read, name);
        QVERIFY2(text.contains(name), qPrintable(text));
        QVERIFY2(text.contains(words), qPrintable(text));
    }

    // A header that claims more than the limit is refused before the
    // decoder runs, whatever the format and however it states its size; data
    // that cannot hold what the header claims are not decoded either.
    void headerClaimsAreCheckedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<QString>("words");
        const QString tooLarge = QStringLiteral("%1 x %2 pixels (");
        const QString cannotHold = QStringLiteral("cannot hold the %1 x %2 pixels");
        QTest::newRow("top-down BMP") << QByteArray("bmp") << 16645911ll << -16ll << Problem::TooLarge << tooLarge;
        QTest::newRow("BMP") << QByteArray("bmp") << 16645911ll << 16ll << Problem::TooLarge << tooLarge;
        QTest::newRow("JPEG") << QByteArray("jpeg") << 60000ll << 60000ll << Problem::TooLarge << tooLarge;
        QTest::newRow("GIF") << QByteArray("gif") << 65535ll << 65535ll << Problem::TooLarge << tooLarge;
        QTest::newRow("WebP") << QByteArray("webp") << 16383ll << 16383ll << Problem::TooLarge << tooLarge;
        QTest::newRow("TIFF") << QByteArray("tiff") << 100000ll << 100000ll << Problem::TooLarge << tooLarge;
        QTest::newRow("PNG") << QByteArray("png") << 30000ll << 30000ll << Problem::TooLarge << tooLarge;
        QTest::newRow("BMP data") << QByteArray("bmp") << 10000ll << 10000ll << Problem::Damaged << cannotHold;
        QTest::newRow("top-down BMP data") << QByteArray("bmp") << 1ll << -100000000ll << Problem::Damaged
                                           << cannotHold;
        QTest::newRow("JPEG data") << QByteArray("jpeg") << 10000ll << 10000ll << Problem::Damaged << cannotHold;
        QTest::newRow("GIF data") << QByteArray("gif") << 10000ll << 10000ll << Problem::Damaged << cannotHold;
        QTest::newRow("PNG data") << QByteArray("png") << 10000ll << 10000ll << Problem::Damaged << cannotHold;
        QTest::newRow("BMP without a width") << QByteArray("bmp") << 0ll << 8ll << Problem::Damaged
                                             << QStringLiteral("states no picture size");
        QTest::newRow("JPEG without a height") << QByteArray("jpeg") << 8ll << 0ll << Problem::Damaged
                                               << QStringLiteral("states no picture size");
    }

    void headerClaimsAreCheckedBeforeDecoding()
    {
        QFETCH(QByteArray, format);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(Problem, problem);
        QFETCH(QString, words);
        const QString name = QStringLiteral("claim.") + QString::fromLatin1(format);
        const QByteArray bytes = Claiming(format, width, height);
        QVERIFY(bytes.size() < 2048);
        QVERIFY(WriteFile(name, bytes));
        PictureFile::Picture read;
        {
            const AddressSpaceCap cap(qint64(256) << 20);
            read = PictureFile::Read(name);
        }
        QCOMPARE(read.problem, problem);
        QVERIFY(read.image.isNull());
        const QString text = PictureFile::Describe(read, name);
        const QString expected = words.contains(QLatin1String("%1")) ? words.arg(width).arg(std::llabs(height)) : words;
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // A 24-megapixel photo (6000 x 4000) is well inside the limit.
    void bigPhotoStillOpens()
    {
        QImage photo(6000, 4000, QImage::Format_Grayscale8);
        photo.fill(200);
        QVERIFY(photo.save(QStringLiteral("photo.png")));
        const PictureFile::Picture read = PictureFile::Read(QStringLiteral("photo.png"));
        QCOMPARE(read.problem, Problem::None);
        QCOMPARE(read.image.size(), QSize(6000, 4000));
    }

    void cutFilesAreFlaggedIncomplete_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("incomplete");
        QImage noisy(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
        const QByteArray jpeg = Encoded(noisy, "JPEG");
        const QByteArray bmp = Encoded(noisy, "BMP");
        // A thumbnail inside an APP1 segment carries its own end marker.
        const QByteArray thumb = Encoded(CornerPicture(16, 8), "JPEG");
        const quint16 length = quint16(thumb.size() + 2 + 6);
        QByteArray app1("\xFF\xE1", 2);
        app1.append(char(length >> 8)).append(char(length & 0xFF)).append("Exif\0\0", 6).append(thumb);
        const QByteArray withThumb = jpeg.left(2) + app1 + jpeg.mid(2);
        QTest::newRow("whole JPEG") << jpeg << "a.jpg" << false;
        QTest::newRow("JPEG cut at 60 %") << jpeg.left(jpeg.size() * 6 / 10) << "b.jpg" << true;
        QTest::newRow("JPEG without its end marker") << jpeg.left(jpeg.size() - 2) << "c.jpg" << true;
        QTest::newRow("JPEG with data after the end") << jpeg + QByteArray(500, 'x') << "d.jpg" << false;
        QTest::newRow("whole JPEG with a thumbnail") << withThumb << "e.jpg" << false;
        QTest::newRow("JPEG with a thumbnail, cut") << withThumb.left(withThumb.size() * 7 / 10) << "f.jpg" << true;
        QTest::newRow("whole BMP") << bmp << "g.bmp" << false;
        // Only the first picture of a GIF is used: a cut in a later one does not count.
        QImage bars = noisy.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width(); ++x)
                bars.setPixel(x, y, (x * 7 + y * 13) % 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QByteArray gif = GifBytes({bars});
        const QByteArray animated = GifBytes({bars, bars.mirrored(true, true)});
        QTest::newRow("whole GIF") << gif << "i.gif" << false;
        QTest::newRow("GIF cut at 70 %") << gif.left(gif.size() * 7 / 10) << "j.gif" << true;
        QTest::newRow("animated GIF, second picture cut") << animated.left(animated.size() - 20) << "k.gif" << false;
        QTest::newRow("BMP cut at 60 %") << bmp.left(bmp.size() * 6 / 10) << "h.bmp" << true;
    }

    void cutFilesAreFlaggedIncomplete()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, incomplete);
        QVERIFY(WriteFile(name, bytes));
        const PictureFile::Picture read = PictureFile::Read(name);
        QCOMPARE(read.problem, Problem::None);
        QCOMPARE(read.image.size(), QSize(64, 48));
        QCOMPARE(read.incomplete, incomplete);
        QVERIFY(PictureFile::DescribeIncomplete(name).contains(name));
    }

    void writeIsWholeOrNothing()
    {
        const QImage picture = CornerPicture(40, 20);
        QString error;
        QVERIFY(PictureFile::Write(picture, QStringLiteral("w.jpg"), "JPEG", 100, &error));
        QCOMPARE(DarkCorner(PictureFile::Read(QStringLiteral("w.jpg")).image), QStringLiteral("top-left"));

        // A failed write leaves the earlier file as it was.
        QVERIFY(WriteFile(QStringLiteral("old.jpg"), "earlier"));
        QVERIFY(!PictureFile::Write(picture, QStringLiteral("old.jpg"), "NO-SUCH-FORMAT", -1, &error));
        QVERIFY(!error.isEmpty());
        QFile old(QStringLiteral("old.jpg"));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier"));

        // A JPEG longer than libjpeg can store says so.
        QImage panorama(70000, 2, QImage::Format_Grayscale8);
        panorama.fill(255);
        QVERIFY(!PictureFile::Write(panorama, QStringLiteral("long.jpg"), "JPEG", 100, &error));
        QVERIFY2(error.contains(QStringLiteral("at most 65500 pixels a side")), qPrintable(error));

        QVERIFY(QDir().mkdir(QStringLiteral("black_white.jpg")));
        QVERIFY(!PictureFile::Write(picture, QStringLiteral("black_white.jpg"), "JPEG", 100, &error));
        QVERIFY2(error.contains(QStringLiteral("is a folder")), qPrintable(error));
        QCOMPARE(QDir().entryList(QDir::Files), QStringList({QStringLiteral("old.jpg"), QStringLiteral("w.jpg")}));
    }

    // The picture read back while writing is the one reading the file gives.
    void readBackIsTheFilesPicture_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("fileFormat");
        QTest::addColumn<int>("quality");
        QTest::newRow("colour JPEG") << int(QImage::Format_RGB32) << QByteArray("JPEG") << 100;
        QTest::newRow("gray JPEG") << int(QImage::Format_Grayscale8) << QByteArray("JPEG") << 100;
        QTest::newRow("gray JPEG, default quality") << int(QImage::Format_Grayscale8) << QByteArray("JPEG") << -1;
        QTest::newRow("PNG") << int(QImage::Format_ARGB32) << QByteArray("PNG") << -1;
    }

    void readBackIsTheFilesPicture()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, fileFormat);
        QFETCH(int, quality);
        // Big enough to reach the reader in many pieces.
        QImage noise(700, 500, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y * 31) % 253, (x ^ y) % 256));
        const QImage picture = noise.convertToFormat(QImage::Format(format));
        QImage readBack;
        QString error;
        QVERIFY2(PictureFile::WriteAndReadBack(picture, QStringLiteral("r.pic"), fileFormat.constData(), quality,
                                               &readBack, &error),
                 qPrintable(error));
        const QImage fromFile = PictureFile::Read(QStringLiteral("r.pic")).image;
        QVERIFY(!fromFile.isNull());
        QCOMPARE(readBack, fromFile);
        QCOMPARE(readBack.format(), fromFile.format());
        if (fileFormat == "JPEG")
            QVERIFY(readBack != picture.convertToFormat(readBack.format()));  // lossy: not the picture given
    }

    // On a full disk the reason is the file system's own, and no cut picture
    // is left behind. Needs a small tmpfs, so root.
    void fullDiskIsNamed()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("a small tmpfs cannot be mounted here");
        QImage noise(400, 400, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y * 31) % 253, (x ^ y) % 256));
        QString error;
        const QString target = disk.filePath(QStringLiteral("black_white.jpg"));
        const bool written = PictureFile::Write(noise, target, "JPEG", 100, &error);
        const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QVERIFY(!written);
        QVERIFY2(error.contains(QStringLiteral("no space is left on the disk")), qPrintable(error));
        QCOMPARE(left, QStringList());

        // Written and read back alike: nothing is left, and nothing read back.
        QImage readBack(1, 1, QImage::Format_RGB32);
        QVERIFY(!PictureFile::WriteAndReadBack(noise, target, "JPEG", 100, &readBack, &error));
        QVERIFY2(error.contains(QStringLiteral("no space is left on the disk")), qPrintable(error));
        QVERIFY(readBack.isNull());
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(PictureFileTest)
#include "test_picturefile.moc"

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
#include <QtTest>

#include <sys/stat.h>

using namespace PictureFixtures;
using PictureFile::Problem;

Q_DECLARE_METATYPE(PictureFile::Problem)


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
        QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
        QCOMPARE(left, QStringList());

        // Written and read back alike: nothing is left, and nothing read back.
        QImage readBack(1, 1, QImage::Format_RGB32);
        QVERIFY(!PictureFile::WriteAndReadBack(noise, target, "JPEG", 100, &readBack, &error));
        QVERIFY2(error.contains(QStringLiteral("No space left")), qPrintable(error));
        QVERIFY(readBack.isNull());
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(PictureFileTest)
#include "test_picturefile.moc"

// Pictures made from text and QR code bitmaps.
#include "imageprep/qrbitmap.h"
#include "imageprep/textimage.h"
#include "workingfolder.h"

#include <qrencode.h>

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <QtTest>

#include <memory>

namespace {

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

quint32 Le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 Le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

QFont PixelFont(int pixels)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(pixels);
    return font;
}

// Columns (min, max) and rows (min, max) of the dark pixels within rows y0 ... y1-1;
// an empty rectangle when there are none.
QRect DarkBox(const QImage &image, int y0, int y1)
{
    QRect box;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TextQrTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void qrBitmapHeader()
    {
        WriteQrBmp("abc", "qrcode.bmp");
        const QByteArray bmp = ReadAll(QStringLiteral("qrcode.bmp"));
        const int w = 21 * 16; // version 1 symbol
        QCOMPARE(bmp.size(), 3 * w * w + 54);
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(Le32(bmp, 2), quint32(3 * w * w + 54));
        QCOMPARE(Le32(bmp, 6), 0u);
        QCOMPARE(Le32(bmp, 10), 54u);
        QCOMPARE(Le32(bmp, 14), 40u);
        QCOMPARE(Le32(bmp, 18), quint32(w));
        QCOMPARE(qint32(Le32(bmp, 22)), -w);
        QCOMPARE(Le16(bmp, 26), quint16(1));
        QCOMPARE(Le16(bmp, 28), quint16(24));
        for (int at = 30; at < 54; at += 4)
            QCOMPARE(Le32(bmp, at), 0u);
    }

    void qrBitmapPixelsFollowModules()
    {
        WriteQrBmp("abc", "qrcode.bmp");
        const QByteArray bmp = ReadAll(QStringLiteral("qrcode.bmp"));
        QRcode *code = QRcode_encodeString("abc", 0, QR_ECLEVEL_H, QR_MODE_8, 1);
        QVERIFY(code);
        const int n = code->width;
        const int w = 16 * n;
        QCOMPARE(bmp.size(), 3 * w * w + 54);
        const auto *pixels = reinterpret_cast<const uchar *>(bmp.constData() + 54);
        int mismatches = 0;
        for (int y = 0; y < w; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool dark = code->data[(y / 16) * n + x / 16] & 1;
                const uchar *p = pixels + (size_t(y) * w + x) * 3;
                const uchar want = dark ? 0 : 255;
                if (p[0] != want || p[1] != want || p[2] != want)
                    ++mismatches;
            }
        }
        QRcode_free(code);
        QCOMPARE(mismatches, 0);

        // Top-down: Qt reads it upright, with the finder patterns (dark ring, light
        // ring, dark centre) in the top-left, top-right and bottom-left corners.
        const QImage image(QStringLiteral("qrcode.bmp"));
        QCOMPARE(image.size(), QSize(w, w));
        for (const QPoint &corner : {QPoint(0, 0), QPoint(w - 7 * 16, 0), QPoint(0, w - 7 * 16)}) {
            QCOMPARE(qGray(image.pixel(corner + QPoint(8, 8))), 0);
            QCOMPARE(qGray(image.pixel(corner + QPoint(24, 24))), 255);
            QCOMPARE(qGray(image.pixel(corner + QPoint(56, 56))), 0);
        }
    }

    void unencodableTextLeavesExistingFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("more than level H holds") << QByteArray(2000, 'x');
    }
    void unencodableTextLeavesExistingFile()
    {
        QFETCH(QByteArray, text);
        QFile old(QStringLiteral("qrcode.bmp"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous code");
        old.close();
        WriteQrBmp(text, "qrcode.bmp");
        QCOMPARE(ReadAll(QStringLiteral("qrcode.bmp")), QByteArray("previous code"));
    }

    void longestTextGrowsTheSymbol()
    {
        WriteQrBmp(QByteArray(1000, 'k'), "big.bmp");
        const QImage image(QStringLiteral("big.bmp"));
        QVERIFY(image.width() > 100 * 16);
        QCOMPARE(image.width() % 16, 0);
    }

    void unwritableFileIsSkipped()
    {
        WriteQrBmp("abc", "no/such/folder/qrcode.bmp");
        QVERIFY(!QFile::exists(QStringLiteral("no/such/folder/qrcode.bmp")));
    }

    void textPictureLinesAndCentring()
    {
        const QFont font = PixelFont(40);
        const QImage one = RenderTextImage(QStringLiteral("WWWWWW"), font);
        const QImage two = RenderTextImage(QStringLiteral("WWWWWW\nii"), font);
        QVERIFY(!one.isNull());
        const int lineHeight = one.height();
        QCOMPARE(two.height(), 2 * lineHeight);
        QCOMPARE(two.format(), QImage::Format_ARGB32);
        // As wide as the whole text on one line: at least the long line plus "ii".
        QVERIFY(two.width() > one.width());
        QCOMPARE(two.pixel(0, 0), 0xFFFFFFFFu);

        const QRect first = DarkBox(two, 0, lineHeight);
        const QRect second = DarkBox(two, lineHeight, two.height());
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        const double middle = two.width() / 2.0;
        QVERIFY2(qAbs((first.left() + first.right() + 1) / 2.0 - middle) <= 3.0, "first line centred");
        QVERIFY2(qAbs((second.left() + second.right() + 1) / 2.0 - middle) <= 3.0, "second line centred");
        QVERIFY(second.width() < first.width() / 2);

        // Antialiased: edge pixels take gray values between black and white.
        bool gray = false;
        for (int y = 0; y < two.height() && !gray; ++y)
            for (int x = 0; x < two.width() && !gray; ++x)
                gray = qGray(two.pixel(x, y)) > 40 && qGray(two.pixel(x, y)) < 215;
        QVERIFY(gray);
    }

    void trailingLineFeedAddsEmptyLine()
    {
        const QFont font = PixelFont(30);
        const QImage plain = RenderTextImage(QStringLiteral("abc\nde"), font);
        const QImage trailing = RenderTextImage(QStringLiteral("abc\nde\n"), font);
        QCOMPARE(trailing.height(), plain.height() / 2 * 3);
        QVERIFY(DarkBox(trailing, plain.height(), trailing.height()).isEmpty());
    }

    void fontPixelSizeSetsLineHeight()
    {
        const QImage small = RenderTextImage(QStringLiteral("Kestrova"), PixelFont(100));
        const QImage large = RenderTextImage(QStringLiteral("Kestrova"), PixelFont(200));
        QVERIFY(large.height() >= 200 && large.height() < 400);
        QVERIFY(qAbs(large.height() - 2 * small.height()) <= 4);
        QVERIFY(qAbs(large.width() - 2 * small.width()) <= 8);
    }

    void emptyTextGivesNullPicture()
    {
        QVERIFY(RenderTextImage(QString(), PixelFont(50)).isNull());
    }
};

QTEST_MAIN(TextQrTest)
#include "test_textqr.moc"

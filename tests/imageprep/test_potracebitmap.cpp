// Packing a picture into the tracer's bitmap: which pixels count as dark, and
// where each one's bit lands, for widths around the word size and every
// picture format the tracer is handed.
#include "imageprep/potracebitmap.h"

#include <QtTest>

#include <climits>
#include <random>

namespace {

constexpr int kWordBits = int(sizeof(potrace_word) * CHAR_BIT);

// The rule as stated: gray (11 R + 16 G + 5 B) / 32 composited onto white by
// alpha, dark below 128.
bool DarkByRule(QRgb p)
{
    const int gray = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
    const int onWhite = (gray * qAlpha(p) + 255 * (255 - qAlpha(p))) / 255;
    return onWhite < 128;
}

bool BitAt(const PackedBitmap &packed, int x, int y)
{
    const potrace_word word = packed.bitmap.map[size_t(y) * size_t(packed.bitmap.dy) + size_t(x / kWordBits)];
    return (word >> (kWordBits - 1 - x % kWordBits)) & 1;
}

// Pixels near the dark/light border in gray and alpha, and the colours of a
// thresholded picture.
QImage MixedPicture(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    std::mt19937 random(seed);
    const int alphas[] = {0, 1, 127, 128, 254, 255, 255, 255};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int base = 100 + int(random() % 60);
            const int alpha = alphas[random() % 8];
            const QRgb thresholded[] = {0xFF000000u, 0x00FFFFFFu, 0xFFFFFFFFu};
            image.setPixel(x, y, random() % 4 == 0 ? thresholded[random() % 3]
                                                   : qRgba(base + int(random() % 9) - 4, base,
                                                           base + int(random() % 9) - 4, alpha));
        }
    }
    return image;
}

} // namespace

class PotraceBitmapTest : public QObject {
    Q_OBJECT
private slots:
    void everyPixelIsDarkAsTheRuleSays_data()
    {
        QTest::addColumn<QImage>("picture");
        for (int width : {1, kWordBits - 1, kWordBits, kWordBits + 1, 3 * kWordBits + 5})
            QTest::addRow("ARGB32, %d wide", width) << MixedPicture(width, 7, unsigned(width));
        const QImage mixed = MixedPicture(2 * kWordBits + 3, 9, 99);
        QTest::newRow("RGB32") << mixed.convertToFormat(QImage::Format_RGB32);
        QTest::newRow("premultiplied") << mixed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTest::newRow("gray") << mixed.convertToFormat(QImage::Format_Grayscale8);
        QTest::newRow("mono") << mixed.convertToFormat(QImage::Format_Mono);
    }

    void everyPixelIsDarkAsTheRuleSays()
    {
        QFETCH(QImage, picture);
        PackedBitmap packed;
        PackDarkPixels(picture, packed);
        QCOMPARE(packed.bitmap.w, picture.width());
        QCOMPARE(packed.bitmap.h, picture.height());
        QCOMPARE(packed.bitmap.dy, (picture.width() + kWordBits - 1) / kWordBits);
        // The pixels as the tracer reads them: 32-bit, not premultiplied.
        const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = argb.pixel(x, y);
                QVERIFY2(BitAt(packed, x, y) == DarkByRule(pixel),
                         qPrintable(QStringLiteral("pixel (%1, %2) = %3").arg(x).arg(y).arg(pixel, 8, 16)));
                dark += DarkByRule(pixel);
            }
            // Bits past the right edge stay clear.
            const int padded = packed.bitmap.dy * kWordBits;
            for (int x = picture.width(); x < padded; ++x)
                QVERIFY(!BitAt(packed, x, y));
        }
        QVERIFY(dark > 0 && dark < picture.width() * picture.height());
    }
};

QTEST_MAIN(PotraceBitmapTest)
#include "test_potracebitmap.moc"

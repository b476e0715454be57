// The dithers, the tone curve and the area-averaged resampling of raster
// pictures: each dither kind against a hand-worked 4 x 4 picture, a gray ramp's
// darkness band by band, and resampled pictures worked out by hand.
#include "rasterpictures.h"
#include "raster/burnpicture.h"
#include "raster/dither.h"
#include "raster/tone.h"

#include <QtTest>

using namespace Raster;

namespace {

using Grays = QVector<QVector<int>>;

Grays GraysOf(const QImage &gray)
{
    Grays rows;
    for (int r = 0; r < gray.height(); ++r) {
        QVector<int> row;
        for (int c = 0; c < gray.width(); ++c)
            row << gray.constScanLine(r)[c];
        rows << row;
    }
    return rows;
}

QImage Dithered(const Grays &picture, DitherKind kind)
{
    QImage image = Gray(picture);
    Dither(image, kind);
    return image;
}

// A ramp from black on the left to white on the right, 2 columns per gray.
QImage Ramp(int height)
{
    QImage image(256 * 2, height, QImage::Format_Grayscale8);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < image.width(); ++c)
            image.scanLine(r)[c] = uchar(c / 2);
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Raster::DitherKind)

class DitherTest : public QObject {
    Q_OBJECT

private slots:
    // One picture for every kind, chosen so that no two kernels, nor a kernel
    // run without serpentine rows, give the same result. Floyd-Steinberg by
    // hand, row 0 left to right: 80 turns black, error 80: 7 * 80 to (1,0),
    // 5 * 80 to (0,1), 1 * 80 to (1,1). (1,0): 115 + round(560 / 16) = 150,
    // white, error -105: -735 to (2,0). (2,0): 160 + round(-735 / 16) = 114,
    // black, error 114. (3,0): 160 + round(798 / 16) = 210, white. Row 1 runs
    // right to left with the kernel mirrored: (3,1): 80 + round(-111 / 16) = 73,
    // black; (2,1): 50 + round(841 / 16) = 103, black; (1,1): 220 + 39, white;
    // (0,1): 140 + 7, white.
    void kernels_data()
    {
        QTest::addColumn<DitherKind>("kind");
        QTest::addColumn<Grays>("result");
        QTest::newRow("threshold") << DitherKind::Threshold
                                   << Grays{{0, 0, 255, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 0}};
        QTest::newRow("floyd") << DitherKind::Floyd
                               << Grays{{0, 255, 0, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 255, 0}};
        QTest::newRow("jarvis") << DitherKind::Jarvis
                                << Grays{{0, 0, 255, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}};
        QTest::newRow("stucki") << DitherKind::Stucki
                                << Grays{{0, 255, 255, 0}, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 0}};
        QTest::newRow("sierra") << DitherKind::Sierra
                                << Grays{{0, 255, 255, 255}, {0, 255, 0, 0}, {255, 0, 255, 0}, {255, 255, 0, 0}};
        // An eighth of the error, truncated, to six neighbours: (0,0) 80 gives
        // +10; (1,0) 125 stays black and gives +15, ...
        QTest::newRow("atkinson") << DitherKind::Atkinson
                                  << Grays{{0, 0, 255, 255}, {255, 255, 0, 0}, {255, 0, 255, 0}, {255, 0, 0, 0}};
        // Black where gray < 4 M + 2: (0,0) 80 >= 2 white, (1,0) 115 < 130 black.
        QTest::newRow("bayer") << DitherKind::Bayer
                               << Grays{{255, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 255, 0}, {0, 0, 0, 255}};
    }

    void kernels()
    {
        QFETCH(DitherKind, kind);
        QFETCH(Grays, result);
        const Grays picture{{80, 115, 160, 160}, {140, 220, 50, 80}, {220, 100, 160, 50}, {160, 100, 80, 100}};
        QCOMPARE(GraysOf(Dithered(picture, kind)), result);
    }

    // Whole 5 x 5 cells take the halftone dot of their mean; the pixels past
    // the last whole cell are thresholded.
    void halftoneCellsThenThreshold()
    {
        Grays picture(6, QVector<int>(7, 100));
        picture[5] = QVector<int>{0, 200, 0, 200, 0, 200, 0};
        const Grays result = GraysOf(Dithered(picture, DitherKind::Halftone));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)  // mean 100: the diamond of 13
                QCOMPARE(result[r][c], std::abs(r - 2) + std::abs(c - 2) <= 2 ? 0 : 255);
        QCOMPARE(result[0][5], 0);  // 100, past the cell
        QCOMPARE(result[5], (QVector<int>{0, 255, 0, 255, 0, 255, 0}));
    }

    // A ramp keeps its darkness band by band: the share of black pixels in
    // each band of 32 grays follows the band's mean gray.
    void rampKeepsItsDarkness_data()
    {
        QTest::addColumn<DitherKind>("kind");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("floyd") << DitherKind::Floyd << 0.03;
        QTest::newRow("jarvis") << DitherKind::Jarvis << 0.03;
        QTest::newRow("stucki") << DitherKind::Stucki << 0.03;
        QTest::newRow("sierra") << DitherKind::Sierra << 0.03;
        // A quarter of the error is let go: the ends of the ramp saturate
        // (band 1: 0.91 black for 0.81).
        QTest::newRow("atkinson") << DitherKind::Atkinson << 0.1;
        QTest::newRow("bayer") << DitherKind::Bayer << 0.005;
        // The cells' six dot sizes (raster/halftone.h): band 4 is 0.23 black for 0.44.
        QTest::newRow("halftone") << DitherKind::Halftone << 0.22;
    }

    void rampKeepsItsDarkness()
    {
        QFETCH(DitherKind, kind);
        QFETCH(double, tolerance);
        const int height = 160;
        QImage image = Ramp(height);
        Dither(image, kind);
        double darker = 1.0;  // each band at most as dark as the one before
        for (int band = 0; band < 8; ++band) {
            int black = 0;
            for (int r = 0; r < height; ++r)
                for (int c = band * 64; c < band * 64 + 64; ++c)
                    black += image.constScanLine(r)[c] == 0;
            const double found = double(black) / (64 * height);
            const double meanGray = band * 32 + 15.5;
            const double expected = 1.0 - (meanGray + 0.5) / 256.0;
            QVERIFY2(std::abs(found - expected) <= tolerance,
                     qPrintable(QStringLiteral("band %1: %2 black, %3 expected").arg(band).arg(found).arg(expected)));
            QVERIFY(found <= darker);
            darker = found;
        }
        // Nothing but black and white is left.
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < image.width(); ++c)
                QVERIFY(image.constScanLine(r)[c] == 0 || image.constScanLine(r)[c] == 255);
    }

    void names()
    {
        for (DitherKind kind : kDitherKinds) {
            DitherKind parsed = DitherKind::Threshold;
            QVERIFY(ParseDither(DitherName(kind).toUpper(), parsed));
            QCOMPARE(parsed, kind);
        }
        DitherKind kind = DitherKind::Floyd;
        QVERIFY(!ParseDither(QStringLiteral("floyd-steinberg"), kind));
        QCOMPARE(kind, DitherKind::Floyd);
    }

    void toneCurve_data()
    {
        QTest::addColumn<int>("brightness");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<double>("gamma");
        QTest::addColumn<QVector<int>>("from");
        QTest::addColumn<QVector<int>>("to");
        QTest::newRow("neutral") << 0 << 0 << 1.0 << QVector<int>{0, 100, 255} << QVector<int>{0, 100, 255};
        // + 25.5, then rounded half away from zero.
        QTest::newRow("brightness") << 10 << 0 << 1.0 << QVector<int>{0, 100, 240} << QVector<int>{26, 126, 255};
        QTest::newRow("darker") << -100 << 0 << 1.0 << QVector<int>{0, 200, 255} << QVector<int>{0, 0, 0};
        // 127.5 + (g - 127.5) * 2.
        QTest::newRow("contrast") << 0 << 50 << 1.0 << QVector<int>{100, 127, 128, 200} << QVector<int>{73, 127, 129, 255};
        QTest::newRow("full contrast") << 0 << 100 << 1.0 << QVector<int>{0, 127, 128, 255} << QVector<int>{0, 0, 255, 255};
        QTest::newRow("no contrast") << 0 << -100 << 1.0 << QVector<int>{0, 255} << QVector<int>{128, 128};
        // 255 * (100 / 255)^(1 / 2) = 159.7.
        QTest::newRow("gamma") << 0 << 0 << 2.0 << QVector<int>{0, 100, 255} << QVector<int>{0, 160, 255};
    }

    void toneCurve()
    {
        QFETCH(int, brightness);
        QFETCH(int, contrast);
        QFETCH(double, gamma);
        QFETCH(QVector<int>, from);
        QFETCH(QVector<int>, to);
        const std::array<uchar, 256> curve = ToneCurve({brightness, contrast, gamma});
        for (int i = 0; i < from.size(); ++i)
            QCOMPARE(int(curve[size_t(from[i])]), to[i]);
    }

    // A colour picture becomes gray through the curve; transparent pixels stay
    // as they were, so they remain background.
    void tonedPicture()
    {
        QImage picture(3, 1, QImage::Format_ARGB32);
        picture.setPixel(0, 0, qRgba(255, 0, 0, 255));  // gray 87
        picture.setPixel(1, 0, qRgba(0, 0, 0, 0));
        picture.setPixel(2, 0, qRgba(100, 100, 100, 128));
        const Tone tone{50, 0, 1.0};
        const QImage toned = Toned(picture, tone);
        QCOMPARE(toned.pixel(0, 0), qRgba(215, 215, 215, 255));
        QCOMPARE(toned.pixel(1, 0), qRgba(0, 0, 0, 0));
        QCOMPARE(qAlpha(toned.pixel(2, 0)), 128);
        QCOMPARE(Toned(picture, Tone()), picture);
        const QImage gray = Toned(Gray({{0, 100}}), tone);
        QCOMPARE(gray.format(), QImage::Format_Grayscale8);
        QCOMPARE(GraysOf(gray), (Grays{{128, 228}}));
    }

    // Area averaging: each new pixel is the mean over its square, by the
    // share of each old pixel it covers.
    void areaAveraged_data()
    {
        QTest::addColumn<Grays>("picture");
        QTest::addColumn<double>("ratio");  // old pixels per new one
        QTest::addColumn<Grays>("result");
        QTest::newRow("2 x 2 blocks") << Grays{{0, 10, 100, 101}, {20, 30, 103, 100}} << 2.0
                                      << Grays{{15, 101}};  // 60 / 4 and 404 / 4 = 101
        // New pixel 0 covers old 0 and half of 1, new pixel 1 the other half and 2.
        QTest::newRow("one and a half") << Grays{{0, 90, 30}} << 1.5 << Grays{{30, 50}};
        QTest::newRow("upsampled") << Grays{{10, 200}} << 0.5 << Grays{{10, 10, 200, 200}, {10, 10, 200, 200}};
        // 5 / 2 rounds to 3 pixels; the last covers old pixel 4 alone.
        QTest::newRow("past the edge") << Grays{{0, 0, 100, 100, 40}} << 2.0 << Grays{{0, 100, 40}};
        QTest::newRow("down to one pixel") << Grays{{0, 255}, {255, 255}} << 5.0 << Grays{{191}};
    }

    void areaAveraged()
    {
        QFETCH(Grays, picture);
        QFETCH(double, ratio);
        QFETCH(Grays, result);
        QCOMPARE(GraysOf(AreaAveraged(Gray(picture), 0.1, 0.1 * ratio)), result);
    }

    // Without an interval a black/white picture is scanned as it is; with a
    // dither it is made gray, resampled to the rows' pitch and dithered.
    void burnPicture()
    {
        const QImage picture = BlackWhite({"#.#.", "#.#.", "##..", "##.."});
        RasterOptions options;
        Raster::BurnPicture plain = PrepareBurn(picture, 0.05, options, false);
        QCOMPARE(plain.image.format(), QImage::Format_RGB32);
        QCOMPARE(plain.step, 2);
        QCOMPARE(plain.pitch, 0.05);

        options.dither = DitherKind::Floyd;
        const Raster::BurnPicture dithered = PrepareBurn(picture, 0.05, options, false);
        QCOMPARE(dithered.step, 1);
        QCOMPARE(dithered.pitch, 0.1);
        // The means 128, 128 / 0, 255 dithered: 128 turns white and passes -127 on.
        QCOMPARE(GraysOf(dithered.image), (Grays{{255, 0}, {0, 255}}));

        options.intervalMm = 0.2;
        const Raster::BurnPicture gray = PrepareBurn(Gray({{0, 0, 255, 255}, {0, 0, 255, 255}}), 0.1, options, true);
        QCOMPARE(gray.pitch, 0.2);
        QCOMPARE(GraysOf(gray.image), (Grays{{0, 255}}));  // the dither is for black/white jobs only
    }
};

QTEST_APPLESS_MAIN(DitherTest)
#include "test_dither.moc"

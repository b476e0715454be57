// The two black/white conversions of the raster converter: halftone cells
// (Image2Halftone, with "hi.png") and error diffusion (GrayScalePicture).
#include "workingfolder.h"
#include "raster/bitmap2gcode.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QImage UniformGray(int width, int height, int gray)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(gray, gray, gray));
    return image;
}

// A cell as five rows of '#' (black) and '.' (white); '?' for any other colour.
QStringList Cell(const QImage &image, int left = 0, int top = 0)
{
    QStringList rows;
    for (int i = 0; i < 5; ++i) {
        QString row;
        for (int j = 0; j < 5; ++j) {
            const QRgb pixel = image.pixel(left + j, top + i);
            row += pixel == qRgba(0, 0, 0, 255) ? '#' : pixel == qRgba(255, 255, 255, 255) ? '.' : '?';
        }
        rows << row;
    }
    return rows;
}

// Rows of gray values, as 32-bit gray pixels.
QImage GrayRows(const QVector<QVector<int>> &rows)
{
    QImage image(rows[0].size(), rows.size(), QImage::Format_RGB32);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            image.setPixel(c, r, qRgb(rows[r][c], rows[r][c], rows[r][c]));
    return image;
}

QVector<QVector<int>> GraysOf(const QImage &image)
{
    QVector<QVector<int>> rows;
    for (int r = 0; r < image.height(); ++r) {
        QVector<int> row;
        for (int c = 0; c < image.width(); ++c) {
            const QRgb pixel = image.pixel(c, r);
            // Every pixel is an opaque gray.
            if (qAlpha(pixel) != 255 || qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))
                row << -1;
            else
                row << qRed(pixel);
        }
        rows << row;
    }
    return rows;
}

} // namespace

class RasterImagesTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void halftoneCells_data()
    {
        QTest::addColumn<int>("gray");
        QTest::addColumn<QStringList>("cell");
        const QStringList white{".....", ".....", ".....", ".....", "....."};
        const QStringList dot{".....", ".....", "..#..", ".....", "....."};
        const QStringList plus{".....", "..#..", ".###.", "..#..", "....."};
        const QStringList diamond{"..#..", ".###.", "#####", ".###.", "..#.."};
        const QStringList corners{".###.", "#####", "#####", "#####", ".###."};
        const QStringList black{"#####", "#####", "#####", "#####", "#####"};
        QTest::newRow("254") << 254 << white;
        QTest::newRow("251") << 251 << white;
        QTest::newRow("249") << 249 << dot;
        QTest::newRow("190") << 190 << dot;
        QTest::newRow("189") << 189 << plus;
        QTest::newRow("130") << 130 << plus;
        QTest::newRow("129") << 129 << diamond;
        QTest::newRow("70") << 70 << diamond;
        QTest::newRow("69") << 69 << corners;
        QTest::newRow("10") << 10 << corners;
        QTest::newRow("9") << 9 << black;
        QTest::newRow("0") << 0 << black;
    }

    void halftoneCells()
    {
        QFETCH(int, gray);
        QFETCH(QStringList, cell);
        Bitmap2Gcode converter;
        const QImage halftone = converter.Image2Halftone(UniformGray(10, 5, gray));
        QCOMPARE(Cell(halftone, 0, 0), cell);
        QCOMPARE(Cell(halftone, 5, 0), cell);
        QCOMPARE(QImage(QStringLiteral("hi.png")).convertToFormat(halftone.format()), halftone);
    }

    // Blocks averaging 250 or 255 keep their pixels, colours included.
    void blocksThatKeepTheirPixels_data()
    {
        QTest::addColumn<QImage>("block");
        QTest::newRow("uniform 250") << UniformGray(5, 5, 250);
        QTest::newRow("uniform 255") << UniformGray(5, 5, 255);
        // 20 white pixels, a coloured one of gray 211, three of 235 and one of
        // 234: 6250 in all, average exactly 250.
        QImage mixed = UniformGray(5, 5, 255);
        mixed.setPixel(1, 1, qRgb(200, 255, 100));
        mixed.setPixel(2, 2, qRgb(235, 235, 235));
        mixed.setPixel(3, 2, qRgb(235, 235, 235));
        mixed.setPixel(4, 2, qRgb(235, 235, 235));
        mixed.setPixel(0, 4, qRgb(234, 234, 234));
        QTest::newRow("mixed, averaging 250") << mixed;
    }

    void blocksThatKeepTheirPixels()
    {
        QFETCH(QImage, block);
        Bitmap2Gcode converter;
        const QImage halftone = converter.Image2Halftone(block);
        QCOMPARE(halftone.convertToFormat(QImage::Format_RGB32), block);
    }

    // 5 x 7: one row of cells; the last two rows keep their colours.
    void partialBlocksKeepTheirColours()
    {
        QImage picture(7, 7, QImage::Format_RGB32);
        picture.fill(qRgb(100, 100, 100));
        picture.setPixel(6, 2, qRgb(10, 200, 30));
        picture.setPixel(3, 6, qRgb(1, 2, 3));
        Bitmap2Gcode converter;
        const QImage halftone = converter.Image2Halftone(picture);
        QCOMPARE(halftone.size(), picture.size());
        QCOMPARE(Cell(halftone), (QStringList{"..#..", ".###.", "#####", ".###.", "..#.."}));
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 7; ++c)
                if (r >= 5 || c >= 5)
                    QCOMPARE(halftone.pixel(c, r), picture.pixel(c, r));
    }

    void nullPictures()
    {
        Bitmap2Gcode converter;
        QVERIFY(converter.Image2Halftone(QImage()).isNull());
        QVERIFY(!QFile::exists(QStringLiteral("hi.png")));
        QVERIFY(converter.GrayScalePicture(QImage()).isNull());
    }

    void picturesKeptAsTheyAre_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("1-bit") << int(QImage::Format_Mono);
        QTest::newRow("1-bit, LSB first") << int(QImage::Format_MonoLSB);
        QTest::newRow("indexed") << int(QImage::Format_Indexed8);
    }

    void picturesKeptAsTheyAre()
    {
        QFETCH(int, format);
        QImage picture = UniformGray(8, 8, 255);
        for (int i = 0; i < 8; ++i)
            picture.setPixel(i, i, qRgb(0, 0, 0));
        const QImage input = picture.convertToFormat(QImage::Format(format));
        Bitmap2Gcode converter;
        const QImage result = converter.GrayScalePicture(input);
        QCOMPARE(int(result.format()), format);
        QCOMPARE(result, input);
    }

    // Hand-worked: 5 x 3 leaves only row 0, columns 0 to 2 to diffuse; columns
    // 0 and 1 are white and pass no error on.
    void errorDiffusion_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QVector<QVector<int>>>("result");
        // Pixel (2, 0) = 200 becomes 255; its error -55 / 8 = -6 (towards zero)
        // goes to (3,0) 100 -> 94, (4,0) 50 -> 44, (1,1) 255 -> 249,
        // (2,1) 250 -> 244, (3,1) 5 -> 0 (stops at 0) and (2,2) 20 -> 14.
        QTest::newRow("negative error")
            << GrayRows({{9, 9, 200, 100, 50}, {9, 9, 250, 5, 128}, {9, 9, 20, 30, 40}})
            << QVector<QVector<int>>{{255, 255, 255, 94, 44}, {255, 249, 244, 0, 128}, {255, 255, 14, 30, 40}};
        // (2, 0) = 100 becomes 0; +12 to its neighbours, (1,1) and (3,1) stop at 255.
        QTest::newRow("positive error")
            << GrayRows({{0, 0, 100, 60, 200}, {0, 0, 10, 250, 128}, {0, 0, 20, 30, 40}})
            << QVector<QVector<int>>{{255, 255, 0, 72, 212}, {255, 255, 22, 255, 128}, {255, 255, 32, 30, 40}};
        // Colour becomes its gray (11R + 16G + 5B) / 32 first: (10, 200, 30) is 108.
        QImage colour = GrayRows({{0, 0, 255, 255, 255}, {0, 0, 255, 255, 255}, {0, 0, 255, 255, 255}});
        colour.setPixel(4, 2, qRgb(10, 200, 30));
        QTest::newRow("colour")
            << colour
            << QVector<QVector<int>>{{255, 255, 255, 255, 255}, {255, 255, 255, 255, 255}, {255, 255, 255, 255, 108}};
    }

    void errorDiffusion()
    {
        QFETCH(QImage, picture);
        QFETCH(QVector<QVector<int>>, result);
        const QImage input = picture.copy();
        Bitmap2Gcode converter;
        QCOMPARE(GraysOf(converter.GrayScalePicture(picture)), result);
        QCOMPARE(picture, input);
    }

    // A mid gray dithers to a mix of black and white close to its share.
    void midGrayDithersToHalfBlack()
    {
        Bitmap2Gcode converter;
        const QImage result = converter.GrayScalePicture(UniformGray(102, 102, 128).convertToFormat(QImage::Format_ARGB32));
        int black = 0, white = 0;
        for (int r = 0; r < 100; ++r) {
            for (int c = 2; c < 100; ++c) {
                const int gray = qGray(result.pixel(c, r));
                black += gray == 0;
                white += gray == 255;
            }
        }
        QCOMPARE(black + white, 100 * 98);
        QVERIFY2(qAbs(black - white) < 100 * 98 / 10, qPrintable(QStringLiteral("%1 black, %2 white").arg(black).arg(white)));
    }
};

QTEST_MAIN(RasterImagesTest)
#include "test_rasterimages.moc"

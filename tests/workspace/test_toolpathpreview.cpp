// The toolpath preview drawn from G-code: raster and vector exports of both
// converters previewed against what they were made from, moves outside the
// work area, malformed files, grbl power scaling, and the parallel reading.
#include "workingfolder.h"
#include "gcodefiles.h"
#include "workspace/toolpathpreview.h"
#include "raster/bitmap2gcode.h"
#include "vector/svg2gcodep.h"

#include <QPainter>
#include <QSettings>
#include <QtTest>

#include <cmath>

using namespace Toolpath;
using gcodetest::WriteFile;

namespace {

// The one job file that Preview and both converters write, so a case has to render one job before
// it writes the next.
const QString kFile = QStringLiteral("job.gcode");

// Equal channels mark a laser burn. The comparison works only while travels, frame and red moves
// are drawn in colours with unequal channels.
bool IsGray(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// A burnt pixel dark enough to count as dark (gray below 128).
bool IsDark(QRgb c)
{
    // Gray falls linearly with power, 255 * (1 - S / max), so dark means a little over half power;
    // a faint S5 of 255 leaves about gray 250 and does not count.
    return IsGray(c) && qRed(c) < 128;
}

// Drops the alpha byte: QImage::pixel returns 0xffRRGGBB, which would never equal a colour
// constant written without alpha.
QRgb Colour(QRgb c)
{
    return c & 0xffffffu;
}

// The pixel under machine point (x, y).
QRgb At(const QImage &picture, double x, double y, double pixel = 0.1)
{
    // Machine Y points up and row 0 lies at Y 200, hence the flip: (35, 100) at 0.1 mm is column
    // 350, row 1000. The point has to lie inside the area, as X 170 would already give column
    // 1700, one past the end.
    return picture.pixel(int(std::floor(x / pixel)), int(std::floor((200 - y) / pixel)));
}

// Whether a pixel of the 3 x 3 around machine point (x, y) passes `test`:
// for slanted moves, whose pixels step about the exact line.
template <class Test>
bool Near(const QImage &picture, double x, double y, Test test)
{
    // The pixel size is fixed at 0.1 mm here, so use this only on pictures rendered with the
    // default options. Neighbours beyond the border are skipped, such as column -1 for X 0.05.
    const int i = int(std::floor(x / 0.1)), j = int(std::floor((200 - y) / 0.1));
    for (int dj = -1; dj <= 1; ++dj)
        for (int di = -1; di <= 1; ++di)
            if (picture.valid(i + di, j + dj) && test(picture.pixel(i + di, j + dj)))
                return true;
    return false;
}

// The smallest rectangle holding every burnt pixel with a gray below `below`.
QRect BurntBounds(const QImage &picture, int below = 255)
{
    // Starts null, and uniting with a null rectangle yields the other one, so the origin is not
    // pulled in. A picture without burns returns null, which QRect::contains rejects.
    QRect bounds;
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i) {
            const QRgb c = picture.pixel(i, j);
            if (IsGray(c) && qRed(c) < below)
                bounds |= QRect(i, j, 1, 1);
        }
    return bounds;
}

// Matches exactly, and `colour` must come without alpha, since only the pixel goes through Colour.
int CountColour(const QImage &picture, QRgb colour)
{
    int n = 0;
    for (int j = 0; j < picture.height(); ++j)
        for (int i = 0; i < picture.width(); ++i)
            n += Colour(picture.pixel(i, j)) == colour;
    return n;
}

PreviewResult Preview(const QByteArray &gcode, PreviewOptions options = PreviewOptions())
{
    // A failed write is returned as the result's error, so the caller's check of `error` reports
    // it instead of a stale job being previewed.
    if (!WriteFile(kFile, gcode))
        return {QStringLiteral("cannot write the test file"), QImage(), PreviewReport()};
    return RenderPreview(kFile, options);
}

// A black/white engraving as the job workflow makes it: the picture saved as
// black_white.jpg, read back, and exported from there.
QImage ExportBlackWhite(const QImage &picture, QPointF origin, double scale)
{
    // JPEG is lossy, so the pixels read back differ from `picture`. The read-back image is what
    // gets exported and returned, and comparisons must use that one. A null image means that
    // saving or loading failed.
    if (!picture.save(QStringLiteral("black_white.jpg")))
        return QImage();
    const QImage source(QStringLiteral("black_white.jpg"));
    Bitmap2Gcode converter;
    converter.origin = origin;
    converter.SetTravelSpeed(3000);
    converter.SetFeedSpeed(1000);
    converter.SetPower(255);
    // `scale` is the millimetres per source pixel: 40 pixels at 0.1 become 4 mm.
    converter.ExportBlackPix(source, kFile, scale);
    return source;
}

// Fixtures: shapes that end on both row ends, in rows of both directions.
QImage Shapes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // For 160 x 90 this fills columns 0 to 39 in rows 15 to 44, so both even and odd rows have a
    // run starting at the very end.
    painter.drawRect(0, height / 6, width / 4, height / 3);                  // touches the left end
    painter.drawRect(width - width / 5, height / 2, width / 5, height / 3);  // touches the right end
    painter.drawEllipse(QPoint(width / 2, height / 2), width / 6, height / 4);
    // Three rows, 86 to 88 of 90, so at least one full-width run is scanned in each direction; the
    // last row stays white.
    painter.drawRect(0, height - 4, width, 3);                               // whole rows
    return image;
}

QImage Text(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font;
    // The glyphs depend on the fonts installed, so the test compares with the saved picture and
    // never with fixed pixels. Bold strokes help the lettering pass the check for a tenth of dark
    // pixels.
    font.setPixelSize(height * 3 / 4);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("KV"));
    return image;
}

void WriteOffsets(double x, double y)
{
    // The destructor writes the values to disk, so Config.ini is complete when this returns. Call
    // it before SvgToGcode, because the offsets are not handed to the converter in any other way.
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Vorlix"));
    settings.setValue(QStringLiteral("xoffset"), x);
    settings.setValue(QStringLiteral("yoffset"), y);
}

} // namespace

// Qt Test runs each slot once per row of its _data partner. Cases pass jobs through files with
// fixed relative names, so they rely on the working folder of the base class and cannot share that
// folder with a run in parallel.
class TestToolpathPreview : public WorkingFolderSuite {
    Q_OBJECT
private slots:
    void pictureCoversTheWorkArea_data();
    void pictureCoversTheWorkArea();
    void rasterExportMatchesItsPicture_data();
    void rasterExportMatchesItsPicture();
    void drawingBurnsItsRectangle_data();
    void drawingBurnsItsRectangle();
    void frameIsDashedAndTravelsCanBeHidden();
    void moveOutsideShowsRed_data();
    void moveOutsideShowsRed();
    void malformedFilesDrawWhatTheyCan_data();
    void malformedFilesDrawWhatTheyCan();
    void grblPowerIsScaledByMaxS_data();
    void grblPowerIsScaledByMaxS();
    void filesWithoutMovesDrawNothing_data();
    void filesWithoutMovesDrawNothing();
    void parallelPartsDrawTheSamePicture_data();
    void parallelPartsDrawTheSamePicture();
};

void TestToolpathPreview::pictureCoversTheWorkArea_data()
{
    QTest::addColumn<double>("pixel");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("0.1 mm") << 0.1 << 1700 << 2000;
    QTest::newRow("0.5 mm") << 0.5 << 340 << 400;
    // 170 / 0.3 is 566.7 and 200 / 0.3 is 666.7; the last column and row cover the strip left
    // over.
    QTest::newRow("0.3 mm, not a divisor") << 0.3 << 567 << 667;
    // Width 0 marks the rows in which the renderer has to refuse the pixel size.
    QTest::newRow("too fine") << 0.01 << 0 << 0;
    QTest::newRow("too coarse") << 20.0 << 0 << 0;
    // Every ordered comparison with NaN is false, so a check of the form "below minimum or above
    // maximum" would let it through.
    QTest::newRow("not a number") << std::nan("") << 0 << 0;
}

void TestToolpathPreview::pictureCoversTheWorkArea()
{
    QFETCH(double, pixel);
    QFETCH(int, width);
    QFETCH(int, height);
    PreviewOptions options;
    options.pixelMm = pixel;
    // Burns along the four edges of the work area land on its border pixels.
    const PreviewResult r = Preview("M106 S255\nG1 X170 Y0 F600\nG1 X170 Y200\nG1 X0 Y200\nG1 X0 Y0\n", options);
    if (width == 0) {
        QVERIFY(r.picture.isNull());
        QVERIFY(r.error.contains(QStringLiteral("pixel size")));
        return;
    }
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.picture.size(), QSize(width, height));
    // X 170 and Y 0 lie exactly on the far border, where plain division gives column 1700 and row
    // 2000. They must land in the last pixel and still count as inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
        QVERIFY(IsDark(r.picture.pixel(corner)));
    QCOMPARE(r.report.movesOutside, 0);
    // 170 + 200 + 170 + 200. The first burn has no G0 before it, so the sum also requires the
    // machine to start at X0 Y0.
    QCOMPARE(r.report.burnMm, 740.0);
    QVERIFY(Colour(r.picture.pixel(width / 2, height / 2)) == PreviewColour::kGround);
}

void TestToolpathPreview::rasterExportMatchesItsPicture_data()
{
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("shapes at the corner") << Shapes(160, 90) << QPointF(0, 0);
    // 23.4 and 0.1 have no exact binary form, so their quotient may fall just short of 234; the
    // test therefore rounds the origin to pixels instead of truncating.
    QTest::newRow("shapes inside") << Shapes(200, 120) << QPointF(23.4, 61.7);
    // 155 + 150 * 0.1 = 170 and 190 + 100 * 0.1 = 200, so the picture ends exactly on the border
    // of the area.
    QTest::newRow("shapes at the far corner") << Shapes(150, 100) << QPointF(155, 190);
    QTest::newRow("lettering") << Text(220, 80) << QPointF(40, 100);
}

void TestToolpathPreview::rasterExportMatchesItsPicture()
{
    QFETCH(QImage, picture);
    QFETCH(QPointF, origin);
    // Used for both export and preview, so one source pixel corresponds to exactly one preview
    // pixel.
    const double pitch = 0.1;
    const QImage source = ExportBlackWhite(picture, origin, pitch);
    QVERIFY(!source.isNull());
    PreviewOptions options;
    options.pixelMm = pitch;
    const PreviewResult r = RenderPreview(kFile, options);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.report.counts.skipped, 0);

    // Picture pixel (c, r) is engraved at X origin.x + c * pitch, Y 200 -
    // origin.y - r * pitch: preview pixel (origin.x / pitch + c, origin.y / pitch + r).
    const int left = int(std::lround(origin.x() / pitch)), top = int(std::lround(origin.y() / pitch));
    int agree = 0, darkInSource = 0;
    for (int row = 0; row < source.height(); ++row)
        for (int c = 0; c < source.width(); ++c) {
            // The same threshold of 128 as in IsDark, so JPEG noise around black and white does
            // not count as a difference.
            const bool dark = qGray(source.pixel(c, row)) < 128;
            darkInSource += dark;
            agree += dark == IsDark(r.picture.pixel(left + c, top + row));
        }
    const double share = double(agree) / (source.width() * source.height());
    // Rows scanned left to right (the even ones) agree pixel for pixel but for
    // the last column: a run that reaches it ends there.
    int leftToRightMisses = 0;
    for (int row = 0; row < source.height(); row += 2)
        for (int c = 0; c + 1 < source.width(); ++c)
            leftToRightMisses += (qGray(source.pixel(c, row)) < 128) != IsDark(r.picture.pixel(left + c, top + row));
    QCOMPARE(leftToRightMisses, 0);
    // Keeps a blank picture from passing by agreeing everywhere: 160 x 90 needs more than 1440
    // dark pixels.
    QVERIFY(darkInSource > source.width() * source.height() / 10);
    // The one percent, 144 pixels of 160 x 90, is room for the last column and for the run ends of
    // rows scanned right to left.
    QVERIFY2(share >= 0.99, qPrintable(QStringLiteral("%1 % agree").arg(share * 100)));
    // Nothing is burnt outside the picture's rectangle.
    QVERIFY(QRect(left, top, source.width(), source.height()).contains(BurntBounds(r.picture)));
}

void TestToolpathPreview::drawingBurnsItsRectangle_data()
{
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("40 x 25 inside") << QPointF(30, 50) << QSizeF(40, 25);
    QTest::newRow("at the top-left corner") << QPointF(0, 1) << QSizeF(60, 30);
    // 120 + 50 = 170 puts the right edge on the border, and 100 + 99 = 199 leaves the bottom edge
    // at Y 1.
    QTest::newRow("along the right edge") << QPointF(120, 100) << QSizeF(50, 99);
}

void TestToolpathPreview::drawingBurnsItsRectangle()
{
    QFETCH(QPointF, offset);
    QFETCH(QSizeF, size);
    // The view box repeats the size in millimetres, so one path unit is one millimetre.
    const QByteArray svg = "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
        + QByteArray::number(size.width()) + "mm\" height=\"" + QByteArray::number(size.height())
        + "mm\" viewBox=\"0 0 " + QByteArray::number(size.width()) + " " + QByteArray::number(size.height())
        + "\"><path d=\"M0 0 H" + QByteArray::number(size.width()) + " V" + QByteArray::number(size.height())
        + " H0 Z\"/></svg>\n";
    QVERIFY(WriteFile(QStringLiteral("black_white.svg"), svg));
    WriteOffsets(offset.x(), offset.y());
    Svg2GcodeP converter;
    // The converter is given whole millimetres; the sizes in the table are whole, so the casts
    // lose nothing.
    converter.SetgGcodeWidth(int(size.width()), int(size.height()));
    converter.SetFeedSpeed(500);
    converter.SetTravelSpeed(2000);
    converter.SetPrintMode(0);
    converter.SetLaser(255);
    converter.SvgToGcode(QStringLiteral("black_white.svg"), kFile);

    const PreviewResult r = RenderPreview(kFile);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.report.movesOutside, 0);
    // The drawing's page fills its frame: the top edge lands at Y 200 - y
    // offset, its bottom edge `height` below it.
    const double left = offset.x(), right = offset.x() + size.width();
    // With offset 50 and height 25 the edges lie at Y 150 and 125, which are rows 500 and 750.
    const double top = 200 - offset.y(), bottom = top - size.height();
    const QRect burnt = BurntBounds(r.picture);
    QVERIFY(std::abs(burnt.left() - left / 0.1) <= 1);
    // QRect::right is the last column inside, so 1 is added to get the edge: X 70 expects 700 from
    // columns ending at 699, give or take one pixel.
    QVERIFY(std::abs(burnt.right() + 1 - right / 0.1) <= 1);
    QVERIFY(std::abs(burnt.top() - (200 - top) / 0.1) <= 1);
    QVERIFY(std::abs(burnt.bottom() + 1 - (200 - bottom) / 0.1) <= 1);
    // The rectangle's outline, not its area, is burnt.
    QVERIFY(IsDark(At(r.picture, (left + right) / 2, top - 0.05)));
    // Sampled half a pixel inside the edge, at X 30.05 for column 300; on the edge itself rounding
    // could pick either neighbour.
    QVERIFY(IsDark(At(r.picture, left + 0.05, (top + bottom) / 2)));
    QCOMPARE(Colour(At(r.picture, (left + right) / 2, (top + bottom) / 2)), PreviewColour::kGround);
    // For 40 x 25 the outline is 130 mm. A second pass or a filled area would go far beyond the
    // tolerance.
    QVERIFY(std::abs(r.report.burnMm - 2 * (size.width() + size.height())) < 1.0);
}

void TestToolpathPreview::frameIsDashedAndTravelsCanBeHidden()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The temporary painter ends with the statement, which frees the image for the next one. The
    // squares span columns 5 to 34 and rows 5 to 24, hence the 30 x 20 bounds expected below.
    QPainter(&picture).fillRect(5, 5, 10, 10, Qt::black);
    QPainter(&picture).fillRect(25, 15, 10, 10, Qt::black);
    ExportBlackWhite(picture, QPointF(50, 50), 0.1);

    PreviewOptions options;
    const PreviewResult shown = RenderPreview(kFile, options);
    // The same file is rendered again with only this option changed, so any difference comes from
    // it.
    options.travels = false;
    const PreviewResult hidden = RenderPreview(kFile, options);
    // The frame runs along the picture's top edge, Y 150 from X 50 to 54, in dashes.
    int frame = 0, gaps = 0;
    // Row 500 is Y 150, and columns 500 to 539 are the 4 mm of the top edge.
    for (int i = 500; i < 540; ++i) {
        const QRgb c = Colour(shown.picture.pixel(i, 500));
        frame += c == PreviewColour::kFrame;
        gaps += c != PreviewColour::kFrame && !IsDark(c);
    }
    QVERIFY(frame > 10);
    QVERIFY(gaps > 5);
    QVERIFY(shown.report.frameMm > 0);
    // The outline of 4 x 3 mm is 14 mm long and is expected twice, 28 mm in all.
    QVERIFY(std::abs(shown.report.frameMm - 2 * 2 * (4 + 3)) < 0.01);
    QVERIFY(CountColour(shown.picture, PreviewColour::kTravel) > 0);
    QCOMPARE(CountColour(hidden.picture, PreviewColour::kTravel), 0);
    QCOMPARE(CountColour(hidden.picture, PreviewColour::kFrame), CountColour(shown.picture, PreviewColour::kFrame));
    // Rows burn exactly the squares' pixels, whichever way they are scanned.
    // (The laser stays at S5 after the frame, so the first travel burns faintly.)
    QCOMPARE(BurntBounds(hidden.picture, 128), QRect(505, 505, 30, 20));
    // Hiding travels changes only what is drawn, not what is measured.
    QCOMPARE(hidden.report.burnMm, shown.report.burnMm);
}

void TestToolpathPreview::moveOutsideShowsRed_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<QPointF>("redAt");
    QTest::addColumn<QPointF>("grayAt");
    QTest::addColumn<int>("outside");
    // X 169.95 is column 1699, the last one inside: the move is cut at the border but still shown
    // up to it.
    QTest::newRow("burn past the right edge")
        << QByteArray("G0 X100 Y10\nM106 S255\nG1 X200 Y10 F600\nM107\nG0 X100 Y20\nM106 S255\nG1 X150 Y20\nM107\n")
        << QPointF(169.95, 10) << QPointF(120, 20) << 2;  // and the travel back in
    // The red point is right at the start of the travel, well inside the area, so the whole move
    // turns red and not just the part beyond the border. The burn that returns from Y -30 is the
    // second move counted.
    QTest::newRow("travel below the bottom edge")
        << QByteArray("G0 X10 Y10\nG0 X50 Y-30\nM106 S200\nG1 X60 Y100 F600\nG1 X60 Y150\n")
        << QPointF(10.05, 9.95) << QPointF(60, 120) << 2;
    QTest::newRow("grbl burn from outside in")
        << QByteArray("G21\nG90\nM4 S0\nG0 X-20 Y180\nG1 X20 Y180 S1000 F600\nG1 X20 Y150\nM5\n")
        << QPointF(0.05, 180) << QPointF(20, 160) << 2;
}

void TestToolpathPreview::moveOutsideShowsRed()
{
    QFETCH(QByteArray, gcode);
    QFETCH(QPointF, redAt);
    QFETCH(QPointF, grayAt);
    QFETCH(int, outside);
    const PreviewResult r = Preview(gcode);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.report.movesOutside, outside);
    QVERIFY(Near(r.picture, redAt.x(), redAt.y(), [](QRgb c) { return Colour(c) == PreviewColour::kOutside; }));
    QVERIFY(Near(r.picture, grayAt.x(), grayAt.y(), IsDark));
    QVERIFY(!Near(r.picture, grayAt.x(), grayAt.y(), [](QRgb c) { return Colour(c) == PreviewColour::kOutside; }));
    // Without the plural ending, "2 move" also matches "2 moves".
    QVERIFY(DescribeReport(r.report).contains(QStringLiteral("%1 move").arg(outside)));
}

void TestToolpathPreview::malformedFilesDrawWhatTheyCan_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("firstSkipped");

    const QByteArray burn = "G0 X10 Y100\nM106 S255\nG1 X60 Y100 F600\nM107\n";
    QTest::newRow("garbage lines") << QByteArray("\x01\x02 binary\n@@@\nG1 X10 Y100 ?\n" + burn + "#!/bin/sh\n")
                                   << 4 << 1;
    // A 1 with 39 zeros fits a double but not a float, and it has to be skipped like the numbers
    // that overflow both.
    QTest::newRow("huge numbers")
        << QByteArray(burn + "G1 X1e+400 Y5\nG1 X" + QByteArray(400, '9') + "\nG1 X1" + QByteArray(39, '0')
                      + "\nG1 X-1e+30\n")
        << 4 << 5;
    // A line with one good word, such as "G1 Y100 X", is dropped whole; its Y must not move
    // anything.
    QTest::newRow("missing words") << QByteArray("G1 X\nG1 Y100 X\nM\nG\n" + burn + "X10 Y\n") << 5 << 1;
    QTest::newRow("no line end at the end") << QByteArray(burn + "G1 X60 Y") << 1 << 5;
    QTest::newRow("CR line ends, control bytes")
        << QByteArray("G0 X10 Y100\r\nM106 S255\r\nG1 X60 @ Y100\r\nG1 X60 Y100 F6\x01" "00\r\n") << 1 << 3;
    // The burn after the long line must be drawn too, which shows that the reader finds the next
    // line start; 100 mm are expected.
    QTest::newRow("10 MB line of digits") << QByteArray(burn + "G1 X" + QByteArray(10 << 20, '7') + "\n" + burn)
                                           << 1 << 5;
    QTest::newRow("10 MB comment after words")
        << QByteArray("G0 X10 Y100\nM106 S255\nG1 X60 Y100 F600 ;" + QByteArray(10 << 20, 'c') + "\nM107\n") << 0 << 0;
    QTest::newRow("10 MB line without end") << QByteArray(burn + QByteArray(10 << 20, 'G')) << 1 << 5;
    // From X60 Y100 the centre is (65, 105): the start is 7.1 mm from it and the end 96.2 mm, so
    // no circle fits. The second arc spans 115 mm, more than the 8 mm diameter that R4 allows.
    QTest::newRow("arcs grbl refuses") << QByteArray(burn + "G2 X20 Y20 I5 J5\nG3 X1 Y1 R4\n") << 2 << 5;
}

void TestToolpathPreview::malformedFilesDrawWhatTheyCan()
{
    QFETCH(QByteArray, gcode);
    QFETCH(int, skipped);
    QFETCH(int, firstSkipped);
    const PreviewResult r = Preview(gcode);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.report.counts.skipped, skipped);
    QCOMPARE(r.report.counts.firstSkipped, firstSkipped);
    // The one good burn, X 10 to 60 on Y 100, is drawn; a skipped line moved nothing.
    QVERIFY(IsDark(At(r.picture, 35, 100)));
    // Counts the text of the good burn in the job, 50 mm each, so rows that hold it twice expect
    // 100 mm.
    QCOMPARE(r.report.burnMm, 50.0 * gcode.count("G1 X60 Y100"));
    QCOMPARE(r.report.movesOutside, 0);
    QVERIFY(DescribeReport(r.report).contains(QStringLiteral("%1 skipped").arg(skipped)));
}

void TestToolpathPreview::grblPowerIsScaledByMaxS_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<double>("maxS");
    QTest::addColumn<int>("fullS");
    QTest::newRow("default 1000") << QByteArray() << 1000.0 << 1000;
    QTest::newRow("max S given") << QByteArray() << 500.0 << 500;
    // A $30 in the file overrides the option: S255 is full power although maxS says 1000.
    QTest::newRow("$30 in the file") << QByteArray("$30=255\n") << 1000.0 << 255;
}

void TestToolpathPreview::grblPowerIsScaledByMaxS()
{
    QFETCH(QByteArray, header);
    QFETCH(double, maxS);
    QFETCH(int, fullS);
    // Integer division: for 255 these are 63 and 127, so the expected grays are computed from the
    // same truncated values and not from exact quarters and halves.
    const QByteArray s1 = QByteArray::number(fullS / 4), s2 = QByteArray::number(fullS / 2);
    // The line "X90 S..." has no G word and relies on G1 staying in force from the line before.
    const QByteArray gcode = header + "G21\nG90\nM4 S0\nG0 X10 Y100\nG1 X50 S" + s1 + " F1000\nX90 S" + s2
        + "\nG1 X130 S" + QByteArray::number(fullS) + "\nG0 X10 Y90\nG1 X90 S" + QByteArray::number(fullS * 2)
        + "\nM5\nG0 X0 Y0\n";
    PreviewOptions options;
    options.grblMaxS = maxS;
    const PreviewResult r = Preview(gcode, options);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.report.laserCommandsM3M4 && !r.report.laserCommandsM106);
    const auto grayAt = [&](double x, double y) { return qGray(At(r.picture, x, y)); };
    const double quarter = double(fullS / 4) / fullS, half = double(fullS / 2) / fullS;
    // For 1000 this is 255 * (1 - 250 / 1000) = 191.25; the tolerance of 1 covers rounding to a
    // whole gray.
    QVERIFY(std::abs(grayAt(30, 100) - 255 * (1 - quarter)) <= 1);
    QVERIFY(std::abs(grayAt(70, 100) - 255 * (1 - half)) <= 1);
    QCOMPARE(grayAt(110, 100), 0);
    QCOMPARE(grayAt(50, 90), 0);  // S above the maximum burns at full power
    // G0 never fires in laser mode: the travels stay light.
    QCOMPARE(Colour(At(r.picture, 50, 95)), PreviewColour::kGround);
    // The closing G0 runs diagonally from (90, 90) to the origin and so passes (45, 45).
    QVERIFY(Near(r.picture, 45, 45, [](QRgb c) { return Colour(c) == PreviewColour::kTravel; }));
    // Three burns of 40 mm on Y 100 and one of 80 mm on Y 90.
    QCOMPARE(r.report.burnMm, 200.0);
}

void TestToolpathPreview::filesWithoutMovesDrawNothing_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<int>("lines");
    QTest::newRow("empty") << QByteArray() << 0;
    // Blank lines, comments and % count as lines but not as skipped ones.
    QTest::newRow("comments and blank lines") << QByteArray("; made by hand\n\n(nothing)\n   \n%\n") << 5;
    QTest::newRow("settings only") << QByteArray("G21\nG90\nM4 S0\nM5\n$H\n") << 5;
}

void TestToolpathPreview::filesWithoutMovesDrawNothing()
{
    QFETCH(QByteArray, gcode);
    QFETCH(int, lines);
    const PreviewResult r = Preview(gcode);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QCOMPARE(r.report.counts.lines, lines);
    QCOMPARE(r.report.counts.skipped, 0);
    QCOMPARE(r.picture.size(), QSize(1700, 2000));
    // All 3.4 million pixels keep the ground colour, so neither a travel nor a frame may appear.
    QCOMPARE(CountColour(r.picture, PreviewColour::kGround), 1700 * 2000);
}

void TestToolpathPreview::parallelPartsDrawTheSamePicture_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QByteArray incremental = "G21\nG91\nM3 S800\n";  // each part's first lines depend on the part before
    // Every third line is a travel. The steps add up to about X 133.32, Y 66.64, so the path ends
    // inside the area.
    for (int k = 0; k < 4000; ++k)
        incremental += k % 3 ? "G1 X0.04 Y0.03 F500\n" : "G0 X0.02 Y-0.01\n";
    QTest::newRow("relative moves") << incremental;
    QByteArray mixed = "G1 F7200\nG0 X5 Y5\nM106 S5\nG1 X165\nG1 Y195\nG1 X5\nG1 Y5\nM0\n";
    // The remainders make bursts of different power cross each other, so parts joined in the wrong
    // order would change pixels. A garbage line every 500 bursts, six in all, tests that skipped
    // counts and line numbers are carried across parts.
    for (int k = 0; k < 3000; ++k)
        mixed += "G0 X" + QByteArray::number(5 + k % 160) + " Y" + QByteArray::number(5 + (k * 7) % 190)
            + "\nM106 S" + QByteArray::number(k % 256) + "\nG1 X" + QByteArray::number(6 + k % 160)
            + "\nG1 Y" + QByteArray::number(100 + k % 97) + "\nM107\n" + (k % 500 ? "" : "garbage\n");
    QTest::newRow("bursts with a frame") << mixed;
}

void TestToolpathPreview::parallelPartsDrawTheSamePicture()
{
    QFETCH(QByteArray, gcode);
    PreviewOptions one;
    one.threads = 1;
    PreviewOptions many;
    many.threads = 5;
    // The relative job is about 75 KB, so parts this small leave plenty to divide among the
    // threads.
    many.partBytes = 4096;
    const PreviewResult a = Preview(gcode, one), b = Preview(gcode, many);
    QVERIFY(a.error.isEmpty() && b.error.isEmpty());
    // Two empty pictures would also be equal, so something has to be drawn first.
    QVERIFY(BurntBounds(a.picture).width() > 10 || CountColour(a.picture, PreviewColour::kTravel) > 10);
    QVERIFY(a.picture == b.picture);
    QCOMPARE(b.report.counts.lines, a.report.counts.lines);
    QCOMPARE(b.report.counts.skipped, a.report.counts.skipped);
    QCOMPARE(b.report.counts.firstSkipped, a.report.counts.firstSkipped);
    QCOMPARE(b.report.movesOutside, a.report.movesOutside);
    // Summing lengths part by part rounds differently from one running sum, so the totals agree
    // only to a relative tolerance, while the counts must match exactly.
    QVERIFY(std::abs(b.report.burnMm - a.report.burnMm) < 1e-6 * (1 + a.report.burnMm));
}

// Text draws with a QFont, which needs the GUI application that this macro creates.
QTEST_MAIN(TestToolpathPreview)
#include "test_toolpathpreview.moc"

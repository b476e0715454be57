// Which rows and columns the scans visit, in which direction, and which group
// each pixel calls for, recorded through a sink that writes nothing.
#include "rasterpictures.h"
#include "raster/rasterscan.h"

#include <QtTest>

using namespace Raster;

namespace {

// One recorded decision: "row 3 <" (row start, right to left), "on 2", ...
class Recorder : public RasterGroupSink {
public:
    QStringList events;

    void BeginRow(int row, bool leftToRight) override
    {
        events << QStringLiteral("row %1 %2").arg(row).arg(leftToRight ? ">" : "<");
    }
    void Group(RasterGroup group, int column, int gray) override
    {
        static const char *const names[] = {"on", "off", "edge", "grayon", "change", "grayedge"};
        QString event = QStringLiteral("%1 %2").arg(QLatin1String(names[int(group)])).arg(column);
        if (group == RasterGroup::GraySwitchOn || group == RasterGroup::PowerChange)
            event += QStringLiteral(" g%1").arg(gray);
        events << event;
    }
    void ContinueRun(int column) override { events << QStringLiteral("same %1").arg(column); }

    QStringList Rows() const { return events.filter(QRegularExpression(QStringLiteral("^row "))); }
};

QImage UniformGray(int width, int height, int gray)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(uint(gray));
    return image;
}

QStringList ScanBlackWhite(const QImage &image, int step = 1)
{
    Recorder recorder;
    Raster::ScanBlackWhite(OpaqueRgb32(image), step, recorder);
    return recorder.events;
}

QStringList ScanGray(const QImage &image, int step = 1)
{
    Recorder recorder;
    Raster::ScanGray(GrayScanSource(image), step, recorder);
    return recorder.events;
}

} // namespace

class RasterScanTest : public QObject {
    Q_OBJECT

private slots:
    void rowStep_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("step");
        QTest::newRow("0.1 mm") << 0.1 << 1;
        QTest::newRow("coarser") << 0.5 << 1;
        QTest::newRow("0.05 mm") << 0.05 << 2;
        QTest::newRow("0.03 mm") << 0.03 << 3;
        QTest::newRow("0.01 mm") << 0.01 << 10;
        QTest::newRow("zero") << 0.0 << 1;
        QTest::newRow("negative") << -0.01 << 1;
        QTest::newRow("beyond 32 bits") << 1e-12 << 1;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 1;
    }

    void rowStep()
    {
        QFETCH(double, scale);
        QFETCH(int, step);
        QCOMPARE(RowStep(scale), step);
    }

    // Parity of the row index decides the direction, whatever the step.
    void blackWhiteRowsAndDirections_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("0.1: every row, alternating")
            << 0.1 << QStringList{"row 0 >", "row 1 <", "row 2 >", "row 3 <", "row 4 >", "row 5 <",
                                  "row 6 >", "row 7 <", "row 8 >", "row 9 <"};
        QTest::newRow("0.05: even rows, all left to right")
            << 0.05 << QStringList{"row 0 >", "row 2 >", "row 4 >", "row 6 >", "row 8 >"};
        QTest::newRow("0.03: every third row")
            << 0.03 << QStringList{"row 0 >", "row 3 <", "row 6 >", "row 9 <"};
    }

    void blackWhiteRowsAndDirections()
    {
        QFETCH(double, scale);
        QFETCH(QStringList, rows);
        QImage image(4, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        Recorder recorder;
        ScanBlackWhite(image, RowStep(scale), recorder);
        QCOMPARE(recorder.events, rows);
    }

    void blackWhiteGroups_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("no dark pixel") << QStringList{"....."} << QStringList{"row 0 >"};
        QTest::newRow("single dark pixel, left to right")
            << QStringList{"..#.."} << QStringList{"row 0 >", "on 2", "off 3"};
        QTest::newRow("single dark pixel, right to left")
            << QStringList{".....", "..#.."} << QStringList{"row 0 >", "row 1 <", "on 2", "off 1"};
        QTest::newRow("run to the right edge")
            << QStringList{"...##"} << QStringList{"row 0 >", "on 3", "edge 4"};
        QTest::newRow("run to the left edge of a right-to-left row")
            << QStringList{".....", "##..."} << QStringList{"row 0 >", "row 1 <", "on 1", "edge 0"};
        QTest::newRow("run from the first pixel")
            << QStringList{"##..."} << QStringList{"row 0 >", "on 0", "off 2"};
        // A run that starts on the last pixel is closed there at once, so the
        // laser is off during the travel to the next row.
        QTest::newRow("only the last pixel dark")
            << QStringList{"....#", "#...."}
            << QStringList{"row 0 >", "on 4", "edge 4", "row 1 <", "on 0", "edge 0"};
        QTest::newRow("whole row dark") << QStringList{"###"} << QStringList{"row 0 >", "on 0", "edge 2"};
        QTest::newRow("two runs") << QStringList{"#.##."}
                                  << QStringList{"row 0 >", "on 0", "off 1", "on 2", "off 4"};
        QTest::newRow("one pixel wide") << QStringList{"#"} << QStringList{"row 0 >", "on 0", "edge 0"};
    }

    void blackWhiteGroups()
    {
        QFETCH(QStringList, picture);
        QFETCH(QStringList, events);
        QCOMPARE(ScanBlackWhite(BlackWhite(picture)), events);
    }

    // Dark means 11R + 16G + 5B below 4096, not any channel below 128.
    void darkThreshold_data()
    {
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<bool>("dark");
        QTest::newRow("gray 127") << qRgb(127, 127, 127) << true;
        QTest::newRow("gray 128") << qRgb(128, 128, 128) << false;
        QTest::newRow("weighted sum 4095") << qRgb(255, 80, 2) << true;  // 2805 + 1280 + 10
        QTest::newRow("pure green is dark") << qRgb(0, 255, 0) << true;  // 4080
        QTest::newRow("green with a little blue") << qRgb(0, 255, 4) << false;  // 4100
        QTest::newRow("just light") << qRgb(160, 146, 0) << false;  // 1760 + 2336 = 4096
        QTest::newRow("just dark") << qRgb(160, 145, 3) << true;  // 1760 + 2320 + 15
    }

    void darkThreshold()
    {
        QFETCH(QRgb, color);
        QFETCH(bool, dark);
        QImage image(3, 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(1, 0, color);
        const QStringList expected = dark ? QStringList{"row 0 >", "on 1", "off 2"} : QStringList{"row 0 >"};
        QCOMPARE(ScanBlackWhite(image), expected);
    }

    // Transparent pixels are paper: a dark colour with alpha 0 is not burnt.
    void transparentPixelsAreLight()
    {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        image.setPixel(1, 0, qRgba(0, 0, 0, 255));
        QCOMPARE(ScanBlackWhite(image), (QStringList{"row 0 >", "on 1", "off 2"}));
        QCOMPARE(ScanGray(image), (QStringList{"row 0 >", "grayon 1 g0", "off 2"}));
    }

    void otherFormatsAreConverted_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("8-bit gray") << int(QImage::Format_Grayscale8);
        QTest::newRow("24-bit") << int(QImage::Format_RGB888);
        QTest::newRow("indexed") << int(QImage::Format_Indexed8);
        QTest::newRow("1-bit") << int(QImage::Format_Mono);
    }

    void otherFormatsAreConverted()
    {
        QFETCH(int, format);
        const QImage picture = BlackWhite({"#..##", "..#.."});
        const QImage converted = picture.convertToFormat(QImage::Format(format));
        QCOMPARE(ScanBlackWhite(converted), ScanBlackWhite(picture));
    }

    // The gray scan visits every step-th row and column; visited rows alternate
    // direction whatever the step. The last column is visited only when
    // width - 1 is a multiple of the step.
    void grayRowsColumnsAndDirections_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("0.05, odd width")
            << 0.05 << 5
            << QStringList{"row 0 >", "grayon 0 g100", "same 2", "grayedge 4",
                           "row 2 <", "grayon 4 g100", "same 2", "grayedge 0",
                           "row 4 >", "grayon 0 g100", "same 2", "grayedge 4"};
        // The row's end is not visited: the run is closed where the scan stops.
        QTest::newRow("0.05, even width")
            << 0.05 << 4
            << QStringList{"row 0 >", "grayon 0 g100", "same 2", "grayedge 2",
                           "row 2 <", "grayon 3 g100", "same 1", "grayedge 1",
                           "row 4 >", "grayon 0 g100", "same 2", "grayedge 2"};
        QTest::newRow("0.03")
            << 0.03 << 4
            << QStringList{"row 0 >", "grayon 0 g100", "grayedge 3",
                           "row 3 <", "grayon 3 g100", "grayedge 0"};
    }

    void grayRowsColumnsAndDirections()
    {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(QStringList, events);
        Recorder recorder;
        ScanGray(UniformGray(width, 5, 100), RowStep(scale), recorder);
        QCOMPARE(recorder.events, events);
    }

    void grayGroups_data()
    {
        QTest::addColumn<QVector<int>>("grays");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("uniform row")
            << QVector<int>{100, 100, 100, 100, 100}
            << QStringList{"row 0 >", "grayon 0 g100", "same 1", "same 2", "same 3", "grayedge 4"};
        QTest::newRow("gray changing at every pixel")
            << QVector<int>{10, 20, 30, 40, 50}
            << QStringList{"row 0 >", "grayon 0 g10", "change 1 g20", "change 2 g30", "change 3 g40",
                           "grayedge 4"};
        QTest::newRow("white after a run")
            << QVector<int>{255, 255, 80, 80, 255, 255, 255}
            << QStringList{"row 0 >", "grayon 2 g80", "same 3", "off 4"};
        // The same gray after a white pixel starts a new run: both runs burn.
        QTest::newRow("same gray after white")
            << QVector<int>{100, 100, 255, 100, 100, 255}
            << QStringList{"row 0 >", "grayon 0 g100", "same 1", "off 2", "grayon 3 g100", "same 4", "off 5"};
        QTest::newRow("white row") << QVector<int>{255, 255, 255} << QStringList{"row 0 >"};
        QTest::newRow("last pixel alone")
            << QVector<int>{255, 255, 7} << QStringList{"row 0 >", "grayedge 2"};
        QTest::newRow("one pixel wide") << QVector<int>{7} << QStringList{"row 0 >", "grayedge 0"};
    }

    void grayGroups()
    {
        QFETCH(QVector<int>, grays);
        QFETCH(QStringList, events);
        QCOMPARE(ScanGray(Gray({grays})), events);
    }

    void grayRightToLeftRow()
    {
        const QStringList events = ScanGray(Gray({{255, 255, 255, 255}, {50, 50, 60, 255}}));
        QCOMPARE(events, (QStringList{"row 0 >", "row 1 <", "grayon 2 g60", "change 1 g50", "grayedge 0"}));
    }

    // Colour pictures are scanned by their gray (11R + 16G + 5B) / 32.
    void grayOfColourPictures()
    {
        QImage colour(3, 1, QImage::Format_RGB32);
        colour.setPixel(0, 0, qRgb(255, 0, 0));    // 87
        colour.setPixel(1, 0, qRgb(10, 200, 30));  // 108
        colour.setPixel(2, 0, qRgb(0, 0, 0));
        QCOMPARE(ScanGray(colour), (QStringList{"row 0 >", "grayon 0 g87", "change 1 g108", "grayedge 2"}));
    }
};

QTEST_APPLESS_MAIN(RasterScanTest)
#include "test_rasterscan.moc"

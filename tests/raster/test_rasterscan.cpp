// Which rows and columns the scans visit, in which direction, and which group
// each pixel calls for, recorded through a sink that writes nothing.
#include "rasterpictures.h"
#include "raster/rasterscan.h"

#include <QtTest>

using namespace Raster;

namespace {

// One recorded decision: "row 3 <" (row start, right to left), "on 2@3" (a
// switch-on group at column 2 whose moves go to pixel edge 3), "in @0" (an
// overscan approach to a stretch that starts at edge 0), ...
class Recorder : public RasterGroupSink {
public:
    QStringList events;

    void BeginRow(int row, bool leftToRight) override
    {
        events << QStringLiteral("row %1 %2").arg(row).arg(leftToRight ? ">" : "<");
    }
    void Group(RasterGroup group, int column, int gray, int edge) override
    {
        static const char *const names[] = {"on", "off", "edge", "grayon", "change", "grayedge", "in", "out"};
        const bool lead = group == RasterGroup::LeadIn || group == RasterGroup::LeadOut;
        QString event = lead ? QStringLiteral("%1 @%2").arg(QLatin1String(names[int(group)])).arg(edge)
                             : QStringLiteral("%1 %2@%3").arg(QLatin1String(names[int(group)])).arg(column).arg(edge);
        if (group == RasterGroup::GraySwitchOn || group == RasterGroup::PowerChange)
            event += QStringLiteral(" g%1").arg(gray);
        events << event;
    }
    void ContinueRun(int column) override { events << QStringLiteral("same %1").arg(column); }

};

QImage UniformGray(int width, int height, int gray)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(uint(gray));
    return image;
}

ScanRule Steps(int step)
{
    ScanRule rule;
    rule.step = step;
    return rule;
}

QStringList ScanBlackWhite(const QImage &image, const ScanRule &rule = ScanRule())
{
    Recorder recorder;
    Raster::ScanBlackWhite(OpaqueRgb32(image), rule, recorder);
    return recorder.events;
}

QStringList ScanGray(const QImage &image, const ScanRule &rule = ScanRule())
{
    Recorder recorder;
    Raster::ScanGray(GrayScanSource(image), rule, recorder);
    return recorder.events;
}

QStringList RowStarts(const QStringList &events)
{
    return events.filter(QRegularExpression(QStringLiteral("^row ")));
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

    // Rows alternate on the rows that burn, whatever the step: a row without
    // a burn leaves the direction as it was.
    void rowDirections_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<bool>("unidirectional");
        QTest::addColumn<QStringList>("rows");
        const QStringList dark(QVector<QString>(10, QStringLiteral("####")).toList());
        QTest::newRow("0.1: every row, alternating")
            << 0.1 << dark << false
            << QStringList{"row 0 >", "row 1 <", "row 2 >", "row 3 <", "row 4 >", "row 5 <",
                           "row 6 >", "row 7 <", "row 8 >", "row 9 <"};
        QTest::newRow("0.05: even rows, alternating")
            << 0.05 << dark << false << QStringList{"row 0 >", "row 2 <", "row 4 >", "row 6 <", "row 8 >"};
        QTest::newRow("0.033: every third row, alternating")
            << 0.033 << dark << false << QStringList{"row 0 >", "row 3 <", "row 6 >", "row 9 <"};
        QTest::newRow("0.1: rows without a burn keep the direction")
            << 0.1 << QStringList{"#...", "....", "..#.", "....", "....", ".#.."} << false
            << QStringList{"row 0 >", "row 1 <", "row 2 <", "row 3 >", "row 4 >", "row 5 >"};
        QTest::newRow("unidirectional") << 0.1 << QStringList(QVector<QString>(4, QStringLiteral("#..#")).toList()) << true
                                        << QStringList{"row 0 >", "row 1 >", "row 2 >", "row 3 >"};
    }

    void rowDirections()
    {
        QFETCH(double, scale);
        QFETCH(QStringList, picture);
        QFETCH(bool, unidirectional);
        QFETCH(QStringList, rows);
        ScanRule rule = Steps(RowStep(scale));
        rule.unidirectional = unidirectional;
        QCOMPARE(RowStarts(ScanBlackWhite(BlackWhite(picture), rule)), rows);
        // The gray scan alternates by the same rule.
        QCOMPARE(RowStarts(ScanGray(BlackWhite(picture), rule)), rows);
    }

    // A run of pixels a...b burns from edge a to edge b + 1 in either direction.
    void blackWhiteGroups_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("no dark pixel") << QStringList{"....."} << QStringList{"row 0 >"};
        QTest::newRow("single dark pixel, left to right")
            << QStringList{"..#.."} << QStringList{"row 0 >", "on 2@2", "off 3@3"};
        QTest::newRow("single dark pixel, right to left")
            << QStringList{"#....", "..#.."}
            << QStringList{"row 0 >", "on 0@0", "off 1@1", "row 1 <", "on 2@3", "off 1@2"};
        QTest::newRow("run to the right edge")
            << QStringList{"...##"} << QStringList{"row 0 >", "on 3@3", "edge 4@5"};
        QTest::newRow("run to the left edge of a right-to-left row")
            << QStringList{"#....", "##..."}
            << QStringList{"row 0 >", "on 0@0", "off 1@1", "row 1 <", "on 1@2", "edge 0@0"};
        QTest::newRow("run from the first pixel")
            << QStringList{"##..."} << QStringList{"row 0 >", "on 0@0", "off 2@2"};
        // The last pixel burns too, and the laser is off during the travel to
        // the next row.
        QTest::newRow("only the last pixel dark")
            << QStringList{"....#", "#...."}
            << QStringList{"row 0 >", "on 4@4", "edge 4@5", "row 1 <", "on 0@1", "edge 0@0"};
        QTest::newRow("whole row dark") << QStringList{"###"} << QStringList{"row 0 >", "on 0@0", "edge 2@3"};
        QTest::newRow("two runs") << QStringList{"#.##."}
                                  << QStringList{"row 0 >", "on 0@0", "off 1@1", "on 2@2", "off 4@4"};
        QTest::newRow("one pixel wide") << QStringList{"#"} << QStringList{"row 0 >", "on 0@0", "edge 0@1"};
    }

    void blackWhiteGroups()
    {
        QFETCH(QStringList, picture);
        QFETCH(QStringList, events);
        QCOMPARE(ScanBlackWhite(BlackWhite(picture)), events);
    }

    // Overscan of two pixel edges: runs up to four edges apart are one stretch.
    void overscanStretches()
    {
        ScanRule rule;
        rule.leadEdges = 2;
        const QStringList picture{"#..#......#..", "#..#......#.."};
        QCOMPARE(ScanBlackWhite(BlackWhite(picture), rule),
                 (QStringList{"row 0 >", "in @0", "on 0@0", "off 1@1", "on 3@3", "off 4@4", "out @4",
                              "in @10", "on 10@10", "off 11@11", "out @11",
                              "row 1 <", "in @11", "on 10@11", "off 9@10", "out @10",
                              "in @4", "on 3@4", "off 2@3", "on 0@1", "edge 0@0", "out @0"}));
        QCOMPARE(ScanGray(Gray({{100, 255, 255, 50, 50}}), rule),
                 (QStringList{"row 0 >", "in @0", "grayon 0@0 g100", "off 1@1", "grayon 3@3 g50", "same 4",
                              "grayedge 4@5", "out @5"}));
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
        const QStringList expected = dark ? QStringList{"row 0 >", "on 1@1", "off 2@2"} : QStringList{"row 0 >"};
        QCOMPARE(ScanBlackWhite(image), expected);
    }

    // Transparent pixels are paper: a dark colour with alpha 0 is not burnt.
    void transparentPixelsAreLight()
    {
        QImage image(3, 1, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 0, 0));
        image.setPixel(1, 0, qRgba(0, 0, 0, 255));
        QCOMPARE(ScanBlackWhite(image), (QStringList{"row 0 >", "on 1@1", "off 2@2"}));
        QCOMPARE(ScanGray(image), (QStringList{"row 0 >", "grayon 1@1 g0", "off 2@2"}));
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

    // The gray scan visits every step-th row and column; a visited pixel
    // stands for the step pixels from it in the scan direction, so a run open
    // at the row's end closes at the far side of the last one visited.
    void grayRowsColumnsAndDirections_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("0.05, odd width")
            << 0.05 << 5
            << QStringList{"row 0 >", "grayon 0@0 g100", "same 2", "same 4", "grayedge 4@5",
                           "row 2 <", "grayon 4@5 g100", "same 2", "same 0", "grayedge 0@0",
                           "row 4 >", "grayon 0@0 g100", "same 2", "same 4", "grayedge 4@5"};
        QTest::newRow("0.05, even width")
            << 0.05 << 4
            << QStringList{"row 0 >", "grayon 0@0 g100", "same 2", "grayedge 2@4",
                           "row 2 <", "grayon 3@4 g100", "same 1", "grayedge 1@0",
                           "row 4 >", "grayon 0@0 g100", "same 2", "grayedge 2@4"};
        QTest::newRow("0.033")
            << 0.033 << 4
            << QStringList{"row 0 >", "grayon 0@0 g100", "same 3", "grayedge 3@4",
                           "row 3 <", "grayon 3@4 g100", "same 0", "grayedge 0@0"};
    }

    void grayRowsColumnsAndDirections()
    {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(QStringList, events);
        QCOMPARE(ScanGray(UniformGray(width, 5, 100), Steps(RowStep(scale))), events);
    }

    void grayGroups_data()
    {
        QTest::addColumn<QVector<int>>("grays");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("uniform row")
            << QVector<int>{100, 100, 100, 100, 100}
            << QStringList{"row 0 >", "grayon 0@0 g100", "same 1", "same 2", "same 3", "same 4", "grayedge 4@5"};
        QTest::newRow("gray changing at every pixel")
            << QVector<int>{10, 20, 30, 40, 50}
            << QStringList{"row 0 >", "grayon 0@0 g10", "change 1@1 g20", "change 2@2 g30", "change 3@3 g40",
                           "change 4@4 g50", "grayedge 4@5"};
        QTest::newRow("white after a run")
            << QVector<int>{255, 255, 80, 80, 255, 255, 255}
            << QStringList{"row 0 >", "grayon 2@2 g80", "same 3", "off 4@4"};
        // The same gray after a white pixel starts a new run: both runs burn.
        QTest::newRow("same gray after white")
            << QVector<int>{100, 100, 255, 100, 100, 255}
            << QStringList{"row 0 >", "grayon 0@0 g100", "same 1", "off 2@2", "grayon 3@3 g100", "same 4",
                           "off 5@5"};
        QTest::newRow("white row") << QVector<int>{255, 255, 255} << QStringList{"row 0 >"};
        QTest::newRow("last pixel alone")
            << QVector<int>{255, 255, 7} << QStringList{"row 0 >", "grayon 2@2 g7", "grayedge 2@3"};
        QTest::newRow("one pixel wide") << QVector<int>{7} << QStringList{"row 0 >", "grayon 0@0 g7", "grayedge 0@1"};
    }

    void grayGroups()
    {
        QFETCH(QVector<int>, grays);
        QFETCH(QStringList, events);
        QCOMPARE(ScanGray(Gray({grays})), events);
    }

    void grayRightToLeftRow()
    {
        const QStringList events = ScanGray(Gray({{10, 255, 255, 255}, {50, 50, 60, 255}}));
        QCOMPARE(events, (QStringList{"row 0 >", "grayon 0@0 g10", "off 1@1", "row 1 <", "grayon 2@3 g60",
                                      "change 1@2 g50", "same 0", "grayedge 0@0"}));
    }

    // Colour pictures are scanned by their gray (11R + 16G + 5B) / 32.
    void grayOfColourPictures()
    {
        QImage colour(3, 1, QImage::Format_RGB32);
        colour.setPixel(0, 0, qRgb(255, 0, 0));    // 87
        colour.setPixel(1, 0, qRgb(10, 200, 30));  // 108
        colour.setPixel(2, 0, qRgb(0, 0, 0));
        QCOMPARE(ScanGray(colour), (QStringList{"row 0 >", "grayon 0@0 g87", "change 1@1 g108", "change 2@2 g0",
                                                "grayedge 2@3"}));
    }
};

QTEST_APPLESS_MAIN(RasterScanTest)
#include "test_rasterscan.moc"

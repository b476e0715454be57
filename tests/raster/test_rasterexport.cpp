// The raster files as written by Bitmap2Gcode: header, frame preview, groups,
// number formats, Z text, gray power, the time estimate and file failures.
#include "workingfolder.h"
#include "raster/bitmap2gcode.h"
#include "raster/gcodelines.h"
#include "gcode/linetimer.h"
#include "gcode/movetime.h"
#include "gcode/writer.h"
#include "raster/rastergroupwriter.h"
#include "rasterpictures.h"
#include "raster/rasterscan.h"
#include "common/userprompts.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace Raster;

namespace {

enum class Kind { BlackWhite, Gray, GrayCalibrated };

struct Job {
    QPointF origin{10, 20};
    double scale = 0.1;
    float power = 255;
    int feed = 1000;
    int travel = 3000;
};

void Run(Bitmap2Gcode &converter, Kind kind, const QImage &image, const Job &job, const QString &file)
{
    converter.origin = job.origin;
    converter.SetTravelSpeed(job.travel);
    converter.SetFeedSpeed(job.feed);
    converter.SetPower(job.power);
    switch (kind) {
    case Kind::BlackWhite: converter.ExportBlackPix(image, file, job.scale); break;
    case Kind::Gray: converter.ExportGrayPix(image, file, job.scale); break;
    case Kind::GrayCalibrated: converter.ExportGrayPixEX(image, file, job.scale); break;
    }
}

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray Export(Kind kind, const QImage &image, const Job &job = Job(), float *estimate = nullptr)
{
    Bitmap2Gcode converter;
    Run(converter, kind, image, job, QStringLiteral("local.gcode"));
    if (estimate)
        *estimate = converter.TakeEstimatedTime();
    return ReadFile(QStringLiteral("local.gcode"));
}

// The groups: everything between "M0 \n" and the footer.
QByteArray Groups(const QByteArray &file)
{
    const int start = file.indexOf("M0 \n") + 4;
    const QByteArray footer("M107 \nG28 \n");
    if (start < 4 || !file.endsWith(footer))
        return "(not a raster file) " + file;
    return file.mid(start, file.size() - start - footer.size());
}

QImage White(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The Z words of the file in order: "Z0.000", ...
QStringList ZWords(const QByteArray &file)
{
    QStringList words;
    for (const QByteArray &line : file.split('\n')) {
        const int z = line.indexOf(" Z");
        if (z >= 0)
            words << QString::fromLatin1(line.mid(z + 1));
    }
    return words;
}

} // namespace

class RasterExportTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> folder;
    QList<UserPrompts::Notice> notices;

private slots:
    void init()
    {
        folder = std::make_unique<WorkingFolder>();
        QVERIFY(folder->isValid());
        notices.clear();
        UserPrompts::SetNoticeHandler([this](const UserPrompts::Notice &notice, QWidget *) { notices << notice; });
    }

    void cleanup()
    {
        UserPrompts::SetNoticeHandler({});
        folder.reset();
    }

    // Other code reaches the slots through the meta-object by their order.
    void slotOrder()
    {
        const QMetaObject &meta = Bitmap2Gcode::staticMetaObject;
        QStringList names;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
            names << QString::fromLatin1(meta.method(i).methodSignature());
        QCOMPARE(names, (QStringList{"Image2Halftone(QImage)", "SetTravelSpeed(int)", "SetFeedSpeed(int)",
                                     "SetPower(float)", "ExportBlackPix(QImage,QString,double)",
                                     "ExportGrayPix(QImage,QString,double)",
                                     "ExportGrayPixEX(QImage,QString,double)", "GrayScalePicture(QImage)",
                                     "ExportGcode(QPointF,QPointF,QString,int)"}));
    }

    void pictureWithoutBurns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("speed");
        QTest::newRow("black/white") << int(Kind::BlackWhite) << QByteArray("7200");
        QTest::newRow("gray") << int(Kind::Gray) << QByteArray("3600");
        QTest::newRow("gray, calibrated") << int(Kind::GrayCalibrated) << QByteArray("3600");
    }

    void pictureWithoutBurns()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, speed);
        const QByteArray frame = "G0 X10 Y180 \n"
                                 "M106 S5 \n"
                                 "G1 X10.3 Y180 \n"
                                 "G1 X10.3 Y179.8 \n"
                                 "G1 X10 Y179.8 \n"
                                 "G1 X10 Y180 \n";
        const QByteArray expected = "G1 F" + speed + " \n"
                                    "G28 X0 Y0  ;move X/Y to min endstops \n"
                                    "G0 F" + speed + " \n"
                                    "G1 F" + speed + " \n"
                                    + frame + frame +
                                    "M0 \n"
                                    "M107 \n"
                                    "G28 \n";
        const QByteArray file = Export(Kind(kind), White(3, 2));
        QCOMPARE(file, expected);
        QCOMPARE(file.count('\n'), 19);
    }

    void nullPictureShrinksTheFrameToTheOrigin_data() { pictureWithoutBurns_data(); }

    void nullPictureShrinksTheFrameToTheOrigin()
    {
        QFETCH(int, kind);
        const QByteArray file = Export(Kind(kind), QImage());
        QCOMPARE(file.count('\n'), 19);
        QVERIFY(file.contains("G0 X10 Y180 \nM106 S5 \nG1 X10 Y180 \nG1 X10 Y180 \n"));
        QCOMPARE(Groups(file), QByteArray());
    }

    void blackWhiteGroups_data()
    {
        QTest::addColumn<QStringList>("picture");
        QTest::addColumn<QByteArray>("groups");
        QTest::newRow("single dark pixel") << QStringList{"..#.."}
                                           << QByteArray("G0 X10.2 Y180 Z0.000\n"
                                                         "M106 S255 \n"
                                                         "G1 F1000 \n"
                                                         "G1 X10.2 Y180  Z0.000\n"
                                                         "G1 X10.3 Y180 Z0.000\n"
                                                         "M107 \n"
                                                         "G0 F3000 \n"
                                                         "G0 X10.3 Y180 Z0.000\n");
        // A run burns up to the far side of the row's last pixel.
        QTest::newRow("run to the right edge") << QStringList{"...##"}
                                               << QByteArray("G0 X10.3 Y180 Z0.000\n"
                                                             "M106 S255 \n"
                                                             "G1 F1000 \n"
                                                             "G1 X10.3 Y180  Z0.000\n"
                                                             "G1 X10.5 Y180 Z0.000\n"
                                                             "M107 \n"
                                                             "G0 F3000 \n"
                                                             "G0 X10.5 Y180  Z0.000\n");
        // Row 1 runs right to left: its run of columns 0 and 1 burns from the
        // right side of column 1 to the left side of column 0.
        QTest::newRow("run to the left edge, right to left") << QStringList{"#....", "##..."}
                                                             << QByteArray("G0 X10 Y180 Z0.000\n"
                                                                           "M106 S255 \n"
                                                                           "G1 F1000 \n"
                                                                           "G1 X10 Y180  Z0.000\n"
                                                                           "G1 X10.1 Y180 Z0.000\n"
                                                                           "M107 \n"
                                                                           "G0 F3000 \n"
                                                                           "G0 X10.1 Y180 Z0.000\n"
                                                                           "G0 X10.2 Y179.9 Z0.000\n"
                                                                           "M106 S255 \n"
                                                                           "G1 F1000 \n"
                                                                           "G1 X10.2 Y179.9  Z0.000\n"
                                                                           "G1 X10 Y179.9 Z0.000\n"
                                                                           "M107 \n"
                                                                           "G0 F3000 \n"
                                                                           "G0 X10 Y179.9 Z0.000\n");
        // Laser off before the travel to the next row, even for a one-pixel run.
        QTest::newRow("only the last pixel dark") << QStringList{"..#"}
                                                  << QByteArray("G0 X10.2 Y180 Z0.000\n"
                                                                "M106 S255 \n"
                                                                "G1 F1000 \n"
                                                                "G1 X10.2 Y180  Z0.000\n"
                                                                "G1 X10.3 Y180 Z0.000\n"
                                                                "M107 \n"
                                                                "G0 F3000 \n"
                                                                "G0 X10.3 Y180  Z0.000\n");
    }

    void blackWhiteGroups()
    {
        QFETCH(QStringList, picture);
        QFETCH(QByteArray, groups);
        QCOMPARE(Groups(Export(Kind::BlackWhite, BlackWhite(picture))), groups);
    }

    // Origin (10, 20), scale 0.1: the left side of column 3 of row 5 is at X10.3 Y179.5.
    void exampleLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("group");
        // Two runs before it (four groups); row 5 runs right to left.
        QTest::newRow("black/white")
            << int(Kind::BlackWhite) << BlackWhite({"#.....", "......", "......", "#.....", "......", "...#.."})
            << 4;
        // On, power change and off in row 0: the fourth group. Row 5 runs right
        // to left, so column 2's burn starts at its right side, X10.3.
        QTest::newRow("gray") << int(Kind::GrayCalibrated)
                              << Gray({{100, 50, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
                                       {255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255},
                                       {255, 255, 255, 255, 255, 255}, {255, 255, 100, 255, 255, 255}})
                              << 3;
    }

    void exampleLine()
    {
        QFETCH(int, kind);
        QFETCH(QImage, picture);
        QFETCH(int, group);
        const QByteArray file = Export(Kind(kind), picture);
        const QByteArray line("\nG0 X10.3 Y179.5 Z0.000\n");
        QVERIFY2(file.contains(line), file.constData());
        // Each earlier group carries two Z words, in either kind.
        QCOMPARE(ZWords(file.left(file.indexOf(line) + 1)).size(), 2 * group);
    }

    void grayGroups_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QByteArray>("groups");
        QTest::newRow("uniform row, left to right")
            << int(Kind::Gray) << Gray({{100, 100, 100}})
            << QByteArray("G0 X10 Y180 Z0.000\n"
                          "M106 S155 \n"
                          "G1 F1000 \n"
                          "G1 X10 Y180 Z0.000\n"
                          " G1 X10.3 Y180 Z0.000\n"
                          "M107 \n"
                          "G0 F3000 \n"
                          "G0 X10.3 Y180 Z0.000\n ");
        QTest::newRow("changing row, left to right")
            << int(Kind::Gray) << Gray({{0, 51, 102, 153}})
            << QByteArray("G0 X10 Y180 Z0.000\n"
                          "M106 S255 \n"
                          "G1 F1000 \n"
                          "G1 X10 Y180 Z0.000\n"
                          " G1 X10.1 Y180  Z0.000\n"
                          "M106 S204 \n"
                          "G1 X10.1 Y180  Z0.000\n"
                          "G1 X10.2 Y180  Z0.000\n"
                          "M106 S153 \n"
                          "G1 X10.2 Y180  Z0.000\n"
                          "G1 X10.3 Y180  Z0.000\n"
                          "M106 S102 \n"
                          "G1 X10.3 Y180  Z0.000\n"
                          "G1 X10.4 Y180 Z0.000\n"
                          "M107 \n"
                          "G0 F3000 \n"
                          "G0 X10.4 Y180 Z0.000\n ");
        // Row 1 runs right to left: each burn starts at its pixel's right side.
        QTest::newRow("changing row, right to left, then white")
            << int(Kind::Gray) << Gray({{0, 255, 255, 255}, {255, 0, 51, 255}})
            << QByteArray("G0 X10 Y180 Z0.000\n"
                          "M106 S255 \n"
                          "G1 F1000 \n"
                          "G1 X10 Y180 Z0.000\n"
                          " G1 X10.1 Y180 Z0.000\n"
                          "M107 \n"
                          "G0 F3000 \n"
                          "G0 X10.1 Y180 Z0.000\n"
                          "G0 X10.3 Y179.9 Z0.000\n"
                          "M106 S204 \n"
                          "G1 F1000 \n"
                          "G1 X10.3 Y179.9  Z0.000\n"
                          "G1 X10.2 Y179.9 Z0.000\n"
                          "M106 S255 \n"
                          "G1 X10.2 Y179.9 Z0.000\n"
                          "G1 X10.1 Y179.9 Z0.000\n"
                          "M107 \n"
                          "G0 F3000 \n"
                          "G0 X10.1 Y179.9 Z0.000\n");
        QTest::newRow("calibrated power, three decimals")
            << int(Kind::GrayCalibrated) << Gray({{0, 255, 255}})
            << QByteArray("G0 X10 Y180 Z0.000\n"
                          "M106 S220.113 \n"
                          "G1 F1000 \n"
                          "G1 X10 Y180 Z0.000\n"
                          " G1 X10.1 Y180 Z0.000\n"
                          "M107 \n"
                          "G0 F3000 \n"
                          "G0 X10.1 Y180 Z0.000\n");
    }

    void grayGroups()
    {
        QFETCH(int, kind);
        QFETCH(QImage, picture);
        QFETCH(QByteArray, groups);
        QCOMPARE(Groups(Export(Kind(kind), picture)), groups);
    }

    void powerLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<float>("power");
        QTest::addColumn<QVector<int>>("grays");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("black/white, whole power") << int(Kind::BlackWhite) << 255.0f << QVector<int>{0, 255}
                                                  << QStringList{"M106 S255 "};
        QTest::newRow("black/white, half rounds away from zero")
            << int(Kind::BlackWhite) << 100.0625f << QVector<int>{0, 255} << QStringList{"M106 S100.063 "};
        QTest::newRow("linear") << int(Kind::Gray) << 200.0f << QVector<int>{100, 255}
                                << QStringList{"M106 S121.569 "};
        QTest::newRow("calibrated, full power")
            << int(Kind::GrayCalibrated) << 255.0f << QVector<int>{0, 128, 254, 255}
            << QStringList{"M106 S220.113 ", "M106 S131.098 ", "M106 S19.348 "};
        QTest::newRow("calibrated, no power")
            << int(Kind::GrayCalibrated) << 0.0f << QVector<int>{0, 128, 254, 255}
            << QStringList{"M106 S17.699 ", "M106 S17.699 ", "M106 S17.699 "};
    }

    void powerLines()
    {
        QFETCH(int, kind);
        QFETCH(float, power);
        QFETCH(QVector<int>, grays);
        QFETCH(QStringList, lines);
        Job job;
        job.power = power;
        const QImage picture = Kind(kind) == Kind::BlackWhite ? BlackWhite({"#."}) : Gray({grays});
        QStringList found;
        for (const QByteArray &line : Groups(Export(Kind(kind), picture, job)).split('\n'))
            if (line.startsWith("M106"))
                found << QString::fromLatin1(line);
        QCOMPARE(found, lines);
    }

    // Z is 0.000 for groups 0 to 7, 0.001 for 8 to 23, 0.002 for 24 to 39, and
    // the same on every line of a group.
    void zText()
    {
        QString row;  // 20 single-pixel runs: 40 groups
        for (int i = 0; i < 20; ++i)
            row += QStringLiteral("#.");
        const QStringList words = ZWords(Groups(Export(Kind::BlackWhite, BlackWhite({row}))));
        QCOMPARE(words.size(), 2 * 40);
        for (int group = 0; group < 40; ++group) {
            const QString expected = group < 8 ? "Z0.000" : group < 24 ? "Z0.001" : "Z0.002";
            QCOMPARE(words[2 * group], expected);
            QCOMPARE(words[2 * group + 1], expected);
        }
    }

    // Over many groups the counter drifts the way single precision makes it
    // drift: z += 0.001 with the sum in double, shown as z * 0.0625 in float.
    void zTextOverManyGroups()
    {
        QString row;
        for (int i = 0; i < 500; ++i)
            row += QStringLiteral("#.");
        const QImage picture = BlackWhite(QStringList(QVector<QString>(120, row).toList()));
        const QStringList words = ZWords(Groups(Export(Kind::BlackWhite, picture)));
        QCOMPARE(words.size(), 2 * 120000);
        float z = 0;
        for (int group = 0; group < 120000; ++group) {
            const QString expected = QStringLiteral("Z") + QString::number(double(z * 0.0625f), 'f', 3);
            if (words[2 * group] != expected || words[2 * group + 1] != expected)
                QFAIL(qPrintable(QStringLiteral("group %1: %2 instead of %3").arg(group).arg(words[2 * group], expected)));
            z = float(double(z) + 0.001);
        }
    }

    // The preview gets 255 - S where a power line is written, the pixel before
    // it (in scan direction) where a run goes on, and stays white elsewhere.
    void powerPreview_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QVector<int>>("grays");
        QTest::addColumn<QVector<int>>("preview");
        QTest::newRow("every column")
            << 0.1 << QVector<int>{0, 0, 128, 255, 254, 254, 254} << QVector<int>{34, 34, 123, 255, 235, 235, 235};
        QTest::newRow("every second column copies an unvisited pixel")
            << 0.05 << QVector<int>{0, 0, 0, 0, 0} << QVector<int>{34, 255, 255, 255, 255};
    }

    void powerPreview()
    {
        QFETCH(double, scale);
        QFETCH(QVector<int>, grays);
        QFETCH(QVector<int>, preview);
        const QImage picture = Gray({grays});
        QImage image(picture.size(), QImage::Format_Grayscale8);
        image.fill(255);
        Gcode::Writer out;
        QVERIFY(out.Open("local.gcode"));
        RasterSettings settings;
        settings.scale = scale;
        settings.power = 255;
        const RasterLines lines = RasterLines::Translated();
        RasterGroupWriter writer(out, lines, settings, PowerStyle::Calibrated, picture.width(), &image);
        ScanRule rule;
        rule.step = RowStep(scale);
        ScanGray(picture, rule, writer);
        QVERIFY(out.Close());
        QVector<int> found;
        for (int c = 0; c < image.width(); ++c)
            found << image.constScanLine(0)[c];
        QCOMPARE(found, preview);
    }

    void previewFile()
    {
        const QImage picture = Gray({{0, 100, 200, 255}, {50, 50, 50, 50}, {255, 0, 0, 255}});
        Export(Kind::Gray, picture);
        QVERIFY(!QFile::exists(QStringLiteral("Grayimage.jpg")));
        Export(Kind::GrayCalibrated, picture);
        const QImage preview(QStringLiteral("Grayimage.jpg"));
        QCOMPARE(preview.size(), picture.size());
    }

    // A colour picture gives the same gray file as its 8-bit gray version.
    void colourPictureInGrayExport()
    {
        QImage colour(6, 4, QImage::Format_RGB32);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                colour.setPixel(c, r, qRgb(40 * c, 60 * r, 255 - 30 * c));
        QImage gray(colour.size(), QImage::Format_Grayscale8);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c)
                gray.scanLine(r)[c] = uchar(qGray(colour.pixel(c, r)));
        const QByteArray fromColour = Export(Kind::GrayCalibrated, colour);
        QCOMPARE(fromColour, Export(Kind::GrayCalibrated, gray));
        QVERIFY(fromColour.contains("M106"));
    }

    void moveTime_data()
    {
        QTest::addColumn<float>("distance");
        QTest::addColumn<float>("speed");
        QTest::addColumn<float>("seconds");
        // 6000 mm/min = 100 mm/s, more than sqrt(1 * 300) = 17.32: 2 * 17.32 / 300.
        QTest::newRow("short fast move") << 1.0f << 6000.0f << 0.1154701f;
        // 10 mm/s is reached: 10 * 3 * 0.5 / 300 + 1 / 10.
        QTest::newRow("slow move") << 1.0f << 600.0f << 0.15f;
        QTest::newRow("long slow move") << 5.0f << 600.0f << 0.55f;
        QTest::newRow("no move") << 0.0f << 600.0f << 0.0f;
        // A move at no feed never runs (grbl refuses it): it adds nothing, and
        // the sum stays a number even for a move of no length.
        QTest::newRow("no feed") << 1.0f << 0.0f << 0.0f;
        QTest::newRow("no feed, no length") << 0.0f << 0.0f << 0.0f;
        QTest::newRow("negative feed") << 1.0f << -600.0f << 0.0f;
    }

    void moveTime()
    {
        QFETCH(float, distance);
        QFETCH(float, speed);
        QFETCH(float, seconds);
        // Along a diagonal, so both coordinates count.
        const float dx = distance * 0.6f, dy = distance * 0.8f;
        QVERIFY(qAbs(Gcode::MoveTime(3, 4, 3 + dx, 4 - dy, speed) - seconds) < 1e-5f);
        Bitmap2Gcode converter;
        converter.AccumulateMoveTime(3, 4, 3 + dx, 4 - dy, speed);
        converter.AccumulateMoveTime(0, 0, dx, dy, speed);
        QVERIFY(qAbs(converter.TakeEstimatedTime() - 2 * seconds) < 2e-5f);
        QCOMPARE(converter.TakeEstimatedTime(), 0.0f);
    }

    // Speed slider at 0: the file is written as always, and the estimate
    // counts only the moves that can run (the firmware refuses a G1 without a
    // feed; the travels run at the rapid rate whatever F says), as reading the
    // file back does.
    void noFeedKeepsTheEstimateANumber()
    {
        Job job;
        job.scale = 1;
        job.feed = 0;
        float estimate = -1;
        const QByteArray file = Export(Kind::BlackWhite, BlackWhite({"..#.", "#..#", ".##."}), job, &estimate);
        QVERIFY(file.contains("G1 F0 \n"));
        QVERIFY(std::isfinite(estimate));
        Gcode::JobClock clock;
        Gcode::LineTimer reader(clock);
        reader.Read(file.constData(), std::size_t(file.size()));
        reader.Finish();
        QCOMPARE(estimate, float(clock.Seconds()));
        float withBurns = -1;
        job.feed = 600;
        Export(Kind::BlackWhite, BlackWhite({"..#.", "#..#", ".##."}), job, &withBurns);
        QVERIFY(withBurns > estimate);
        job.feed = 0;
        job.travel = 0;
        Export(Kind::GrayCalibrated, Gray({{0, 0, 255, 9}}), job, &estimate);
        QVERIFY(std::isfinite(estimate) && estimate > 0);
    }


    // Origin (0, 0), 1 mm pixels, on the default machine (100 mm/s rapid rate,
    // 500 mm/s^2). Against a blank picture of the same size (the same frame),
    // the dark pixel adds: the travel to X2 at the rapid rate, the stop at
    // M106, the burn to X3 at the feed (10 mm/s), the stop at M107, and a
    // return home from (3, 200) instead of (0, 200): along that diagonal the
    // Y axis limits rate and acceleration to 100 / uy and 500 / uy.
    void estimateOfAnExport()
    {
        Job job;
        job.origin = QPointF(0, 0);
        job.scale = 1;
        job.feed = 600;
        job.travel = 6000;
        float blank = 0, dark = 0;
        Export(Kind::BlackWhite, BlackWhite({"...."}), job, &blank);
        Export(Kind::BlackWhite, BlackWhite({"..#."}), job, &dark);
        const auto restToRest = [](double length, double v, double a = 500) {
            return v * v / a >= length ? 2 * std::sqrt(length / a) : 2 * v / a + (length - v * v / a) / v;
        };
        const double home = std::hypot(3, 200), uy = 200 / home;
        const double added = restToRest(2, 100) + restToRest(1, 10) + restToRest(home, 100 / uy, 500 / uy)
            - restToRest(200, 100);
        QVERIFY2(qAbs(double(dark - blank) - added) < 1e-5, qPrintable(QString::number(double(dark - blank), 'g', 9)));
        QVERIFY(blank > 4.4f);  // the travel to the frame and back home alone take 2.2 s each

        // The estimate grows over exports until it is taken.
        Bitmap2Gcode converter;
        Run(converter, Kind::BlackWhite, BlackWhite({"..#."}), job, QStringLiteral("a.gcode"));
        Run(converter, Kind::BlackWhite, BlackWhite({"..#."}), job, QStringLiteral("b.gcode"));
        QVERIFY(qAbs(converter.TakeEstimatedTime() - 2 * dark) < 2e-5f);
        QCOMPARE(converter.TakeEstimatedTime(), 0.0f);
    }

    // A slower machine takes longer over the same file.
    void estimateFollowsTheMachine()
    {
        Job job;
        job.scale = 0.5;
        float fast = 0;
        Export(Kind::BlackWhite, BlackWhite({"..##..##", "##..##.."}), job, &fast);
        Bitmap2Gcode converter;
        converter.SetMotionLimits(Gcode::MotionLimits::Uniform(3000, 100, 0.01));
        Run(converter, Kind::BlackWhite, BlackWhite({"..##..##", "##..##.."}), job, QStringLiteral("slow.gcode"));
        const float slow = converter.TakeEstimatedTime();
        QCOMPARE(ReadFile(QStringLiteral("slow.gcode")), ReadFile(QStringLiteral("local.gcode")));
        QVERIFY2(slow > 1.5f * fast, qPrintable(QStringLiteral("%1 %2").arg(double(slow)).arg(double(fast))));
    }

    void exportGcodeOnlySetsTheOrigin()
    {
        Bitmap2Gcode converter;
        converter.ExportGcode(QPointF(12.5, 7), QPointF(99, 99), QStringLiteral("x.gcode"), 3);
        QCOMPARE(converter.origin, QPointF(12.5, 7));
        QVERIFY(!QFile::exists(QStringLiteral("x.gcode")));
    }

    void fileThatCannotBeCreated_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("missing folder") << int(Kind::BlackWhite) << QStringLiteral("missing/local.gcode");
        QTest::newRow("a folder") << int(Kind::Gray) << QStringLiteral("folder");
        QTest::newRow("read-only folder") << int(Kind::GrayCalibrated) << QStringLiteral("locked/local.gcode");
    }

    void fileThatCannotBeCreated()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QVERIFY(QDir().mkdir(QStringLiteral("locked")));
        QVERIFY(QFile::setPermissions(QStringLiteral("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            QFile probe(QStringLiteral("locked/probe"));
            if (path.startsWith(QLatin1String("locked")) && probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                QSKIP("this user may write into read-only folders");
            }
        }
        Bitmap2Gcode converter;
        Run(converter, Kind::BlackWhite, BlackWhite({"..#."}), Job(), QStringLiteral("first.gcode"));
        const float before = converter.TakeEstimatedTime();
        Run(converter, Kind::BlackWhite, BlackWhite({"..#."}), Job(), QStringLiteral("first.gcode"));

        Run(converter, Kind(kind), Gray({{0, 10, 20, 255}}), Job(), path);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(int(notices[0].level), int(UserPrompts::Level::Critical));
        QCOMPARE(notices[0].title, QStringLiteral("提示"));
        QCOMPARE(notices[0].text, QStringLiteral("无法创建文件"));
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(converter.TakeEstimatedTime(), before);
        QFile::setPermissions(QStringLiteral("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner);
    }

    // A file that fills up while it is written is not left looking finished.
    void fileThatCannotBeWrittenToTheEnd()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;

        QString row;
        for (int i = 0; i < 200; ++i)
            row += QStringLiteral("#.");
        const QImage picture = BlackWhite(QStringList(QVector<QString>(200, row).toList()));
        Bitmap2Gcode converter;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        Run(converter, Kind::BlackWhite, picture, Job(), QStringLiteral("local.gcode"));
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].text, QStringLiteral("无法创建文件"));
        QCOMPARE(converter.TakeEstimatedTime(), 0.0f);

        Run(converter, Kind::BlackWhite, picture, Job(), QStringLiteral("local.gcode"));
        QVERIFY(QFile(QStringLiteral("local.gcode")).size() > 64 * 1024);
        QCOMPARE(notices.size(), 1);
    }
};

QTEST_MAIN(RasterExportTest)
#include "test_rasterexport.moc"

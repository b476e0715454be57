// Raster files in the grbl dialect: the lines of small pictures for every kind
// of group, S scaling and merging, the fixed start and end, and whole files of
// larger pictures checked against what grbl 1.1 accepts.
#include "grblblocks.h"
#include "rasterpictures.h"
#include "workingfolder.h"
#include "gcode/gcodefile.h"
#include "gcode/linetimer.h"
#include "raster/bitmap2gcode.h"

#include <QtTest>

#include <random>

namespace {

enum class Kind { BlackWhite, Gray, GrayCalibrated };

struct Job {
    QPointF origin{10, 20};
    double scale = 1;
    float power = 255;
    int maxS = 1000;
    bool homing = false;
    Gcode::Dialect dialect = Gcode::Dialect::Grbl;
    RasterOptions options;
};

// The time of a file read back line by line, as `kestrova --estimate` gives it.
float FileEstimate(const QByteArray &file)
{
    Gcode::JobClock clock;
    Gcode::LineTimer timer(clock);
    timer.Read(file.constData(), std::size_t(file.size()));
    timer.Finish();
    return float(clock.Seconds());
}

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Export(Kind kind, const QImage &image, const Job &job, float *estimate = nullptr)
{
    QFile::remove(QStringLiteral("local.gcode"));
    Bitmap2Gcode converter;
    converter.origin = job.origin;
    converter.SetTravelSpeed(6000);
    converter.SetFeedSpeed(600);
    converter.SetPower(job.power);
    converter.SetDialect({job.dialect, job.maxS, job.homing});
    converter.SetOptions(job.options);
    const QString file = QStringLiteral("local.gcode");
    switch (kind) {
    case Kind::BlackWhite: converter.ExportBlackPix(image, file, job.scale); break;
    case Kind::Gray: converter.ExportGrayPix(image, file, job.scale); break;
    case Kind::GrayCalibrated: converter.ExportGrayPixEX(image, file, job.scale); break;
    }
    if (estimate)
        *estimate = converter.TakeEstimatedTime();
    return ReadFile(file);
}

QStringList Lines(const QByteArray &file)
{
    QStringList lines = QString::fromLatin1(file).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The lines after the header (3 lines) and the travel to the start (1),
// before the footer (2).
QStringList Body(const QByteArray &file)
{
    const QStringList lines = Lines(file);
    return lines.size() < 6 ? QStringList{QStringLiteral("(too short)")} : lines.mid(4, lines.size() - 6);
}

QImage RandomPicture(int width, int height, unsigned seed, bool gray)
{
    std::mt19937 random(seed);
    QImage image(width, height, gray ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            // Runs of a few pixels, some white, some of equal gray.
            const int value = (c / 3 + r) % 5 == 0 ? 255 : int(random() % 256);
            if (gray)
                image.scanLine(r)[c] = uchar(value);
            else
                image.setPixel(c, r, value < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    return image;
}

}  // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(RasterOptions)

class RasterGrblTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    // Origin (10, 20), 1 mm pixels: column c is X 10 + c, row r is Y 180 - r.
    // The start is X10 Y180, so a burn that starts there needs no travel.
    void groups_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<float>("power");
        QTest::addColumn<int>("maxS");
        QTest::addColumn<QStringList>("body");
        const Kind bw = Kind::BlackWhite, gray = Kind::Gray;
        QTest::newRow("single dark pixel") << bw << BlackWhite({"..#."}) << 255.0f << 1000
                                           << QStringList{"G0 X12", "G1 X13 S1000 F600"};
        // A run burns up to the far side of the row's last pixel.
        QTest::newRow("run to the right edge") << bw << BlackWhite({"..##"}) << 255.0f << 1000
                                               << QStringList{"G0 X12", "G1 X14 S1000 F600"};
        QTest::newRow("run on the last pixel") << bw << BlackWhite({"...#"}) << 255.0f << 1000
                                               << QStringList{"G0 X13", "G1 X14 S1000 F600"};
        // Right to left, the run of columns 2 and 3 burns from X14 down to X12.
        QTest::newRow("right-to-left row, S and F not repeated")
            << bw << BlackWhite({"#...", "..##"}) << 255.0f << 1000
            << QStringList{"G1 X11 S1000 F600", "G0 X14 Y179", "G1 X12"};
        QTest::newRow("S scaled to max_s 255") << bw << BlackWhite({"#."}) << 255.0f << 255
                                               << QStringList{"G1 X11 S255 F600"};
        QTest::newRow("S of power 100 rounded") << bw << BlackWhite({"#."}) << 100.0f << 1000
                                                << QStringList{"G1 X11 S392 F600"};
        QTest::newRow("uniform gray row") << gray << Gray({{100, 100, 100, 100}}) << 255.0f << 1000
                                          << QStringList{"G1 X14 S608 F600"};
        QTest::newRow("power change, then white")
            << gray << Gray({{0, 0, 128, 255}}) << 255.0f << 1000
            << QStringList{"G1 X12 S1000 F600", "G1 X13 S498"};
        QTest::newRow("grays of equal S merge") << gray << Gray({{0, 1, 255, 255}}) << 1.0f << 1000
                                                << QStringList{"G1 X12 S4 F600"};
        QTest::newRow("gray last pixel alone") << gray << Gray({{255, 255, 100}}) << 255.0f << 1000
                                               << QStringList{"G0 X12", "G1 X13 S608 F600"};
        QTest::newRow("travel between gray runs")
            << gray << Gray({{50, 255, 255, 50, 50, 255}}) << 255.0f << 1000
            << QStringList{"G1 X11 S804 F600", "G0 X13", "G1 X15"};
        QTest::newRow("calibrated power")
            << Kind::GrayCalibrated << Gray({{0, 255}}) << 255.0f << 1000 << QStringList{"G1 X11 S863 F600"};
    }

    void groups()
    {
        QFETCH(Kind, kind);
        QFETCH(QImage, picture);
        QFETCH(float, power);
        QFETCH(int, maxS);
        QFETCH(QStringList, body);
        Job job;
        job.power = power;
        job.maxS = maxS;
        QCOMPARE(Body(Export(kind, picture, job)), body);
    }

    // Overscan of 1 mm: each stretch is entered by a G0 to its overscan point
    // and crossed at the feed, S0 where the laser is off; right-to-left rows
    // are shifted by the scan offset.
    void overscanAndScanOffsetLines()
    {
        Job job;
        job.options.overscanMm = 1;
        job.options.scanOffsetMm = 0.25;
        QCOMPARE(Body(Export(Kind::BlackWhite, BlackWhite({"#...", "..#."}), job)),
                 (QStringList{"G0 X9", "G1 X10 S0 F600", "G1 X11 S1000", "G1 X12 S0",
                              "G0 X14.25 Y179", "G1 X13.25", "G1 X12.25 S1000", "G1 X11.25 S0"}));
    }

    // Start (no frame: the window traces it as an action), no pause, end;
    // "$H" only with homing on.
    void startAndEnd_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("homing");
        QTest::newRow("black/white") << Kind::BlackWhite << false;
        QTest::newRow("gray, homing on") << Kind::Gray << true;
    }

    void startAndEnd()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, homing);
        Job job;
        job.homing = homing;
        const QImage picture = kind == Kind::BlackWhite ? BlackWhite({"....", "...."}) : Gray({{255, 255, 255, 255}, {255, 255, 255, 255}});
        QStringList expected = {"G21", "G90", "M4 S0", "G0 X10 Y180", "M5", "G0 X0 Y0"};
        if (homing)
            expected.prepend(QStringLiteral("$H"));
        QCOMPARE(Lines(Export(kind, picture, job)), expected);
    }

    // Whole files of larger pictures, fine and coarse scales, an origin that
    // makes coordinates near zero: every line is a block grbl accepts, with
    // no house-format command, no Z, and S within 0..max_s.
    void acceptedByGrbl_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<int>("maxS");
        QTest::addColumn<RasterOptions>("options");
        const RasterOptions plain;
        RasterOptions lead;
        lead.overscanAuto = true;
        lead.scanOffsetMm = -0.15;
        RasterOptions floyd = lead;
        floyd.dither = Raster::DitherKind::Floyd;
        floyd.unidirectional = true;
        RasterOptions interval;
        interval.intervalMm = 0.07;
        interval.overscanMm = 3;
        QTest::newRow("black/white 0.1") << Kind::BlackWhite << 0.1 << QPointF(10, 20) << 1000 << plain;
        QTest::newRow("black/white 0.03") << Kind::BlackWhite << 0.03 << QPointF(-0.3, 199.7) << 255 << plain;
        QTest::newRow("gray 0.05") << Kind::Gray << 0.05 << QPointF(0.05, 0.1) << 1000 << plain;
        QTest::newRow("calibrated 0.1") << Kind::GrayCalibrated << 0.1 << QPointF(-0.1, 0) << 12000 << plain;
        QTest::newRow("calibrated 0.0123") << Kind::GrayCalibrated << 0.0123 << QPointF(3.3, 7.7) << 1 << plain;
        QTest::newRow("black/white, overscan, scan offset") << Kind::BlackWhite << 0.1 << QPointF(0.5, 20) << 1000 << lead;
        QTest::newRow("floyd, unidirectional") << Kind::BlackWhite << 0.05 << QPointF(160, 20) << 1000 << floyd;
        QTest::newRow("gray, interval") << Kind::GrayCalibrated << 0.1 << QPointF(10, 20) << 1000 << interval;
    }

    void acceptedByGrbl()
    {
        QFETCH(Kind, kind);
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        QFETCH(int, maxS);
        QFETCH(RasterOptions, options);
        Job job;
        job.scale = scale;
        job.origin = origin;
        job.maxS = maxS;
        job.options = options;
        const QImage picture = RandomPicture(120, 80, 7, kind != Kind::BlackWhite);
        const QStringList lines = Lines(Export(kind, picture, job));
        QVERIFY(lines.size() > 40);  // the picture exercises the groups
        GrblFileChecker grbl;
        const QRegularExpression sWord(QStringLiteral("S(\\d+)"));
        for (const QString &line : lines) {
            const QString refused = grbl.Check(line.toLatin1());
            QVERIFY2(refused.isEmpty(), qPrintable(line + QStringLiteral(": ") + refused));
            for (const char *word : {"M106", "M107", "M0", "G28", "Z"})
                QVERIFY2(!line.contains(QLatin1String(word)), qPrintable(line));
            const QRegularExpressionMatch s = sWord.match(line);
            if (s.hasMatch())
                QVERIFY2(s.captured(1).toInt() <= maxS, qPrintable(line));
        }
        // The program's own reader takes every line too.
        QFile file(QStringLiteral("local.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        Gcode::GcodeFile reader(&file);
        Gcode::Block block;
        while (reader.Next(block)) {
        }
        QCOMPARE(reader.Counts().lines, qint64(lines.size()));
        QCOMPARE(reader.Counts().skipped, qint64(0));
    }

    // The estimate, told to the clock as the lines are written, is the time
    // of reading the file back, to the bit.
    void estimateIsTheFilesTime_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("maxS");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<double>("overscan");
        QTest::newRow("black/white 0.1") << int(Kind::BlackWhite) << 0.1 << 1000 << QPointF(10, 20) << 1u << 0.0;
        QTest::newRow("black/white 0.05, odd origin") << int(Kind::BlackWhite) << 0.05 << 255 << QPointF(12.3456, 33.3333) << 2u << 0.0;
        QTest::newRow("gray 0.03") << int(Kind::Gray) << 0.03 << 1000 << QPointF(0, 0) << 3u << 0.0;
        QTest::newRow("calibrated 0.1, max S 100") << int(Kind::GrayCalibrated) << 0.1 << 100 << QPointF(1.5, 150) << 4u << 0.0;
        QTest::newRow("calibrated 0.37") << int(Kind::GrayCalibrated) << 0.37 << 1000 << QPointF(5, 5) << 5u << 0.0;
        QTest::newRow("black/white 0.1, overscan") << int(Kind::BlackWhite) << 0.1 << 1000 << QPointF(1, 20) << 6u << 2.0;
        QTest::newRow("gray 0.1, overscan") << int(Kind::Gray) << 0.1 << 1000 << QPointF(10, 20) << 7u << 2.0;
    }

    void estimateIsTheFilesTime()
    {
        QFETCH(int, kind);
        QFETCH(double, scale);
        QFETCH(int, maxS);
        QFETCH(QPointF, origin);
        QFETCH(quint32, seed);
        QFETCH(double, overscan);
        const QImage picture = RandomPicture(230, 170, seed, Kind(kind) != Kind::BlackWhite);
        Job job;
        job.options.overscanMm = overscan;
        job.scale = scale;
        job.maxS = maxS;
        job.origin = origin;
        float estimate = 0;
        const QByteArray file = Export(Kind(kind), picture, job, &estimate);
        QVERIFY(file.count('\n') > 1000);
        QVERIFY(estimate > 0);
        const float read = FileEstimate(file);
        QVERIFY2(estimate == read, qPrintable(QStringLiteral("%1 s against %2 s").arg(double(estimate), 0, 'g', 9)
                                                  .arg(double(read), 0, 'g', 9)));
    }

    // Each dialect's estimate is its own file's time on the machine (the
    // grbl file, which changes the power on the move, runs faster than the
    // house file, which stops at every M106 and M107); the power preview is
    // the same.
    void fileEstimateAndPreview()
    {
        const QImage picture = RandomPicture(90, 60, 3, true);
        Job job;
        job.scale = 0.1;
        float grbl = 0, house = 0;
        const QByteArray grblFile = Export(Kind::GrayCalibrated, picture, job, &grbl);
        const QByteArray grblPreview = ReadFile(QStringLiteral("Grayimage.jpg"));
        job.dialect = Gcode::Dialect::Specified;
        const QByteArray houseFile = Export(Kind::GrayCalibrated, picture, job, &house);
        QVERIFY(house > 0);
        QCOMPARE(grbl, FileEstimate(grblFile));
        QCOMPARE(house, FileEstimate(houseFile));
        QVERIFY2(grbl < house, qPrintable(QStringLiteral("%1 %2").arg(double(grbl)).arg(double(house))));
        QVERIFY(!grblPreview.isEmpty());
        QCOMPARE(grblPreview, ReadFile(QStringLiteral("Grayimage.jpg")));
    }
};

QTEST_MAIN(RasterGrblTest)
#include "test_rastergrbl.moc"

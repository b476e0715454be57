// What the raster files burn, read back through the G-code reader in both
// dialects: every run of dark pixels a...b burns exactly from the left side of
// pixel a to the right side of pixel b, in rows of either direction (right-to-
// left rows shifted by the scan offset); the rows that burn alternate (or all
// run left to right); each burnt stretch is entered and left over the
// overscan with the laser off, within the work area; and the rows lie at the
// interval. The estimate is the time of reading the file back.
#include "rasterpictures.h"
#include "workingfolder.h"
#include "gcode/gcodefile.h"
#include "gcode/linetimer.h"
#include "raster/bitmap2gcode.h"
#include "raster/burnpicture.h"
#include "raster/offsetpattern.h"

#include <QtTest>

#include <cmath>
#include <map>
#include <random>

namespace {

constexpr double kEpsilon = 1e-4;  // mm: grbl writes three decimals

struct Case {
    bool grbl = false;
    bool gray = false;
    double scale = 0.1;
    QPointF origin{10, 20};
    RasterOptions options;
};

struct Interval {
    double from, to;
};

// One row of the file: its burns in order, each with its direction, and every
// position the machine passes on the row's line.
struct Row {
    std::vector<Interval> burns;
    std::vector<int> directions;  // +1 left to right, -1 right to left
    std::vector<std::vector<double>> between;  // positions before each burn, since the one before
    std::vector<double> after;                 // positions after the last burn
};

// Rows by Y, from the top of the work area down.
using Rows = std::map<double, Row, std::greater<double>>;

// The rows start after the frame: the house format's pause, grbl's travel to its corner.
Rows ReadBurns(const QString &path, bool grbl, double burnS)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    Gcode::GcodeFile reader(&file);
    Gcode::Block block;
    Rows rows;
    std::vector<double> since;
    double sinceY = std::nan("");
    bool started = false;
    while (reader.Next(block)) {
        if (!started) {
            started = grbl ? block.Moves() : (block.mCodes & Gcode::kM0) != 0;
            continue;
        }
        // Moves along the row only; a move to where the machine is moves nothing.
        const double fromX = block.from[0], x = block.to[0], y = block.to[1];
        if (!block.Moves() || block.from[1] != y || fromX == x)
            continue;
        if (y != sinceY) {
            since.clear();
            sinceY = y;
        }
        const bool burns = Gcode::Burns(block) && block.state.s >= burnS;
        Row &row = rows[y];
        if (burns) {
            const int direction = x > fromX ? 1 : -1;
            const Interval burn{std::min(fromX, x), std::max(fromX, x)};
            // A burn that goes on from the last one's end is the same run.
            const bool joined = !row.burns.empty() && since.empty() && row.directions.back() == direction
                && std::abs((direction > 0 ? row.burns.back().to : row.burns.back().from)
                            - (direction > 0 ? burn.from : burn.to)) < kEpsilon;
            if (joined) {
                row.burns.back().from = std::min(row.burns.back().from, burn.from);
                row.burns.back().to = std::max(row.burns.back().to, burn.to);
            } else {
                since.push_back(fromX);
                row.burns.push_back(burn);
                row.directions.push_back(direction);
                row.between.push_back(since);
            }
            since.clear();
        } else {
            since.push_back(fromX);
            since.push_back(x);
        }
        row.after = since;
    }
    for (auto it = rows.begin(); it != rows.end();)
        it = it->second.burns.empty() ? rows.erase(it) : std::next(it);
    return rows;
}

// The time of the file read back, as `kestrova --estimate` gives it.
float FileEstimate(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    Gcode::JobClock clock;
    Gcode::LineTimer timer(clock);
    timer.Read(text.constData(), std::size_t(text.size()));
    timer.Finish();
    return float(clock.Seconds());
}

// Runs of dark (black/white) or burnt (gray: below 255) pixels, by picture row.
std::vector<std::vector<std::pair<int, int>>> Runs(const QImage &burn, bool gray, int step)
{
    std::vector<std::vector<std::pair<int, int>>> runs(size_t(burn.height()));
    for (int r = 0; r < burn.height(); r += step) {
        int start = -1;
        for (int c = 0; c <= burn.width(); ++c) {
            bool on = false;
            if (c < burn.width()) {
                const int g = burn.format() == QImage::Format_Grayscale8 ? burn.constScanLine(r)[c]
                                                                          : qGray(burn.pixel(c, r));
                on = gray ? g < 255 : g < 128;
            }
            if (on && start < 0)
                start = c;
            if (!on && start >= 0) {
                runs[size_t(r)].push_back({start, c - 1});
                start = -1;
            }
        }
    }
    return runs;
}

// Runs of random length, some reaching either edge, gaps short and long.
QImage RandomBlackWhite(int width, int height, unsigned seed, int blocks)
{
    std::mt19937 random(seed);
    QStringList rows;
    for (int r = 0; r < height / blocks; ++r) {
        QString row;
        bool dark = random() % 2 == 0;
        while (row.size() < width / blocks) {
            const int length = 1 + int(random() % (random() % 3 == 0 ? 12 : 3));
            row += QString(length, dark ? QLatin1Char('#') : QLatin1Char('.'));
            dark = !dark;
        }
        row.truncate(width / blocks);
        QString wide;
        for (QChar c : row)
            wide += QString(blocks, c);
        for (int i = 0; i < blocks; ++i)
            rows << wide;
    }
    return BlackWhite(rows);
}

QImage GrayRuns(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            image.scanLine(r)[c] = uchar((c / 3 + r) % 4 == 0 ? 255 : 40 + int(random() % 200));
    return image;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class RasterBurnsTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void runsBurnTheirPixels_data()
    {
        QTest::addColumn<Case>("job");
        QTest::addColumn<QImage>("picture");
        const QImage bw = RandomBlackWhite(60, 24, 1, 1);
        const QImage blocks = RandomBlackWhite(60, 24, 2, 2);  // 2 x 2 blocks: exact at twice the pitch
        for (const bool grbl : {false, true}) {
            const QString dialect = grbl ? QStringLiteral("grbl, ") : QStringLiteral("house, ");
            auto row = [&](const char *name, Case job, const QImage &picture) {
                job.grbl = grbl;
                QTest::newRow(qPrintable(dialect + QLatin1String(name))) << job << picture;
            };
            Case job;
            row("0.1", job, bw);
            job.scale = 0.05;
            row("0.05, every second row", job, bw);
            job.scale = 0.033;
            row("0.033, every third row", job, bw);
            job = Case();
            job.options.overscanMm = 0.35;
            row("overscan", job, bw);
            job.options.overscanAuto = true;  // 600 mm/min at 500 mm/s^2: 0.5 mm and a little
            row("automatic overscan", job, bw);
            job = Case();
            job.options.scanOffsetMm = 0.3;
            row("scan offset", job, bw);
            // At the work area's left side the overscan is cut short there.
            job.origin = QPointF(0.2, 20);
            job.options.overscanMm = 2;
            job.options.scanOffsetMm = -0.2;
            row("overscan and scan offset at the left side", job, bw);
            job = Case();
            job.options.unidirectional = true;
            job.options.overscanMm = 1;
            row("unidirectional with overscan", job, bw);
            job = Case();
            job.options.intervalMm = 0.2;
            row("interval 0.2 over 0.1 mm pixels", job, blocks);
            job = Case();
            job.gray = true;
            row("gray", job, GrayRuns(40, 12, 3));
            job.options.overscanMm = 0.5;
            job.options.scanOffsetMm = 0.15;
            row("gray, overscan and scan offset", job, GrayRuns(40, 12, 4));
            // Each line of the calibration pattern at its own scan offset.
            Raster::OffsetPattern pattern;
            pattern.lines = 5;
            pattern.fromMm = -0.2;
            pattern.stepMm = 0.1;
            const Raster::OffsetPatternJob calibration = Raster::MakeOffsetPattern(pattern, RasterOptions());
            job = Case();
            job.scale = calibration.scale;
            job.options = calibration.options;
            row("scan offset calibration pattern", job, calibration.picture);
        }
    }

    void runsBurnTheirPixels()
    {
        QFETCH(Case, job);
        QFETCH(QImage, picture);
        Bitmap2Gcode converter;
        converter.origin = job.origin;
        converter.SetTravelSpeed(3000);
        converter.SetFeedSpeed(600);
        converter.SetPower(255);
        converter.SetDialect({job.grbl ? Gcode::Dialect::Grbl : Gcode::Dialect::Specified, 1000, false});
        converter.SetOptions(job.options);
        if (job.gray)
            converter.ExportGrayPix(picture, QStringLiteral("local.gcode"), job.scale);
        else
            converter.ExportBlackPix(picture, QStringLiteral("local.gcode"), job.scale);
        // The estimate, told as the file was written, is the file's own time.
        QCOMPARE(converter.TakeEstimatedTime(), FileEstimate(QStringLiteral("local.gcode")));
        // Above the house frame's power, S5 of 255.
        const Rows rows = ReadBurns(QStringLiteral("local.gcode"), job.grbl, job.grbl ? 50 : 6);

        const Raster::BurnPicture burn = Raster::PrepareBurn(picture, job.scale, job.options, job.gray);
        const auto runs = Runs(burn.image, job.gray, burn.step);
        const double overscan = job.options.overscanAuto ? Raster::AutoOverscan(600, 500) : job.options.overscanMm;
        int burnt = 0, previousDirection = 0;
        for (int r = 0; r < burn.image.height(); r += burn.step) {
            if (runs[size_t(r)].empty())
                continue;
            const double y = 200 - job.origin.y() - r * burn.pitch;
            auto found = rows.end();
            for (auto it = rows.begin(); it != rows.end(); ++it)
                if (std::abs(it->first - y) < kEpsilon)
                    found = it;
            QVERIFY2(found != rows.end(), qPrintable(QStringLiteral("row %1 burns nothing").arg(r)));
            const Row &row = found->second;
            const int direction = row.directions.front();
            for (int d : row.directions)
                QCOMPARE(d, direction);
            // The rows that burn alternate, or all run left to right.
            if (job.options.unidirectional)
                QCOMPARE(direction, 1);
            else if (previousDirection != 0)
                QCOMPARE(direction, -previousDirection);
            previousDirection = direction;
            ++burnt;

            const std::vector<double> &bands = job.options.offsetBandsMm;
            const double rowOffset = bands.empty() ? job.options.scanOffsetMm
                                                   : bands[std::min(size_t(r / job.options.offsetBandRows), bands.size() - 1)];
            const double offset = direction < 0 ? rowOffset : 0;
            std::vector<Interval> expected;
            for (const auto &run : runs[size_t(r)])
                expected.push_back({job.origin.x() + run.first * burn.pitch + offset,
                                    job.origin.x() + (run.second + 1) * burn.pitch + offset});
            if (direction < 0)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(row.burns.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) {
                const QString where = QStringLiteral("row %1, run %2: %3 ... %4 for %5 ... %6")
                                          .arg(r).arg(i).arg(row.burns[i].from).arg(row.burns[i].to)
                                          .arg(expected[i].from).arg(expected[i].to);
                QVERIFY2(std::abs(row.burns[i].from - expected[i].from) < kEpsilon
                             && std::abs(row.burns[i].to - expected[i].to) < kEpsilon,
                         qPrintable(where));
            }
            if (overscan <= 0)
                continue;
            // Each stretch is entered from the overscan point (or the work
            // area's side) and left to it, with the laser off.
            // The work area's side may leave nothing to reach.
            auto reaches = [&](const std::vector<double> &positions, double target, int towards, double from) {
                if (std::abs(target - from) < kEpsilon)
                    return true;
                for (double x : positions)
                    if (towards * (x - target) >= -kEpsilon)
                        return true;
                return false;
            };
            for (size_t i = 0; i < row.burns.size(); ++i) {
                const double start = direction > 0 ? row.burns[i].from : row.burns[i].to;
                if (i > 0) {
                    const double end = direction > 0 ? row.burns[i - 1].to : row.burns[i - 1].from;
                    if (std::abs(start - end) <= 2 * overscan + kEpsilon)
                        continue;  // the same stretch
                    QVERIFY(reaches(row.between[i], std::clamp(end + direction * overscan, 0.0, 170.0), direction, end));
                }
                QVERIFY2(reaches(row.between[i], std::clamp(start - direction * overscan, 0.0, 170.0), -direction, start),
                         qPrintable(QStringLiteral("row %1, run %2 has no approach").arg(r).arg(i)));
            }
            const double end = direction > 0 ? row.burns.back().to : row.burns.back().from;
            QVERIFY(reaches(row.after, std::clamp(end + direction * overscan, 0.0, 170.0), direction, end));
            for (double x : row.after)
                QVERIFY(x >= -kEpsilon && x <= 170 + kEpsilon);
        }
        QCOMPARE(int(rows.size()), burnt);
        QVERIFY(burnt > 4);
    }

    // 13 lines from -0.3 mm by 0.05: line 7 (offset 0) carries the tick at
    // the left; each line is 3 mm of 0.1 mm rows, 1 mm apart.
    void calibrationPatternLayout()
    {
        const Raster::OffsetPattern pattern;
        const Raster::OffsetPatternJob job = Raster::MakeOffsetPattern(pattern, RasterOptions());
        QCOMPARE(job.picture.size(), QSize(20 + 10 + 4, 12 * 40 + 30));
        QCOMPARE(Raster::PatternSize(pattern), QSizeF(3.4, 51));
        QCOMPARE(job.options.offsetBandRows, 40);
        QCOMPARE(int(job.options.offsetBandsMm.size()), 13);
        QVERIFY(std::abs(job.options.offsetBandsMm[6]) < 1e-12);
        QVERIFY(job.options.overscanAuto);
        for (int r = 0; r < job.picture.height(); ++r) {
            const bool tick = r >= 6 * 40 + 14 && r <= 6 * 40 + 16;
            QCOMPARE(qGray(job.picture.pixel(0, r)) == 0, tick);
            QCOMPARE(qGray(job.picture.pixel(33, r)) == 0, r % 40 < 30);
        }
    }
};

QTEST_MAIN(RasterBurnsTest)
#include "test_rasterburns.moc"

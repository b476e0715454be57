// Whole raster files of large random pictures against a slow writer that
// follows the rules line by line with QString::arg and QString::number, so
// that any shortcut of the fast writer (cached texts, bound group templates,
// reused texts) shows up as a differing byte, estimate or preview. The
// estimate of the fast writer, timed from its moves as it writes, must be the
// estimate of the expected file read back line by line.
#include "workingfolder.h"
#include "raster/bitmap2gcode.h"
#include "raster/rowpipeline.h"
#include "gcode/linetimer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

enum class Kind { BlackWhite, Gray, GrayCalibrated };

struct Job {
    QPointF origin;
    double scale;
    float power;
    int feed;
    int travel;
};

float FileEstimate(const QByteArray &file)
{
    Gcode::JobClock clock;
    Gcode::LineTimer timer(clock);
    timer.Read(file.constData(), std::size_t(file.size()));
    timer.Finish();
    return float(clock.Seconds());
}

// The plain writer: one QString per line, every number formatted where it is used.
class ReferenceWriter {
public:
    ReferenceWriter(const Job &job, Kind kind) : job(job), kind(kind) {}

    QByteArray Export(const QImage &picture)
    {
        const bool gray = kind != Kind::BlackWhite;
        const QString speed = gray ? "3600" : "7200";
        text = "G1 F" + speed + " \n" + "G28 X0 Y0  ;move X/Y to min endstops \n";
        text += QString("G0 F%1 \n").arg(speed.toInt()) + QString("G1 F%1 \n").arg(speed.toInt());
        const double x0 = job.origin.x(), x1 = job.origin.x() + picture.width() * job.scale;
        const double y0 = 200 - job.origin.y(), y1 = 200 - job.origin.y() - picture.height() * job.scale;
        for (int pass = 0; pass < 2; ++pass) {
            text += QString("G0 X%1 Y%2 \n").arg(x0).arg(y0) + "M106 S5 \n";
            text += QString("G1 X%1 Y%2 \n").arg(x1).arg(y0) + QString("G1 X%1 Y%2 \n").arg(x1).arg(y1);
            text += QString("G1 X%1 Y%2 \n").arg(x0).arg(y1) + QString("G1 X%1 Y%2 \n").arg(x0).arg(y0);
        }
        text += "M0 \n";
        z = 0;
        if (gray)
            GrayScan(picture);
        else
            BlackWhiteScan(picture);
        text += "M107 \nG28 \n";
        return text.toLatin1();
    }

    QImage preview;

private:
    int Step() const
    {
        const double quotient = 0.1 / job.scale;
        return std::isfinite(quotient) && std::fabs(quotient) < 2e9 ? std::max(int(quotient), 1) : 1;
    }

    // X of a pixel edge: edge e is the left side of column e.
    double X(int edge) const { return job.origin.x() + edge * job.scale; }
    double Y(int row) const { return 200 - row * job.scale - job.origin.y(); }

    QString Move(const char *line, int edge, int row) const
    {
        return QString(line).arg(X(edge)).arg(Y(row)).arg(QString::number(double(z * 0.0625f), 'f', 3));
    }

    // Ends a group: Z advances.
    void EndGroup() { z = float(double(z) + 0.001); }

    void SwitchOn(int edge, int row, const QString &powerLine, const char *burn)
    {
        text += Move("G0 X%1 Y%2 Z%3\n", edge, row) + powerLine + QString("G1 F%1 \n").arg(job.feed)
            + Move(burn, edge, row);
        EndGroup();
        burnt = true;
    }

    void SwitchOff(int edge, int row, const char *travel)
    {
        text += Move("G1 X%1 Y%2 Z%3\n", edge, row) + "M107 \n" + QString("G0 F%1 \n").arg(job.travel)
            + Move(travel, edge, row);
        EndGroup();
    }

    // Rows alternate on the rows that burn something.
    bool StartRow()
    {
        burnt = false;
        return leftToRightNext;
    }
    void EndRow(bool leftToRight)
    {
        if (burnt)
            leftToRightNext = !leftToRight;
    }

    static bool Dark(QRgb pixel) { return 11 * qRed(pixel) + 16 * qGreen(pixel) + 5 * qBlue(pixel) < 4096; }

    // A run of dark pixels a...b burns from edge a to edge b + 1: the edge
    // on the pixel's near side in the scan direction, the far side of the
    // row's last pixel.
    void BlackWhiteScan(const QImage &picture)
    {
        const QString powerLine = QString("M106 S%1 \n").arg(double(job.power));
        const int width = picture.width();
        for (int row = 0; row < picture.height(); row += Step()) {
            const bool leftToRight = StartRow();
            bool laserOn = false;
            for (int i = 0; i < width; ++i) {
                const int column = leftToRight ? i : width - 1 - i;
                const int near = leftToRight ? column : column + 1;
                const bool last = i == width - 1;
                const bool dark = Dark(picture.pixel(column, row));
                if (!dark && laserOn) {
                    SwitchOff(near, row, "G0 X%1 Y%2 Z%3\n");
                    laserOn = false;
                } else if (dark && !laserOn) {
                    SwitchOn(near, row, powerLine, "G1 X%1 Y%2  Z%3\n");
                    laserOn = true;
                }
                // A run at the row's end is closed there, even a run of one pixel.
                if (dark && last) {
                    SwitchOff(leftToRight ? width : 0, row, leftToRight ? "G0 X%1 Y%2  Z%3\n" : "G0 X%1 Y%2 Z%3\n");
                    laserOn = false;
                }
            }
            EndRow(leftToRight);
        }
    }

    float Power(int gray) const
    {
        if (kind == Kind::Gray)
            return float(255 - gray) * job.power / 255;
        const float p = std::trunc(float(255 - gray) * job.power / 255);
        const float u = float((p - 241.6) / 147.1);
        const float f = float(std::exp(-(u * u)) * 1.024);
        float s = 0;
        if (std::isnan(f))
            s = 0;
        else if (f < 0.057)
            s = f * 5 / 0.057f + 2;
        else if (f < 0.09)
            s = float((f - 0.0523) * 1060.60595703125);
        else
            s = float((f + 0.1156) * 194.5946044921875);
        return std::max(s, 0.0f);
    }

    QString PowerLine(int gray) const
    {
        const float s = Power(gray);
        return QString("M106 S%1 \n")
            .arg(kind == Kind::Gray ? QString("%1").arg(double(s)) : QString::number(double(s), 'f', 3));
    }

    void MarkPreview(int column, int row, int gray)
    {
        if (kind == Kind::GrayCalibrated)
            preview.scanLine(row)[column] = uchar(std::trunc(255 - Power(gray)));
    }

    // A visited pixel stands for the `step` pixels from it in the scan
    // direction: its burn starts at the edge on its near side, and a run open
    // at the row's end ends on the far side of the last visited pixel.
    void GrayScan(const QImage &picture)
    {
        const int width = picture.width(), step = Step();
        if (kind == Kind::GrayCalibrated) {
            preview = QImage(picture.size(), QImage::Format_Grayscale8);
            preview.fill(255);
        }
        for (int row = 0; row < picture.height(); row += step) {
            const bool leftToRight = StartRow();
            bool laserOn = false;
            int runGray = -1, lastVisited = -1;
            for (int i = 0; i < width; i += step) {
                const int column = leftToRight ? i : width - 1 - i;
                const int near = leftToRight ? column : column + 1;
                const int gray = qGray(picture.pixel(column, row));
                lastVisited = column;
                if (gray == 255) {
                    if (laserOn)
                        SwitchOff(near, row, "G0 X%1 Y%2 Z%3\n");
                    laserOn = false;
                } else if (laserOn && gray == runGray) {
                    if (kind == Kind::GrayCalibrated)
                        preview.scanLine(row)[column] = preview.scanLine(row)[leftToRight ? column - 1 : column + 1];
                } else if (!laserOn) {
                    SwitchOn(near, row, PowerLine(gray), leftToRight ? "G1 X%1 Y%2 Z%3\n " : "G1 X%1 Y%2  Z%3\n");
                    MarkPreview(column, row, gray);
                    laserOn = true;
                    runGray = gray;
                } else {
                    const char *move = leftToRight ? "G1 X%1 Y%2  Z%3\n" : "G1 X%1 Y%2 Z%3\n";
                    text += Move(move, near, row) + PowerLine(gray) + Move(move, near, row);
                    EndGroup();
                    MarkPreview(column, row, gray);
                    runGray = gray;
                }
            }
            if (laserOn) {
                const int far = leftToRight ? std::min(lastVisited + step, width) : std::max(lastVisited - step + 1, 0);
                SwitchOff(far, row, "G0 X%1 Y%2 Z%3\n ");
            }
            EndRow(leftToRight);
        }
    }

    Job job;
    Kind kind;
    QString text;
    float z = 0;
    bool burnt = false;            // the row has burnt something
    bool leftToRightNext = true;   // the direction of the next row that burns
};

// Runs of random length over a few levels, with white and dark runs that reach
// either edge, single pixels, and stretches where the gray changes at every pixel.
QImage RandomPicture(int width, int height, quint32 seed, bool grayscale)
{
    QRandomGenerator random(seed);
    const int levels[] = {0, 40, 100, 127, 128, 200, 254, 255, 255, 255};
    QImage image(width, height, grayscale ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    for (int r = 0; r < height; ++r) {
        int c = 0;
        while (c < width) {
            const int length = random.bounded(4) == 0 ? 1 : random.bounded(1, 60);
            const bool noisy = random.bounded(6) == 0;
            const int level = levels[random.bounded(10)];
            for (int end = std::min(width, c + length); c < end; ++c) {
                const int gray = noisy ? random.bounded(256) : level;
                if (grayscale)
                    image.scanLine(r)[c] = uchar(gray);
                else
                    image.setPixel(c, r, noisy ? qRgb(random.bounded(256), random.bounded(256), random.bounded(256))
                                               : qRgb(gray, gray, gray));
            }
        }
    }
    return image;
}

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first differing line and its neighbours, for a readable failure.
QByteArray FirstDifference(const QByteArray &found, const QByteArray &expected)
{
    const QList<QByteArray> a = found.split('\n'), b = expected.split('\n');
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i))
            return "line " + QByteArray::number(i + 1) + ": '" + a.value(i) + "' instead of '" + b.value(i) + "'";
    return "no line differs";
}

} // namespace

class RasterReferenceTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void wholeFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QPointF>("origin");
        QTest::addColumn<float>("power");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<quint32>("seed");
        const QPointF odd(12.3456, 33.3333);
        QTest::newRow("black/white 0.1") << int(Kind::BlackWhite) << 0.1 << QPointF(10, 20) << 255.0f << 400 << 300 << 1u;
        QTest::newRow("black/white 0.05, odd origin") << int(Kind::BlackWhite) << 0.05 << odd << 100.0625f << 401 << 300 << 2u;
        QTest::newRow("black/white 0.03") << int(Kind::BlackWhite) << 0.03 << odd << 37.3f << 333 << 400 << 3u;
        QTest::newRow("black/white 0.0625") << int(Kind::BlackWhite) << 0.0625 << QPointF(0, 0) << 255.0f << 300 << 200 << 4u;
        QTest::newRow("black/white 0.37") << int(Kind::BlackWhite) << 0.37 << QPointF(1.5, 199) << 255.0f << 200 << 150 << 5u;
        QTest::newRow("linear 0.1") << int(Kind::Gray) << 0.1 << QPointF(10, 20) << 200.0f << 400 << 300 << 6u;
        QTest::newRow("linear 0.03, odd origin") << int(Kind::Gray) << 0.03 << odd << 123.4f << 334 << 400 << 7u;
        QTest::newRow("calibrated 0.1") << int(Kind::GrayCalibrated) << 0.1 << odd << 255.0f << 400 << 300 << 8u;
        QTest::newRow("calibrated 0.05") << int(Kind::GrayCalibrated) << 0.05 << QPointF(10, 20) << 180.0f << 401 << 300 << 9u;
        QTest::newRow("calibrated 0.05, even width") << int(Kind::GrayCalibrated) << 0.05 << odd << 255.0f << 400 << 300 << 10u;
        QTest::newRow("calibrated 0.02") << int(Kind::GrayCalibrated) << 0.02 << QPointF(0, 0) << 0.0f << 503 << 400 << 11u;
        // Pictures of several batches of rows, written by several threads.
        QTest::newRow("black/white 0.05, many rows") << int(Kind::BlackWhite) << 0.05 << odd << 255.0f << 1500 << 1400 << 12u;
        QTest::newRow("calibrated 0.03, many rows") << int(Kind::GrayCalibrated) << 0.03 << odd << 200.0f << 1000 << 900 << 13u;
    }

    void wholeFiles()
    {
        QFETCH(int, kind);
        QFETCH(double, scale);
        QFETCH(QPointF, origin);
        QFETCH(float, power);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(quint32, seed);
        const Job job{origin, scale, power, 1000, 3000};
        const QImage picture = RandomPicture(width, height, seed, Kind(kind) != Kind::BlackWhite);

        ReferenceWriter reference(job, Kind(kind));
        const QByteArray expected = reference.Export(picture);

        Bitmap2Gcode converter;
        converter.origin = origin;
        converter.SetTravelSpeed(job.travel);
        converter.SetFeedSpeed(job.feed);
        converter.SetPower(power);
        switch (Kind(kind)) {
        case Kind::BlackWhite: converter.ExportBlackPix(picture, "local.gcode", scale); break;
        case Kind::Gray: converter.ExportGrayPix(picture, "local.gcode", scale); break;
        case Kind::GrayCalibrated: converter.ExportGrayPixEX(picture, "local.gcode", scale); break;
        }
        const QByteArray file = ReadFile("local.gcode");
        QVERIFY2(file == expected, FirstDifference(file, expected).constData());
        QVERIFY(file.count("M106") > 1000);  // the picture exercises the groups
        // A group takes at most four lines: so many lines are several batches.
        if (width * height > 1000000)
            QVERIFY(file.count('\n') > 8 * int(RowPipeline::kBatchGroups));
        QCOMPARE(converter.TakeEstimatedTime(), FileEstimate(expected));

        if (Kind(kind) == Kind::GrayCalibrated) {
            // Both previews through the same JPEG writer: equal files, equal pixels.
            QVERIFY(reference.preview.save("reference.jpg"));
            QCOMPARE(ReadFile("Grayimage.jpg"), ReadFile("reference.jpg"));
        }
    }
};

QTEST_MAIN(RasterReferenceTest)
#include "test_rasterreference.moc"

// The contour G-code file of large random drawings against a plain reference
// writer: every line formatted with snprintf in the C locale, the curves
// flattened by the recursive definition. File and estimate must match to the
// byte and to the bit: the estimate timed while writing is that of the file.

#include "gcode/linetimer.h"
#include "vector/contourconversion.h"
#include "vector/svgreader.h"
#include "vectortestfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

using namespace VectorCore;

namespace {

struct Settings {
    int width, height;
    float feed, travel, printZ, travelZ;
    int mode;
    int power;  // < 0: the laser power is left as it is
    float xOffset, yOffset;
    std::string header;
    double tolerance = 0.01;  // mm
};

// Random paths that all start at one point, so reordering never changes their
// order: with all start points equal, no exchange shortens the travel.
QByteArray RandomDrawing(int paths, int commands, unsigned seed, bool page = true)
{
    std::srand(seed);
    auto coordinate = []() { return QByteArray::number(std::rand() % 100000 / 1000.0, 'f', 3); };
    QByteArray body;
    for (int p = 0; p < paths; ++p) {
        body += "<path d='M50 50";
        for (int c = 0; c < commands; ++c) {
            switch (std::rand() % 4) {
            case 0:
                body += " L" + coordinate() + ' ' + coordinate();
                break;
            case 1:
                body += " Q" + coordinate() + ' ' + coordinate() + ' ' + coordinate() + ' ' + coordinate();
                break;
            default:
                body += " C" + coordinate() + ' ' + coordinate() + ' ' + coordinate() + ' ' + coordinate() + ' '
                    + coordinate() + ' ' + coordinate();
            }
        }
        body += p % 2 ? "'/>" : " Z'/>";
    }
    return vectortest::SvgDocument(body, page ? "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"" : "");
}

// The file as the format describes it, one snprintf per line.
class ReferenceWriter {
public:
    ReferenceWriter(const Settings &settings, const std::string &laserOnLine)
        : s_(settings), laserOn_(laserOnLine)
    {
    }

    void Write(const SvgDrawing &drawing)
    {
        MapPage(drawing);

        Line("G1 F2000 ");
        Line("G28 X0 Y0  ;move X/Y to min endstops ");
        for (int frame = 0; frame < 2; ++frame) {
            const float left = s_.xOffset, right = s_.xOffset + float(s_.width);
            const float top = 200.0f - s_.yOffset, bottom = 200.0f - s_.yOffset - float(s_.height);
            Line("G0 X%.2f Y%.2f F4600", left, top);
            Line("M106 S%d ", 5);
            Line("G0 X%.2f Y%.2f ", right, top);
            Line("G0 X%.2f Y%.2f ", right, bottom);
            Line("G0 X%.2f Y%.2f ", left, bottom);
            Line("G0 X%.2f Y%.2f ", left, top);
        }
        Line("M0 ");
        text_ += s_.header;
        for (const SvgPathSpan &path : drawing.paths)
            WritePath(drawing.PathPoints(path), path.pointCount, path.closed);
        Line("M107");
        Line("G28");
    }

    const std::string &Text() const { return text_; }

private:
    // The page, or without one the bounds of the drawn curves (as the core
    // measures them), maps onto the frame; curves are flattened to the
    // tolerance in mm, as drawing units.
    void MapPage(const SvgDrawing &drawing)
    {
        if (drawing.hasPage) {
            left_ = drawing.page.left;
            top_ = drawing.page.top;
            right_ = drawing.page.left + drawing.page.width;
            bottom_ = drawing.page.top + drawing.page.height;
        } else {
            const DrawingMeasure measure = MeasureDrawing(drawing);
            left_ = measure.minX;
            top_ = measure.minY;
            right_ = measure.maxX;
            bottom_ = measure.maxY;
        }
        scaleX_ = double(s_.width) / (right_ - left_);
        scaleY_ = double(s_.height) / (bottom_ - top_);
        // Never finer than a millionth of the drawing's extent.
        const double extent = std::max({right_ - left_, bottom_ - top_, std::fabs(left_), std::fabs(top_)});
        tolerance_ = float(std::max(s_.tolerance / std::max(scaleX_, scaleY_), 1e-6 * extent));
        margin_ = 1e-4 * std::max(right_ - left_, bottom_ - top_);
        frameLeft_ = s_.xOffset;
        frameRight_ = s_.xOffset + float(s_.width);
        frameTop_ = 200.0f - s_.yOffset;
        frameBottom_ = 200.0f - s_.yOffset - float(s_.height);
    }

    void Line(const char *format, ...)
    {
        char line[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(line, sizeof line, format, arguments);
        va_end(arguments);
        text_ += line;
        text_ += '\n';
    }

    float MachineX(float px) const
    {
        return std::clamp(float(double(frameLeft_) + (double(px) - left_) * scaleX_), frameLeft_, frameRight_);
    }
    float MachineY(float py) const
    {
        return std::clamp(float(double(frameTop_) - (double(py) - top_) * scaleY_), frameBottom_, frameTop_);
    }
    void RaiseZ() { z_ = float(double(z_) + 0.001); }

    void WritePath(const float *p, int pointCount, bool closed)
    {
        const bool laser = s_.mode == 0;
        const float x0 = MachineX(p[0]), y0 = MachineY(p[1]);
        Line("M107");
        const float zPrev = z_ * 0.0625f;
        if (laser)
            RaiseZ();
        Line("G0 X%.1f Y%.1f Z%.4f F%.1f", x0, y0, zPrev, s_.travel);
        if (laser) {
            Line("%s", laserOn_.c_str());
            Line("G1 F%.1f ", s_.feed);
        } else {
            Line("M106 S255");
            Line("G4 P0.5");
            Line("G1 F%.1f ", s_.feed);
            Line("G1 Z%.1f ", s_.printZ);
        }
        for (int j = 0; j + 3 < pointCount; j += 3) {
            points_.clear();
            Flatten(p[2 * j], p[2 * j + 1], p[2 * j + 2], p[2 * j + 3], p[2 * j + 4], p[2 * j + 5], p[2 * j + 6],
                    p[2 * j + 7], 0);
            for (const auto &point : points_)
                DrawnPoint(point.first, point.second);
        }
        if (closed) {
            Line("M107");
            Line("G0 X%.1f Y%.1f Z%.3f ", x0, y0, z_ * 0.5f);
        }
        Line("M107");
        if (laser)
            Line("G0 F%.1f ", s_.travel);
        else
            Line("G0 Z%.1f F%.1f", s_.travelZ, s_.travel);
    }

    void DrawnPoint(float px, float py)
    {
        if (!(px >= left_ - margin_ && px <= right_ + margin_ && py >= top_ - margin_ && py <= bottom_ + margin_))
            return;
        const float x = MachineX(px), y = MachineY(py), z = z_ * 0.0625f;
        Line("%s", laserOn_.c_str());
        Line("G1 X%.1f Y%.1f Z%.3f ", x, y, z);
        Line("G1 X%.1f Y%.1f Z%.3f ", x, y, z);
        RaiseZ();
        Line("G1 F%.1f ", s_.feed);
    }

    void Flatten(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int level)
    {
        if (level > 12)
            return;
        const float x12 = (x1 + x2) / 2, y12 = (y1 + y2) / 2;
        const float x23 = (x2 + x3) / 2, y23 = (y2 + y3) / 2;
        const float x34 = (x3 + x4) / 2, y34 = (y3 + y4) / 2;
        const float x123 = (x12 + x23) / 2, y123 = (y12 + y23) / 2;
        const float x234 = (x23 + x34) / 2, y234 = (y23 + y34) / 2;
        const float x1234 = (x123 + x234) / 2, y1234 = (y123 + y234) / 2;
        const auto chordDistance2 = [&](float mx, float my) {
            const float qx = x4 - x1, qy = y4 - y1;
            const float length2 = qx * qx + qy * qy;
            float t = (mx - x1) * qx + (my - y1) * qy;
            if (length2 > 0)
                t /= length2;
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            const float dx = x1 + t * qx - mx, dy = y1 + t * qy - my;
            return dx * dx + dy * dy;
        };
        // Flat when both control points lie within the tolerance of the chord.
        if (chordDistance2(x2, y2) > tolerance_ * tolerance_ || chordDistance2(x3, y3) > tolerance_ * tolerance_) {
            Flatten(x1, y1, x12, y12, x123, y123, x1234, y1234, level + 1);
            Flatten(x1234, y1234, x234, y234, x34, y34, x4, y4, level + 1);
        } else {
            points_.push_back({x4, y4});
        }
    }

    const Settings s_;
    const std::string laserOn_;
    std::string text_;
    double left_, top_, right_, bottom_, scaleX_, scaleY_, margin_;
    float tolerance_;
    float frameLeft_, frameRight_, frameTop_, frameBottom_;
    float z_ = 0;
    std::vector<std::pair<float, float>> points_;
};

VectorParams ParamsOf(const Settings &s)
{
    VectorParams params;
    params.width = s.width;
    params.height = s.height;
    params.feedSpeed = s.feed;
    params.travelSpeed = s.travel;
    params.printZ = s.printZ;
    params.travelZ = s.travelZ;
    params.printMode = s.mode;
    if (s.power >= 0)
        params.SetLaserPower(s.power);
    params.SetHeader(s.header);
    params.xOffset = s.xOffset;
    params.yOffset = s.yOffset;
    params.tolerance = s.tolerance;
    return params;
}

QByteArray ReadAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestGcodeReference : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void laserLineBeforePowerIsSet();
    void matchesReference_data();
    void matchesReference();

private:
    void CompareWithReference(const Settings &settings, const QByteArray &svg);

    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
};

void TestGcodeReference::init()
{
    previousDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
    std::setlocale(LC_NUMERIC, "C");
}

void TestGcodeReference::cleanup()
{
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TestGcodeReference::CompareWithReference(const Settings &settings, const QByteArray &svg)
{
    QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), svg));
    const VectorParams params = ParamsOf(settings);
    const ConversionResult result = ConvertSvgFile("in.svg", "out.gcode", params);
    QCOMPARE(result.status, 0);
    const float estimate = result.seconds;

    SvgDrawing drawing;
    QVERIFY(ReadSvgDrawing("in.svg", drawing));
    ReferenceWriter reference(settings, params.laserOnLine);
    reference.Write(drawing);

    const QByteArray ours = ReadAll(QStringLiteral("out.gcode"));
    const QByteArray expected = QByteArray::fromStdString(reference.Text());
    if (ours != expected) {
        int at = 0;
        while (at < ours.size() && at < expected.size() && ours[at] == expected[at])
            ++at;
        const int lineStart = std::max(0, expected.lastIndexOf('\n', at) + 1);
        QFAIL(qPrintable(QStringLiteral("first difference at byte %1 of %2:\nours:     %3\nexpected: %4")
                             .arg(at)
                             .arg(expected.size())
                             .arg(QString::fromLatin1(ours.mid(lineStart, 60)).section(QLatin1Char('\n'), 0, 0),
                                  QString::fromLatin1(expected.mid(lineStart, 60)).section(QLatin1Char('\n'), 0, 0))));
    }
    // The estimate timed while writing is the file's, read back line by line,
    // to the bit: QCOMPARE would allow a relative difference for floats.
    Gcode::JobClock clock;
    Gcode::LineTimer timer(clock);
    timer.Read(expected.constData(), std::size_t(expected.size()));
    timer.Finish();
    const float fileEstimate = float(clock.Seconds());
    QVERIFY2(estimate == fileEstimate,
             qPrintable(QStringLiteral("estimate %1, file %2").arg(double(estimate), 0, 'g', 9).arg(double(fileEstimate), 0, 'g', 9)));
}

// Before any power is set the laser-on line is empty, and every place that
// writes it writes an empty line.
void TestGcodeReference::laserLineBeforePowerIsSet()
{
    const Settings settings{100, 100, 500, 2000, 1, 4, 0, -1, 0, 0, ""};
    CompareWithReference(settings, vectortest::SvgDocument("<path d='M0 0 L10 0 L10 5'/>"));
    const QStringList lines = vectortest::BodyLines(vectortest::ReadLines(QStringLiteral("out.gcode")));
    QCOMPARE(lines.mid(0, 4), (QStringList{"M107", "G0 X0.0 Y200.0 Z0.0000 F2000.0", "", "G1 F500.0 "}));
    QCOMPARE(lines.mid(4, 4), (QStringList{"", "G1 X100.0 Y200.0 Z0.000 ", "G1 X100.0 Y200.0 Z0.000 ", "G1 F500.0 "}));
}

void TestGcodeReference::matchesReference_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("feed");
    QTest::addColumn<float>("travel");
    QTest::addColumn<float>("printZ");
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("xOffset");
    QTest::addColumn<float>("yOffset");
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<bool>("page");
    QTest::addColumn<double>("tolerance");

    // Offsets put points on both sides of zero, down to "-0.0"; fractional feeds
    // round; a wide drawing takes coordinates past four integer digits.
    // Extreme feeds and heights make fixed lines longer than usual. The wide
    // drawing is flattened coarsely, the others to the default 0.01 mm.
    // Without a page the drawn extent maps onto the frame.
    QTest::newRow("laser") << 170 << 1234.56f << 2500.5f << 1.25f << 0 << -0.04f << 7.7f << 1u << true << 0.01;
    QTest::newRow("cnc") << 120 << 600.25f << 2500.5f << 1.25f << 1 << 12.5f << -30.3f << 2u << true << 0.01;
    QTest::newRow("laser, wide") << 30000 << 3000.0f << 2500.5f << 1.25f << 0 << -5000.0f << -9000.0f << 3u << true << 2.0;
    QTest::newRow("cnc, extreme feeds") << 100 << -3e38f << 1e30f << 2e20f << 2 << 0.0f << 0.0f << 4u << true << 0.01;
    QTest::newRow("laser, extreme feeds") << 100 << 3e38f << -1e30f << 0.0f << 0 << 0.0f << 0.0f << 5u << true << 0.01;
    QTest::newRow("laser, no page") << 170 << 1234.56f << 2500.5f << 1.25f << 0 << 3.5f << 7.7f << 6u << false << 0.01;
    QTest::newRow("cnc, no page") << 120 << 600.25f << 2500.5f << 1.25f << 1 << 12.5f << 30.3f << 7u << false << 0.01;
}

void TestGcodeReference::matchesReference()
{
    QFETCH(int, width);
    QFETCH(float, feed);
    QFETCH(float, travel);
    QFETCH(float, printZ);
    QFETCH(int, mode);
    QFETCH(float, xOffset);
    QFETCH(float, yOffset);
    QFETCH(unsigned, seed);
    QFETCH(bool, page);
    QFETCH(double, tolerance);

    const Settings settings{width, 150, feed, travel, printZ, 3.75f, mode, 173, xOffset, yOffset, "G21\n", tolerance};
    CompareWithReference(settings, RandomDrawing(40, 300, seed, page));
}

QTEST_GUILESS_MAIN(TestGcodeReference)
#include "test_gcodereference.moc"

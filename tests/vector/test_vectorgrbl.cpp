// Contour files in the grbl dialect: the lines of small drawings for the laser
// and the CNC spindle, the refusal of a travel Z that is not above the cut Z,
// and whole files of larger drawings checked against what grbl 1.1 accepts.
#include "grblblocks.h"
#include "vectortestfiles.h"
#include "workingfolder.h"
#include "vector/contourconversion.h"

#include "gcode/linetimer.h"

#include <QtTest>

#include <cmath>

using namespace VectorCore;
using vectortest::ReadLines;
using vectortest::SvgDocument;

namespace {

// One user unit is one millimetre; the 10 x 10 mm page lands on a 10 x 10 mm
// frame, so a point (x, y) is written at X = x, Y = 200 - y.
const QByteArray kTenMm = "width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\"";
const QByteArray kTriangleAndLine = SvgDocument("<path d='M0 0 L10 0 L10 10 Z'/><path d='M0 10 L10 10'/>", kTenMm);

VectorParams Job(int mode, float cutZ = -1, float travelZ = 3, Gcode::Dialect dialect = Gcode::Dialect::Grbl)
{
    VectorParams params;
    params.width = 10;
    params.height = 10;
    params.feedSpeed = 600;
    params.travelSpeed = 2000;
    params.printZ = cutZ;
    params.travelZ = travelZ;
    params.printMode = mode;
    params.SetLaserPower(255);
    params.dialect = {dialect, 1000, false};
    params.diagnostics = nullptr;
    return params;
}

// The conversion's status, and with `estimate` its estimate.
int Convert(const QByteArray &document, const VectorParams &params, float *estimate = nullptr)
{
    if (!vectortest::WriteFile(QStringLiteral("in.svg"), document))
        return -100;
    const ConversionResult result = ConvertSvgFile("in.svg", "out.gcode", params);
    if (estimate)
        *estimate = result.seconds;
    return result.status;
}

// Many closed polygons and open curves over the work area.
QByteArray Drawing()
{
    QByteArray body;
    for (int i = 0; i < 40; ++i) {
        const double x = 3 + (i * 37) % 150, y = 4 + (i * 53) % 180;
        body += QStringLiteral("<path d='M%1 %2 L%3 %2 L%3 %4 Z'/>").arg(x).arg(y).arg(x + 7.25).arg(y + 3.5).toLatin1();
        body += QStringLiteral("<path d='M%1 %2 C %3 %4, %5 %4, %6 %2'/>")
                    .arg(x).arg(y + 9).arg(x + 2).arg(y + 20).arg(x + 9).arg(x + 11).toLatin1();
    }
    return SvgDocument(body, "width=\"170mm\" height=\"200mm\" viewBox=\"0 0 170 200\"");
}

}  // namespace

class VectorGrblTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void laserFile()
    {
        QCOMPARE(Convert(kTriangleAndLine, Job(0)), 0);
        const QStringList expected = {
            "G21", "G90", "M4 S0",
            // no frame (the window traces it as an action): the travel to its corner
            "G0 X0 Y200",
            // the triangle, from the frame's corner, closed by its own last segment
            "G1 X10 S1000 F600", "G1 Y190", "G1 X0 Y200",
            // the open line
            "G0 Y190", "G1 X10",
            "M5", "G0 X0 Y0"};
        QCOMPARE(ReadLines(QStringLiteral("out.gcode")), expected);
    }

    void cncFile()
    {
        QCOMPARE(Convert(kTriangleAndLine, Job(1, -1.5, 3)), 0);
        const QStringList expected = {
            "G21", "G90", "G0 Z3",
            "G0 X0 Y200",  // the frame's corner at the travel height, no frame
            "M3 S1000", "G4 P0.5",
            "G1 Z-1.5 F600", "G1 X10", "G1 Y190", "G1 X0 Y200", "G0 Z3",
            "G0 Y190", "G1 Z-1.5", "G1 X10", "G0 Z3",
            "M5", "G0 Z3", "G0 X0 Y0"};
        QCOMPARE(ReadLines(QStringLiteral("out.gcode")), expected);
    }

    // A travel Z not above the cut Z would drag the tool through the work:
    // refused, and the old output stays as it was. Laser jobs and the house
    // format have no such rule.
    void lowTravelZ_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("cutZ");
        QTest::addColumn<float>("travelZ");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("result");
        const int grbl = int(Gcode::Dialect::Grbl), house = int(Gcode::Dialect::Specified);
        QTest::newRow("equal heights") << 1 << 1.0f << 1.0f << grbl << kTravelZNotAboveCutZ;
        QTest::newRow("travel below cut") << 1 << 2.0f << 1.0f << grbl << kTravelZNotAboveCutZ;
        QTest::newRow("both below zero") << 1 << -1.0f << -1.5f << grbl << kTravelZNotAboveCutZ;
        QTest::newRow("just above") << 1 << 1.0f << 1.001f << grbl << 0;
        QTest::newRow("laser job") << 0 << 2.0f << 1.0f << grbl << 0;
        QTest::newRow("house format") << 1 << 2.0f << 1.0f << house << 0;
    }

    void lowTravelZ()
    {
        QFETCH(int, mode);
        QFETCH(float, cutZ);
        QFETCH(float, travelZ);
        QFETCH(int, dialect);
        QFETCH(int, result);
        QVERIFY(vectortest::WriteFile(QStringLiteral("out.gcode"), "old job\n"));
        QCOMPARE(Convert(kTriangleAndLine, Job(mode, cutZ, travelZ, Gcode::Dialect(dialect))), result);
        const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
        QCOMPARE(lines == QStringList{"old job"}, result != 0);
    }

    void acceptedByGrbl_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("laser") << 0;
        QTest::newRow("cnc") << 1;
    }

    // Every line is a block grbl accepts, with no house-format command; a
    // laser file has no Z, a CNC file moves in Z only between its two heights.
    void acceptedByGrbl()
    {
        QFETCH(int, mode);
        VectorParams params = Job(mode, -0.75, 2.5);
        params.width = 150;
        params.height = 180;
        params.xOffset = 10.05f;
        params.yOffset = 0.3f;
        QCOMPARE(Convert(Drawing(), params), 0);
        const QStringList lines = ReadLines(QStringLiteral("out.gcode"));
        QVERIFY2(lines.size() > 300, qPrintable(QString::number(lines.size())));
        GrblFileChecker grbl;
        const QRegularExpression zWord(QStringLiteral("Z(\\S+)"));
        for (const QString &line : lines) {
            const QString refused = grbl.Check(line.toLatin1());
            QVERIFY2(refused.isEmpty(), qPrintable(line + QStringLiteral(": ") + refused));
            for (const char *word : {"M106", "M107", "M0", "G28", "G4 P0.5 "})
                QVERIFY2(!line.contains(QLatin1String(word)), qPrintable(line));
            const QRegularExpressionMatch z = zWord.match(line);
            if (mode == 0)
                QVERIFY2(!z.hasMatch(), qPrintable(line));
            else if (z.hasMatch())
                QVERIFY2(z.captured(1) == QLatin1String("-0.75") || z.captured(1) == QLatin1String("2.5"),
                         qPrintable(line));
        }
    }

    // Each dialect's estimate is its own file's time on the machine, worked
    // out as the file is written: the same as the file read back.
    void estimateOfTheFileInEachDialect()
    {
        for (const Gcode::Dialect dialect : {Gcode::Dialect::Specified, Gcode::Dialect::Grbl}) {
            const VectorParams params = dialect == Gcode::Dialect::Specified ? Job(0, 1, 4, dialect) : Job(0);
            float estimate = 0;
            QCOMPARE(Convert(Drawing(), params, &estimate), 0);
            QVERIFY(estimate > 0);
            QFile file(QStringLiteral("out.gcode"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            Gcode::JobClock clock;
            Gcode::LineTimer timer(clock);
            timer.Read(bytes.constData(), std::size_t(bytes.size()));
            timer.Finish();
            QCOMPARE(estimate, float(clock.Seconds()));
        }
    }

    // Whatever the header leaves behind (modes, an open line, a move, a
    // spindle state, other feeds), the export's estimate is the file's.
    void estimateOfTheFileWithEachHeader_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<float>("feed");
        const int house = int(Gcode::Dialect::Specified), grbl = int(Gcode::Dialect::Grbl);
        const QList<QPair<const char *, QByteArray>> headers{
            {"no header", ""},
            {"comment", "; a note\n"},
            {"open line", "; no line end"},
            {"open word", "G4 P1"},
            {"incremental", "G91\n"},
            {"inches", "G20\n"},
            {"move", "G0 X5 Y7 Z1\n"},
            {"feed", "G1 F333\n"},
            {"spindle", "M3 S100\n"},
            {"laser mode off", "$32=0\n"},
            {"power", "S300\n"},
        };
        for (const int dialect : {house, grbl})
            for (const int mode : {0, 1})
                for (const auto &header : headers)
                    for (const float feed : {600.0f, 4600.0f, 0.04f, 0.0f}) {
                        const QByteArray name = QByteArray(dialect == grbl ? "grbl " : "house ")
                                                + (mode ? "cnc, " : "laser, ") + header.first + ", F"
                                                + QByteArray::number(double(feed));
                        QTest::newRow(name.constData()) << dialect << mode << header.second << feed;
                    }
    }

    void estimateOfTheFileWithEachHeader()
    {
        QFETCH(int, dialect);
        QFETCH(int, mode);
        QFETCH(QByteArray, header);
        QFETCH(float, feed);
        VectorParams params = Job(mode, 1, 4, Gcode::Dialect(dialect));
        params.feedSpeed = feed;
        params.SetHeader(header.toStdString());
        // The first path starts on the frame's left edge, where the frame
        // ended: its travel has no X word.
        QByteArray drawing = Drawing();
        drawing.insert(drawing.indexOf("<path"), "<path d='M0 20 L9 30 L0 35'/>");
        float estimate = 0;
        QCOMPARE(Convert(drawing, params, &estimate), 0);
        QFile file(QStringLiteral("out.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        Gcode::JobClock clock;
        Gcode::LineTimer timer(clock);
        timer.Read(bytes.constData(), std::size_t(bytes.size()));
        timer.Finish();
        QVERIFY(clock.Seconds() > 0);
        QCOMPARE(estimate, float(clock.Seconds()));
    }
};

QTEST_MAIN(VectorGrblTest)
#include "test_vectorgrbl.moc"

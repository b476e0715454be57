// --estimate and --preview read a file alike: one table of files through both
// (the preview also cut into parts read in parallel), with the same lines
// accepted and refused, the same end position and the same burn length.
#include "app/headlessestimate.h"
#include "workingfolder.h"
#include "workspace/toolpathpreview.h"

#include <QFile>
#include <QtTest>

#include <cmath>

namespace {

const QString kFile = QStringLiteral("job.gcode");

// A half circle of radius r as the reader cuts it: equal chords within 0.01 mm.
double HalfCircle(double r)
{
    const double n = std::ceil(M_PI / (2.0 * std::acos(1.0 - 0.01 / r)));
    return n * 2.0 * r * std::sin(M_PI / (2.0 * n));
}

} // namespace

class TestEstimatePreview : public WorkingFolderSuite {
    Q_OBJECT
private slots:
    void readAlike_data();
    void readAlike();
};

void TestEstimatePreview::readAlike_data()
{
    QTest::addColumn<QByteArray>("gcode");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("firstRefusal");
    QTest::addColumn<double>("burn");
    QTest::addColumn<double>("endX");
    QTest::addColumn<double>("endY");

    const QByteArray grbl = "G21\nG90\nM4 S100\n";
    QTest::newRow("unknown word") << grbl + "G1 X10 F6 E2\nM5\n" << 1 << "unknown word E" << 0.0 << 0.0 << 0.0;
    QTest::newRow("exponent") << grbl + "G1 X1E1 F60\nM5\n" << 1 << "unknown word E" << 0.0 << 0.0 << 0.0;
    QTest::newRow("nested comment") << grbl + "G1 X10 (a (b) c) Y10 F600\nM5\n" << 1 << "no number after C" << 0.0
                                    << 0.0 << 0.0;
    QTest::newRow("arc by centre") << grbl + "G2 X10 Y10 I5 J5 F600\nM5\n" << 0 << "" << HalfCircle(std::sqrt(50.0))
                                   << 10.0 << 10.0;
    QTest::newRow("far move") << grbl + "G1 X20000000 Y10 F600\nM5\n" << 0 << "" << std::hypot(2e7, 10.0) << 2e7
                              << 10.0;
    QTest::newRow("offsets, increments, inches, homing")
        << grbl + "G0 X10 Y10\nG92 X0 Y0\nG91\nG1 X5 F600\nG20\nG1 Y1\nM5\nG90 G21\nG28 X0\n" << 0 << "" << 30.4
        << 0.0 << 35.4;
    QTest::newRow("house format, frame and burn")
        << QByteArray("G1 F2000\nG28 X0 Y0\nG0 X10 Y10 F4600\nM106 S5\nG0 X20 Y10\nG0 X10 Y10\nM0\nM106 S255\n"
                      "G1 X50 Y10 F1000\nM107\nG28\n")
        << 0 << "" << 60.0 << 0.0 << 0.0;
    QTest::newRow("arcs by radius, refused lines")
        << QByteArray("G0 X20 Y10\nG1 X25\nM3 S1000\nG3 X30 Y10 R5 F300\nG2 X40 Y10 R-5\nG2 X100 Y10 R5\nM5\n") << 2
        << "a feed move while no feed rate is set" << 2 * HalfCircle(5) << 40.0 << 10.0;
    QTest::newRow("long lines, checksum")
        << QByteArray("G0 X5\nG1 X5 Y5 F100 ;" + QByteArray(100000, 'c') + "\nG1 X" + QByteArray(100000, '1')
                      + "\nN3 G1 X7*12\n")
        << 1 << "longer than 65536 bytes" << 0.0 << 7.0 << 5.0;
    QTest::newRow("arc far beyond the work area")
        << QByteArray("M4 S500\nG2 X0 Y0 I1000000000000 F600\nG1 X10\nM5\n") << 0 << "" << 10.0 << 10.0 << 0.0;
}

void TestEstimatePreview::readAlike()
{
    QFETCH(QByteArray, gcode);
    QFETCH(int, skipped);
    QFETCH(QString, firstRefusal);
    QFETCH(double, burn);
    QFETCH(double, endX);
    QFETCH(double, endY);
    QFile file(kFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(gcode) == gcode.size());
    file.close();

    QString error;
    const std::optional<HeadlessEstimate::FileEstimate> estimate =
        HeadlessEstimate::EstimateFile(kFile, Gcode::MotionLimits(), &error);
    QVERIFY2(estimate, qPrintable(error));
    QCOMPARE(estimate->counts.lines, gcode.count('\n'));
    QCOMPARE(estimate->counts.skipped, skipped);
    QCOMPARE(Gcode::RefusalText(estimate->counts.first), firstRefusal);
    QCOMPARE(estimate->end.position[0], endX);
    QVERIFY(std::fabs(estimate->end.position[1] - endY) < 1e-9);
    QVERIFY2(std::fabs(estimate->burnMm - burn) <= 1e-9 * std::max(1.0, burn),
             qPrintable(QString::number(estimate->burnMm, 'g', 12)));

    Toolpath::PreviewOptions inParts;
    inParts.threads = 4;
    inParts.partBytes = 8;
    for (const Toolpath::PreviewOptions &options : {Toolpath::PreviewOptions(), inParts}) {
        const Toolpath::PreviewResult preview = Toolpath::RenderPreview(kFile, options);
        QVERIFY2(preview.error.isEmpty(), qPrintable(preview.error));
        const Toolpath::PreviewReport &report = preview.report;
        QCOMPARE(report.counts.lines, estimate->counts.lines);
        QCOMPARE(report.counts.skipped, estimate->counts.skipped);
        QCOMPARE(report.counts.firstSkipped, estimate->counts.firstSkipped);
        QCOMPARE(Gcode::RefusalText(report.counts.first), firstRefusal);
        QCOMPARE(report.end, estimate->end.position);
        QCOMPARE(report.burnMm + report.frameMm, estimate->burnMm);
        // Both say it in the same words.
        QVERIFY(Toolpath::DescribeReport(report).startsWith(Gcode::DescribeCounts(estimate->counts)));
        QVERIFY(HeadlessEstimate::Report(*estimate).endsWith(Gcode::DescribeCounts(report.counts)));
    }
}

QTEST_MAIN(TestEstimatePreview)
#include "test_estimatepreview.moc"

// The grbl dialect's pieces: S scaling and rounding, the number format,
// words written only when they change, and the check of what grbl accepts
// that the converters' suites rely on.
#include "gcode/dialect.h"
#include "grblblocks.h"
#include "workingfolder.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

QString Number(double value)
{
    char text[GcodeNumbers::kMaxNumberChars];
    return QString::fromLatin1(text, int(Gcode::Grbl::FormatNumber(text, value) - text));
}

QByteArray ReadFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class DialectTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void scaledS_data()
    {
        QTest::addColumn<double>("power");
        QTest::addColumn<int>("maxS");
        QTest::addColumn<int>("s");
        QTest::newRow("full power") << 255.0 << 1000 << 1000;
        QTest::newRow("half") << 127.5 << 1000 << 500;
        QTest::newRow("frame power 5") << 5.0 << 1000 << 20;             // 19.61
        QTest::newRow("rounded down") << 100.0 << 1000 << 392;           // 392.16
        QTest::newRow("exact half rounds up") << 0.5 << 255 << 1;        // 0.5
        QTest::newRow("max_s 255 keeps the scale") << 91.0 << 255 << 91;
        QTest::newRow("above full power") << 300.0 << 1000 << 1000;
        QTest::newRow("negative") << -3.0 << 1000 << 0;
        QTest::newRow("not a number") << std::nan("") << 1000 << 0;
        QTest::newRow("no max_s") << 255.0 << 0 << 0;
    }

    void scaledS()
    {
        QFETCH(double, power);
        QFETCH(int, maxS);
        QFETCH(int, s);
        QCOMPARE(Gcode::Grbl::ScaledS(power, maxS), s);
    }

    void numbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 200.0 << "200";
        QTest::newRow("tenths") << 65.30000000000001 << "65.3";
        QTest::newRow("three decimals") << 12.3456 << "12.346";
        QTest::newRow("near zero, no exponent") << 1.3877787807814457e-17 << "0";
        QTest::newRow("tiny negative is zero") << -0.0001 << "0";
        QTest::newRow("negative") << -1.25 << "-1.25";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("large") << 123456789.0 << "123456789";
    }

    void numbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Number(value), text);
    }

    // Axes, S and F only when they change; a move that goes nowhere is no line.
    void modalWords()
    {
        {
            Gcode::Writer out;
            QVERIFY(out.Open("lines.gcode"));
            Gcode::Grbl::ModalLines lines(out);
            lines.Travel(1, 2);
            lines.Travel(1, 2);
            lines.Cut(3, 2, 100, 600);
            lines.Cut(3, 2, 200, 600);
            lines.Cut(4, 5, 200, 600);
            lines.Cut(6, 5, 300, 900);
            lines.Feed(7, 5, 900);
            lines.FeedZ(-1.5, 300);
            lines.TravelZ(3);
            QVERIFY(out.Close());
        }
        QCOMPARE(ReadFile(QStringLiteral("lines.gcode")),
                 QByteArray("G0 X1 Y2\nG1 X3 S100 F600\nG1 X4 Y5 S200\nG1 X6 S300 F900\nG1 X7\n"
                            "G1 Z-1.5 F300\nG0 Z3\n"));
    }

    // The check the converters' suites rely on refuses what grbl refuses.
    void grblCheck_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a laser job") << QStringList{"$H", "G21", "G90", "M4 S0", "G0 X1 Y2", "G1 X3 S100 F600",
                                                    "G1 X-4.5", "G0 Z3", "M3 S1000", "G4 P0.5", "M5"}
                                     << true;
        QTest::newRow("house power line") << QStringList{"M106 S5"} << false;
        QTest::newRow("house laser off") << QStringList{"M107"} << false;
        QTest::newRow("exponent") << QStringList{"G0 X1e-05"} << false;
        QTest::newRow("word twice") << QStringList{"G1 X1 X2 F100"} << false;
        QTest::newRow("two motions") << QStringList{"G0 G1 X1 F100"} << false;
        QTest::newRow("feed move before a feed") << QStringList{"G1 X1"} << false;
        QTest::newRow("motion without axes") << QStringList{"G1 F100"} << false;
        QTest::newRow("unknown word") << QStringList{"G0 X1 E2"} << false;
        QTest::newRow("unknown $ command") << QStringList{"$Q"} << false;
        QTest::newRow("line too long") << QStringList{"G0 X" + QString(80, QLatin1Char('1'))} << false;
        QTest::newRow("M30 not enabled by default") << QStringList{"M30"} << false;
    }

    void grblCheck()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, accepted);
        GrblFileChecker grbl;
        bool all = true;
        for (const QString &line : lines)
            all &= grbl.Check(line.toLatin1()).isEmpty();
        QCOMPARE(all, accepted);
    }
};

QTEST_MAIN(DialectTest)
#include "test_dialect.moc"

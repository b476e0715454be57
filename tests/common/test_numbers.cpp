// The G-code number formats must be byte-for-byte what Qt writes: X/Y and the
// linear S as QString::arg(double), Z and the calibrated S as
// QString::number(value, 'f', 3). Checked on edge values, exact halves and many
// random values against Qt itself.
#include "common/numbers.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace GcodeNumbers;

namespace {

QString Significant(double value)
{
    char text[kMaxNumberChars];
    return QString::fromLatin1(text, int(FormatSignificant6HalfAway(text, value) - text));
}

QString Fixed3(double value)
{
    char text[kMaxNumberChars];
    return QString::fromLatin1(text, int(FormatFixed3HalfAway(text, value) - text));
}

QString QtSignificant(double value)
{
    return QStringLiteral("%1").arg(value);
}

} // namespace

class GcodeNumbersTest : public QObject {
    Q_OBJECT

private slots:
    void significantEdgeValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("half rounds away from zero") << 100.0625 << "100.063";
        QTest::newRow("negative half") << -100.0625 << "-100.063";
        QTest::newRow("whole number") << 200.0 << "200";
        QTest::newRow("one decimal") << 12.5 << "12.5";
        QTest::newRow("sum with binary noise") << 10.0 + 3 * 0.1 << "10.3";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("smallest plain") << 0.0001 << "0.0001";
        QTest::newRow("rounds up to plain") << 0.00009999995 << "0.0001";
        QTest::newRow("exponent below") << 0.00001 << "1e-05";
        QTest::newRow("residue of a subtraction") << 200 - 1999 * 0.1 - 0.1 << QtSignificant(200 - 1999 * 0.1 - 0.1);
        QTest::newRow("six digits") << 999999.4 << "999999";
        QTest::newRow("rounds to a million") << 999999.5 << "1e+06";
        QTest::newRow("seven digits") << 1234567.0 << "1.23457e+06";
        QTest::newRow("half of six digits") << 123456.5 << "123457";
        QTest::newRow("large") << 1e21 << "1e+21";
        QTest::newRow("three digit exponent") << 1e100 << "1e+100";
        QTest::newRow("largest") << std::numeric_limits<double>::max() << "1.79769e+308";
        QTest::newRow("subnormal") << std::numeric_limits<double>::denorm_min() << "4.94066e-324";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "inf";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-inf";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
    }

    void significantEdgeValues()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QtSignificant(value), text);  // the expectation is Qt's own text
        QCOMPARE(Significant(value), text);
    }

    // Exact halves at the seventh digit are where printf and Qt part ways; the
    // values n / 2^k hit many of them.
    void significantMatchesQtOnExactHalves()
    {
        std::mt19937_64 random(12345);
        int halvesThatDifferFromPrintf = 0;
        for (int i = 0; i < 200000; ++i) {
            const int shift = int(random() % 12) + 1;
            const double value = double(std::int64_t(random() % 40000000) - 20000000) / double(1 << shift);
            const QString expected = QtSignificant(value);
            if (Significant(value) != expected)
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                     .arg(value, 0, 'f', 12).arg(Significant(value), expected)));
            char printed[64];
            std::snprintf(printed, sizeof printed, "%g", value);
            if (expected != QLatin1String(printed))
                ++halvesThatDifferFromPrintf;
        }
        QVERIFY(halvesThatDifferFromPrintf > 1000);
    }

    void significantMatchesQtOnRandomValues_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("work-area coordinates") << 0;
        QTest::newRow("origin plus column times scale") << 1;
        QTest::newRow("any bit pattern") << 2;
        QTest::newRow("all magnitudes") << 3;
    }

    void significantMatchesQtOnRandomValues()
    {
        QFETCH(int, kind);
        std::mt19937_64 random(777 + unsigned(kind));
        std::uniform_real_distribution<double> area(-300.0, 300.0);
        std::uniform_real_distribution<double> scales(0.001, 1.0);
        std::uniform_real_distribution<double> exponents(-330.0, 310.0);
        for (int i = 0; i < 200000; ++i) {
            double value = 0;
            switch (kind) {
            case 0: value = area(random); break;
            case 1: value = area(random) + double(random() % 5000) * scales(random); break;
            case 2: {
                const std::uint64_t bits = random();
                std::memcpy(&value, &bits, sizeof value);
                break;
            }
            default: value = (random() % 2 ? -1 : 1) * std::pow(10.0, exponents(random)); break;
            }
            if (Significant(value) != QtSignificant(value))
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                     .arg(value, 0, 'g', 17).arg(Significant(value), QtSignificant(value))));
        }
    }

    void fixed3EdgeValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("half rounds up") << 0.0625;
        QTest::newRow("half above one") << 1.0625;
        QTest::newRow("just below a half") << 0.0004375;
        QTest::newRow("near the saturated counter") << 2047.9995;
        QTest::newRow("negative") << -0.0005;
        QTest::newRow("large") << 1e20;
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("power curve top") << double(221.76f);
    }

    void fixed3EdgeValues()
    {
        QFETCH(double, value);
        QCOMPARE(Fixed3(value), QString::number(value, 'f', 3));
    }

    // Z is the single-precision counter (advanced by 0.001 per group, the sum in
    // double) times 0.0625. Every value on the way up, and a sample of the rest
    // until the counter stops growing.
    void fixed3MatchesQtOnTheZCounter()
    {
        float z = 0;
        for (qint64 group = 0; group < 40000000; ++group) {
            const double shown = double(z * 0.0625f);
            if (group < 300000 || group % 4099 == 0) {
                if (Fixed3(shown) != QString::number(shown, 'f', 3))
                    QFAIL(qPrintable(QStringLiteral("group %1: %2 instead of %3")
                                         .arg(group).arg(Fixed3(shown), QString::number(shown, 'f', 3))));
            }
            z = float(double(z) + 0.001);
        }
        QCOMPARE(Fixed3(double(z * 0.0625f)), QStringLiteral("2048.000"));
    }

    void fixed3MatchesQtOnRandomFloats()
    {
        std::mt19937 random(99);
        std::uniform_real_distribution<float> values(0.0f, 4096.0f);
        for (int i = 0; i < 200000; ++i) {
            // Every other value is a multiple of 1/16, so exact halves come up often.
            const double value = i % 2 ? double(values(random)) : double(random() % 65536) / 16.0;
            if (Fixed3(value) != QString::number(value, 'f', 3))
                QFAIL(qPrintable(QStringLiteral("%1: %2 instead of %3")
                                     .arg(value, 0, 'g', 17).arg(Fixed3(value), QString::number(value, 'f', 3))));
        }
    }

    void integers_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("feed") << qint64(7200);
        QTest::newRow("negative") << qint64(-35);
        QTest::newRow("int range") << qint64(std::numeric_limits<int>::min());
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min();
        QTest::newRow("largest") << std::numeric_limits<qint64>::max();
    }

    void integers()
    {
        QFETCH(qint64, value);
        char text[kMaxNumberChars];
        QCOMPARE(QString::fromLatin1(text, int(FormatInteger(text, value) - text)), QString::number(value));
    }
};

QTEST_APPLESS_MAIN(GcodeNumbersTest)
#include "test_numbers.moc"

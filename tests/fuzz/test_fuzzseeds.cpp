// The fuzz targets' seeds, replayed through their bodies in every build: the
// inputs the fuzzers start from (and every input that once found a fault)
// keep holding what the targets check, with any compiler.
#include "fuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

namespace {

// Checks that failed for the seed now running. Failed() adds to it, and the test slot empties it
// before each seed and reads it afterwards, so a row reports its own failures alone.
QStringList failures;

}  // namespace

void FuzzCheck::Failed(const char *condition, const char *file, int line)
{
    // Returning instead of aborting lets the body run on, so one seed can list several failed
    // checks. Code after a check must therefore stand the case it failed on, as the std::min in
    // FuzzPresets does for lists of unequal length.
    failures << QStringLiteral("%1 (%2:%3)").arg(QLatin1String(condition), QLatin1String(file)).arg(line);
}

using Body = int (*)(const std::uint8_t *, std::size_t);
// A column's type must be known to Qt's metatype system before addColumn and QFETCH can carry it,
// function pointers included.
Q_DECLARE_METATYPE(Body)

class FuzzSeedsTest : public QObject {
    Q_OBJECT

private slots:
    void seedsHoldWhatTheTargetsCheck_data()
    {
        QTest::addColumn<Body>("body");
        QTest::addColumn<QString>("seed");
        const std::pair<const char *, Body> targets[] = {{"fuzz_svgreader", FuzzSvgReader},
                                                         {"fuzz_gcodereader", FuzzGcodeReader},
                                                         {"fuzz_presets", FuzzPresets},
                                                         {"fuzz_picturefile", FuzzPictureFile}};
        for (const auto &target : targets) {
            const QDir seeds(QStringLiteral(KESTROVA_FUZZ_SEEDS "/") + QLatin1String(target.first));
            const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
            // A missing folder lists no names either, so a wrong seed path fails here instead of
            // passing with no rows.
            QVERIFY2(!names.isEmpty(), target.first);
            for (const QString &name : names)
                QTest::newRow(qPrintable(QStringLiteral("%1/%2").arg(QLatin1String(target.first), name)))
                    << target.second << seeds.filePath(name);
        }
    }

    void seedsHoldWhatTheTargetsCheck()
    {
        QFETCH(Body, body);
        QFETCH(QString, seed);
        QFile file(seed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        failures.clear();
        QCOMPARE(body(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())), 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(FuzzSeedsTest)
#include "test_fuzzseeds.moc"

// The material store: the rules of loading a preset file, the exact text of a
// save, lookups by name, and the shipped sample files.
#include "workingfolder.h"
#include "materials/materialstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QByteArray kOneRecord = R"([
    {
        "currentPower": 91.0,
        "currentSpeed": 33.0,
        "initPower": 91.0,
        "initSpeed": 33.0,
        "name": "abc",
        "thickness": 0.0
    }
])";

QByteArray Record(const QByteArray &name, const QByteArray &power = "10")
{
    return "{\"name\": \"" + name + "\", \"currentPower\": " + power
         + ", \"currentSpeed\": 20, \"initPower\": 30, \"initSpeed\": 40, \"thickness\": 1.5}";
}

void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

Material Make(const QString &name, float power, float speed)
{
    Material m;
    m.name = name;
    m.currentPower = m.initPower = power;
    m.currentSpeed = m.initSpeed = speed;
    return m;
}

}  // namespace

class MaterialStoreTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> folder;
    MaterialStore &store = MaterialStore::instance();

private slots:
    void init()
    {
        folder = std::make_unique<WorkingFolder>();
        QVERIFY(folder->isValid());
        store.materials.clear();
        store.languageIndex = 0;
    }

    void cleanup()
    {
        folder.reset();
    }

    void loadRefusesBrokenFiles_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
        QTest::newRow("missing file") << QByteArray("<none>");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("[{\"name\": ");
        QTest::newRow("object at the top") << "{\"a\": " + Record("x") + "}";
        QTest::newRow("only element not an object") << QByteArray("[5]");
        QTest::newRow("member missing") << QByteArray(
            "[{\"name\": \"x\", \"currentPower\": 1, \"currentSpeed\": 2, \"initPower\": 3, \"initSpeed\": 4}]");
        QTest::newRow("name is a number") << QByteArray(
            "[{\"name\": 7, \"currentPower\": 1, \"currentSpeed\": 2, \"initPower\": 3, \"initSpeed\": 4, "
            "\"thickness\": 0}]");
        QTest::newRow("power is a string") << "[" + Record("x", "\"10\"") + "]";
        QTest::newRow("power is null") << "[" + Record("x", "null") + "]";
        QTest::newRow("every element broken") << "[" + Record("x", "true") + ", " + Record("y", "null") + "]";
        // A number beyond a double's range stops the JSON parser itself.
        QTest::newRow("power beyond a double") << "[" + Record("x", "1e400") + "]";
    }

    void loadRefusesBrokenFiles()
    {
        QFETCH(QByteArray, content);
        if (content != "<none>")
            WriteFile(QStringLiteral("dataFile_zh.json"), content);
        store.materials = {Make(QStringLiteral("kept"), 1, 2)};
        QVERIFY(!store.Load());
        QCOMPARE(int(store.materials.size()), 1);
        QCOMPARE(store.materials.front().name, QStringLiteral("kept"));
    }

    // One bad element costs only itself: the other presets load in their order.
    void badRecordIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("element not an object") << "[" + Record("x") + ", 5]";
        QTest::newRow("second element broken") << "[" + Record("x") + ", " + Record("y", "true") + "]";
        QTest::newRow("first element broken") << "[" + Record("y", "null") + ", " + Record("x") + "]";
        QTest::newRow("member missing between good ones")
            << "[" + Record("x") + ", {\"name\": \"y\"}, " + Record("z") + "]";
    }

    void badRecordIsLeftOut()
    {
        QFETCH(QByteArray, content);
        WriteFile(QStringLiteral("dataFile_zh.json"), content);
        QVERIFY(store.Load());
        QVERIFY(!store.materials.empty());
        QCOMPARE(store.materials.front().name, QStringLiteral("x"));
        for (const Material &m : store.materials)
            QVERIFY(m.name != QStringLiteral("y"));
        QCOMPARE(store.materials.front().currentPower, 10.0f);
    }

    // Numbers outside a slider's range (1e39 is infinite as a float) are
    // brought to the nearest end at load, and the next save writes that.
    void outOfRangeNumbersAreBounded_data()
    {
        QTest::addColumn<QByteArray>("power");
        QTest::addColumn<float>("loaded");
        QTest::newRow("1e39") << QByteArray("1e39") << 100.0f;
        QTest::newRow("-1e39") << QByteArray("-1e39") << 0.0f;
        QTest::newRow("1e308") << QByteArray("1e308") << 100.0f;
        QTest::newRow("above 100") << QByteArray("150") << 100.0f;
        QTest::newRow("negative") << QByteArray("-5") << 0.0f;
        QTest::newRow("below the smallest double") << QByteArray("1e-400") << 0.0f;
        QTest::newRow("in range") << QByteArray("99.5") << 99.5f;
    }

    void outOfRangeNumbersAreBounded()
    {
        QFETCH(QByteArray, power);
        QFETCH(float, loaded);
        const QByteArray record = "{\"name\": \"x\", \"currentPower\": " + power + ", \"currentSpeed\": " + power
                                + ", \"initPower\": " + power + ", \"initSpeed\": " + power
                                + ", \"thickness\": " + power + "}";
        WriteFile(QStringLiteral("dataFile_zh.json"), "[" + record + ", " + Record("y") + "]");
        QVERIFY(store.Load());
        QCOMPARE(int(store.materials.size()), 2);
        const Material &m = store.materials.front();
        QCOMPARE(m.currentPower, loaded);
        QCOMPARE(m.currentSpeed, loaded);
        QCOMPARE(m.initPower, loaded);
        QCOMPARE(m.initSpeed, loaded);
        QVERIFY(std::isfinite(m.thickness) && m.thickness >= 0 && m.thickness <= 1000);

        QVERIFY(store.Save());
        store.materials.clear();
        QVERIFY(store.Load());
        QCOMPARE(int(store.materials.size()), 2);
        QCOMPARE(store.materials.front().currentPower, loaded);
    }

    // Whatever the list holds in memory, a save writes a file the load takes.
    void saveNeverWritesWhatLoadRefuses()
    {
        const float inf = std::numeric_limits<float>::infinity();
        Material m = Make(QStringLiteral("x"), inf, std::numeric_limits<float>::quiet_NaN());
        m.initPower = -inf;
        m.thickness = inf;
        store.materials = {m, Make(QStringLiteral("y"), 10, 20)};
        QVERIFY(store.Save());
        const QByteArray text = ReadFile(QStringLiteral("dataFile_zh.json"));
        QVERIFY2(!text.contains("null") && !text.contains("inf") && !text.contains("nan"), text.constData());
        store.materials.clear();
        QVERIFY(store.Load());
        QCOMPARE(int(store.materials.size()), 2);
        const Material &back = store.materials.front();
        QCOMPARE(back.currentPower, 100.0f);
        QCOMPARE(back.currentSpeed, 0.0f);
        QCOMPARE(back.initPower, 0.0f);
        QCOMPARE(back.thickness, 1000.0f);
    }

    void loadConvertsRecordsAndIgnoresOtherMembers()
    {
        WriteFile(QStringLiteral("dataFile_en.json"),
                  "[" + Record("Plywood", "30.7") + ", {\"extra\": [1, 2], \"name\": \"Felt\", "
                  "\"currentPower\": 5, \"currentSpeed\": 6, \"initPower\": 7, \"initSpeed\": 8, "
                  "\"thickness\": 9}]");
        store.languageIndex = 1;
        QVERIFY(store.Load());
        QCOMPARE(int(store.materials.size()), 2);
        const Material &first = store.materials[0];
        QCOMPARE(first.name, QStringLiteral("Plywood"));
        QCOMPARE(first.currentPower, 30.7f);
        QCOMPARE(first.currentSpeed, 20.0f);
        QCOMPARE(first.initPower, 30.0f);
        QCOMPARE(first.initSpeed, 40.0f);
        QCOMPARE(first.thickness, 1.5f);
        QCOMPARE(store.materials[1].name, QStringLiteral("Felt"));
    }

    void emptyArrayLoadsAsEmptyList()
    {
        WriteFile(QStringLiteral("dataFile_zh.json"), "[]");
        store.materials = {Make(QStringLiteral("old"), 1, 2)};
        QVERIFY(store.Load());
        QVERIFY(store.materials.empty());
    }

    void saveWritesExactFormat()
    {
        store.Add(Make(QStringLiteral("abc"), 91, 33));
        QCOMPARE(ReadFile(QStringLiteral("dataFile_zh.json")), kOneRecord);
    }

    void saveWritesFloatsWidenedToDouble()
    {
        Material m = Make(QStringLiteral("中密度板"), 30.7f, 0.5f);
        m.thickness = 3;
        store.materials = {m};
        QVERIFY(store.Save());
        const QByteArray text = ReadFile(QStringLiteral("dataFile_zh.json"));
        QVERIFY2(text.contains("\"currentPower\": 30.700000762939453,"), text.constData());
        QVERIFY(text.contains("\"currentSpeed\": 0.5,"));
        QVERIFY(text.contains("\"thickness\": 3.0\n"));
        QVERIFY(text.contains("\"name\": \"中密度板\""));
        QVERIFY(!text.endsWith('\n'));
        // What was written reads back as the same records.
        store.materials.clear();
        QVERIFY(store.Load());
        QCOMPARE(store.materials.front().name, QStringLiteral("中密度板"));
        QCOMPARE(store.materials.front().currentPower, 30.7f);
    }

    void emptyListSavesEmptyArray()
    {
        WriteFile(QStringLiteral("dataFile_zh.json"), kOneRecord);
        QVERIFY(store.Load());
        store.Remove(QStringLiteral("abc"));
        QCOMPARE(ReadFile(QStringLiteral("dataFile_zh.json")), QByteArray("[]"));
    }

    // The Korean interface has a file of its own, not the Chinese one.
    void koreanHasItsOwnFile()
    {
        store.languageIndex = 2;
        QCOMPARE(store.FileName(), QStringLiteral("dataFile_ko.json"));
        WriteFile(QStringLiteral("dataFile_zh.json"), kOneRecord);
        QVERIFY(!store.Load());
        store.materials = {Make(QStringLiteral("x"), 1, 2)};
        QVERIFY(store.Save());
        QCOMPARE(QDir().entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("dataFile_ko.json"), QStringLiteral("dataFile_zh.json")}));
        store.materials.clear();
        QVERIFY(store.Load());
        QCOMPARE(store.materials.size(), std::size_t(1));
    }

    void failedSaveReportsAndKeepsNoPartialFile()
    {
        // A folder in the file's place cannot be replaced by the save.
        QVERIFY(QDir().mkdir(QStringLiteral("dataFile_zh.json")));
        store.materials = {Make(QStringLiteral("x"), 1, 2)};
        QVERIFY(!store.Save());
        QVERIFY(QFileInfo(QStringLiteral("dataFile_zh.json")).isDir());
        QCOMPARE(QDir().entryList(QDir::Files), QStringList());
    }

    void saveReplacesTheFileWhole()
    {
        WriteFile(QStringLiteral("dataFile_zh.json"), "[" + Record("a") + ", " + Record("b") + "]");
        QVERIFY(store.Load());
        store.Remove(QStringLiteral("a"));
        store.materials.clear();
        QVERIFY(store.Load());
        QCOMPARE(int(store.materials.size()), 1);
        QCOMPARE(store.materials.front().name, QStringLiteral("b"));
        QCOMPARE(QDir().entryList(QDir::Files), QStringList{QStringLiteral("dataFile_zh.json")});
    }

    void lookupsReachTheFirstOfEqualNames()
    {
        WriteFile(QStringLiteral("dataFile_zh.json"),
                  "[" + Record("dup", "1") + ", " + Record("abc", "2") + ", " + Record("dup", "3") + "]");
        QVERIFY(store.Load());
        QCOMPARE(store.Find(QStringLiteral("dup"))->currentPower, 1.0f);
        QVERIFY(!store.Find(QStringLiteral("ABC")));
        QVERIFY(!store.Find(QStringLiteral("abc ")));
        store.Remove(QStringLiteral("dup"));
        QCOMPARE(int(store.materials.size()), 2);
        QCOMPARE(store.materials[0].name, QStringLiteral("abc"));
        QCOMPARE(store.Find(QStringLiteral("dup"))->currentPower, 3.0f);
    }

    void removeOfUnknownNameStillSaves()
    {
        store.materials = {Make(QStringLiteral("abc"), 91, 33)};
        store.Remove(QStringLiteral("nothing"));
        QCOMPARE(ReadFile(QStringLiteral("dataFile_zh.json")), kOneRecord);
    }

    void sampleFilesAreInTheStoreFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<uint>("language");
        QTest::newRow("Chinese") << "dataFile_zh.json" << 0u;
        QTest::newRow("English") << "dataFile_en.json" << 1u;
    }

    void sampleFilesAreInTheStoreFormat()
    {
        QFETCH(QString, file);
        QFETCH(uint, language);
        const QByteArray shipped = ReadFile(QStringLiteral(KESTROVA_PRESETS_DIR "/") + file);
        WriteFile(file, shipped);
        store.languageIndex = language;
        QVERIFY(store.Load());
        QVERIFY(store.materials.size() >= 6);
        for (const Material &m : store.materials) {
            QVERIFY(!m.name.isEmpty());
            QVERIFY(m.currentPower > 0 && m.currentPower <= 100);
            QVERIFY(m.currentSpeed > 0 && m.currentSpeed <= 100);
            QVERIFY(m.thickness > 0);
        }
        // A save of what was loaded writes the same bytes.
        QVERIFY(store.Save());
        QCOMPARE(ReadFile(file), shipped);
    }

    void findLanguage_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("found");
        QTest::addColumn<uint>("index");
        QTest::newRow("English") << "English" << true << 1u;
        QTest::newRow("Korean") << "Korean" << true << 2u;
        QTest::newRow("lower case") << "english" << false << 0u;
        QTest::newRow("trailing space") << "English " << false << 0u;
    }

    void findLanguage()
    {
        QFETCH(QString, value);
        QFETCH(bool, found);
        QFETCH(uint, index);
        {
            QSettings s(QStringLiteral("Config.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("Language/language"), value);
        }
        QCOMPARE(store.FindLanguage(), found);
        QCOMPARE(store.languageIndex, index);
    }
};

QTEST_GUILESS_MAIN(MaterialStoreTest)
#include "test_materialstore.moc"

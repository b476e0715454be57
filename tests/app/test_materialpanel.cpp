// The material panel of the main window over preset files in a fresh working
// folder per test: start-up, selection, save, init, add and delete.
#include "apptestsupport.h"
#include "app/draw.h"
#include "materials/materialstore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTextBrowser>
#include <QtTest>


namespace {

QByteArray Record(const QByteArray &name, int power, int speed)
{
    return "{\"name\": \"" + name + "\", \"currentPower\": " + QByteArray::number(power)
         + ", \"currentSpeed\": " + QByteArray::number(speed) + ", \"initPower\": "
         + QByteArray::number(power) + ", \"initSpeed\": " + QByteArray::number(speed)
         + ", \"thickness\": 3}";
}

const char *const kPanel[] = {"saveMaterialButton", "initButton", "addMaterialButton",
                              "deleteMaterialButton", "materialComboBox"};

}  // namespace

class MaterialPanelTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    static void SetLanguage(const QString &language)
    {
        QSettings s(QStringLiteral("Config.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("Language/language"), language);
    }

    static int Speed(Draw &w) { return Child<QSlider>(w, "speedHorizontalSlider")->value(); }
    static int Power(Draw &w) { return Child<QSlider>(w, "powerHorizontalSlider")->value(); }
    static QString Log(Draw &w) { return Child<QTextBrowser>(w, "textBrowser")->toPlainText(); }

    static bool PanelEnabled(Draw &w, bool enabled)
    {
        for (const char *name : kPanel) {
            if (Child<QWidget>(w, name)->isEnabled() != enabled)
                return false;
        }
        return true;
    }

    static void Type(Draw &w, const QString &text)
    {
        Child<QComboBox>(w, "materialComboBox")->setEditText(text);
    }

    static void Click(Draw &w, const char *button) { Child<QPushButton>(w, button)->click(); }

private slots:
    void init()
    {
        WorkingFolderSuite::init();
        ResetMaterialStore();
    }

    void unusableFileDisablesThePanel_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QByteArray>("content"); // "<none>": no file
        QTest::newRow("missing") << "Chinese" << QByteArray("<none>");
        QTest::newRow("empty") << "Chinese" << QByteArray();
        QTest::newRow("not the format") << "Chinese" << QByteArray("{\"name\": \"x\"}");
        QTest::newRow("Korean has no file") << "Korean" << "[" + Record("wood", 50, 40) + "]";
    }

    void unusableFileDisablesThePanel()
    {
        QFETCH(QString, language);
        QFETCH(QByteArray, content);
        SetLanguage(language);
        if (content != "<none>")
            QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), content));
        Draw w;
        QVERIFY(PanelEnabled(w, false));
        QCOMPARE(Speed(w), 33);
        QCOMPARE(Power(w), 91);
    }

    void firstPresetSetsSlidersAndShowsFraction()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"),
                  "[{\"name\": \"wood\", \"currentPower\": 30.7, \"currentSpeed\": 45.5, \"initPower\": 1, "
                  "\"initSpeed\": 2, \"thickness\": 3}, " + Record("felt", 10, 20) + "]"));
        Draw w;
        QVERIFY(PanelEnabled(w, true));
        auto *box = Child<QComboBox>(w, "materialComboBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("wood"));
        QVERIFY(box->isEditable());
        QCOMPARE(box->font().family(), QStringLiteral("SimHei"));
        QCOMPARE(box->font().pixelSize(), 15);
        QCOMPARE(Power(w), 30);
        QCOMPARE(Speed(w), 45);
        QCOMPARE(Child<QLabel>(w, "labelPower")->text(), QStringLiteral("30.7"));
        QCOMPARE(Child<QLabel>(w, "labelSpeed")->text(), QStringLiteral("45.5"));
    }

    void englishInterfaceReadsTheEnglishFile()
    {
        SetLanguage(QStringLiteral("English"));
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("木板", 80, 10) + "]"));
        QVERIFY(WriteBytes(QStringLiteral("dataFile_en.json"), "[" + Record("Plywood", 70, 60) + "]"));
        Draw w;
        QCOMPARE(Child<QComboBox>(w, "materialComboBox")->currentText(), QStringLiteral("Plywood"));
        QCOMPARE(Power(w), 70);
        QCOMPARE(Speed(w), 60);
    }

    void selectingAPresetSetsTheSliders()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"),
                  "[" + Record("wood", 50, 40) + ", " + Record("felt", 10, 20) + "]"));
        Draw w;
        auto *box = Child<QComboBox>(w, "materialComboBox");
        box->setCurrentIndex(1);
        QCOMPARE(Power(w), 10);
        QCOMPARE(Speed(w), 20);
        QCOMPARE(Child<QLabel>(w, "labelPower")->text(), QStringLiteral("10"));
        // A typed name that no preset has, entered into the box, selects nothing.
        Child<QSlider>(w, "powerHorizontalSlider")->setValue(77);
        box->addItem(QStringLiteral("typed"));
        box->setCurrentIndex(2);
        QCOMPARE(Power(w), 77);
        Click(w, "saveMaterialButton");
        QCOMPARE(ReadBytes(QStringLiteral("dataFile_zh.json")).count("77"), 0);
    }

    void saveStoresTheSliderValues()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("wood", 50, 40) + "]"));
        Draw w;
        Child<QSlider>(w, "powerHorizontalSlider")->setValue(64);
        Child<QSlider>(w, "speedHorizontalSlider")->setValue(12);
        Click(w, "saveMaterialButton");
        MaterialStore::instance().materials.clear();
        QVERIFY(MaterialStore::instance().Load());
        const Material &m = MaterialStore::instance().materials.front();
        QCOMPARE(m.currentPower, 64.0f);
        QCOMPARE(m.currentSpeed, 12.0f);
        QCOMPARE(m.initPower, 50.0f);
        QCOMPARE(m.initSpeed, 40.0f);
    }

    void initRestoresOnScreenButLeavesTheFile()
    {
        const QByteArray file = "[{\"name\": \"wood\", \"currentPower\": 60, \"currentSpeed\": 30, "
                                "\"initPower\": 50.9, \"initSpeed\": 40, \"thickness\": 3}]";
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), file));
        {
            Draw w;
            QCOMPARE(Power(w), 60);
            Child<QSlider>(w, "powerHorizontalSlider")->setValue(5);
            Click(w, "initButton");
            QCOMPARE(Power(w), 50);
            QCOMPARE(Speed(w), 40);
            QCOMPARE(MaterialStore::instance().materials.front().currentPower, 50.9f);
        }
        QCOMPARE(ReadBytes(QStringLiteral("dataFile_zh.json")), file);
    }

    void emptyArrayEnablesAnEmptyPanel()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[]"));
        Draw w;
        QVERIFY(PanelEnabled(w, true));
        QCOMPARE(Child<QComboBox>(w, "materialComboBox")->count(), 0);
        Click(w, "saveMaterialButton");
        Click(w, "initButton");
        QCOMPARE(ReadBytes(QStringLiteral("dataFile_zh.json")), QByteArray("[]"));
        QCOMPARE(Speed(w), 33);

        Type(w, QStringLiteral("abc"));
        Click(w, "addMaterialButton");
        QCOMPARE(ReadBytes(QStringLiteral("dataFile_zh.json")),
                 QByteArray("[\n    {\n        \"currentPower\": 91.0,\n        \"currentSpeed\": 33.0,\n"
                            "        \"initPower\": 91.0,\n        \"initSpeed\": 33.0,\n"
                            "        \"name\": \"abc\",\n        \"thickness\": 0.0\n    }\n]"));
        QCOMPARE(Child<QComboBox>(w, "materialComboBox")->currentText(), QStringLiteral("abc"));
    }

    void addSelectsTheNewPreset()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("wood", 50, 40) + "]"));
        Draw w;
        Child<QSlider>(w, "powerHorizontalSlider")->setValue(91);
        Child<QSlider>(w, "speedHorizontalSlider")->setValue(33);
        Type(w, QStringLiteral("abc"));
        Click(w, "addMaterialButton");
        auto *box = Child<QComboBox>(w, "materialComboBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(box->currentText(), QStringLiteral("abc"));
        QCOMPARE(Power(w), 91);
        QCOMPARE(Speed(w), 33);
        const auto &list = MaterialStore::instance().materials;
        QCOMPARE(int(list.size()), 2);
        QCOMPARE(list[1].name, QStringLiteral("abc"));
        QCOMPARE(list[1].thickness, 0.0f);
        // The new preset is the current one: save reaches it.
        Child<QSlider>(w, "powerHorizontalSlider")->setValue(12);
        Click(w, "saveMaterialButton");
        QCOMPARE(MaterialStore::instance().Find(QStringLiteral("abc"))->currentPower, 12.0f);
        QCOMPARE(MaterialStore::instance().Find(QStringLiteral("wood"))->currentPower, 50.0f);
    }

    void namesCompareExactly()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("abc", 50, 40) + "]"));
        Draw w;
        Type(w, QStringLiteral("ABC"));
        Click(w, "addMaterialButton");
        QCOMPARE(int(MaterialStore::instance().materials.size()), 2);
        QVERIFY(!Log(w).contains(QStringLiteral("此材料已存在!!!")));
    }

    void addExistingAndDeleteUnknownAreLogged_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("exists");
        QTest::addColumn<QString>("missing");
        QTest::newRow("Chinese") << "Chinese" << "dataFile_zh.json" << "此材料已存在!!!" << "此材料不存在!!!";
        QTest::newRow("English") << "English" << "dataFile_en.json" << "The material already exists "
                                 << "The material does not exist.";
    }

    void addExistingAndDeleteUnknownAreLogged()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        QFETCH(QString, exists);
        QFETCH(QString, missing);
        SetLanguage(language);
        const QByteArray content = "[" + Record("abc", 50, 40) + "]";
        QVERIFY(WriteBytes(file, content));
        Draw w;
        Type(w, QStringLiteral("abc"));
        Click(w, "addMaterialButton");
        QCOMPARE(Log(w), exists);
        Type(w, QStringLiteral("nothing"));
        Click(w, "deleteMaterialButton");
        QCOMPARE(Log(w), exists + QLatin1Char('\n') + missing);
        QCOMPARE(ReadBytes(file), content);
        QCOMPARE(int(MaterialStore::instance().materials.size()), 1);
    }

    void deletingTheLastPresetDisablesThePanel()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("abc", 50, 40) + "]"));
        Draw w;
        Click(w, "deleteMaterialButton");
        QCOMPARE(Child<QComboBox>(w, "materialComboBox")->count(), 0);
        QCOMPARE(Speed(w), 0);
        QCOMPARE(Power(w), 0);
        QVERIFY(PanelEnabled(w, false));
        QCOMPARE(ReadBytes(QStringLiteral("dataFile_zh.json")), QByteArray("[]"));
    }

    void duplicateNamesReachTheFirstOnly()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"), "[" + Record("dup", 10, 20) + ", " + Record("x", 1, 2)
                                                          + ", " + Record("dup", 30, 40) + "]"));
        Draw w;
        auto *box = Child<QComboBox>(w, "materialComboBox");
        box->setCurrentIndex(2); // the second "dup" in the box
        QCOMPARE(Power(w), 10);
        QCOMPARE(Speed(w), 20);
        Type(w, QStringLiteral("dup"));
        Click(w, "deleteMaterialButton");
        // The box shows its first item again, now the second record.
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("x"));
        QCOMPARE(Power(w), 1);
        const auto &list = MaterialStore::instance().materials;
        QCOMPARE(list[1].name, QStringLiteral("dup"));
        QCOMPARE(list[1].currentPower, 30.0f);
    }

    void deleteKeepsTheOthersInOrder()
    {
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"),
                  "[" + Record("a", 10, 20) + ", " + Record("b", 30, 40) + ", " + Record("c", 50, 60) + "]"));
        Draw w;
        Type(w, QStringLiteral("b"));
        Click(w, "deleteMaterialButton");
        auto *box = Child<QComboBox>(w, "materialComboBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("a"));
        QCOMPARE(box->itemText(1), QStringLiteral("c"));
        QCOMPARE(box->currentText(), QStringLiteral("a"));
        QCOMPARE(Power(w), 10);
    }
};

QTEST_MAIN(MaterialPanelTest)
#include "test_materialpanel.moc"

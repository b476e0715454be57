// Main window assembly, machine settings and interface languages, checked on a
// window built in a fresh working folder per test.
#include "apptestsupport.h"
#include "app/draw.h"
#include "materials/materialstore.h"
#include "common/machineconfig.h"
#include "common/userprompts.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

class MainWindowTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    static QString Log(Draw &w) { return Child<QTextBrowser>(w, "textBrowser")->toPlainText(); }

private slots:
    void cleanup()
    {
        UserPrompts::SetFileHandler({});
        WorkingFolderSuite::cleanup();
    }

    void startsWithDefaultsWithoutConfig()
    {
        Draw w;
        for (const char *name : {"lineLaserOn", "lineLaserOff", "lineCNCOn", "lineCNCOff",
                                 "lineTravel", "lineCureSpeed", "lineCNCFeedZ", "lineCNCTravelZ"})
            QCOMPARE(Child<QLineEdit>(w, name)->text(), QString());
        QVERIFY(Child<QRadioButton>(w, "radioButtonLaser")->isChecked());
        QVERIFY(Child<QRadioButton>(w, "radioButtonOut")->isChecked());
        QVERIFY(!Child<QWidget>(w, "frame_grayout")->isHidden());
        QCOMPARE(Child<QSlider>(w, "speedHorizontalSlider")->value(), 33);
        QCOMPARE(Child<QSlider>(w, "powerHorizontalSlider")->value(), 91);
        QCOMPARE(Child<QLabel>(w, "labelSpeed")->text(), QStringLiteral("33"));
        QCOMPARE(Child<QLabel>(w, "labelPower")->text(), QStringLiteral("91"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrova V1.0.1"));
        QVERIFY(!QFile::exists(QStringLiteral("Config.ini")));
    }

    void hidesMachineControlsAndJogTab()
    {
        Draw w;
        auto *tabs = Child<QTabWidget>(w, "carTabWidget");
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("控制"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("编辑"));
        QCOMPARE(tabs->indexOf(Child<QWidget>(w, "Tab3")), -1);
        for (const char *name : {"frame_6", "frame_2", "TimeProgressBar", "btnLoadGcodeEnd",
                                 "btnLoadGcodeHead", "lineLaserOn", "lineCureSpeed", "labelTravel", "frame_7"})
            QVERIFY2(Child<QWidget>(w, name)->isHidden(), name);
        QVERIFY(!Child<QWidget>(w, "file")->isHidden());
    }

    void slidersAndLabels()
    {
        Draw w;
        auto *speed = Child<QSlider>(w, "speedHorizontalSlider");
        QCOMPARE(speed->minimum(), 0);
        QCOMPARE(speed->maximum(), 100);
        QCOMPARE(speed->tickInterval(), 10);
        QCOMPARE(speed->tickPosition(), QSlider::TicksAbove);
        speed->setValue(0);
        QCOMPARE(Child<QLabel>(w, "labelSpeed")->text(), QStringLiteral("0"));
        Child<QSlider>(w, "powerHorizontalSlider")->setValue(57);
        QCOMPARE(Child<QLabel>(w, "labelPower")->text(), QStringLiteral("57"));
    }

    void fontSizeBoxSetsFifthOfItsValue()
    {
        Draw w;
        auto *edit = Child<QPlainTextEdit>(w, "textEdit");
        const int formSize = edit->font().pointSize();
        auto *size = Child<QSpinBox>(w, "FontSizeSpinBox");
        QCOMPARE(size->minimum(), 99);
        QCOMPARE(size->value(), 99);
        QCOMPARE(edit->font().pointSize(), formSize);
        size->setValue(100);
        QCOMPARE(edit->font().pointSize(), 20);
    }

    void modeFromConfig_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cnc");
        QTest::newRow("cnc") << "cnc" << true;
        QTest::newRow("laser") << "laser" << false;
        QTest::newRow("capital Laser is not recognised") << "Laser" << false;
        QTest::newRow("CNC in capitals is not recognised") << "CNC" << false;
    }

    void modeFromConfig()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cnc);
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("mode"), mode);
        Draw w;
        QCOMPARE(Child<QRadioButton>(w, "radioButtonCNC")->isChecked(), cnc);
        QCOMPARE(Child<QRadioButton>(w, "radioButtonLaser")->isChecked(), !cnc);
        QCOMPARE(Child<QWidget>(w, "frame_grayout")->isHidden(), cnc);
        QVERIFY(Child<QRadioButton>(w, "radioButtonOut")->isChecked());
    }

    void readsSettingsAndRetranslationEmptiesTravel()
    {
        const QList<QPair<const char *, const char *>> keys = {
            {"laser_on", "lineLaserOn"},   {"laser_off", "lineLaserOff"},
            {"cnc_on", "lineCNCOn"},       {"cnc_off", "lineCNCOff"},
            {"crue_speed", "lineCureSpeed"}, {"cnc_feed_z", "lineCNCFeedZ"},
            {"cnc_travel_z", "lineCNCTravelZ"}};
        for (const auto &k : keys)
            WriteConfig(QStringLiteral("Vorlix"), QString::fromLatin1(k.first),
                        QStringLiteral("v_") + QString::fromLatin1(k.first));
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("travel_speed"), QStringLiteral("3000"));
        Draw w;
        for (const auto &k : keys)
            QCOMPARE(Child<QLineEdit>(w, k.second)->text(),
                     QStringLiteral("v_") + QString::fromLatin1(k.first));
        QCOMPARE(Child<QLineEdit>(w, "lineTravel")->text(), QString());
    }

    void editingFinishedStoresEachField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("laser on") << "lineLaserOn" << "laser_on";
        QTest::newRow("laser off") << "lineLaserOff" << "laser_off";
        QTest::newRow("cnc on") << "lineCNCOn" << "cnc_on";
        QTest::newRow("cnc off") << "lineCNCOff" << "cnc_off";
        QTest::newRow("travel") << "lineTravel" << "travel_speed";
        QTest::newRow("cure speed") << "lineCureSpeed" << "crue_speed";
        QTest::newRow("feed z") << "lineCNCFeedZ" << "cnc_feed_z";
        QTest::newRow("travel z") << "lineCNCTravelZ" << "cnc_travel_z";
    }

    void editingFinishedStoresEachField()
    {
        QFETCH(QString, field);
        QFETCH(QString, key);
        Draw w;
        auto *edit = w.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        edit->setText(QStringLiteral("M3 S1000"));
        emit edit->editingFinished();
        QCOMPARE(ReadConfig(key).toString(), QStringLiteral("M3 S1000"));
    }

    // The machine's motion limits: the defaults without Config.ini, the stored
    // values with it, and a finished edit stores the value shown.
    void motionLimitsOfTheMachine()
    {
        {
            Draw w;
            QCOMPARE(Child<QDoubleSpinBox>(w, "spinMaxRate")->value(), 6000.0);
            QCOMPARE(Child<QDoubleSpinBox>(w, "spinAcceleration")->value(), 500.0);
            QCOMPARE(Child<QDoubleSpinBox>(w, "spinJunctionDeviation")->value(), 0.01);
            QVERIFY(Child<QDoubleSpinBox>(w, "spinMaxRate")->isVisibleTo(&w));
        }
        QVERIFY(WriteBytes(QStringLiteral("Config.ini"),
                           "[Machine]\nmax_rate=3000\nacceleration=250\njunction_deviation=0.02\n"));
        Draw w;
        auto *rate = Child<QDoubleSpinBox>(w, "spinMaxRate");
        QCOMPARE(rate->value(), 3000.0);
        QCOMPARE(Child<QDoubleSpinBox>(w, "spinAcceleration")->value(), 250.0);
        QCOMPARE(Child<QDoubleSpinBox>(w, "spinJunctionDeviation")->value(), 0.02);
        rate->setValue(4500);
        emit rate->editingFinished();
        auto *deviation = Child<QDoubleSpinBox>(w, "spinJunctionDeviation");
        deviation->setValue(0.005);
        emit deviation->editingFinished();
        const MachineConfig::Values stored = MachineConfig::Load();
        QCOMPARE(stored.maxRate, 4500.0);
        QCOMPARE(stored.acceleration, 250.0);
        QCOMPARE(stored.junctionDeviation, 0.005);
    }

    void modeRadiosStoreMode()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonCNC")->click();
        QCOMPARE(ReadConfig(QStringLiteral("mode")).toString(), QStringLiteral("cnc"));
        QVERIFY(Child<QWidget>(w, "frame_grayout")->isHidden());
        Child<QRadioButton>(w, "radioButtonLaser")->click();
        QCOMPARE(ReadConfig(QStringLiteral("mode")).toString(), QStringLiteral("laser"));
        QVERIFY(!Child<QWidget>(w, "frame_grayout")->isHidden());
    }

    void headerAndFooterCopies()
    {
        QVERIFY(WriteBytes(QStringLiteral("a.gcode"), "G1 X1\n"));
        QVERIFY(WriteBytes(QStringLiteral("b.gcode"), "G1 X2\nG1 X3\n"));
        QStringList answers = {QStringLiteral("a.gcode"), QStringLiteral("b.gcode"), QString(),
                               QStringLiteral("a.gcode")};
        QList<UserPrompts::FileRequest> asked;
        UserPrompts::SetFileHandler([&](const UserPrompts::FileRequest &r, QWidget *) {
            asked << r;
            return answers.takeFirst();
        });
        Draw w;
        QMetaObject::invokeMethod(&w, "on_btnLoadGcodeHead_clicked");
        QMetaObject::invokeMethod(&w, "on_btnLoadGcodeHead_clicked");
        QMetaObject::invokeMethod(&w, "on_btnLoadGcodeHead_clicked"); // cancelled
        QCOMPARE(ReadBytes(QStringLiteral("start.gm")), QByteArray("G1 X2\nG1 X3\n"));
        QCOMPARE(asked.first().caption, QStringLiteral("Gcode头"));  // the caption in the interface language
        QCOMPARE(asked.first().filter, QStringLiteral("Gcode(*.gcode)"));
        QCOMPARE(asked.first().folder, QStringLiteral("."));
        QVERIFY(!asked.first().save);

        QMetaObject::invokeMethod(&w, "on_btnLoadGcodeEnd_clicked");
        QCOMPARE(ReadBytes(QStringLiteral("end.gm")), QByteArray("G1 X1\n"));
    }

    void languageFromConfig_data()
    {
        QTest::addColumn<QString>("language"); // empty: no key at all
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("texts"); // file, btndelete, btnExportGcode, tab 0, tab 1, radioButtonLaser
        const QStringList chinese = {"选取文件", "删除", "导出Gcode", "控制", "编辑", "激光"};
        QTest::newRow("missing") << QString() << 0 << chinese;
        QTest::newRow("Chinese") << "Chinese" << 0 << chinese;
        QTest::newRow("english in lower case") << "english" << 0 << chinese;
        QTest::newRow("English") << "English" << 1
                                 << QStringList{"Open", "Delete", "Export G-code", "Controller", "Edit", "Laser"};
        QTest::newRow("Korean") << "Korean" << 2
                                << QStringList{"파일 선택", "삭제", "G-code 내보내기", "제어", "편집", "레이저"};
    }

    void languageFromConfig()
    {
        QFETCH(QString, language);
        QFETCH(int, index);
        QFETCH(QStringList, texts);
        if (!language.isEmpty())
            WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        Draw w;
        QCOMPARE(int(MaterialStore::instance().languageIndex), index);
        QCOMPARE(Child<QPushButton>(w, "file")->text(), texts[0]);
        QCOMPARE(Child<QPushButton>(w, "btndelete")->text(), texts[1]);
        QCOMPARE(Child<QPushButton>(w, "btnExportGcode")->text(), texts[2]);
        auto *tabs = Child<QTabWidget>(w, "carTabWidget");
        QCOMPARE(tabs->tabText(0), texts[3]);
        QCOMPARE(tabs->tabText(1), texts[4]);
        QCOMPARE(Child<QRadioButton>(w, "radioButtonLaser")->text(), texts[5]);
        QCOMPARE(Child<QLabel>(w, "labelSpeed")->text(), QStringLiteral("33"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrova V1.0.1"));
    }

    void otherContextsAreTranslated()
    {
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), QStringLiteral("English"));
        Draw w;
        QCOMPARE(QCoreApplication::translate("CPSerialPort", "连接"), QStringLiteral("Connect"));
        QCOMPARE(QCoreApplication::translate("ImgBinaryEdit", "Form"), QStringLiteral("Image Threshold"));
        QCOMPARE(QCoreApplication::translate("Bitmap2Gcode", "无法创建文件"), QStringLiteral("Can't create the file"));
        QCOMPARE(QCoreApplication::translate("Draw", "%1s"), QStringLiteral("%1s"));
    }

    void chineseFileHasOwnEditorTitle()
    {
        Draw w;
        QCOMPARE(QCoreApplication::translate("ImgBinaryEdit", "Form"), QStringLiteral("图像预览"));
        QCOMPARE(QCoreApplication::translate("Draw", "选取文件"), QStringLiteral("选取文件"));
    }

    void switchSlotsRetranslate()
    {
        Draw w;
        QMetaObject::invokeMethod(&w, "on_btnEn_clicked");
        QCOMPARE(Child<QPushButton>(w, "file")->text(), QStringLiteral("Open"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Draw"));
        QCOMPARE(Child<QLabel>(w, "labelSpeed")->text(), QStringLiteral("10"));
        QCOMPARE(Child<QLabel>(w, "labelPower")->text(), QStringLiteral("233"));
        QCOMPARE(MaterialStore::instance().languageIndex, 0u);
        QMetaObject::invokeMethod(&w, "on_btnZh_clicked");
        // The Chinese file has no main-window texts, so the English translator
        // installed before still answers.
        QCOMPARE(Child<QPushButton>(w, "file")->text(), QStringLiteral("Open"));
    }

    void logLinesOfTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("line");
        // The editor's Finish without a picture leaves nothing to place or trace.
        QTest::newRow("Chinese, picture") << "Chinese" << "radioButtonBlackWhite" << "SlotLoadBlackWhite"
            << "无法读取图片 black_white.jpg（文件不存在、已损坏，或不是 JPEG、PNG、BMP 图片），没有放置任何内容。";
        QTest::newRow("Chinese, drawing") << "Chinese" << "radioButtonOut" << "SlotLoadBlackWhite"
            << "无法读取图形 black_white.svg（文件不存在、为空，或不是带尺寸的有效 SVG 文档），没有放置任何内容。";
        QTest::newRow("English, picture") << "English" << "radioButtonBlackWhite" << "SlotLoadBlackWhite"
            << "The picture black_white.jpg cannot be read (missing, damaged or not a JPEG, PNG or BMP picture); "
               "nothing was placed.";
        QTest::newRow("Korean, picture") << "Korean" << "radioButtonBlackWhite" << "SlotLoadBlackWhite"
            << "그림 black_white.jpg을(를) 읽을 수 없습니다(파일이 없거나 손상되었거나 JPEG, PNG, BMP 그림이 아님). "
               "아무것도 배치하지 않았습니다.";
        QTest::newRow("Korean, start before export") << "Korean" << "radioButtonOut" << "on_start_clicked"
                                                     << "먼저 Gcode 파일을 내보내세요.";
        QTest::newRow("Chinese, start before export") << "Chinese" << "radioButtonOut" << "on_start_clicked"
                                                      << "请先导出Gcode文件。";
    }

    // Lines of the workspace and of the machine controls are in the interface's
    // language, like the main window's own messages.
    void logLinesOfTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, radio);
        QFETCH(QString, slot);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("machine_controls"), QStringLiteral("on"));
        Draw w;
        w.findChild<QRadioButton *>(radio)->setChecked(true);
        QVERIFY(QMetaObject::invokeMethod(&w, slot.toLatin1().constData()));
        QTEST(Log(w), "line");
    }

    void logPaneAndConnectionState()
    {
        Draw w;
        QMetaObject::invokeMethod(&w, "SlotLogMsg", Q_ARG(QString, QStringLiteral("first")));
        QMetaObject::invokeMethod(&w, "SlotLogMsg", Q_ARG(QString, QStringLiteral("second")));
        QCOMPARE(Log(w), QStringLiteral("first\nsecond"));
        QMetaObject::invokeMethod(&w, "SlotConnected", Q_ARG(bool, true));
        QVERIFY(Child<QWidget>(w, "frame_2")->isEnabled());
        QMetaObject::invokeMethod(&w, "SlotConnected", Q_ARG(bool, false));
        QVERIFY(!Child<QWidget>(w, "frame_2")->isEnabled());
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"

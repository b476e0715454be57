// The main window's Raster group: its settings reach the exported file, the
// machine's overscan and scan offset are kept in Config.ini, the feeds follow
// the speed slider within max_feed, every change clears the estimate and
// reaches the threshold editor's preview, the calibration pattern is written,
// and every text is translated and every control has a tooltip.
#include "jobflowfixture.h"
#include "app/scanoffsetcalibration.h"
#include "grblblocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

namespace {

QVariant ReadMachineKey(const QString &key)
{
    return QSettings(QStringLiteral("Config.ini"), QSettings::IniFormat).value(QStringLiteral("Machine/") + key);
}

// The first row of `y` that the file enters: its G0 to the overscan point and
// the X of the G1 that follows it.
bool RowEntry(const QByteArray &gcode, const QByteArray &y, double *approach, double *start)
{
    const QList<QByteArray> lines = gcode.split('\n');
    for (int i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].startsWith("G0 X") || !lines[i].endsWith(" Y" + y) || !lines[i + 1].startsWith("G1 X"))
            continue;
        *approach = lines[i].mid(4, lines[i].indexOf(' ', 4) - 4).toDouble();
        const int end = lines[i + 1].indexOf(' ', 4);
        *start = lines[i + 1].mid(4, end < 0 ? -1 : end - 4).toDouble();
        return true;
    }
    return false;
}

QSet<QString> Translations(const QString &language)
{
    QSet<QString> found;
    QFile file(QStringLiteral(KESTROVA_TRANSLATIONS_DIR "/bin_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("translation"))
            found.insert(xml.readElementText());
    return found;
}

// Every text a window shows: title, labels, buttons, box items, tooltips.
QStringList TextsOf(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        texts << widget->toolTip();
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    texts.removeAll(QString());
    return texts;
}

}  // namespace

class RasterSettingsTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    std::unique_ptr<PromptRecorder> prompts;

    template <class T>
    static T *Control(Draw &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        return found;
    }

    bool OpenAndFinish(Draw &w, const QString &file)
    {
        prompts->answers << file;
        QMetaObject::invokeMethod(&w, "on_file_clicked");
        ImgBinaryEdit *editor = ThresholdEditor();
        if (!editor || !editor->isVisible())
            return false;
        editor->on_btnFinish_clicked();
        return QFile::exists(QStringLiteral("black_white.jpg")) && ArtworkItems(w).size() == 1;
    }

    void Export(Draw &w, const QString &target)
    {
        PaintWorkspace(w);
        prompts->answers << target;
        Invoke(&w, "on_btnExportGcode_clicked");
    }

private slots:
    void init()
    {
        WorkingFolderSuite::init();
        prompts = std::make_unique<PromptRecorder>();
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20, QColor(128, 128, 128)));
    }

    void cleanup()
    {
        prompts.reset();
        WorkingFolderSuite::cleanup();
    }

    // The bar of art.png (a mid gray, X34 to X136, 3.4 mm pixels) dithered in
    // grbl, entered over the overscan, right-to-left rows shifted, at the
    // typed feed.
    void settingsReachTheFile()
    {
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("dialect"), QStringLiteral("grbl"));
        Draw w;
        Control<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        Control<QComboBox>(w, "rasterDither")->setCurrentIndex(int(Raster::DitherKind::Floyd));
        Control<QCheckBox>(w, "rasterOverscanAuto")->setChecked(false);
        Control<QDoubleSpinBox>(w, "rasterOverscan")->setValue(2);
        Control<QDoubleSpinBox>(w, "rasterScanOffset")->setValue(0.25);
        Control<QSpinBox>(w, "rasterFeed")->setValue(3000);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        // The dithered job's working picture keeps its grays.
        QCOMPARE(ThresholdEditor()->Result().format(), QImage::Format_Grayscale8);
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.contains(" S0 F3000\n"), gcode.left(400).constData());
        double approach = 0, start = 0;
        QVERIFY(RowEntry(gcode, "183", &approach, &start));  // left to right
        QCOMPARE(start - approach, 2.0);
        QVERIFY(std::abs(std::remainder(start, 3.4)) < 1e-9);
        QVERIFY(RowEntry(gcode, "179.6", &approach, &start));  // right to left, shifted
        QCOMPARE(approach - start, 2.0);
        QVERIFY(std::abs(std::remainder(start - 0.25, 3.4)) < 1e-9);
        QVERIFY(gcode.count("\nG1 X") > 100);  // dots, not a bar
        QVERIFY(prompts->notices.isEmpty());
        QVERIFY(!Control<QLabel>(w, "timeLabel")->text().isEmpty());
        // A setting changed after the export makes its estimate stale.
        Control<QCheckBox>(w, "rasterUnidirectional")->setChecked(true);
        QVERIFY(Control<QLabel>(w, "timeLabel")->text().isEmpty());
    }

    // The overscan and the scan offset belong to the machine: stored in group
    // Machine as they change, read again by the next window; without a key
    // the overscan is automatic in grbl and none in the house format.
    void machineKeys()
    {
        {
            Draw w;
            QVERIFY(!Control<QCheckBox>(w, "rasterOverscanAuto")->isChecked());
            QCOMPARE(Control<QDoubleSpinBox>(w, "rasterOverscan")->value(), 0.0);
            auto *dialect = Control<QComboBox>(w, "comboDialect");
            dialect->setCurrentIndex(1);
            emit dialect->activated(1);
            QVERIFY(Control<QCheckBox>(w, "rasterOverscanAuto")->isChecked());
            QVERIFY(ReadMachineKey(QStringLiteral("overscan")).isNull());
            Control<QCheckBox>(w, "rasterOverscanAuto")->setChecked(false);
            Control<QDoubleSpinBox>(w, "rasterOverscan")->setValue(1.5);
            Control<QDoubleSpinBox>(w, "rasterScanOffset")->setValue(-0.125);
        }
        QCOMPARE(ReadMachineKey(QStringLiteral("overscan")).toString(), QStringLiteral("1.5"));
        QCOMPARE(ReadMachineKey(QStringLiteral("scan_offset")).toString(), QStringLiteral("-0.125"));
        Draw again;
        QCOMPARE(Control<QDoubleSpinBox>(again, "rasterOverscan")->value(), 1.5);
        QCOMPARE(Control<QDoubleSpinBox>(again, "rasterScanOffset")->value(), -0.125);
        Control<QCheckBox>(again, "rasterOverscanAuto")->setChecked(true);
        QCOMPARE(ReadMachineKey(QStringLiteral("overscan")).toString(), QStringLiteral("auto"));
    }

    // The feeds follow the speed slider (feed 18, travel 360 mm/min a step),
    // within max_feed; the burn feed is shown beside the slider.
    void feedsFollowTheSlider()
    {
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("max_feed"), 6000);
        Draw w;
        Control<QSlider>(w, "speedHorizontalSlider")->setValue(50);
        QCOMPARE(Control<QSpinBox>(w, "rasterFeed")->value(), 900);
        QCOMPARE(Control<QSpinBox>(w, "rasterTravel")->value(), 6000);  // 18000 bounded
        QCOMPARE(Control<QLabel>(w, "feedReadout")->text(), QStringLiteral("900 mm/min"));
        Control<QSpinBox>(w, "rasterFeed")->setValue(9000);
        QCOMPARE(Control<QSpinBox>(w, "rasterFeed")->value(), 6000);
        QCOMPARE(Control<QLabel>(w, "feedReadout")->text(), QStringLiteral("6000 mm/min"));
    }

    // While the editor is open its preview follows the settings: a dither
    // keeps the grays and hides the threshold, the tone moves the threshold.
    // A placed picture made with other settings goes back to the editor.
    void thresholdEditorFollows()
    {
        Draw w;
        Control<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        prompts->answers << QStringLiteral("art.png");
        QMetaObject::invokeMethod(&w, "on_file_clicked");
        ImgBinaryEdit *editor = ThresholdEditor();
        QVERIFY(editor && editor->isVisible());
        auto darkPixels = [&] {
            int dark = 0;
            const QImage result = editor->Result().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < result.height(); ++y)
                for (int x = 0; x < result.width(); ++x)
                    dark += qAlpha(result.pixel(x, y)) == 255 && qGray(result.pixel(x, y)) < 128;
            return dark;
        };
        QCOMPARE(darkPixels(), 30 * 10);  // the bar, at Otsu's threshold
        Control<QSpinBox>(w, "rasterBrightness")->setValue(60);
        QCOMPARE(darkPixels(), 0);  // 128 + 153: lighter than any threshold
        Control<QComboBox>(w, "rasterDither")->setCurrentIndex(int(Raster::DitherKind::Bayer));
        QCOMPARE(editor->Result().format(), QImage::Format_Grayscale8);
        QVERIFY(!editor->findChild<QSlider *>(QStringLiteral("horizontalSlider"))->isVisible());
        editor->on_btnFinish_clicked();
        QVERIFY(!editor->isVisible());
        // Back to the threshold: the working picture is made again.
        Control<QComboBox>(w, "rasterDither")->setCurrentIndex(int(Raster::DitherKind::Threshold));
        QVERIFY(editor->isVisible());
        QVERIFY(editor->findChild<QSlider *>(QStringLiteral("horizontalSlider"))->isVisible());
    }

    // The pattern: 13 lines of 30 rows, each row burnt, grbl accepts every
    // line; the chosen line's offset comes back.
    void calibrationPattern()
    {
        JobExport::Job job = JobExport::JobForConfiguredMachine();
        job.dialect.dialect = Gcode::Dialect::Grbl;
        JobExport::MachineParams params;
        params.feed = 2000;
        params.travel = 6000;
        params.laser = 200;
        ScanOffsetCalibration calibration(job, params, RasterOptions());
        QString why;
        QVERIFY2(calibration.WritePattern(QStringLiteral("pattern.gcode"), &why), qPrintable(why));
        QFile file(QStringLiteral("pattern.gcode"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        GrblFileChecker grbl;
        int burns = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            QVERIFY2(grbl.Check(line).isEmpty(), line.constData());
            burns += line.contains(" S784");
        }
        QCOMPARE(burns, 13 * 30 + 3);  // every row once, and the tick's three rows
        calibration.findChild<QSpinBox *>(QStringLiteral("straightestLine"))->setValue(1);
        QCOMPARE(calibration.ChosenOffset(), -0.3);
        QVERIFY(!calibration.WritePattern(QStringLiteral("no/such/folder/pattern.gcode"), &why));
    }

    void translated_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        QTest::newRow("Chinese") << "Chinese" << "zh";
        QTest::newRow("English") << "English" << "en";
        QTest::newRow("Korean") << "Korean" << "ko";
    }

    void translated()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        const QSet<QString> translations = Translations(file);
        Draw w;
        QWidget *window = w.findChild<QWidget *>(QStringLiteral("rasterSettingsWindow"));
        QVERIFY(window);
        ScanOffsetCalibration calibration(JobExport::JobForConfiguredMachine(), JobExport::MachineParams(),
                                          RasterOptions(), &w);
        // Every control says what it does.
        for (QWidget *dialog : {window, static_cast<QWidget *>(&calibration)})
            for (QWidget *widget : dialog->findChildren<QWidget *>())
                if ((qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)
                     || qobject_cast<QComboBox *>(widget))
                    && !qobject_cast<QAbstractSpinBox *>(widget->parentWidget()))
                    QVERIFY2(!widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
        QStringList texts = TextsOf(window) + TextsOf(&calibration);
        texts << Control<QToolButton>(w, "btnRasterSettings")->text()
              << Control<QToolButton>(w, "btnRasterSettings")->toolTip();
        QVERIFY(texts.size() > 40);
        static const QRegularExpression formatted(QStringLiteral("\\d"));
        for (const QString &text : texts) {
            // Filled-in texts are checked by their words elsewhere: skip figures.
            if (formatted.match(text).hasMatch() && !translations.contains(text))
                continue;
            QVERIFY2(translations.contains(text), qPrintable(language + QStringLiteral(": ") + text));
        }
    }
};

QTEST_MAIN(RasterSettingsTest)
#include "test_rastersettings.moc"

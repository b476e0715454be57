// The job workflow of the main window, end to end on the offscreen platform:
// open or drop, threshold editor, tracing, placing, typed sizes and export in
// every job type, with dialogs and notices answered through the prompt seam.
#include "jobflowfixture.h"
#include "workspace/pixmapitem.h"
#include "app/waitingform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QRadioButton>
#include <QSlider>
#include <QTextBrowser>
#include <QUrl>

#include <memory>

class JobFlowTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    std::unique_ptr<PromptRecorder> prompts;

    static QString Log(Draw &w) { return Child<QTextBrowser>(w, "textBrowser")->toPlainText(); }
    static QString Text(Draw &w, const char *field) { return Child<QLineEdit>(w, field)->text(); }

    // Opens `file` through the open dialog and presses the editor's Finish;
    // true when the working picture was written and artwork placed.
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

    // Exports to `target` through the save dialog.
    void Export(Draw &w, const QString &target)
    {
        PaintWorkspace(w);
        prompts->answers << target;
        Invoke(&w, "on_btnExportGcode_clicked");
    }

    static void Type(Draw &w, const char *field, const QString &text)
    {
        auto *edit = Child<QLineEdit>(w, field);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

private slots:
    void init()
    {
        WorkingFolderSuite::init();
        prompts = std::make_unique<PromptRecorder>();
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20));
    }

    void cleanup()
    {
        prompts.reset();
        WorkingFolderSuite::cleanup();
    }

    void laserOutlineTracesAndWritesVectorGcode()
    {
        Draw w;
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(QFile::exists(QStringLiteral("black_white.svg")));
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(Text(w, "w_line").toDouble() > 0);
        Export(w, QStringLiteral("job.gcode"));

        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith("G1 F2000 \n"), gcode.left(40).constData());
        QVERIFY(gcode.contains("M106 S232"));       // laser value of power 91
        QVERIFY(gcode.contains("G1 F594.0"));       // feed of speed 33
        QVERIFY(!gcode.contains("G4 P0.5"));        // not a CNC job
        QCOMPARE(ReadBytes(QStringLiteral("local.gcode")), gcode);
        QVERIFY(!Child<QLabel>(w, "timeLabel")->text().isEmpty());
        QVERIFY(Log(w).contains(QStringLiteral("请等待Gcode文件正在生成")));
        QVERIFY(Log(w).contains(QStringLiteral("预估时间:") + Child<QLabel>(w, "timeLabel")->text()));
        QCOMPARE(ReadConfig(QStringLiteral("xoffset")).toDouble(), 0.0);
        QCOMPARE(ReadConfig(QStringLiteral("yoffset")).toDouble(), 0.0);
        QVERIFY(prompts->notices.isEmpty());
    }

    // The dialect chosen in the window is stored in group Machine and used by
    // the next export.
    void grblDialectFromTheWindow()
    {
        Draw w;
        auto *dialect = Child<QComboBox>(w, "comboDialect");
        QCOMPARE(dialect->currentIndex(), 0);
        QCOMPARE(dialect->currentText(), QStringLiteral("自有格式"));  // the house format
        dialect->setCurrentIndex(1);
        emit dialect->activated(1);
        QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Machine/dialect")).toString(), QStringLiteral("grbl"));
        w.findChild<QRadioButton *>(QStringLiteral("radioButtonBlackWhite"))->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith("G21\nG90\nM4 S0\n"), gcode.left(40).constData());
        QVERIFY(!gcode.contains("M106"));
        QVERIFY(prompts->notices.isEmpty());

        Draw again;
        QCOMPARE(Child<QComboBox>(again, "comboDialect")->currentText(), QStringLiteral("grbl"));
    }

    // The cutting options window's choices reach the export: a traced picture
    // hatched, with air assist, and a change clears the estimate.
    void cuttingOptionsReachTheExport()
    {
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("dialect"), QStringLiteral("grbl"));
        Draw w;
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("outline.gcode"));
        QVERIFY(!Child<QLabel>(w, "timeLabel")->text().isEmpty());
        Child<QComboBox>(w, "comboCutMode")->setCurrentIndex(1);
        QVERIFY(Child<QLabel>(w, "timeLabel")->text().isEmpty());
        Child<QDoubleSpinBox>(w, "spinHatchInterval")->setValue(0.5);
        Child<QCheckBox>(w, "checkAirAssist")->setChecked(true);
        Export(w, QStringLiteral("fill.gcode"));
        const QByteArray outline = ReadBytes(QStringLiteral("outline.gcode")), fill = ReadBytes(QStringLiteral("fill.gcode"));
        QVERIFY(!outline.contains("M8") && fill.contains("\nM8\n") && fill.contains("\nM9\n"));
        // The bar's area hatched: many more lines than its outline.
        QVERIFY2(fill.count("\nG1 X") > 4 * outline.count("\nG1 X"), fill.left(300).constData());
        QVERIFY(prompts->notices.isEmpty());
    }

    // A grbl CNC job whose travel Z is not above its cut Z is refused with a
    // warning; the chosen file is not written.
    void grblCncWithLowTravelZIsRefused()
    {
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("dialect"), QStringLiteral("grbl"));
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("mode"), QStringLiteral("cnc"));
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("cnc_feed_z"), QStringLiteral("1"));
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("cnc_travel_z"), QStringLiteral("0.5"));
        Draw w;
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));
        QCOMPARE(prompts->notices.size(), 1);
        QVERIFY(prompts->notices.first().text.contains(QStringLiteral("0.5 mm")));
    }

    // A grbl file does not pause after its frame: starting it asks first.
    void grblJobStartAsksFirst()
    {
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("machine_controls"), QStringLiteral("on"));
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("dialect"), QStringLiteral("grbl"));
        Draw w;
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(QFile::exists(QStringLiteral("job.gcode")));
        QSignalSpy print(&w, &Draw::Sig_print);
        QList<UserPrompts::Question> asked;
        bool answer = false;
        UserPrompts::SetQuestionHandler([&](const UserPrompts::Question &q, QWidget *) {
            asked << q;
            return answer;
        });
        Invoke(&w, "on_start_clicked");
        QCOMPARE(asked.size(), 1);
        QCOMPARE(print.count(), 0);
        answer = true;
        Invoke(&w, "on_start_clicked");
        UserPrompts::SetQuestionHandler({});
        QCOMPARE(asked.size(), 2);
        QCOMPARE(print.count(), 1);
    }

    void rasterModesWriteRasterGcode_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("black and white") << "radioButtonBlackWhite" << QByteArray("G1 F7200 \n");
        QTest::newRow("gray") << "radioButtonGray" << QByteArray("G1 F3600 \n");
    }

    void rasterModesWriteRasterGcode()
    {
        QFETCH(QString, radio);
        QFETCH(QByteArray, header);
        Draw w;
        w.findChild<QRadioButton *>(radio)->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.svg")));
        QCOMPARE(Text(w, "w_line"), QStringLiteral("170"));
        QCOMPARE(Text(w, "h_line"), QStringLiteral("68"));
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith(header), gcode.left(40).constData());
        QVERIFY(gcode.contains("\nM0 \n"));
        QVERIFY(gcode.contains("G1 F594 \n"));
        QVERIFY(gcode.contains("G0 F11880 \n"));
        QVERIFY(gcode.endsWith("M107 \nG28 \n"));
        QVERIFY(prompts->notices.isEmpty());
    }

    void cncJobTracesAndWritesSpindleGcode()
    {
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("mode"), QStringLiteral("cnc"));
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("cnc_feed_z"), QStringLiteral("-1.5"));
        Draw w;
        QVERIFY(Child<QRadioButton>(w, "radioButtonCNC")->isChecked());
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(QFile::exists(QStringLiteral("black_white.svg")));
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith("G1 F2000 \n"), gcode.left(40).constData());
        QVERIFY(gcode.contains("M106 S255\n"));
        QVERIFY(gcode.contains("G4 P0.5\n"));
        QVERIFY(gcode.contains("G1 Z-1.5 \n"));
    }

    void svgIsPlacedAtItsSizeAndConvertedInOutlineMode()
    {
        QVERIFY(WriteBytes(QStringLiteral("logo.svg"), DrawingBytes()));
        Draw w;
        prompts->answers << QStringLiteral("logo.svg");
        Invoke(&w, "on_file_clicked");
        QVERIFY(!ThresholdEditor()->isVisible());
        QCOMPARE(ReadBytes(QStringLiteral("black_white.svg")), DrawingBytes());
        QCOMPARE(Text(w, "w_line"), QStringLiteral("50"));
        QCOMPARE(Text(w, "h_line"), QStringLiteral("30"));
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith("G1 F2000 \n"), gcode.left(40).constData());
        QVERIFY(gcode.contains("M106 S232"));
    }

    void svgIsRefusedInRasterModes_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese") << "Chinese" << "请选择轮廓模式!!!" << "警告" << "请选择轮廓模式!!!";
        QTest::newRow("English") << "English" << "Warning,Please select Outline mode!!!" << "Warning"
                                 << "Please select the Outline mode!!!";
        QTest::newRow("Korean") << "Korean" << "경고, 윤곽 모드를 선택하세요!!!" << "경고"
                                << "윤곽 모드를 선택하세요!!!";
    }

    void svgIsRefusedInRasterModes()
    {
        QFETCH(QString, language);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        QVERIFY(WriteBytes(QStringLiteral("logo.svg"), DrawingBytes()));
        Draw w;
        prompts->answers << QStringLiteral("logo.svg");
        Invoke(&w, "on_file_clicked");
        Child<QRadioButton>(w, "radioButtonGray")->setChecked(true);
        Export(w, QStringLiteral("job.gcode"));
        QCOMPARE(prompts->dialogs.size(), 1); // the open dialog only
        QCOMPARE(prompts->notices.size(), 1);
        QTEST(prompts->notices.first().title, "title");
        QTEST(prompts->notices.first().text, "text");
        QTEST(Log(w), "log");
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")));
    }

    void artworkOutsideTheAreaIsRefused()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        ArtworkItems(w).first()->setPos(-5, 10);
        Export(w, QStringLiteral("job.gcode"));
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices.first().title, QStringLiteral("警告"));
        QCOMPARE(prompts->notices.first().text, QStringLiteral("警告，已超出预览区域!!!"));
        QCOMPARE(Log(w), QStringLiteral("警告，已超出预览区域!!!"));
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));

        // Made smaller and moved back inside, the export uses the new position.
        Type(w, "w_line", QStringLiteral("100"));
        ArtworkItems(w).first()->setPos(10, 20);
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(QFile::exists(QStringLiteral("job.gcode")));
        QCOMPARE(ReadConfig(QStringLiteral("xoffset")).toDouble(), 10.0);
        QCOMPARE(ReadConfig(QStringLiteral("yoffset")).toDouble(), 20.0);
    }

    void englishMessagesOfTheExportChecks()
    {
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), QStringLiteral("English"));
        Draw w;
        Invoke(&w, "on_btnExportGcode_clicked");
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        ArtworkItems(w).first()->setPos(150, 0);
        Export(w, QStringLiteral("job.gcode"));
        QCOMPARE(prompts->notices.size(), 2);
        QCOMPARE(prompts->notices[0].title, QStringLiteral("Warning"));
        QCOMPARE(prompts->notices[0].text, QStringLiteral("Please select the image!!!"));
        QCOMPARE(prompts->notices[1].text, QStringLiteral("Out of the preview area!!!"));
        QCOMPARE(Log(w), QStringLiteral("Warning,out of the preview area!!!"));
    }

    void exportWithoutArtworkAsksNothing()
    {
        Draw w;
        Invoke(&w, "on_btnExportGcode_clicked");
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices.first().level, UserPrompts::Level::Warning);
        QCOMPARE(prompts->notices.first().text, QStringLiteral("请选择图片!!!"));
        QVERIFY(prompts->dialogs.isEmpty());
    }

    void dialogsUseAndRememberTheFolder()
    {
        QVERIFY(QDir().mkpath(QStringLiteral("in")));
        QVERIFY(QDir().mkpath(QStringLiteral("out")));
        QVERIFY(WriteBarPicture(QStringLiteral("in/pic.png"), 50, 20));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QDir::current().absoluteFilePath(QStringLiteral("in/pic.png"))));
        const UserPrompts::FileRequest open = prompts->dialogs.first();
        QVERIFY(!open.save);
        QCOMPARE(open.caption, QStringLiteral("Open File"));
        QCOMPARE(open.folder, QStringLiteral("."));
        QCOMPARE(open.filter, QStringLiteral("Images (*.jpeg *.jpg *.png *.bmp *.webp *.tif *.tiff *.gif *.svg)"));
        QCOMPARE(ReadConfig(QStringLiteral("pre_vector_path")).toString(), QDir::current().absoluteFilePath("in"));

        Export(w, QDir::current().absoluteFilePath(QStringLiteral("out/job.gcode")));
        const UserPrompts::FileRequest save = prompts->dialogs.last();
        QVERIFY(save.save);
        QCOMPARE(save.caption, QStringLiteral("保存文件"));
        QCOMPARE(save.folder, QDir::current().absoluteFilePath("in"));
        QCOMPARE(save.filter, QStringLiteral("Gcode (*.gcode)"));
        QCOMPARE(ReadConfig(QStringLiteral("pre_vector_path")).toString(), QDir::current().absoluteFilePath("out"));
        QVERIFY(QFile::exists(QStringLiteral("out/job.gcode")));
    }

    void cancelledSaveConvertsNothing()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QString());
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")));
        QCOMPARE(ReadConfig(QStringLiteral("pre_vector_path")).toString(), QDir::currentPath());
        QVERIFY(prompts->notices.isEmpty());
    }

    void exportReplacesAnExistingFile()
    {
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), QByteArray(200000, 'x')));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY(gcode.startsWith("G1 F7200"));
        QCOMPARE(gcode, ReadBytes(QStringLiteral("local.gcode")));
    }

    void failedConversionLeavesTheChosenFile_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("workingFile");
        QTest::newRow("raster without its picture") << "radioButtonBlackWhite" << "black_white.jpg";
        QTest::newRow("vector without its drawing") << "radioButtonOut" << "black_white.svg";
    }

    // An earlier local.gcode must not be passed off as this job's result.
    void failedConversionLeavesTheChosenFile()
    {
        QFETCH(QString, radio);
        QFETCH(QString, workingFile);
        Draw w;
        w.findChild<QRadioButton *>(radio)->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("first.gcode"));
        QVERIFY(QFileInfo(QStringLiteral("local.gcode")).size() > 0);

        QVERIFY(QFile::remove(workingFile));
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "previous job\n"));
        Export(w, QStringLiteral("job.gcode"));
        Export(w, QStringLiteral("new.gcode"));
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("previous job\n"));
        QVERIFY(!QFile::exists(QStringLiteral("new.gcode")));
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")));
        QCOMPARE(prompts->notices.size(), 2);
        const QString message = QStringLiteral("未能生成Gcode，文件没有写入!!!");
        QCOMPARE(prompts->notices.first().text, message);
        QVERIFY(Log(w).endsWith(message));
    }

    void typedSizeKeepsTheProportions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("jobHeight");  // the boxes show 0.1 mm, the job keeps six digits
        QTest::newRow("width 100") << "w_line" << "100" << "100" << "40" << "40";
        QTest::newRow("height 34") << "h_line" << "34" << "85" << "34" << "34";
        QTest::newRow("width 33.3") << "w_line" << "33.3" << "33.3" << "13.3" << "13.32";
    }

    void typedSizeKeepsTheProportions()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, jobHeight);
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        // The 50 x 20 picture is placed at 170 x 68; a 50 x 20 size typed first.
        Type(w, "w_line", QStringLiteral("50"));
        QCOMPARE(Text(w, "h_line"), QStringLiteral("20"));
        Type(w, field.toLatin1().constData(), typed);
        QCOMPARE(Text(w, "w_line"), width);
        QCOMPARE(Text(w, "h_line"), height);
        // The workspace item follows: its announced size fills the two boxes again.
        const QRectF item = ArtworkItems(w).first()->boundingRect();
        QVERIFY(qAbs(item.width() - 20 - width.toDouble()) < 1e-3);
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        // The frame preview traces the typed size (origin 0, 0; Y from 200 down).
        QVERIFY2(gcode.contains("G1 X" + width.toLatin1() + " Y200 \n"), gcode.left(400).constData());
        QVERIFY(gcode.contains("G1 X" + width.toLatin1() + " Y" + QByteArray::number(200 - jobHeight.toDouble()) + " \n"));
    }

    void typingWithoutSelectionRestoresTheFields()
    {
        Draw w;
        Type(w, "w_line", QStringLiteral("100"));
        QCOMPARE(Log(w), QStringLiteral("请选择图片!!!"));
        QCOMPARE(Text(w, "w_line"), QString());
        QCOMPARE(Text(w, "h_line"), QString());

        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        ArtworkItems(w).first()->setSelected(false);
        Type(w, "h_line", QStringLiteral("10"));
        QCOMPARE(Text(w, "w_line"), QStringLiteral("170"));
        QCOMPARE(Text(w, "h_line"), QStringLiteral("68"));
        QVERIFY(qAbs(ArtworkItems(w).first()->boundingRect().width() - 190) < 1e-3);
        // A size that is not a positive number is refused the same way.
        ArtworkItems(w).first()->setSelected(true);
        Type(w, "w_line", QStringLiteral("abc"));
        QCOMPARE(Text(w, "w_line"), QStringLiteral("170"));
        QCOMPARE(Log(w).count(QStringLiteral("请选择图片!!!")), 3);
    }

    void cancelledOpenStillClears()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        for (const char *name : {"hi.png", "point.png", "ui.svg", "print.jpg", "tmp.svg", "Grayimage.jpg", "qrcode.bmp"})
            QVERIFY(WriteBytes(QString::fromLatin1(name), "x"));
        prompts->answers << QString();
        Invoke(&w, "on_file_clicked");
        QVERIFY(ArtworkItems(w).isEmpty());
        QCOMPARE(Text(w, "w_line"), QString());
        QCOMPARE(Text(w, "h_line"), QString());
        QCOMPARE(QDir().entryList(QDir::Files, QDir::Name),
                 (QStringList{"Config.ini", "Slice.ini", "art.png", "job.gcode", "qrcode.bmp"}));
        QCOMPARE(ReadConfig(QStringLiteral("pre_vector_path")).toString(), QDir::currentPath());
        // Nothing is left to export.
        Invoke(&w, "on_btnExportGcode_clicked");
        QCOMPARE(prompts->notices.last().text, QStringLiteral("请选择图片!!!"));
    }

    void capitalSvgSuffixCountsAsAPicture()
    {
        QVERIFY(WriteBytes(QStringLiteral("LOGO.SVG"), DrawingBytes()));
        Draw w;
        QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, QStringLiteral("LOGO.SVG")));
        QVERIFY(ThresholdEditor()->isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("black_white.svg")));
        QVERIFY(ArtworkItems(w).isEmpty());
    }

    void droppedFilesFollowTheMode()
    {
        QVERIFY(WriteBytes(QStringLiteral("logo.svg"), DrawingBytes()));
        Draw w;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QDir::current().absoluteFilePath("logo.svg")),
                      QUrl::fromLocalFile(QDir::current().absoluteFilePath("art.png"))});
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &drop);
        // Only the first file counts: the drawing is placed at once.
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(ReadBytes(QStringLiteral("black_white.svg")), DrawingBytes());
        QVERIFY(!ThresholdEditor()->isVisible());

        // A picture goes to the editor; in gray mode as gray.
        Child<QRadioButton>(w, "radioButtonGray")->setChecked(true);
        QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, QStringLiteral("art.png")));
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(ThresholdEditor()->isVisible());
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(QImage(QStringLiteral("black_white.jpg")).format(), QImage::Format_Grayscale8);
        QCOMPARE(ArtworkItems(w).size(), 1);
    }

    void cncIgnoresDroppedFiles()
    {
        WriteConfig(QStringLiteral("Vorlix"), QStringLiteral("mode"), QStringLiteral("cnc"));
        Draw w;
        QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, QStringLiteral("art.png")));
        QVERIFY(!ThresholdEditor()->isVisible());
        QVERIFY(ArtworkItems(w).isEmpty());
    }

    void modeChangeProcessesTheSourceAgain()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.svg")));
        ThresholdEditor()->hide();
        Child<QRadioButton>(w, "radioButtonOut")->click();
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
        QVERIFY(ThresholdEditor()->isVisible());
        ThresholdEditor()->on_btnFinish_clicked();
        QVERIFY(QFile::exists(QStringLiteral("black_white.svg")));
        QCOMPARE(prompts->dialogs.size(), 1);
    }

    void modeChangeKeepsThePicture_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("outline to black and white") << "radioButtonOut" << "radioButtonBlackWhite"
                                                    << QByteArray("G1 F7200 \n");
        QTest::newRow("outline to gray") << "radioButtonOut" << "radioButtonGray" << QByteArray("G1 F3600 \n");
        QTest::newRow("black and white to outline") << "radioButtonBlackWhite" << "radioButtonOut"
                                                    << QByteArray("G1 F2000 \n");
    }

    // The picture opened first is prepared again in the new mode: the editor
    // holds it, Finish places it, and the export converts it.
    void modeChangeKeepsThePicture()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QByteArray, header);
        Draw w;
        w.findChild<QRadioButton *>(first)->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        w.findChild<QRadioButton *>(second)->click();
        QVERIFY(ThresholdEditor()->isVisible());
        QCOMPARE(ThresholdEditor()->SourceWidth(), 50);
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(Text(w, "w_line").toDouble() > 0);
        QCOMPARE(QImage(QStringLiteral("black_white.jpg")).width(), 50);
        Export(w, QStringLiteral("job.gcode"));
        const QByteArray gcode = ReadBytes(QStringLiteral("job.gcode"));
        QVERIFY2(gcode.startsWith(header), gcode.left(40).constData());
        QVERIFY2(!Log(w).contains(QStringLiteral("无法")), qPrintable(Log(w)));
        QCOMPARE(prompts->dialogs.size(), 2); // the open and the save dialog
        QVERIFY(prompts->notices.isEmpty());
    }

    void estimateIsClearedWhenTheJobChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("speed") << "speed";
        QTest::newRow("power") << "power";
        QTest::newRow("mode") << "mode";
        QTest::newRow("typed width") << "width";
        QTest::newRow("scaled on the workspace") << "scaled";
        QTest::newRow("deleted") << "delete";
        QTest::newRow("new artwork") << "open";
    }

    void estimateIsClearedWhenTheJobChanges()
    {
        QFETCH(QString, change);
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Export(w, QStringLiteral("job.gcode"));
        auto *estimate = Child<QLabel>(w, "timeLabel");
        QVERIFY(!estimate->text().isEmpty());

        if (change == "speed") {
            Child<QSlider>(w, "speedHorizontalSlider")->setValue(50);
        } else if (change == "power") {
            Child<QSlider>(w, "powerHorizontalSlider")->setValue(20);
        } else if (change == "mode") {
            Child<QRadioButton>(w, "radioButtonGray")->click();
        } else if (change == "width") {
            Type(w, "w_line", QStringLiteral("100"));
        } else if (change == "scaled") {
            QMetaObject::invokeMethod(Workspace(w), "SlotLineEditScale", Q_ARG(double, 80));
            emit Workspace(w)->SigRect(QRectF(0, 0, 80, 32));
        } else if (change == "delete") {
            Invoke(&w, "on_btndelete_clicked");
        } else {
            QVERIFY(WriteBarPicture(QStringLiteral("other.png"), 30, 30));
            QVERIFY(OpenAndFinish(w, QStringLiteral("other.png")));
        }
        QCOMPARE(estimate->text(), QString());
    }

    // A large export runs off the GUI thread: the event loop goes on (a timer
    // fires while it runs), and the waiting window tells the rows done.
    void eventLoopRunsDuringALargeExport()
    {
        QImage stripes(3000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < stripes.height(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(stripes.scanLine(y));
            for (int x = 0; x < stripes.width(); ++x)
                row[x] = (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
        QVERIFY(stripes.save(QStringLiteral("stripes.png")));
        QSettings(QStringLiteral("Slice.ini"), QSettings::IniFormat).setValue(QStringLiteral("Slice/thread_hold"), 128);
        Draw w;
        w.setProperty("waitingWindowDelay", 0);
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("stripes.png")));

        int ticksWhileExporting = 0;
        QString figure;
        QTimer timer;
        connect(&timer, &QTimer::timeout, &w, [&] {
            if (!w.property("backgroundWorkRunning").toBool())
                return;
            if (++ticksWhileExporting == 1)  // a drop in the middle leaves the job alone
                QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, QStringLiteral("art.png")));
            WaitingForm *waiting = ToolWindow<WaitingForm>();
            if (waiting && waiting->isVisible() && !waiting->Figure().isEmpty())
                figure = waiting->Figure();
        });
        timer.start(5);
        Export(w, QStringLiteral("stripes.gcode"));
        timer.stop();

        QVERIFY(ReadBytes(QStringLiteral("stripes.gcode")).startsWith("G1 F7200"));
        QVERIFY2(ticksWhileExporting > 0, "the event loop stood still during the export");
        const QRegularExpression rowsDone(QStringLiteral("^已完成 (\\d+) / 3000 行$"));
        const QRegularExpressionMatch match = rowsDone.match(figure);
        QVERIFY2(match.hasMatch(), qPrintable(figure));
        QVERIFY(match.captured(1).toInt() > 0);
        QVERIFY(!ToolWindow<WaitingForm>()->isVisible());
        QVERIFY(!w.property("backgroundWorkRunning").toBool());
        QVERIFY(!Child<QLabel>(w, "timeLabel")->text().isEmpty());
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(ThresholdEditor()->SourceWidth(), 3000);
        QVERIFY(Log(w).contains(QStringLiteral("请等待当前任务完成后再放入文件。")));
    }

    // A QR code is placed at once as a black/white picture, whatever the
    // mode was, and stays one when another mode is chosen (traced, its
    // modules would no longer read).
    void qrCodeIsAlwaysBlackAndWhite()
    {
        Draw w;
        Child<QPlainTextEdit>(w, "textEdit")->setPlainText(QStringLiteral("abc"));
        Invoke(&w, "on_TextToQRcodeButton_clicked");
        QCOMPARE(QImage(QStringLiteral("qrcode.bmp")).size(), QSize(336, 336));
        QVERIFY(!ThresholdEditor()->isVisible());
        QCOMPARE(ThresholdEditor()->SourceWidth(), 336);
        QVERIFY(Child<QRadioButton>(w, "radioButtonBlackWhite")->isChecked());
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(ArtworkItems(w).first()->type(), int(PixmapItem::Type));
        Child<QRadioButton>(w, "radioButtonOut")->click();
        QVERIFY(Child<QRadioButton>(w, "radioButtonBlackWhite")->isChecked());
        QCOMPARE(ArtworkItems(w).first()->type(), int(PixmapItem::Type));
        QVERIFY(!ThresholdEditor()->isVisible());
        Export(w, QStringLiteral("qr.gcode"));
        QVERIFY(ReadBytes(QStringLiteral("qr.gcode")).startsWith("G1 F7200"));
        // Nothing to encode: nothing is placed and the log says why.
        Child<QPlainTextEdit>(w, "textEdit")->setPlainText(QString());
        Invoke(&w, "on_TextToQRcodeButton_clicked");
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("qrcode.bmp")));
    }

    void textPictureCanBeExported()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        Child<QPlainTextEdit>(w, "textEdit")->setPlainText(QStringLiteral("Kestrova"));
        Child<QPushButton>(w, "TextToImgButton")->click();
        QVERIFY(ThresholdEditor()->isVisible());
        QVERIFY(ThresholdEditor()->SourceWidth() > 0);
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        Export(w, QStringLiteral("text.gcode"));
        QVERIFY(ReadBytes(QStringLiteral("text.gcode")).startsWith("G1 F7200"));
    }

    void effectsWindowOpensOnTheCurrentPicture()
    {
        Draw w;
        Invoke(&w, "on_btnEffects_clicked");
        QCOMPARE(Log(w), QStringLiteral("请选择图片!!!"));
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Invoke(&w, "on_btnEffects_clicked");
        AllKindPic *effects = ToolWindow<AllKindPic>();
        QVERIFY(effects);
        QVERIFY(effects->isVisible());
    }

    void effectResultIsWhatGetsExported_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("black and white") << "radioButtonBlackWhite" << QByteArray("G1 F7200 \n");
        QTest::newRow("gray") << "radioButtonGray" << QByteArray("G1 F3600 \n");
        QTest::newRow("outline") << "radioButtonOut" << QByteArray("G1 F2000 \n");
    }

    // The effects window's confirmed picture replaces the job's picture: it goes
    // through the editor and the export converts it, exactly as if the user had
    // opened that picture.
    void effectResultIsWhatGetsExported()
    {
        QFETCH(QString, radio);
        QFETCH(QByteArray, header);
        // A gray bar, dark at the threshold 128.
        QSettings(QStringLiteral("Slice.ini"), QSettings::IniFormat).setValue(QStringLiteral("Slice/thread_hold"), 128);
        QVERIFY(WriteBarPicture(QStringLiteral("other.png"), 80, 40, QColor(100, 100, 100)));
        // The grayscale effect confirms its source unchanged, as print.jpg.
        QVERIFY(QImage(QStringLiteral("other.png")).save(QStringLiteral("confirmed.jpg"), "JPEG", 100));
        QByteArray expected;
        QString width, height;
        {
            Draw reference;
            reference.findChild<QRadioButton *>(radio)->setChecked(true);
            QVERIFY(OpenAndFinish(reference, QStringLiteral("confirmed.jpg")));
            width = Text(reference, "w_line");
            height = Text(reference, "h_line");
            Export(reference, QStringLiteral("reference.gcode"));
            expected = ReadBytes(QStringLiteral("reference.gcode"));
        }
        QVERIFY2(expected.startsWith(header), expected.left(40).constData());

        Draw w;
        w.findChild<QRadioButton *>(radio)->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        Invoke(&w, "on_btnEffects_clicked");
        AllKindPic *effects = ToolWindow<AllKindPic>();
        effects->SetSourceFile(QStringLiteral("other.png"));
        Child<QComboBox>(*effects, "comboBox")->setCurrentIndex(3);
        effects->on_btnApply_clicked();
        effects->on_btnCarv_clicked();
        QVERIFY(!effects->isVisible());
        // The earlier artwork and working files are gone; the editor holds the result.
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("print.jpg")));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
        QVERIFY(ThresholdEditor()->isVisible());
        QCOMPARE(ThresholdEditor()->SourceWidth(), 80);

        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(Text(w, "w_line"), width);
        QCOMPARE(Text(w, "h_line"), height);
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(ReadBytes(QStringLiteral("job.gcode")) == expected);
        QVERIFY(prompts->notices.isEmpty());
    }

    // The confirmed picture stays the job's picture when the mode changes; in
    // gray mode it keeps its grays.
    void effectPictureIsProcessedAgainInAnotherMode()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(WriteBarPicture(QStringLiteral("print.jpg"), 80, 40, QColor(100, 100, 100)));
        QMetaObject::invokeMethod(ToolWindow<AllKindPic>(), "Sig_PrintImage", Q_ARG(QString, QStringLiteral("print.jpg")));
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(QImage(QStringLiteral("black_white.jpg")).width(), 80);
        ThresholdEditor()->hide();

        Child<QRadioButton>(w, "radioButtonGray")->click();
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(ThresholdEditor()->isVisible());
        ThresholdEditor()->on_btnFinish_clicked();
        const QImage gray(QStringLiteral("black_white.jpg"));
        QCOMPARE(gray.format(), QImage::Format_Grayscale8);
        QCOMPARE(gray.width(), 80);
        QVERIFY(qAbs(qGray(gray.pixel(40, 20)) - 100) < 8);
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(prompts->dialogs.size(), 1); // the first open only
    }

    void unreadableEffectResultKeepsTheJob()
    {
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        QVERIFY(OpenAndFinish(w, QStringLiteral("art.png")));
        QVERIFY(WriteBytes(QStringLiteral("print.jpg"), "not a picture"));
        QMetaObject::invokeMethod(ToolWindow<AllKindPic>(), "Sig_PrintImage", Q_ARG(QString, QStringLiteral("print.jpg")));
        QCOMPARE(Log(w), QStringLiteral("无法读取图片：print.jpg"));
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(QFile::exists(QStringLiteral("black_white.jpg")));
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(ReadBytes(QStringLiteral("job.gcode")).startsWith("G1 F7200"));
    }
};

QTEST_MAIN(JobFlowTest)
#include "test_jobflow.moc"

// The user's own files in the main window: a file that cannot be used is
// named with its reason when it is opened or dropped and nothing is placed;
// phone photos are placed upright; a cut picture is logged; an export never
// writes over the input or the program's working files.
#include "jobflowfixture.h"
#include "picturefixtures.h"
#include "smalldisk.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBrowser>

#include <memory>

class OpenedFilesTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    std::unique_ptr<PromptRecorder> prompts;

    static QString Log(Draw &w) { return Child<QTextBrowser>(w, "textBrowser")->toPlainText(); }
    static QString Text(Draw &w, const char *field) { return Child<QLineEdit>(w, field)->text(); }

    void Open(Draw &w, const QString &file)
    {
        prompts->answers << file;
        Invoke(&w, "on_file_clicked");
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
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), QStringLiteral("English"));
    }

    void cleanup()
    {
        if (ThresholdEditor())
            ThresholdEditor()->hide();
        prompts.reset();
        WorkingFolderSuite::cleanup();
    }

    void unusableFileIsNamedWhenOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // "-": a folder of that name
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("words");
        QTest::newRow("text renamed .png") << "text.png" << QByteArray("just text\n") << "radioButtonBlackWhite"
                                           << false << "is not a picture";
        QTest::newRow("text renamed .png, dropped") << "text.png" << QByteArray("just text\n") << "radioButtonOut"
                                                    << true << "is not a picture";
        QTest::newRow("0-byte .svg") << "empty.svg" << QByteArray() << "radioButtonOut" << false
                                     << "is empty (0 bytes)";
        QTest::newRow("0-byte .svg, dropped") << "empty.svg" << QByteArray() << "radioButtonOut" << true
                                              << "is empty (0 bytes)";
        QTest::newRow("not SVG") << "words.svg" << QByteArray("hello") << "radioButtonOut" << false
                                 << "is not an SVG drawing";
        QTest::newRow("folder") << "photos.jpg" << QByteArray("-") << "radioButtonGray" << false << "is a folder";
        QTest::newRow("oversized") << "bomb.png" << PictureFixtures::PngClaimingSize(30000, 30000)
                                   << "radioButtonBlackWhite" << false << "is too large: 30000 x 30000 pixels";
    }

    // The user is told at once that their file cannot be used and why;
    // nothing is placed, and export then says that nothing is placed.
    void unusableFileIsNamedWhenOpened()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mode);
        QFETCH(bool, dropped);
        QFETCH(QString, words);
        if (bytes == "-")
            QVERIFY(QDir().mkdir(name));
        else
            QVERIFY(WriteBytes(name, bytes));
        Draw w;
        Child<QRadioButton>(w, mode.toLatin1().constData())->setChecked(true);
        if (dropped)
            QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, name));
        else
            Open(w, name);
        QCOMPARE(prompts->notices.size(), 1);
        const QString notice = prompts->notices.first().text;
        QVERIFY2(notice.contains(name) && notice.contains(words), qPrintable(notice));
        QVERIFY2(notice.endsWith(QStringLiteral("Nothing was placed.")), qPrintable(notice));
        QVERIFY2(Log(w).contains(notice), qPrintable(Log(w)));
        QVERIFY(!ThresholdEditor() || !ThresholdEditor()->isVisible());
        QVERIFY(ArtworkItems(w).isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("black_white.svg")));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));

        const int dialogs = prompts->dialogs.size();
        Export(w, QStringLiteral("job.gcode"));
        QCOMPARE(prompts->notices.size(), 2);
        QCOMPARE(prompts->notices.last().text, QStringLiteral("Nothing is placed on the work area!!!"));
        QCOMPARE(prompts->dialogs.size(), dialogs);
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));
    }

    void reasonsComeInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("Chinese") << "Chinese" << "文件 text.png 不是可以读取的图片（JPEG、PNG、BMP、WebP、TIFF、GIF）。 没有放置任何内容。";
        QTest::newRow("Korean") << "Korean"
                                << "파일 text.png은(는) 읽을 수 있는 그림 형식(JPEG, PNG, BMP, WebP, TIFF, GIF)이 "
                                   "아닙니다. 아무것도 배치하지 않았습니다.";
    }

    void reasonsComeInTheInterfaceLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, text);
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), language);
        QVERIFY(WriteBytes(QStringLiteral("text.png"), "just text\n"));
        Draw w;
        Open(w, QStringLiteral("text.png"));
        QCOMPARE(prompts->notices.size(), 1);
        QCOMPARE(prompts->notices.first().text, text);
    }

    // A portrait phone photo (stored landscape, EXIF orientation 6) is placed
    // as the portrait every viewer shows.
    void phonePhotoIsPlacedUpright_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("black and white") << "radioButtonBlackWhite";
        QTest::newRow("grayscale") << "radioButtonGray";
        QTest::newRow("outline") << "radioButtonOut";
    }

    void phonePhotoIsPlacedUpright()
    {
        QFETCH(QString, mode);
        QVERIFY(PictureFixtures::WriteCornerPicture(QStringLiteral("exif 6"), QStringLiteral("phone.jpg")));
        Draw w;
        Child<QRadioButton>(w, mode.toLatin1().constData())->setChecked(true);
        Open(w, QStringLiteral("phone.jpg"));
        QVERIFY(ThresholdEditor() && ThresholdEditor()->isVisible());
        QCOMPARE(ThresholdEditor()->SourceWidth(), 20);
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        QVERIFY(prompts->notices.isEmpty());
        if (mode != QLatin1String("radioButtonOut")) {
            QCOMPARE(Text(w, "w_line"), QStringLiteral("100"));
            QCOMPARE(Text(w, "h_line"), QStringLiteral("200"));
        }
        const QImage working(QStringLiteral("black_white.jpg"));
        QCOMPARE(working.size(), QSize(20, 40));
        QCOMPARE(PictureFixtures::DarkCorner(working), QStringLiteral("top-right"));
    }

    // WebP, TIFF and GIF come in through the dialog and by drag-and-drop
    // like JPEG, PNG and BMP.
    void addedFormatsOpenAndDrop_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("WebP, opened") << "webp" << "p.webp" << false;
        QTest::newRow("WebP, dropped") << "webp" << "p.webp" << true;
        QTest::newRow("TIFF, opened") << "tiff" << "p.tif" << false;
        QTest::newRow("TIFF, dropped") << "tiff" << "p.tiff" << true;
        QTest::newRow("GIF, opened") << "animated gif" << "p.gif" << false;
        QTest::newRow("GIF, dropped") << "gif" << "p.gif" << true;
    }

    void addedFormatsOpenAndDrop()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(bool, dropped);
        QVERIFY(PictureFixtures::WriteCornerPicture(kind, name));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        if (dropped)
            QMetaObject::invokeMethod(&w, "SlotPixitemDropped", Q_ARG(QString, name));
        else
            Open(w, name);
        QVERIFY(prompts->notices.isEmpty());
        QVERIFY(ThresholdEditor() && ThresholdEditor()->isVisible());
        QCOMPARE(ThresholdEditor()->SourceWidth(), 40);
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
        QCOMPARE(Text(w, "w_line"), QStringLiteral("170"));
        QCOMPARE(Text(w, "h_line"), QStringLiteral("85"));
        QCOMPARE(PictureFixtures::DarkCorner(QImage(QStringLiteral("black_white.jpg"))), QStringLiteral("top-left"));
    }

    void cutPictureIsLoggedAndStillPlaced()
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
        const QByteArray jpeg = PictureFixtures::Encoded(photo, "JPEG");
        QVERIFY(WriteBytes(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
        Draw w;
        Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
        Open(w, QStringLiteral("cut.jpg"));
        QVERIFY2(Log(w).contains(QStringLiteral("The picture cut.jpg is incomplete")), qPrintable(Log(w)));
        QVERIFY(prompts->notices.isEmpty());
        QVERIFY(ThresholdEditor() && ThresholdEditor()->isVisible());
        ThresholdEditor()->on_btnFinish_clicked();
        QCOMPARE(ArtworkItems(w).size(), 1);
    }

    void exportNeverWritesOverTheInput_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("words");
        QTest::newRow("the drawing itself") << "in.svg" << "it is the input file";
        QTest::newRow("the drawing by another path") << "./sub/../in.svg" << "it is the input file";
        QTest::newRow("local.gcode") << "local.gcode" << "own file local.gcode";
        QTest::newRow("black_white.svg") << "black_white.svg" << "own file black_white.svg";
        QTest::newRow("Config.ini") << "Config.ini" << "own file Config.ini";
    }

    void exportNeverWritesOverTheInput()
    {
        QFETCH(QString, target);
        QFETCH(QString, words);
        QVERIFY(QDir().mkdir(QStringLiteral("sub")));
        QVERIFY(WriteBytes(QStringLiteral("in.svg"), DrawingBytes()));
        Draw w;
        Child<QRadioButton>(w, "radioButtonOut")->setChecked(true);
        Open(w, QStringLiteral("in.svg"));
        QCOMPARE(ArtworkItems(w).size(), 1);
        const QByteArray config = ReadBytes(QStringLiteral("Config.ini"));
        const QByteArray drawing = ReadBytes(QStringLiteral("black_white.svg"));
        Export(w, target);
        QCOMPARE(prompts->notices.size(), 1);
        const QString notice = prompts->notices.first().text;
        QVERIFY2(notice.startsWith(QStringLiteral("Cannot write over")) && notice.contains(words), qPrintable(notice));
        QCOMPARE(ReadBytes(QStringLiteral("in.svg")), DrawingBytes());
        QCOMPARE(ReadBytes(QStringLiteral("black_white.svg")), drawing);
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")));
        if (target == QLatin1String("Config.ini"))
            QCOMPARE(ReadBytes(QStringLiteral("Config.ini")), config);

        // Another name exports as usual.
        Export(w, QStringLiteral("job.gcode"));
        QVERIFY(ReadBytes(QStringLiteral("job.gcode")).startsWith("G1 F2000"));
    }

    // Finish on a full disk: the editor says no space is left, leaves no cut
    // black_white.jpg, and nothing is placed.
    void fullDiskAtFinishIsNamed()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("a small tmpfs cannot be mounted here");
        QImage noise(300, 300, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (x * 7919 + y * 104729) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QString input = QDir::current().absoluteFilePath(QStringLiteral("noise.png"));
        QVERIFY(noise.save(input));
        const QString here = QDir::currentPath();
        QDir::setCurrent(disk.path());
        {
            Draw w;
            Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
            Open(w, input);
            QVERIFY(ThresholdEditor() && ThresholdEditor()->isVisible());
            ThresholdEditor()->on_btnFinish_clicked();
            QVERIFY(ArtworkItems(w).isEmpty());
        }
        const bool cutLeft = QFile::exists(QStringLiteral("black_white.jpg"));
        QDir::setCurrent(here);
        QCOMPARE(prompts->notices.size(), 1);
        const QString notice = prompts->notices.first().text;
        QVERIFY2(notice.contains(QStringLiteral("black_white.jpg")) && notice.contains(QStringLiteral("磁盘已没有剩余空间")),
                 qPrintable(notice));
        QVERIFY(!cutLeft);
    }

    void folderInPlaceOfLocalGcodeIsNamed()
    {
        QVERIFY(WriteBytes(QStringLiteral("in.svg"), DrawingBytes()));
        Draw w;
        Child<QRadioButton>(w, "radioButtonOut")->setChecked(true);
        Open(w, QStringLiteral("in.svg"));
        QVERIFY(QDir().mkdir(QStringLiteral("local.gcode")));
        Export(w, QStringLiteral("job.gcode"));
        QCOMPARE(prompts->notices.size(), 1);
        const QString notice = prompts->notices.first().text;
        QVERIFY2(notice.contains(QStringLiteral("job.gcode")) && notice.contains(QStringLiteral("folder named local.gcode")),
                 qPrintable(notice));
        QVERIFY(!notice.contains(QStringLiteral("is a directory")));
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));
    }
};

QTEST_MAIN(OpenedFilesTest)
#include "test_openedfiles.moc"

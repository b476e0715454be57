// The black/white threshold editor: the threshold rule, the remembered
// threshold in Slice.ini, Finish in black/white and gray mode, and the further
// operations reachable by name.
#include "imageprep/imgbinaryedit.h"
#include "imageprep/threshold.h"
#include "common/userprompts.h"
#include "testpictures.h"
#include "workingfolder.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(QRgb)

namespace {

int SavedThreshold()
{
    QSettings settings(QStringLiteral("Slice.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Slice"));
    return settings.value(QStringLiteral("thread_hold"), -1).toInt();
}

void SaveThreshold(int t)
{
    QSettings settings(QStringLiteral("Slice.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Slice"));
    settings.setValue(QStringLiteral("thread_hold"), t);
}

QSlider *Slider(ImgBinaryEdit &editor)
{
    return editor.findChild<QSlider *>(QStringLiteral("horizontalSlider"));
}

QLabel *ValueLabel(ImgBinaryEdit &editor)
{
    return editor.findChild<QLabel *>(QStringLiteral("label"));
}

void ClickFinish(ImgBinaryEdit &editor)
{
    editor.findChild<QPushButton *>(QStringLiteral("btnFinish"))->click();
}

} // namespace

class ThresholdEditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;

private slots:
    void init()
    {
        work.reset(new WorkingFolder);
        QVERIFY(work->isValid());
    }
    void cleanup()
    {
        UserPrompts::SetFileHandler({});
        work.reset();
    }

    void thresholdRule_data()
    {
        QTest::addColumn<QRgb>("pixel");
        QTest::addColumn<int>("t");
        QTest::addColumn<QRgb>("expected");
        const QRgb black = 0xFF000000u, clear = 0x00FFFFFFu;
        QTest::newRow("t0 opaque black") << QRgb(0xFF000000u) << 0 << black;
        QTest::newRow("t0 gray 1") << qRgb(1, 1, 1) << 0 << clear;
        QTest::newRow("t0 transparent black is background") << QRgb(0x00000000u) << 0 << clear;
        QTest::newRow("t0 half transparent black") << QRgb(0x80000000u) << 0 << black;
        QTest::newRow("t255 opaque white") << QRgb(0xFFFFFFFFu) << 255 << black;
        QTest::newRow("t255 transparent white") << QRgb(0x00FFFFFFu) << 255 << black;
        QTest::newRow("t255 transparent black") << QRgb(0x00000000u) << 255 << clear;
        QTest::newRow("t128 gray 128 is dark") << qRgb(128, 128, 128) << 128 << black;
        QTest::newRow("t128 gray 129 is light") << qRgb(129, 129, 129) << 128 << clear;
        // (11*200 + 16*0 + 5*0) / 32 = 68
        QTest::newRow("t68 red 200 weighs 11/32") << qRgb(200, 0, 0) << 68 << black;
        QTest::newRow("t67 red 200 weighs 11/32") << qRgb(200, 0, 0) << 67 << clear;
    }
    void thresholdRule()
    {
        QFETCH(QRgb, pixel);
        QFETCH(int, t);
        QFETCH(QRgb, expected);
        const QImage out = ThresholdImage(Filled(3, 2, pixel), t);
        QCOMPARE(out.format(), QImage::Format_ARGB32);
        QCOMPARE(out.pixel(0, 0), expected);
        QCOMPARE(out.pixel(2, 1), expected);
    }

    void largePictureFollowsRuleInEveryRow()
    {
        // Large enough to be shared out to helper threads: every row must be done.
        QImage picture(1100, 701, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba((x * 7 + y) & 255, (x + 3 * y) & 255, (x ^ y) & 255,
                                             (x + y) % 5 ? 255 : 0));
        const QImage out = ThresholdImage(picture, 120);
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                const int g = (qRed(p) * 11 + qGreen(p) * 16 + qBlue(p) * 5) / 32;
                const bool background = g > 120 || (g == 0 && qAlpha(p) == 0);
                wrong += out.pixel(x, y) != (background ? 0x00FFFFFFu : 0xFF000000u);
            }
        }
        QCOMPARE(wrong, 0);
    }

    void newPictureStartsAtSavedThreshold()
    {
        ImgBinaryEdit first(nullptr);
        first.SetImage(Filled(8, 8, qRgb(100, 100, 100)));
        Slider(first)->setValue(140);
        QCOMPARE(SavedThreshold(), 140);

        // Another editor (as after a restart) and another picture.
        ImgBinaryEdit second(nullptr);
        QImage picture = Filled(8, 8, qRgb(150, 150, 150));
        picture.setPixel(0, 0, qRgb(139, 139, 139));
        second.SetImage(picture);
        QCOMPARE(Slider(second)->value(), 140);
        QCOMPARE(ValueLabel(second)->text(), QStringLiteral("140"));
        ClickFinish(second);
        const QImage saved(QStringLiteral("black_white.jpg"));
        QVERIFY(qGray(saved.pixel(0, 0)) < 60);  // 139 <= 140: black
        QVERIFY(qGray(saved.pixel(7, 7)) > 200); // 150 > 140: white
    }

    void sliderMoveAppliesAndStores()
    {
        SaveThreshold(10);
        ImgBinaryEdit editor(nullptr);
        editor.SetImage(Filled(4, 4, qRgb(90, 90, 90)));
        QCOMPARE(SavedThreshold(), 10);
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_horizontalSlider_sliderMoved",
                                          Q_ARG(int, 95)));
        QCOMPARE(SavedThreshold(), 95);
        QCOMPARE(ValueLabel(editor)->text(), QStringLiteral("95"));
        ClickFinish(editor);
        QVERIFY(qGray(QImage(QStringLiteral("black_white.jpg")).pixel(1, 1)) < 60);
    }

    void transparentPngGivesWhiteBackground_data()
    {
        QTest::addColumn<int>("t");
        QTest::newRow("0") << 0;
        QTest::newRow("128") << 128;
        QTest::newRow("255") << 255;
    }
    void transparentPngGivesWhiteBackground()
    {
        QFETCH(int, t);
        QImage picture = Filled(20, 20, 0x00000000u);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 15; ++x)
                picture.setPixel(x, y, 0xFF000000u);
        QVERIFY(picture.save(QStringLiteral("logo.png"), "PNG"));
        SaveThreshold(t);

        ImgBinaryEdit editor(nullptr);
        QSignalSpy finished(&editor, &ImgBinaryEdit::SigBlackWhite);
        editor.LoadImage(QStringLiteral("logo.png"));
        QCOMPARE(editor.SourceWidth(), 20);
        ClickFinish(editor);
        QCOMPARE(finished.count(), 1);
        const QImage saved(QStringLiteral("black_white.jpg"));
        QCOMPARE(saved.size(), QSize(20, 20));
        QVERIFY(qGray(saved.pixel(0, 0)) > 245);
        QVERIFY(qGray(saved.pixel(19, 19)) > 245);
        QVERIFY(qGray(saved.pixel(10, 10)) < 10);
    }

    void grayModeFinishWritesEightBitGray()
    {
        ImgBinaryEdit editor(nullptr);
        QImage picture = Filled(16, 16, qRgb(200, 40, 90));
        editor.SetImage(picture);
        editor.SetGrayMode(true);
        QVERIFY(Slider(editor)->isHidden());
        QVERIFY(ValueLabel(editor)->isHidden());
        ClickFinish(editor);
        const QImage saved(QStringLiteral("black_white.jpg"));
        QCOMPARE(saved.format(), QImage::Format_Grayscale8);
        QVERIFY(qAbs(qGray(saved.pixel(8, 8)) - qGray(picture.pixel(8, 8))) <= 3);

        editor.ShowThresholdControls(true);
        QVERIFY(!Slider(editor)->isHidden());
        QVERIFY(!ValueLabel(editor)->isHidden());
    }

    void grayModeKeepsTransparentBackgroundWhite()
    {
        // Transparent pixels as a PNG stores them: black with alpha 0.
        QImage picture = Filled(20, 20, 0x00000000u);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 15; ++x)
                picture.setPixel(x, y, qRgb(60, 60, 60));
        picture.setPixel(2, 2, qRgba(0, 0, 0, 128)); // half transparent black
        QVERIFY(picture.save(QStringLiteral("logo.png"), "PNG"));
        ImgBinaryEdit editor(nullptr);
        editor.LoadImage(QStringLiteral("logo.png"));
        editor.SetGrayMode(true);
        ClickFinish(editor);
        const QImage saved(QStringLiteral("black_white.jpg"));
        QCOMPARE(saved.format(), QImage::Format_Grayscale8);
        QVERIFY(qGray(saved.pixel(0, 0)) > 245);
        QVERIFY(qGray(saved.pixel(19, 19)) > 245);
        QVERIFY(qAbs(qGray(saved.pixel(10, 10)) - 60) <= 3);
        QVERIFY(qAbs(qGray(saved.pixel(2, 2)) - 127) <= 8);

        // An opaque picture converts exactly as Qt converts it.
        const QImage opaque = GradientPicture(32, 8);
        QCOMPARE(GrayscaleOnWhite(opaque.convertToFormat(QImage::Format_ARGB32)),
                 opaque.convertToFormat(QImage::Format_Grayscale8));
        QVERIFY(GrayscaleOnWhite(QImage()).isNull());
    }

    void unreadablePictureRemovesOldResultAndStillSignals()
    {
        QFile old(QStringLiteral("black_white.jpg"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("stale");
        old.close();
        ImgBinaryEdit editor(nullptr);
        QSignalSpy finished(&editor, &ImgBinaryEdit::SigBlackWhite);
        editor.LoadImage(QStringLiteral("missing.png"));
        QCOMPARE(editor.SourceWidth(), 0);
        ClickFinish(editor);
        QCOMPARE(finished.count(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
    }

    void invertedThresholdAndBorder()
    {
        SaveThreshold(100);
        ImgBinaryEdit editor(nullptr);
        // Dark square (gray 50) in a light field (gray 220).
        QImage picture = Filled(30, 30, qRgb(220, 220, 220));
        for (int y = 10; y < 20; ++y)
            for (int x = 10; x < 20; ++x)
                picture.setPixel(x, y, qRgb(50, 50, 50));
        editor.SetImage(picture);
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_btnVacf_clicked"));
        ClickFinish(editor);
        QImage saved(QStringLiteral("black_white.jpg"));
        QVERIFY(qGray(saved.pixel(15, 15)) > 245); // 50 < 100: white
        QVERIFY(qGray(saved.pixel(2, 2)) < 10);    // 220: black

        // The inverted picture has a white square on black; the border filter keeps
        // white only the square's rim next to the black field.
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_btnBorder_clicked"));
        ClickFinish(editor);
        saved = QImage(QStringLiteral("black_white.jpg"));
        QVERIFY(qGray(saved.pixel(10, 15)) > 245); // on the rim
        QVERIFY(qGray(saved.pixel(15, 15)) < 10);  // well inside
        QVERIFY(qGray(saved.pixel(5, 15)) < 10);   // outside
    }

    void borderFilterWeights_data()
    {
        QTest::addColumn<QPoint>("offset"); // of the one black neighbour
        QTest::addColumn<QRgb>("expected");
        const QRgb black = 0xFF000000u, white = 0xFFFFFFFFu;
        // Each neighbour weighs 3.030039172 x its distance; above 5.0 is white.
        QTest::newRow("(1, 0) weighs 3.03") << QPoint(1, 0) << black;
        QTest::newRow("(0, -1) weighs 3.03") << QPoint(0, -1) << black;
        QTest::newRow("(1, 1) weighs 4.29") << QPoint(1, 1) << black;
        QTest::newRow("(-2, 0) weighs 6.06") << QPoint(-2, 0) << white;
        QTest::newRow("(1, -2) weighs 6.78") << QPoint(1, -2) << white;
        QTest::newRow("(-2, 2) weighs 8.57") << QPoint(-2, 2) << white;
        QTest::newRow("(0, 3) weighs 9.09") << QPoint(0, 3) << white;
        QTest::newRow("(-3, -1) weighs 9.58") << QPoint(-3, -1) << white;
        // Offsets outside the 36 do not count at all.
        QTest::newRow("(3, 2) is no neighbour") << QPoint(3, 2) << black;
        QTest::newRow("(-2, 3) is no neighbour") << QPoint(-2, 3) << black;
        QTest::newRow("(3, 3) is no neighbour") << QPoint(3, 3) << black;
        QTest::newRow("(4, 0) is no neighbour") << QPoint(4, 0) << black;
    }
    void borderFilterWeights()
    {
        QFETCH(QPoint, offset);
        QFETCH(QRgb, expected);
        const QPoint centre(4, 4);
        QImage image = Filled(9, 9, 0xFFFFFFFFu);
        image.setPixel(centre + offset, 0xFF000000u);
        const QImage out = BorderFilter(image);
        QCOMPARE(out.pixel(centre), expected);
        QCOMPARE(out.pixel(centre + offset), QRgb(0xFF000000u)); // dark source pixels stay black
        // Two neighbours at distance 1 add up to 6.06: white.
        image = Filled(9, 9, 0xFFFFFFFFu);
        image.setPixel(3, 4, 0xFF000000u);
        image.setPixel(5, 4, 0xFF000000u);
        QCOMPARE(BorderFilter(image).pixel(centre), QRgb(0xFFFFFFFFu));
        // Light gray below 0xFFC8C8C8 counts as dark; offsets off the picture are skipped.
        image.setPixel(0, 0, qRgb(0xC8, 0xC8, 0xC7));
        QCOMPARE(BorderFilter(image).pixel(0, 0), QRgb(0xFF000000u));
        QCOMPARE(BorderFilter(image).pixel(8, 8), QRgb(0xFF000000u));
    }

    void adaptiveThresholdFindsLocalDarkSpot()
    {
        QImage picture = Filled(64, 48, qRgb(200, 200, 200));
        picture.setPixel(30, 20, qRgb(120, 120, 120)); // darker than 85 % of its area
        picture.setPixel(40, 20, qRgb(190, 190, 190)); // only a little darker
        const QImage out = AdaptiveThreshold(picture);
        QCOMPARE(out.pixel(30, 20), QRgb(0xFF000000u));
        QCOMPARE(out.pixel(40, 20), QRgb(0xFFFFFFFFu));
        QCOMPARE(out.pixel(5, 5), QRgb(0xFFFFFFFFu));
        QVERIFY(AdaptiveThreshold(QImage()).isNull());
    }

    void adaptiveThresholdWindow_data()
    {
        QTest::addColumn<int>("centre"); // gray of pixel (8, 1) among grays of 100
        QTest::addColumn<QRgb>("expected");
        // 16 wide: s = trunc(16 x 0.125) / 2 = 1. For (8, 1) the window runs from
        // (7, 0) to (9, 2): count = 2 x 2 = 4 and the sum takes columns 8, 9 of rows
        // 1, 2 = centre + 300. Black when 4 centre < trunc(0.85 (centre + 300)).
        QTest::newRow("80: 320 < 323") << 80 << QRgb(0xFF000000u);
        QTest::newRow("81: 324 < 323 fails") << 81 << QRgb(0xFFFFFFFFu);
        QTest::newRow("82: still white") << 82 << QRgb(0xFFFFFFFFu);
    }
    void adaptiveThresholdWindow()
    {
        QFETCH(int, centre);
        QFETCH(QRgb, expected);
        QImage picture = Filled(16, 3, qRgb(100, 100, 100));
        picture.setPixel(8, 1, qRgb(centre, centre, centre));
        const QImage out = AdaptiveThreshold(picture);
        QCOMPARE(out.pixel(8, 1), expected);
        // A corner's window holds one pixel: 100 x 1 < trunc(85) fails.
        QCOMPARE(out.pixel(0, 0), QRgb(0xFFFFFFFFu));

        // One row high: every window has a count of 0, so nothing is black.
        const QImage row = AdaptiveThreshold(Filled(16, 1, qRgb(0, 0, 0)));
        for (int x = 0; x < row.width(); ++x)
            QCOMPARE(row.pixel(x, 0), QRgb(0xFFFFFFFFu));
    }

    void saveImageUsesSliceFolderOfConfig()
    {
        {
            QSettings config(QStringLiteral("Config.ini"), QSettings::IniFormat);
            config.beginGroup(QStringLiteral("Slice"));
            config.setValue(QStringLiteral("pre_vector_path"), QStringLiteral("start/here"));
        }
        QDir().mkpath(QStringLiteral("out"));
        const QString target = QDir(QStringLiteral("out")).absoluteFilePath(QStringLiteral("a.jpg"));
        QString askedFolder;
        UserPrompts::SetFileHandler([&](const UserPrompts::FileRequest &r, QWidget *) {
            askedFolder = r.folder;
            return r.save ? target : QString();
        });
        ImgBinaryEdit editor(nullptr);
        editor.SetImage(Filled(5, 5, qRgb(0, 0, 0)));
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_btnSavr_clicked"));
        QCOMPARE(askedFolder, QStringLiteral("start/here"));
        QVERIFY(QFile::exists(target));
        QSettings config(QStringLiteral("Config.ini"), QSettings::IniFormat);
        QCOMPARE(config.value(QStringLiteral("Slice/pre_vector_path")).toString(),
                 QFileInfo(target).path());

        // Cancelled: nothing saved, the folder becomes ".".
        UserPrompts::SetFileHandler([](const UserPrompts::FileRequest &, QWidget *) { return QString(); });
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_btnSavr_clicked"));
        config.sync();
        QCOMPARE(config.value(QStringLiteral("Slice/pre_vector_path")).toString(), QStringLiteral("."));
    }

    void loadAsksWithTitleAndFilter()
    {
        Filled(7, 3, qRgb(0, 0, 0)).save(QStringLiteral("pic.png"));
        UserPrompts::FileRequest asked;
        UserPrompts::SetFileHandler([&](const UserPrompts::FileRequest &r, QWidget *) {
            asked = r;
            return QStringLiteral("pic.png");
        });
        ImgBinaryEdit editor(nullptr);
        QVERIFY(QMetaObject::invokeMethod(&editor, "on_btnLoad_clicked"));
        QVERIFY(!asked.save);
        QCOMPARE(asked.caption, QStringLiteral("装载"));
        QCOMPARE(asked.folder, QStringLiteral("."));
        QCOMPARE(asked.filter, QStringLiteral("Image(*.jpg *.png)"));
        QCOMPARE(editor.SourceWidth(), 7);
    }

    void previewsFitTheLabelsOfAHiddenWindow()
    {
        ImgBinaryEdit editor(nullptr); // never shown
        editor.SetImage(Filled(400, 100, qRgb(10, 10, 10)));
        QLabel *src = editor.findChild<QLabel *>(QStringLiteral("labelSrc"));
        QLabel *dest = editor.findChild<QLabel *>(QStringLiteral("labelDest"));
        QVERIFY2(dest->width() > 300, qPrintable(QString::number(dest->width())));
        // Wide pictures fill the label's width, keeping their aspect ratio.
        QCOMPARE(src->pixmap(Qt::ReturnByValue).width(), dest->width());
        QCOMPARE(dest->pixmap(Qt::ReturnByValue).width(), src->width());
        QVERIFY(qAbs(dest->pixmap(Qt::ReturnByValue).height() - src->width() / 4) <= 1);
    }

    void formAndTranslation()
    {
        ImgBinaryEdit editor(nullptr);
        QCOMPARE(editor.size(), QSize(1093, 671));
        QCOMPARE(Slider(editor)->minimum(), 0);
        QCOMPARE(Slider(editor)->maximum(), 255);
        for (const char *name : {"frame_4", "frame", "frame_2", "frame_3", "labelSrc", "labelDest"})
            QVERIFY2(editor.findChild<QWidget *>(QString::fromLatin1(name)), name);

        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/bin_en.qm")));
        QCoreApplication::installTranslator(&english);
        editor.Retranslate();
        QCOMPARE(editor.windowTitle(), QStringLiteral("Image Threshold"));
        QCOMPARE(editor.findChild<QPushButton *>(QStringLiteral("btnFinish"))->text(),
                 QStringLiteral("Finish"));
        QCoreApplication::removeTranslator(&english);
    }
};

QTEST_MAIN(ThresholdEditorTest)
#include "test_thresholdeditor.moc"

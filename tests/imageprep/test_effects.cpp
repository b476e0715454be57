// Image effects: the sketch stages, the Atkinson dither, the dots effect's
// program call, and the effects window around them.
#include "imageprep/allkindpic.h"
#include "imageprep/dither.h"
#include "imageprep/dotseffect.h"
#include "imageprep/sketch.h"
#include "testpictures.h"
#include "workingfolder.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Light gray field (200) with a vertical stripe of three columns at x0.
QImage StripePicture(int w, int h, int x0, int stripeGray = 0)
{
    QImage image = Filled(w, h, qRgb(200, 200, 200));
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x0 + 3; ++x)
            image.setPixel(x, y, qRgb(stripeGray, stripeGray, stripeGray));
    return image;
}

double MeanGray(const QImage &image, const QRect &area)
{
    double sum = 0.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(image.pixel(x, y));
    return sum / (area.width() * area.height());
}

template <typename T> T *Child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class EffectsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WorkingFolder> work;
    QByteArray toolsDir;

private slots:
    void initTestCase() { toolsDir = qgetenv("KESTROVA_TOOLS_DIR"); }
    void init()
    {
        work.reset(new WorkingFolder);
        QVERIFY(work->isValid());
    }
    void cleanup()
    {
        qputenv("KESTROVA_TOOLS_DIR", toolsDir);
        work.reset();
    }

    void gaussianKernelLengths_data()
    {
        QTest::addColumn<double>("sigma");
        QTest::addColumn<int>("size");
        QTest::newRow("1.0") << 1.0 << 5;
        QTest::newRow("1.6") << 1.6 << 7;
        QTest::newRow("3.0") << 3.0 << 11;
    }
    void gaussianKernelLengths()
    {
        QFETCH(double, sigma);
        QFETCH(int, size);
        const std::vector<double> k = GaussianKernel(sigma);
        QCOMPARE(int(k.size()), size);
        QVERIFY(qAbs(k[0] - 1.0 / std::sqrt(6.2831852 * sigma * sigma)) < 1e-12);
        QVERIFY(k.back() < 0.001);
        QVERIFY(k[k.size() - 2] >= 0.001);
    }

    void tangentsFollowEdges()
    {
        const GrayMatrix gray = GrayLevels(StripePicture(20, 12, 9));
        const TangentFlowField flow = BuildTangentFlow(gray);
        // Beside the vertical stripe the tangent runs along the rows' index (down the edge).
        const FlowCell &edge = flow.at(6, 8);
        QVERIFY(qAbs(qAbs(edge.tx) - 1.0) < 1e-9);
        QVERIFY(qAbs(edge.ty) < 1e-9);
        QVERIFY(qAbs(edge.mag - 1.0) < 1e-9); // the strongest gradient of the picture
        // Far from it there is no gradient.
        QCOMPARE(flow.at(6, 2).mag, 0.0);
        QCOMPARE(flow.at(6, 2).tx, 0.0);
        // Border cells copy their inner neighbour; corners average two.
        QCOMPARE(flow.at(0, 8).tx, flow.at(1, 8).tx);
        QCOMPARE(flow.at(6, 19).mag, flow.at(6, 18).mag);
    }

    void flatPictureSketchesWhite_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("flat 30x20") << QSize(30, 20);
        QTest::newRow("single pixel") << QSize(1, 1);
        QTest::newRow("two rows") << QSize(9, 2);
        QTest::newRow("one column") << QSize(1, 7);
    }
    void flatPictureSketchesWhite()
    {
        QFETCH(QSize, size);
        const QImage source = Filled(size.width(), size.height(), qRgb(90, 120, 60));
        const TangentFlowField flow = BuildTangentFlow(GrayLevels(source));
        for (const FlowCell &c : flow.cells)
            QVERIFY(!std::isnan(c.mag) && c.mag == 0.0);
        const QImage sketch = SketchImage(source);
        QCOMPARE(sketch.size(), size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                QCOMPARE(sketch.pixel(x, y), qRgb(255, 255, 255));
    }

    void sketchTurnsLightTonesWhiteAndKeepsLineGrays_data()
    {
        QTest::addColumn<int>("stripeGray");
        QTest::addColumn<int>("lineBelow"); // the edge lines' values lie below this
        QTest::addColumn<int>("lineAbove"); // ... and above this
        QTest::newRow("strong edge gives black lines") << 0 << 1 << -1;
        QTest::newRow("faint edge keeps a gray line") << 180 << 178 << 0;
    }
    void sketchTurnsLightTonesWhiteAndKeepsLineGrays()
    {
        QFETCH(int, stripeGray);
        QFETCH(int, lineBelow);
        QFETCH(int, lineAbove);
        const QImage sketch = SketchImage(StripePicture(40, 30, 18, stripeGray));
        QCOMPARE(sketch.size(), QSize(40, 30));
        int lightGray = 0;
        for (int y = 0; y < sketch.height(); ++y) {
            for (int x = 0; x < sketch.width(); ++x) {
                const QRgb p = sketch.pixel(x, y);
                QCOMPARE(qAlpha(p), 255);
                QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p));
                lightGray += qRed(p) >= 179 && qRed(p) < 255; // 0.7 x 255 and above become 255
            }
        }
        QCOMPARE(lightGray, 0);
        // The flat field away from the stripe is white; lines follow both of its edges.
        QCOMPARE(sketch.pixel(4, 15), qRgb(255, 255, 255));
        for (int x : {18, 20}) {
            const int v = qRed(sketch.pixel(x, 15));
            QVERIFY2(v < lineBelow && v > lineAbove, qPrintable(QString::number(v)));
        }
    }

    void smallPicturesAreNotDithered_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("3 rows") << QSize(12, 3);
        QTest::newRow("4 columns") << QSize(4, 12);
        QTest::newRow("3 x 3") << QSize(3, 3);
    }
    void smallPicturesAreNotDithered()
    {
        QFETCH(QSize, size);
        const QRgb colour = qRgb(200, 60, 30); // gray (2200 + 960 + 150) / 32 = 103
        const QImage out = AtkinsonDither(Filled(size.width(), size.height(), colour));
        QCOMPARE(out.size(), size);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const bool grayed = y <= size.height() - 3 && x <= size.width() - 3;
                QCOMPARE(out.pixel(x, y), grayed ? qRgb(103, 103, 103) : colour);
            }
        }
    }

    void ditherDecidesItsRegionOnly()
    {
        const int w = 40, h = 30;
        const QImage out = AtkinsonDither(Filled(w, h, qRgb(200, 60, 30)));
        int black = 0, decided = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb p = out.pixel(x, y);
                const bool inRegion = y <= h - 4 && x >= 1 && x <= w - 4;
                const bool blackOrWhite = p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255);
                if (inRegion) {
                    QVERIFY(blackOrWhite);
                    ++decided;
                    black += p == qRgb(0, 0, 0);
                } else if (x <= w - 3 && y <= h - 3) {
                    QVERIFY(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)); // gray plus shares
                }
            }
        }
        // Gray 103 of 255: about 60 % of the decided pixels are black.
        QVERIFY2(qAbs(double(black) / decided - (1.0 - 103.0 / 255.0)) < 0.1,
                 qPrintable(QString::number(double(black) / decided)));
    }

    void ditherClampsShares()
    {
        // Pure blue has gray 39: every decided pixel turns black and pushes +4 into
        // its neighbours. The last two columns keep their colour, so blue must stay
        // at 255 there instead of wrapping round.
        const QImage out = AtkinsonDither(Filled(8, 6, qRgb(0, 0, 255)));
        for (int y = 0; y < 3; ++y) {
            const QRgb p = out.pixel(6, y);
            QCOMPARE(qBlue(p), 255);
            QVERIFY(qRed(p) > 0);
        }
    }

    void ditherPassesThroughUnsupportedFormats()
    {
        QImage mono(10, 10, QImage::Format_Mono);
        mono.fill(1);
        QCOMPARE(AtkinsonDither(mono), mono);
        QImage indexed = Filled(10, 10, qRgb(5, 5, 5)).convertToFormat(QImage::Format_Indexed8);
        QCOMPARE(AtkinsonDither(indexed).format(), QImage::Format_Indexed8);
        QVERIFY(AtkinsonDither(QImage()).isNull());
        // 24-bit pictures are read as 32-bit pixels.
        const QImage rgb888 = Filled(10, 10, qRgb(30, 30, 30)).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(AtkinsonDither(rgb888).pixel(2, 2), qRgb(0, 0, 0));
    }

    void stipplerArguments_data()
    {
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("radiusArg");
        QTest::addColumn<QString>("countArg");
        QTest::newRow("defaults") << "1.0" << "2000" << "1" << "2000";
        QTest::newRow("fraction") << "2.5" << "5000" << "2.5" << "5000";
        QTest::newRow("trailing zeros") << "0.10" << "0300" << "0.1" << "300";
        QTest::newRow("not numbers") << "big" << "many" << "0" << "0";
    }
    void stipplerArguments()
    {
        QFETCH(QString, radius);
        QFETCH(QString, count);
        QFETCH(QString, radiusArg);
        QFETCH(QString, countArg);
        QCOMPARE(StipplerArguments(radius, count),
                 QStringList({"-s", countArg, "-z", radiusArg, "point.png", "./ui.svg"}));
    }

    void stipplerIsFoundInToolsFolder()
    {
        qputenv("KESTROVA_TOOLS_DIR", work->path().toLocal8Bit());
        QCOMPARE(StipplerProgram(), QDir(work->path()).filePath(QStringLiteral("voronoi")));
        qunsetenv("KESTROVA_TOOLS_DIR");
        QCOMPARE(StipplerProgram(),
                 QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("voronoi")));
    }

    void dotsEffectDrawsDotsFollowingDarkness()
    {
        if (toolsDir.isEmpty())
            QSKIP("KESTROVA_TOOLS_DIR is not set (CTest sets it to the bin folder)");
        QVERIFY(GradientPicture(200, 100).save(QStringLiteral("photo.png")));
        AllKindPic window(nullptr);
        window.SetSourceFile(QStringLiteral("photo.png"));
        Child<QComboBox>(window, "comboBox")->setCurrentIndex(1);
        Child<QLineEdit>(window, "lineEdit")->setText(QStringLiteral("1.5"));
        Child<QLineEdit>(window, "lineEdit_2")->setText(QStringLiteral("800"));
        Child<QPushButton>(window, "btnApply")->click();
        QVERIFY(QFile::exists(QStringLiteral("point.png")));
        QVERIFY(QFile::exists(QStringLiteral("ui.svg")));

        QSignalSpy printed(&window, &AllKindPic::Sig_PrintImage);
        Child<QPushButton>(window, "btnCarv")->click();
        QCOMPARE(printed.count(), 1);
        const QImage print(QStringLiteral("print.jpg"));
        QCOMPARE(print.size(), QSize(200, 100));
        const double left = MeanGray(print, QRect(0, 0, 60, 100));
        const double right = MeanGray(print, QRect(140, 0, 60, 100));
        QVERIFY2(left < right - 20, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        QVERIFY(right > 200);
    }

    void missingStipplerGivesBlankPicture()
    {
        qputenv("KESTROVA_TOOLS_DIR", work->path().toLocal8Bit()); // no program there
        // A drawing left over from an earlier run must not show up.
        QFile stale(QStringLiteral("ui.svg"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                    "<rect width=\"10\" height=\"10\"/></svg>");
        stale.close();
        QVERIFY(GradientPicture(30, 20).save(QStringLiteral("photo.png")));
        const QImage dots = RunDotsEffect(QStringLiteral("photo.png"), QSize(30, 20),
                                          StipplerArguments(QStringLiteral("1"), QStringLiteral("50")));
        QCOMPARE(dots.size(), QSize(30, 20));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                QCOMPARE(dots.pixel(x, y), 0x00FFFFFFu);
    }

    void dotsFieldsShowOnlyForDots_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("shown");
        QTest::newRow("sketch") << 0 << false;
        QTest::newRow("dots") << 1 << true;
        QTest::newRow("dither") << 2 << false;
        QTest::newRow("grayscale") << 3 << false;
    }
    void dotsFieldsShowOnlyForDots()
    {
        QFETCH(int, index);
        QFETCH(bool, shown);
        AllKindPic window(nullptr);
        QFrame *fields = Child<QFrame>(window, "pointGraph");
        QVERIFY(fields->isHidden());
        Child<QComboBox>(window, "comboBox")->setCurrentIndex(1);
        Child<QComboBox>(window, "comboBox")->setCurrentIndex(index);
        QCOMPARE(!fields->isHidden(), shown);
        QVERIFY(QMetaObject::invokeMethod(&window, "on_comboBox_currentIndexChanged", Q_ARG(int, 7)));
        QCOMPARE(!fields->isHidden(), shown); // other values change nothing
    }

    void grayscaleConfirmWritesSourceAsPrint()
    {
        QImage picture = GradientPicture(64, 32);
        QVERIFY(picture.save(QStringLiteral("photo.png")));
        AllKindPic window(nullptr);
        window.show();
        window.SetSourceFile(QStringLiteral("photo.png"));
        QSignalSpy printed(&window, &AllKindPic::Sig_PrintImage);

        // Nothing applied yet: confirming does nothing.
        Child<QPushButton>(window, "btnCarv")->click();
        QCOMPARE(printed.count(), 0);
        QVERIFY(!QFile::exists(QStringLiteral("print.jpg")));
        QVERIFY(window.isVisible());

        Child<QComboBox>(window, "comboBox")->setCurrentIndex(3);
        Child<QPushButton>(window, "btnApply")->click();
        Child<QPushButton>(window, "btnCarv")->click();
        QCOMPARE(printed.count(), 1);
        QCOMPARE(printed.first().first().toString(), QStringLiteral("print.jpg"));
        QVERIFY(!window.isVisible());
        const QImage print(QStringLiteral("print.jpg"));
        QCOMPARE(print.size(), picture.size());
        QVERIFY(qAbs(qGray(print.pixel(50, 10)) - qGray(picture.pixel(50, 10))) <= 3);
    }

    void unwritablePrintIsNotAnnounced()
    {
        QVERIFY(GradientPicture(16, 16).save(QStringLiteral("photo.png")));
        QVERIFY(QDir().mkdir(QStringLiteral("print.jpg"))); // a folder in the file's place
        AllKindPic window(nullptr);
        window.show();
        window.SetSourceFile(QStringLiteral("photo.png"));
        Child<QComboBox>(window, "comboBox")->setCurrentIndex(3);
        Child<QPushButton>(window, "btnApply")->click();
        QSignalSpy printed(&window, &AllKindPic::Sig_PrintImage);
        Child<QPushButton>(window, "btnCarv")->click();
        QCOMPARE(printed.count(), 0);
        QVERIFY(window.isVisible());
    }

    void sketchAndDitherThroughWindow_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("sketch") << 0;
        QTest::newRow("dither") << 2;
    }
    void sketchAndDitherThroughWindow()
    {
        QFETCH(int, index);
        QVERIFY(StripePicture(50, 40, 20).save(QStringLiteral("photo.png")));
        AllKindPic window(nullptr);
        window.SetSourceFile(QStringLiteral("photo.png"));
        Child<QComboBox>(window, "comboBox")->setCurrentIndex(index);
        Child<QPushButton>(window, "btnApply")->click();
        // The preview is as wide as its label, which is laid out even in a hidden window.
        QLabel *preview = Child<QLabel>(window, "labelDest");
        QVERIFY2(preview->width() > 300, qPrintable(QString::number(preview->width())));
        const QSize shown = preview->pixmap(Qt::ReturnByValue).size();
        QVERIFY(qAbs(shown.width() - preview->width()) <= 1);
        QVERIFY(qAbs(shown.height() - preview->width() * 40 / 50) <= 1);
        QSignalSpy printed(&window, &AllKindPic::Sig_PrintImage);
        Child<QPushButton>(window, "btnCarv")->click();
        QCOMPARE(printed.count(), 1);
        const QImage print(QStringLiteral("print.jpg"));
        QCOMPARE(print.size(), QSize(50, 40));
        QVERIFY(qGray(print.pixel(5, 5)) > 200); // light field: white in both effects
    }

    void windowTexts()
    {
        AllKindPic window(nullptr);
        QCOMPARE(window.windowTitle(), QStringLiteral("图像效果"));
        QCOMPARE(window.size(), QSize(1033, 574));
        QComboBox *effects = Child<QComboBox>(window, "comboBox");
        QCOMPARE(effects->count(), 4);
        QCOMPARE(effects->itemText(3), QStringLiteral("灰度"));
        QCOMPARE(Child<QLineEdit>(window, "lineEdit")->text(), QStringLiteral("1.0"));
        QCOMPARE(Child<QLineEdit>(window, "lineEdit_2")->text(), QStringLiteral("2000"));

        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/bin_en.qm")));
        QCoreApplication::installTranslator(&english);
        window.Retranslate();
        QCOMPARE(window.windowTitle(), QStringLiteral("Image Effects"));
        QCOMPARE(effects->itemText(0), QStringLiteral("Sketch"));
        QCOMPARE(Child<QPushButton>(window, "btnCarv")->text(), QStringLiteral("Use and close"));
        QCoreApplication::removeTranslator(&english);

        QTranslator korean;
        QVERIFY(korean.load(QStringLiteral(":/bin_ko.qm")));
        QCoreApplication::installTranslator(&korean);
        window.Retranslate();
        QCOMPARE(window.windowTitle(), QStringLiteral("이미지 효과"));
        QCOMPARE(effects->itemText(3), QStringLiteral("그레이 스케일"));
        QCoreApplication::removeTranslator(&korean);
    }
};

QTEST_MAIN(EffectsTest)
#include "test_effects.moc"

// One placement for the window and the command line: the same artwork, size
// and position give the same G-code file byte for byte either way; and a
// traced picture burns where the raster job of the same picture does.
#include "app/headlessexport.h"
#include "jobflowfixture.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>
#include <memory>

namespace {

int RunCommandLine(const QStringList &arguments, QString *err)
{
    QString out;
    QTextStream outStream(&out), errStream(err);
    return HeadlessExport::Run(QStringList{QStringLiteral("kestrova")} + arguments, outStream, errStream);
}

// Black squares on white in a 3 x 2 grid: six outlines, so the path order matters.
bool WriteSquaresPicture(const QString &name)
{
    QImage image(90, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(5 + (i % 3) * 30 + i, 6 + (i / 3) * 30, 14, 12 + i), Qt::black);
    p.end();
    return image.save(name);
}

QByteArray SquaresDrawing(const QByteArray &rootSize)
{
    QByteArray body;
    for (int i = 0; i < 6; ++i)
        body += "<rect x='" + QByteArray::number(5 + (i % 3) * 30 + i) + "' y='" + QByteArray::number(6 + (i / 3) * 30)
            + "' width='14' height='" + QByteArray::number(12 + i) + "'/>";
    return "<svg xmlns='http://www.w3.org/2000/svg' " + rootSize + ">" + body + "</svg>";
}

// Machine range of what a file burns after its frame preview: raster runs
// and contour points, and the starts of contour paths.
struct Extent {
    double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
};

Extent BurntExtent(const QByteArray &gcode)
{
    static const QRegularExpression burnt(QStringLiteral("^(?:G1 X(\\S+) Y(\\S+) |G0 X(\\S+) Y(\\S+) Z\\S+ F)"));
    Extent e;
    const QList<QByteArray> lines = gcode.split('\n');
    const int body = lines.indexOf("M0 ");
    for (int i = body + 1; body >= 0 && i < lines.size(); ++i) {
        const QRegularExpressionMatch m = burnt.match(QString::fromLatin1(lines[i]));
        if (!m.hasMatch())
            continue;
        const double x = (m.captured(1).isEmpty() ? m.captured(3) : m.captured(1)).toDouble();
        const double y = (m.captured(2).isEmpty() ? m.captured(4) : m.captured(2)).toDouble();
        e.left = std::fmin(e.left, x);
        e.right = std::fmax(e.right, x);
        e.bottom = std::fmin(e.bottom, y);
        e.top = std::fmax(e.top, y);
    }
    return e;
}

QString Text(const Extent &e)
{
    return QStringLiteral("X %1-%2 Y %3-%4").arg(e.left).arg(e.right).arg(e.bottom).arg(e.top);
}

}  // namespace

class PlacementTest : public WorkingFolderSuite {
    Q_OBJECT

private:
    std::unique_ptr<PromptRecorder> prompts;

    // Opens the input as the window does: a picture through the threshold
    // editor (traced in outline mode), a drawing directly.
    bool Open(Draw &w, const QString &input)
    {
        prompts->answers << input;
        QMetaObject::invokeMethod(&w, "on_file_clicked");
        if (!input.endsWith(QLatin1String(".svg"))) {
            ImgBinaryEdit *editor = ThresholdEditor();
            if (!editor || !editor->isVisible())
                return false;
            editor->on_btnFinish_clicked();
        }
        return ArtworkItems(w).size() == 1;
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
        ResetMaterialStore();
        QVERIFY(WriteSquaresPicture(QStringLiteral("squares.png")));
        QVERIFY(WriteBytes(QStringLiteral("sized.svg"), SquaresDrawing("width='90mm' height='60mm' viewBox='0 0 90 60'")));
        QVERIFY(WriteBytes(QStringLiteral("unsized.svg"), SquaresDrawing("viewBox='0 0 90 70'")));
    }

    void cleanup()
    {
        prompts.reset();
        WorkingFolderSuite::cleanup();
    }

    void windowAndCommandLineWriteTheSameFile_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");  // w_line, h_line or empty for the placed size
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QPointF>("position");

        QTest::newRow("traced picture, placed size") << "outline" << "squares.png" << "" << "" << QPointF(0, 0);
        QTest::newRow("traced picture, width, offsets") << "outline" << "squares.png" << "w_line" << "100" << QPointF(10, 30);
        QTest::newRow("traced picture, height, offsets") << "outline" << "squares.png" << "h_line" << "47.5" << QPointF(25, 5);
        QTest::newRow("raster picture, placed size") << "bw" << "squares.png" << "" << "" << QPointF(0, 0);
        QTest::newRow("raster picture, width, offsets") << "bw" << "squares.png" << "w_line" << "33.3" << QPointF(3, 7);
        QTest::newRow("drawing in mm, placed size") << "outline" << "sized.svg" << "" << "" << QPointF(0, 0);
        QTest::newRow("drawing in mm, height, offsets") << "outline" << "sized.svg" << "h_line" << "25" << QPointF(40, 60);
        QTest::newRow("drawing fitted, placed size") << "outline" << "unsized.svg" << "" << "" << QPointF(0, 0);
        QTest::newRow("drawing fitted, width, offsets") << "outline" << "unsized.svg" << "w_line" << "120" << QPointF(12.5, 20);
        // Accepted on whole millimetres, though up to 1 mm outside: the job
        // starts just inside the work area.
        QTest::newRow("traced picture, just left and above") << "outline" << "squares.png" << "" << "" << QPointF(-0.5, -0.75);
        QTest::newRow("raster picture, just left") << "bw" << "squares.png" << "" << "" << QPointF(-0.5, 0);
        QTest::newRow("drawing, just right and below") << "outline" << "sized.svg" << "w_line" << "150" << QPointF(20.6, 99.5);
    }

    void windowAndCommandLineWriteTheSameFile()
    {
        QFETCH(QString, mode);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QPointF, position);

        {
            Draw w;
            if (mode == QLatin1String("bw"))
                Child<QRadioButton>(w, "radioButtonBlackWhite")->setChecked(true);
            QVERIFY(Open(w, input));
            if (!field.isEmpty())
                Type(w, field.toLatin1().constData(), typed);
            ArtworkItems(w).first()->setPos(position);
            PaintWorkspace(w);
            prompts->answers << QStringLiteral("window.gcode");
            Invoke(&w, "on_btnExportGcode_clicked");
            QVERIFY2(prompts->notices.isEmpty(), qPrintable(prompts->notices.value(0).text));
        }
        QStringList options{"--export", "cli.gcode", "--mode", mode, "--x", QString::number(position.x()), "--y",
                            QString::number(position.y())};
        if (field == QLatin1String("w_line"))
            options << "--width" << typed;
        else if (field == QLatin1String("h_line"))
            options << "--height" << typed;
        QString err;
        QCOMPARE(RunCommandLine(options << input, &err), 0);

        const QByteArray window = ReadBytes(QStringLiteral("window.gcode"));
        QVERIFY2(window.startsWith("G1 F2000 \n") || window.startsWith("G1 F7200 \n"), window.left(40).constData());
        QVERIFY(window.count("M107") >= 6);  // every outline or run was written
        QCOMPARE(ReadBytes(QStringLiteral("cli.gcode")), window);
        // The frame the file traces first lies inside the work area.
        const QList<QByteArray> lines = window.split('\n');
        static const QRegularExpression corner(QStringLiteral("^G[01] X(\\S+) Y(\\S+)"));
        for (int i = 2; i < lines.indexOf("M0 "); ++i) {
            const QRegularExpressionMatch m = corner.match(QString::fromLatin1(lines[i]));
            if (!m.hasMatch())
                continue;
            const double x = m.captured(1).toDouble(), y = m.captured(2).toDouble();
            QVERIFY2(x >= 0 && x <= 170 && y >= 0 && y <= 200, lines[i].constData());
        }
    }

    // The traced drawing's page is the whole picture: its outline burns where
    // the raster job of the same picture at the same place and width does,
    // within one pixel (0.75 mm here), and at the black area's own edges.
    void tracedPictureBurnsWhereTheRasterDoes()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(QRect(20, 10, 160, 80), Qt::black);
        QVERIFY(image.save(QStringLiteral("plate.png")));
        const QStringList placed{"--x", "10", "--y", "20", "--width", "150", "plate.png"};
        QString err;
        QCOMPARE(RunCommandLine(QStringList{"--export", "outline.gcode", "--mode", "outline"} + placed, &err), 0);
        QVERIFY(ReadBytes(QStringLiteral("black_white.svg")).contains("viewBox=\"0 0 200 100\""));
        QCOMPARE(RunCommandLine(QStringList{"--export", "raster.gcode", "--mode", "bw"} + placed, &err), 0);

        const Extent outline = BurntExtent(ReadBytes(QStringLiteral("outline.gcode")));
        const Extent raster = BurntExtent(ReadBytes(QStringLiteral("raster.gcode")));
        const double pixel = 150.0 / 200;
        QVERIFY2(std::fabs(outline.left - raster.left) <= pixel && std::fabs(outline.right - raster.right) <= pixel
                     && std::fabs(outline.bottom - raster.bottom) <= pixel
                     && std::fabs(outline.top - raster.top) <= pixel,
                 qPrintable(Text(outline) + " against " + Text(raster)));
        // The black area spans x 20-180 and y 10-90 of the picture's pixel edges.
        QVERIFY2(std::fabs(outline.left - 25) <= 0.05 && std::fabs(outline.right - 145) <= 0.05
                     && std::fabs(outline.top - 172.5) <= 0.05 && std::fabs(outline.bottom - 112.5) <= 0.05,
                 qPrintable(Text(outline)));
    }
};

QTEST_MAIN(PlacementTest)
#include "test_placement.moc"

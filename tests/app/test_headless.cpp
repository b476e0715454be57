// The command line `kestrova --export OUT [options] INPUT`: option checks,
// refused inputs that leave OUT alone, and each job type end to end, in
// process and as the real program.
#include "app/headlessexport.h"
#include "jobflowfixture.h"
#include "materials/materialstore.h"
#include "picturefixtures.h"
#include "smalldisk.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>


namespace {

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

Outcome RunCommandLine(const QStringList &arguments)
{
    Outcome o;
    QTextStream out(&o.out);
    QTextStream err(&o.err);
    o.code = HeadlessExport::Run(QStringList{QStringLiteral("kestrova")} + arguments, out, err);
    return o;
}

// What a raster job engraves: the placed size (the frame traced before the
// pause M0) and the corner of that frame where the laser burns.
struct Engraving {
    QSizeF frame;
    QString corner;
};

Engraving ReadEngraving(const QByteArray &gcode)
{
    static const QRegularExpression move(QStringLiteral("^G1 X(-?[\\d.]+) Y(-?[\\d.]+)"));
    QRectF frame, burnt;
    bool paused = false, on = false;
    for (const QByteArray &raw : gcode.split('\n')) {
        const QString line = QString::fromLatin1(raw.trimmed());
        if (line == QLatin1String("M0"))
            paused = true;
        else if (line.startsWith(QLatin1String("M106 S")))
            on = line.mid(6).toInt() > 0;
        else if (line == QLatin1String("M107"))
            on = false;
        const QRegularExpressionMatch m = move.match(line);
        if (!m.hasMatch())
            continue;
        const QRectF point(m.captured(1).toDouble(), m.captured(2).toDouble(), 1e-9, 1e-9);
        if (!paused)
            frame = frame.isNull() ? point : frame.united(point);
        else if (on)
            burnt = burnt.isNull() ? point : burnt.united(point);
    }
    Engraving e;
    e.frame = QSizeF(qRound(frame.width() * 100) / 100.0, qRound(frame.height() * 100) / 100.0);
    if (burnt.isNull())
        return e;
    // Machine Y grows upwards.
    const bool top = burnt.center().y() > frame.center().y();
    const bool left = burnt.center().x() < frame.center().x();
    e.corner = QString::fromLatin1(top ? "top-" : "bottom-") + QString::fromLatin1(left ? "left" : "right");
    return e;
}

const QRegularExpression kTimeLine(QStringLiteral("^(\\d+s|\\d+min \\d+s|\\d+h \\d+min \\d+s)\\n$"));

}  // namespace

class HeadlessTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void init()
    {
        WorkingFolderSuite::init();
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20));
        QVERIFY(WriteBytes(QStringLiteral("logo.svg"), DrawingBytes()));
        QVERIFY(WriteBytes(QStringLiteral("dataFile_zh.json"),
                           "[{\"name\": \"椴木\", \"currentPower\": 80.6, \"currentSpeed\": 50, "
                           "\"initPower\": 80, \"initSpeed\": 50, \"thickness\": 3}]"));
        ResetMaterialStore();
    }

    void helpListsTheOptions()
    {
        const Outcome o = RunCommandLine({QStringLiteral("--help")});
        QCOMPARE(o.code, 0);
        for (const char *option : {"--export", "--mode", "--threshold", "--x", "--y", "--width", "--height",
                                   "--speed", "--power", "--material", "--preview", "--pixel", "--no-travel",
                                   "--estimate", "--max-rate", "--acceleration", "--junction-deviation",
                                   "--feed", "--travel-feed", "--dither", "--brightness", "--contrast", "--gamma",
                                   "--interval", "--lines-per-mm", "--overscan", "--unidirectional", "--scan-offset"})
            QVERIFY2(o.out.contains(QLatin1String(option)), option);
        QVERIFY(o.err.isEmpty());
    }

    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString out = QStringLiteral("out.gcode");
        QTest::newRow("unknown option") << QStringList{"--export", out, "--colour", "red", "art.png"} << "colour";
        QTest::newRow("no --export") << QStringList{"--mode", "bw", "art.png"} << "--export";
        QTest::newRow("no input") << QStringList{"--export", out} << "input";
        QTest::newRow("two inputs") << QStringList{"--export", out, "art.png", "logo.svg"} << "one input";
        QTest::newRow("unknown mode") << QStringList{"--export", out, "--mode", "Outline", "art.png"} << "Outline";
        QTest::newRow("threshold too big") << QStringList{"--export", out, "--threshold", "256", "art.png"} << "0 to 255";
        QTest::newRow("threshold in gray") << QStringList{"--export", out, "--mode", "gray", "--threshold", "9", "art.png"} << "gray";
        QTest::newRow("threshold of a drawing") << QStringList{"--export", out, "--threshold", "9", "logo.svg"} << "SVG";
        QTest::newRow("width and height") << QStringList{"--export", out, "--width", "10", "--height", "5", "art.png"} << "not both";
        QTest::newRow("width zero") << QStringList{"--export", out, "--width", "0", "art.png"} << "greater than 0";
        QTest::newRow("x not a number") << QStringList{"--export", out, "--x", "left", "art.png"} << "--x";
        QTest::newRow("speed above 100") << QStringList{"--export", out, "--speed", "101", "art.png"} << "--speed";
        QTest::newRow("power not whole") << QStringList{"--export", out, "--power", "50.5", "art.png"} << "--power";
        QTest::newRow("material with speed") << QStringList{"--export", out, "--material", "椴木", "--speed", "3", "art.png"} << "--material";
        QTest::newRow("option twice") << QStringList{"--export", out, "--x", "1", "--x", "2", "art.png"} << "more than once";
        QTest::newRow("unknown dialect") << QStringList{"--export", out, "--dialect", "marlin", "art.png"} << "marlin";
        QTest::newRow("max-s zero") << QStringList{"--export", out, "--max-s", "0", "art.png"} << "--max-s";
        QTest::newRow("cut-z of a laser job") << QStringList{"--export", out, "--cut-z", "1", "art.png"} << "--mode cnc";
        QTest::newRow("travel-z not a number")
            << QStringList{"--export", out, "--mode", "cnc", "--travel-z", "up", "art.png"} << "--travel-z";
        QTest::newRow("pixel without preview") << QStringList{"--export", out, "--pixel", "0.2", "art.png"} << "--preview";
        QTest::newRow("pixel too fine") << QStringList{"--preview", "p.png", "--pixel", "0.001", "job.gcode"} << "--pixel";
        QTest::newRow("pixel not a number") << QStringList{"--preview", "p.png", "--pixel", "fine", "job.gcode"} << "--pixel";
        QTest::newRow("export option with preview alone")
            << QStringList{"--preview", "p.png", "--mode", "bw", "job.gcode"} << "belongs to --export";
        QTest::newRow("preview without a file") << QStringList{"--preview", "p.png"} << "input";
        QTest::newRow("max rate zero") << QStringList{"--export", out, "--max-rate", "0", "art.png"} << "--max-rate";
        QTest::newRow("acceleration not a number") << QStringList{"--estimate", "a.gcode", "--acceleration", "fast"} << "--acceleration";
        QTest::newRow("junction deviation negative") << QStringList{"--estimate", "a.gcode", "--junction-deviation", "-1"} << "--junction-deviation";
        QTest::newRow("estimate with a job option") << QStringList{"--estimate", "a.gcode", "--speed", "3"} << "--speed";
        QTest::newRow("estimate with export") << QStringList{"--estimate", "a.gcode", "--export", out} << "--export";
        QTest::newRow("estimate with an input") << QStringList{"--estimate", "a.gcode", "art.png"} << "one file";
        QTest::newRow("dialect with preview alone")
            << QStringList{"--preview", "p.png", "--dialect", "grbl", "job.gcode"} << "belongs to --export";
        QTest::newRow("tolerance zero") << QStringList{"--export", out, "--tolerance", "0", "logo.svg"} << "--tolerance";
        QTest::newRow("passes of a raster job") << QStringList{"--export", out, "--mode", "bw", "--passes", "2", "art.png"}
                                                << "outline, fill and cnc";
        QTest::newRow("passes not whole") << QStringList{"--export", out, "--passes", "1.5", "logo.svg"} << "whole";
        QTest::newRow("step-down of a laser job") << QStringList{"--export", out, "--step-down", "1", "logo.svg"} << "--mode cnc";
        QTest::newRow("kerf too wide") << QStringList{"--export", out, "--kerf", "6", "logo.svg"} << "--kerf";
        QTest::newRow("interval of an outline job") << QStringList{"--export", out, "--interval", "1", "logo.svg"}
                                                    << "fill jobs";
        QTest::newRow("hatch interval too fine")
            << QStringList{"--export", out, "--mode", "fill", "--interval", "0.001", "logo.svg"} << "--interval";
        const QStringList bw{"--export", out, "--mode", "bw"};
        QTest::newRow("raster option of an outline job") << QStringList{"--export", out, "--overscan", "1", "art.png"}
                                                         << "raster job";
        QTest::newRow("overscan not a distance") << bw + QStringList{"--overscan", "wide", "art.png"} << "--overscan";
        QTest::newRow("overscan too long") << bw + QStringList{"--overscan", "51", "art.png"} << "--overscan";
        QTest::newRow("interval too fine") << bw + QStringList{"--interval", "0.01", "art.png"} << "--interval";
        QTest::newRow("too many lines per mm") << bw + QStringList{"--lines-per-mm", "60", "art.png"} << "--lines-per-mm";
        QTest::newRow("interval and lines per mm")
            << bw + QStringList{"--interval", "0.1", "--lines-per-mm", "10", "art.png"} << "not both";
        QTest::newRow("scan offset too far") << bw + QStringList{"--scan-offset", "-5.5", "art.png"} << "--scan-offset";
        QTest::newRow("unknown dither") << bw + QStringList{"--dither", "ordered", "art.png"} << "ordered";
        QTest::newRow("dither of a gray job")
            << QStringList{"--export", out, "--mode", "gray", "--dither", "floyd", "art.png"} << "--mode bw";
        QTest::newRow("threshold with a dither")
            << bw + QStringList{"--threshold", "100", "--dither", "floyd", "art.png"} << "dither";
        QTest::newRow("brightness too high") << bw + QStringList{"--brightness", "101", "art.png"} << "--brightness";
        QTest::newRow("contrast not whole") << bw + QStringList{"--contrast", "1.5", "art.png"} << "--contrast";
        QTest::newRow("gamma zero") << bw + QStringList{"--gamma", "0", "art.png"} << "--gamma";
        QTest::newRow("feed zero") << bw + QStringList{"--feed", "0", "art.png"} << "--feed";
        QTest::newRow("travel feed not whole") << bw + QStringList{"--travel-feed", "2.5", "art.png"} << "--travel-feed";
        QTest::newRow("raster option with preview alone")
            << QStringList{"--preview", "p.png", "--unidirectional", "job.gcode"} << "belongs to --export";
    }

    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Outcome o = RunCommandLine(arguments);
        QCOMPARE(o.code, 2);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
        QVERIFY(o.err.contains(QStringLiteral("--help")));
        QVERIFY(o.out.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("out.gcode")));
        QVERIFY(!QFile::exists(QStringLiteral("Config.ini")));
    }

    // 100 mm at F3000 and back at the rapid rate: at 500 mm/s^2 2.1 s + 1.2 s;
    // at 100 mm/s^2, and a rapid rate of 3000 mm/min, 2.5 s twice.
    void estimateOfAFile_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("printed");
        QTest::newRow("default machine") << QByteArray() << QStringList() << "3s\n3 lines read, 0 skipped\n";
        QTest::newRow("Config.ini machine")
            << QByteArray("[Machine]\nmax_rate=3000\nacceleration=100\n") << QStringList() << "5s\n3 lines read, 0 skipped\n";
        QTest::newRow("command line over Config.ini")
            << QByteArray("[Machine]\nmax_rate=3000\nacceleration=100\n")
            << QStringList{"--max-rate", "6000", "--acceleration", "500", "--junction-deviation", "0.02"}
            << "3s\n3 lines read, 0 skipped\n";
    }

    void estimateOfAFile()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, options);
        QFETCH(QString, printed);
        if (!config.isEmpty())
            QVERIFY(WriteBytes(QStringLiteral("Config.ini"), config));
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "G1 X100 F3000\nG0 X0\n(end)\n"));
        const Outcome o = RunCommandLine(QStringList{"--estimate", "job.gcode"} + options);
        QCOMPARE(o.code, 0);
        QCOMPARE(o.out, printed);
        QVERIFY(o.err.isEmpty());
    }

    // Z has limits of its own when Config.ini gives them (grbl's defaults are
    // 500 mm/min and 10 mm/s^2); without them it moves as X and Y do.
    void estimateTakesZLimits()
    {
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "G1 Z-10 F6000\nG0 Z0\n"));
        const Outcome sameAsXY = RunCommandLine({QStringLiteral("--estimate"), QStringLiteral("job.gcode")});
        QCOMPARE(sameAsXY.out, QStringLiteral("0s\n2 lines read, 0 skipped\n"));
        QVERIFY(WriteBytes(QStringLiteral("Config.ini"), "[Machine]\nmax_rate_z=500\nacceleration_z=10\n"));
        const Outcome slowZ = RunCommandLine({QStringLiteral("--estimate"), QStringLiteral("job.gcode")});
        QCOMPARE(slowZ.code, 0);
        QCOMPARE(slowZ.out, QStringLiteral("4s\n2 lines read, 0 skipped\n"));
    }

    void estimateOfAFileItCannotRead()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("folder.gcode")));
        for (const char *name : {"missing.gcode", "folder.gcode"}) {
            const Outcome o = RunCommandLine({QStringLiteral("--estimate"), QString::fromLatin1(name)});
            QCOMPARE(o.code, 1);
            QVERIFY2(o.err.contains(QLatin1String(name)), qPrintable(o.err));
            QVERIFY(o.out.isEmpty());
        }
        QVERIFY(WriteBytes(QStringLiteral("odd.gcode"), "G1 X100 F3000\nG1 X#\n"));
        const Outcome odd = RunCommandLine({QStringLiteral("--estimate"), QStringLiteral("odd.gcode")});
        QCOMPARE(odd.code, 0);
        QCOMPARE(odd.out, QStringLiteral("2s\n2 lines read, 1 skipped (first: line 2, no number after X)\n"));
    }

    // A device that holds no G-code text (NUL bytes, and no end) stops the
    // reading at once, and both commands say what they found.
    void estimateAndPreviewOfADevice()
    {
        for (const QStringList &arguments :
             {QStringList{"--estimate", "/dev/zero"}, QStringList{"--preview", "z.png", "/dev/zero"}}) {
            const Outcome o = RunCommandLine(arguments);
            QCOMPARE(o.code, 1);
            QVERIFY2(o.err.contains(QStringLiteral("/dev/zero: it holds a NUL byte in line 1")), qPrintable(o.err));
            QVERIFY(o.out.isEmpty());
        }
        QVERIFY(!QFile::exists(QStringLiteral("z.png")));
    }

    void refusedInputsLeaveTheTarget_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing input") << QStringList{"nothing.png"} << "does not exist";
        QTest::newRow("undecodable picture") << QStringList{"broken.png"} << "broken.png is not a picture";
        QTest::newRow("undecodable drawing") << QStringList{"broken.svg"} << "broken.svg is not an SVG drawing";
        QTest::newRow("SVG in gray mode") << QStringList{"--mode", "gray", "logo.svg"} << "outline or cnc";
        QTest::newRow("SVG in bw mode") << QStringList{"--mode", "bw", "logo.svg"} << "outline or cnc";
        QTest::newRow("right of the area") << QStringList{"--mode", "bw", "--x", "1", "art.png"} << "Out of the preview area!!!";
        QTest::newRow("below the area") << QStringList{"--y", "171", "logo.svg"} << "Out of the preview area!!!";
        QTest::newRow("left of the area") << QStringList{"--x", "-1", "--width", "20", "logo.svg"} << "Out of the preview area!!!";
        QTest::newRow("too wide") << QStringList{"--width", "171", "logo.svg"} << "Out of the preview area!!!";
        QTest::newRow("unknown material") << QStringList{"--material", "Oak", "art.png"} << "Unknown material 'Oak'";
        QTest::newRow("nothing to engrave") << QStringList{"blank.png"} << "nothing to engrave";
        QTest::newRow("grbl travel Z not above the cut Z")
            << QStringList{"--mode", "cnc", "--dialect", "grbl", "--cut-z", "2", "--travel-z", "2", "logo.svg"}
            << "must lie above the cut Z";
        QTest::newRow("speed 0, outline") << QStringList{"--speed", "0", "logo.svg"} << "a feed of 0";
        QTest::newRow("speed 0, grbl gray")
            << QStringList{"--mode", "gray", "--dialect", "grbl", "--speed", "0", "art.png"} << "a feed of 0";
    }

    void refusedInputsLeaveTheTarget()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QVERIFY(WriteBytes(QStringLiteral("broken.png"), "not a picture"));
        QVERIFY(WriteBytes(QStringLiteral("broken.svg"), "<svg"));
        QImage blank(40, 40, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QVERIFY(blank.save(QStringLiteral("blank.png")));
        QVERIFY(WriteBytes(QStringLiteral("out.gcode"), "previous job\n"));
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode"} + arguments);
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
        QVERIFY(o.out.isEmpty());
        QCOMPARE(ReadBytes(QStringLiteral("out.gcode")), QByteArray("previous job\n"));
    }

    void unwritableTargetsAreRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("missing folder") << "no/such/out.gcode";
        QTest::newRow("a folder") << "folder";
    }

    void unwritableTargetsAreRefused()
    {
        QFETCH(QString, target);
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        const Outcome o = RunCommandLine({"--export", target, "art.png"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("Cannot write")), qPrintable(o.err));
        QVERIFY(!QFile::exists(QStringLiteral("no")));
        QVERIFY(QFileInfo(QStringLiteral("folder")).isDir());
    }

    // The grbl dialect from the command line or from Config.ini; the command
    // line wins. Its files begin with G21 and carry no M106.
    void grblDialect_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("grbl");
        QTest::newRow("outline") << QStringList{"--dialect", "grbl", "logo.svg"} << "" << QByteArray("M4 S0\n") << true;
        QTest::newRow("bw, max-s 255") << QStringList{"--dialect", "grbl", "--max-s", "255", "--mode", "bw", "art.png"}
                                       << "" << QByteArray(" S232\n") << true;
        QTest::newRow("gray from Config.ini") << QStringList{"--mode", "gray", "art.png"} << "grbl"
                                              << QByteArray("M4 S0\n") << true;
        QTest::newRow("cnc heights") << QStringList{"--dialect", "grbl", "--mode", "cnc", "--cut-z", "-0.5",
                                                    "--travel-z", "2", "logo.svg"}
                                     << "" << QByteArray("G1 Z-0.5 F594\n") << true;
        QTest::newRow("command line over Config.ini") << QStringList{"--dialect", "specified", "logo.svg"} << "grbl"
                                                      << QByteArray("M106 S232") << false;
        QTest::newRow("mode names are not case-sensitive") << QStringList{"--dialect", "GRBL", "logo.svg"} << ""
                                                           << QByteArray("G0 X0 Y0\n") << true;
    }

    void grblDialect()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, configured);
        QFETCH(QByteArray, marker);
        QFETCH(bool, grbl);
        if (!configured.isEmpty())
            WriteConfig(QStringLiteral("Machine"), QStringLiteral("dialect"), configured);
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode"} + arguments);
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY2(gcode.contains(marker), gcode.left(200).constData());
        QCOMPARE(gcode.startsWith("G21\nG90\n"), grbl);
        QCOMPARE(gcode.contains("M106"), !grbl);
        const Outcome help = RunCommandLine({QStringLiteral("--help")});
        for (const char *option : {"--dialect", "--max-s", "--cut-z", "--travel-z"})
            QVERIFY2(help.out.contains(QLatin1String(option)), option);
    }

    void eachJobType_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QByteArray>("firstLine");
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<bool>("traced");
        QTest::newRow("outline from a picture") << "outline" << "art.png" << QByteArray("G1 F2000 \n")
                                                << QByteArray("G1 F594.0") << true;
        QTest::newRow("black and white") << "bw" << "art.png" << QByteArray("G1 F7200 \n") << QByteArray("M106 S232 \n") << false;
        QTest::newRow("gray") << "gray" << "art.png" << QByteArray("G1 F3600 \n") << QByteArray("G1 F594 \n") << false;
        QTest::newRow("cnc from a picture") << "cnc" << "art.png" << QByteArray("G1 F2000 \n") << QByteArray("G4 P0.5\n") << true;
        QTest::newRow("outline from a drawing") << "outline" << "logo.svg" << QByteArray("G1 F2000 \n")
                                                << QByteArray("M106 S232") << false;
    }

    void eachJobType()
    {
        QFETCH(QString, mode);
        QFETCH(QString, input);
        QFETCH(QByteArray, firstLine);
        QFETCH(QByteArray, marker);
        QFETCH(bool, traced);
        QVERIFY(WriteBytes(QStringLiteral("out.gcode"), QByteArray(100000, 'x')));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", mode, input});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(kTimeLine.match(o.out).hasMatch(), qPrintable(o.out));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY2(gcode.startsWith(firstLine), gcode.left(60).constData());
        QVERIFY(gcode.contains(marker));
        QCOMPARE(gcode, ReadBytes(QStringLiteral("local.gcode")));
        QCOMPARE(gcode.contains("G4 P0.5"), mode == QLatin1String("cnc"));
        if (traced || input.endsWith(QLatin1String(".svg")))
            QVERIFY(QFile::exists(QStringLiteral("black_white.svg")));
        QCOMPARE(QFile::exists(QStringLiteral("black_white.jpg")), !input.endsWith(QLatin1String(".svg")));

        // The file read back is timed as its export was.
        const Outcome e = RunCommandLine({"--estimate", "out.gcode"});
        QCOMPARE(e.code, 0);
        QCOMPARE(e.out, o.out + QStringLiteral("%1 lines read, 0 skipped\n").arg(gcode.count('\n')));
    }

    // On another machine, from Config.ini or the command line, the export and
    // the file's estimate change alike.
    void estimateOfAnExportOnAnotherMachine_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("input");
        QTest::newRow("black and white") << "bw" << "art.png";
        QTest::newRow("gray") << "gray" << "art.png";
        QTest::newRow("outline") << "outline" << "logo.svg";
        QTest::newRow("cnc") << "cnc" << "logo.svg";
    }

    void estimateOfAnExportOnAnotherMachine()
    {
        QFETCH(QString, mode);
        QFETCH(QString, input);
        const Outcome fast = RunCommandLine({"--export", "fast.gcode", "--mode", mode, input});
        QVERIFY2(fast.code == 0, qPrintable(fast.err));
        const QStringList slowMachine{"--max-rate", "1500", "--acceleration", "20", "--junction-deviation", "0.002"};
        const Outcome slow = RunCommandLine(QStringList{"--export", "slow.gcode", "--mode", mode, input} + slowMachine);
        QVERIFY2(slow.code == 0, qPrintable(slow.err));
        QCOMPARE(ReadBytes(QStringLiteral("slow.gcode")), ReadBytes(QStringLiteral("fast.gcode")));
        QVERIFY2(slow.out != fast.out, qPrintable(slow.out));
        const Outcome estimate = RunCommandLine(QStringList{"--estimate", "slow.gcode"} + slowMachine);
        QCOMPARE(estimate.out.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'), slow.out);

        QVERIFY(WriteBytes(QStringLiteral("Config.ini"),
                           "[Machine]\nmax_rate=1500\nacceleration=20\njunction_deviation=0.002\n"));
        const Outcome configured = RunCommandLine({"--export", "configured.gcode", "--mode", mode, input});
        QCOMPARE(configured.out, slow.out);
    }

    void placesTheArtworkAndTypedSize_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("corner");
        QTest::newRow("fitted 170 x 68 at the top-left") << "bw" << QStringList{} << QByteArray("G0 X0 Y200 \n")
                                                         << QByteArray("G1 X170 Y132 \n");
        QTest::newRow("fitted, lower down") << "bw" << QStringList{"--y", "30"} << QByteArray("G0 X0 Y170 \n")
                                            << QByteArray("G1 X170 Y102 \n");
        QTest::newRow("width 100 gives height 40")
            << "bw" << QStringList{"--x", "10", "--y", "30", "--width", "100"} << QByteArray("G0 X10 Y170 \n")
            << QByteArray("G1 X110 Y130 \n");
        QTest::newRow("height 40 gives width 100")
            << "bw" << QStringList{"--x", "10", "--y", "30", "--height", "40"} << QByteArray("G0 X10 Y170 \n")
            << QByteArray("G1 X110 Y130 \n");
        QTest::newRow("traced, width 100") << "outline" << QStringList{"--x", "10", "--y", "30", "--width", "100"}
                                           << QByteArray("G0 X10.00 Y170.00 F4600\n")
                                           << QByteArray("G0 X110.00 Y130.00 \n");
    }

    // The frame preview traces the artwork's corners on the machine, placed by
    // the command line alone: Config.ini's remembered offsets are neither read
    // nor written.
    void placesTheArtworkAndTypedSize()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, corner);
        QVERIFY(WriteBytes(QStringLiteral("Config.ini"), "[Vorlix]\nxoffset=55\nyoffset=66\n"));
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode", "--mode", mode} + options
                                         + QStringList{"art.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY2(gcode.contains(start), gcode.left(400).constData());
        QVERIFY(gcode.contains(corner));
        QCOMPARE(ReadBytes(QStringLiteral("Config.ini")), QByteArray("[Vorlix]\nxoffset=55\nyoffset=66\n"));
    }

    void cuttingChoicesReachTheFile_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("line");   // a line the file holds
        QTest::addColumn<int>("minimum");    // at least this many of it
        QTest::newRow("air from the command line") << QByteArray() << QStringList{"--air"} << "M8" << 1;
        QTest::newRow("air from Config.ini") << QByteArray("[Machine]\nair_assist=on\n") << QStringList() << "M8" << 1;
        QTest::newRow("no air") << QByteArray() << QStringList() << "M8" << 0;
        QTest::newRow("fill hatches at the interval")
            << QByteArray() << QStringList{"--mode", "fill", "--interval", "0.5", "--dialect", "grbl"} << "G1 X" << 58;
        QTest::newRow("three passes") << QByteArray() << QStringList{"--passes", "3", "--dialect", "grbl"}
                                      << "G1 X" << 3 * 4;
    }

    // The command line's cutting choices and those of group Machine reach the file.
    void cuttingChoicesReachTheFile()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, options);
        QFETCH(QString, line);
        QFETCH(int, minimum);
        if (!config.isEmpty())
            QVERIFY(WriteBytes(QStringLiteral("Config.ini"), config));
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode"} + options + QStringList{"logo.svg"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QStringList lines = QString::fromLatin1(ReadBytes(QStringLiteral("out.gcode"))).split(QLatin1Char('\n'));
        const int count = lines.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(line))).size();
        QVERIFY2(minimum == 0 ? count == 0 : count >= minimum, qPrintable(QString::number(count)));
    }

    // Machine/tolerance and --tolerance flatten curves alike; a coarser one
    // writes fewer moves.
    void toleranceFromConfigOrCommandLine()
    {
        const Outcome fine = RunCommandLine({"--export", "fine.gcode", "logo.svg"});
        const Outcome given = RunCommandLine({"--export", "given.gcode", "--tolerance", "0.5", "logo.svg"});
        QVERIFY(WriteBytes(QStringLiteral("Config.ini"), "[Machine]\ntolerance=0.5\n"));
        const Outcome configured = RunCommandLine({"--export", "configured.gcode", "logo.svg"});
        QCOMPARE(fine.code + given.code + configured.code, 0);
        QCOMPARE(ReadBytes(QStringLiteral("given.gcode")), ReadBytes(QStringLiteral("configured.gcode")));
        QVERIFY(ReadBytes(QStringLiteral("given.gcode")).size() < ReadBytes(QStringLiteral("fine.gcode")).size());
    }

    void speedPowerAndMaterial_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("feed");
        QTest::addColumn<QByteArray>("power");
        QTest::newRow("defaults 33 and 91") << QStringList{} << QByteArray("G1 F594 \n") << QByteArray("M106 S232 \n");
        QTest::newRow("speed and power") << QStringList{"--speed", "10", "--power", "50"} << QByteArray("G1 F180 \n")
                                         << QByteArray("M106 S127 \n");
        QTest::newRow("material truncates") << QStringList{"--material", "椴木"} << QByteArray("G1 F900 \n")
                                            << QByteArray("M106 S204 \n");
        QTest::newRow("feed in mm/min") << QStringList{"--feed", "3000"} << QByteArray("G1 F3000 \n")
                                        << QByteArray("M106 S232 \n");
        QTest::newRow("travel feed in mm/min") << QStringList{"--travel-feed", "5000", "--speed", "10"}
                                               << QByteArray("G0 F5000 \n") << QByteArray("G1 F180 \n");
    }

    void speedPowerAndMaterial()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, feed);
        QFETCH(QByteArray, power);
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode", "--mode", "bw"} + options
                                         + QStringList{"art.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY(gcode.contains(feed));
        QVERIFY(gcode.contains(power));
    }

    // Config.ini's max_feed bounds the slider's feeds and refuses faster ones
    // given in mm/min, leaving the target as it was.
    void maxFeedBoundsBothFeeds()
    {
        WriteConfig(QStringLiteral("Machine"), QStringLiteral("max_feed"), 4000);
        Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "art.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY(gcode.contains("G0 F4000 \n"));  // the slider's 11880
        QVERIFY(gcode.contains("G1 F594 \n"));
        QVERIFY(WriteBytes(QStringLiteral("out.gcode"), "kept"));
        for (const char *option : {"--feed", "--travel-feed"}) {
            o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", option, "4001", "art.png"});
            QCOMPARE(o.code, 1);
            QVERIFY2(o.err.contains(QStringLiteral("max_feed")), qPrintable(o.err));
            QCOMPARE(ReadBytes(QStringLiteral("out.gcode")), QByteArray("kept"));
        }
    }

    // The raster settings reach the file: the overscan (auto by default in
    // grbl, none in the house format, or Config.ini's; the command line
    // wins), the scan offset and one direction; a dither burns a gray bar
    // as dots.
    void rasterSettings_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<QByteArray>("absent");
        const QStringList grbl{"--dialect", "grbl"};
        // The bar of art.png burns from X34 to X136 in rows 3.4 mm apart; the
        // feed of 594 mm/min at 500 mm/s^2 gives an automatic overscan of 0.598 mm.
        QTest::newRow("grbl: automatic overscan") << "" << grbl << QByteArray("G0 X33.402 Y183\nG1 X34 S0 F594\n")
                                                  << QByteArray();
        QTest::newRow("grbl: no overscan") << "" << grbl + QStringList{"--overscan", "0"} << QByteArray("G0 X34 Y183\n")
                                           << QByteArray(" S0 F");
        QTest::newRow("house: none by default") << "" << QStringList() << QByteArray() << QByteArray("G0 X31 ");
        QTest::newRow("house: Config.ini's") << "overscan=3" << QStringList()
                                             << QByteArray("G0 X31 Y183 Z0.000\nG0 X34 Y183 Z0.000\n") << QByteArray();
        QTest::newRow("house: the command line's") << "overscan=3" << QStringList{"--overscan", "2"}
                                                   << QByteArray("G0 X32 Y183 ") << QByteArray("G0 X31 ");
        QTest::newRow("scan offset") << "scan_offset=0.5" << grbl + QStringList{"--overscan", "0"}
                                     << QByteArray("G0 X136.5 Y179.6\nG1 X34.5\n") << QByteArray();
        QTest::newRow("unidirectional") << "scan_offset=0.5" << grbl + QStringList{"--overscan", "0", "--unidirectional"}
                                        << QByteArray("G0 X34 Y179.6\nG1 X136\n") << QByteArray("X136.5");
    }

    void rasterSettings()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, present);
        QFETCH(QByteArray, absent);
        if (!config.isEmpty())
            QVERIFY(WriteBytes(QStringLiteral("Config.ini"), "[Machine]\n" + config.toLatin1() + "\n"));
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode", "--mode", "bw"} + options
                                         + QStringList{"art.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QByteArray gcode = ReadBytes(QStringLiteral("out.gcode"));
        QVERIFY2(present.isEmpty() || gcode.contains(present), gcode.left(2000).constData());
        QVERIFY2(absent.isEmpty() || !gcode.contains(absent), gcode.left(2000).constData());
    }

    void ditherMakesDots()
    {
        QImage gray(60, 30, QImage::Format_RGB32);
        gray.fill(qRgb(128, 128, 128));
        QVERIFY(gray.save(QStringLiteral("gray.png")));
        Outcome o = RunCommandLine({"--export", "dots.gcode", "--mode", "bw", "--dialect", "grbl", "--overscan", "0",
                                    "--dither", "floyd", "gray.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral("automatic threshold")), qPrintable(o.err));
        // Every second pixel or so burns: a short burn (G1) after each travel (G0).
        const QByteArray dots = ReadBytes(QStringLiteral("dots.gcode"));
        QVERIFY2(dots.count("\nG1 X") > 60 * 30 / 4, qPrintable(QString::number(dots.count("\nG1 X"))));
        QVERIFY(dots.contains(" S910"));
        o = RunCommandLine({"--export", "flat.gcode", "--mode", "bw", "--dialect", "grbl", "--threshold", "100",
                            "gray.png"});
        QVERIFY(!ReadBytes(QStringLiteral("flat.gcode")).contains(" S910"));
    }

    void materialOfTheInterfaceLanguage()
    {
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), QStringLiteral("English"));
        Outcome o = RunCommandLine({"--export", "out.gcode", "--material", "椴木", "art.png"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("dataFile_en.json")), qPrintable(o.err));
        WriteConfig(QStringLiteral("Language"), QStringLiteral("language"), QStringLiteral("Korean"));
        o = RunCommandLine({"--export", "out.gcode", "--material", "椴木", "art.png"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("dataFile_ko.json")), qPrintable(o.err));
        QVERIFY(!QFile::exists(QStringLiteral("out.gcode")));
    }

    void thresholdIsAppliedAndRemembered()
    {
        // A mid-gray bar is dark at 200 and light at 100.
        QImage gray(40, 20, QImage::Format_RGB32);
        gray.fill(Qt::white);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 35; ++x)
                gray.setPixel(x, y, qRgb(150, 150, 150));
        QVERIFY(gray.save(QStringLiteral("gray.png")));
        Outcome o = RunCommandLine({"--export", "dark.gcode", "--mode", "bw", "--threshold", "200", "gray.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QSettings slice(QStringLiteral("Slice.ini"), QSettings::IniFormat);
        QCOMPARE(slice.value(QStringLiteral("Slice/thread_hold")).toInt(), 200);
        QVERIFY(ReadBytes(QStringLiteral("dark.gcode")).contains("M106 S232 \n"));
        o = RunCommandLine({"--export", "light.gcode", "--mode", "bw", "--threshold", "100", "gray.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY(!ReadBytes(QStringLiteral("light.gcode")).contains("M106 S232 \n"));
        // Without --threshold the remembered one applies.
        o = RunCommandLine({"--export", "again.gcode", "--mode", "bw", "gray.png"});
        QCOMPARE(ReadBytes(QStringLiteral("again.gcode")), ReadBytes(QStringLiteral("light.gcode")));
    }

    void automaticThresholdWithoutARememberedOne_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QColor>("shape");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QByteArray>("marker");
        // Two gray levels: the automatic threshold lies midway between them.
        QTest::newRow("black shape traced") << "outline" << QColor(Qt::black) << 127 << QByteArray("M106 S232");
        QTest::newRow("gray shape engraved") << "bw" << QColor(150, 150, 150) << 202 << QByteArray("M106 S232 \n");
        QTest::newRow("light gray shape traced") << "cnc" << QColor(230, 230, 230) << 242 << QByteArray("G4 P0.5\n");
    }

    // Without --threshold and without a remembered threshold the picture gets
    // its own automatic threshold, which is printed and not remembered.
    void automaticThresholdWithoutARememberedOne()
    {
        QFETCH(QString, mode);
        QFETCH(QColor, shape);
        QFETCH(int, threshold);
        QFETCH(QByteArray, marker);
        QVERIFY(WriteBarPicture(QStringLiteral("shape.png"), 64, 48, shape));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", mode, "shape.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(kTimeLine.match(o.out).hasMatch(), qPrintable(o.out));
        QVERIFY2(o.err.contains(QStringLiteral("automatic threshold %1 ").arg(threshold)), qPrintable(o.err));
        QVERIFY(ReadBytes(QStringLiteral("out.gcode")).contains(marker));
        QVERIFY(!QSettings(QStringLiteral("Slice.ini"), QSettings::IniFormat).contains(QStringLiteral("Slice/thread_hold")));
    }

    void givenOrRememberedThresholdIsNotReplaced_data()
    {
        QTest::addColumn<QStringList>("threshold");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("given") << QStringList{"--threshold", "100"} << false;
        QTest::newRow("remembered") << QStringList() << true;
    }

    void givenOrRememberedThresholdIsNotReplaced()
    {
        QFETCH(QStringList, threshold);
        QFETCH(bool, remembered);
        if (remembered)
            QSettings(QStringLiteral("Slice.ini"), QSettings::IniFormat).setValue(QStringLiteral("Slice/thread_hold"), 100);
        // A gray shape that the threshold 100 leaves light: nothing is engraved.
        QVERIFY(WriteBarPicture(QStringLiteral("shape.png"), 64, 48, QColor(150, 150, 150)));
        const Outcome o = RunCommandLine(QStringList{"--export", "out.gcode", "--mode", "bw"} + threshold
                                         + QStringList{"shape.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral("automatic")), qPrintable(o.err));
        QVERIFY(!ReadBytes(QStringLiteral("out.gcode")).contains("M106 S232 \n"));
    }

    void inputMayBeAWorkingFile()
    {
        QVERIFY(QFile::copy(QStringLiteral("art.png"), QStringLiteral("print.jpg")));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "print.jpg"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY(ReadBytes(QStringLiteral("out.gcode")).startsWith("G1 F7200"));
    }

    void previewOfAGcodeFile_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("travels");
        QTest::newRow("defaults") << QStringList{} << QSize(1700, 2000) << true;
        QTest::newRow("0.5 mm without travels") << QStringList{"--pixel", "0.5", "--no-travel"} << QSize(340, 400)
                                                << false;
    }

    void previewOfAGcodeFile()
    {
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(bool, travels);
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "G0 X10 Y190\nM106 S255\nG1 X100 Y190 F600\nM107\nG0 X0 Y0\n"));
        const Outcome o = RunCommandLine(QStringList{"--preview", "out.png"} + options + QStringList{"job.gcode"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QCOMPARE(o.out, QStringLiteral("preview out.png: 5 lines read, 0 skipped, 0 moves outside the work area, "
                                       "burn 90.0 mm\n"));
        const QImage picture(QStringLiteral("out.png"));
        QCOMPARE(picture.size(), size);
        const double pixel = 170.0 / size.width();
        QCOMPARE(qGray(picture.pixel(int(50 / pixel), int(10 / pixel))), 0);
        // The travel home runs from X 100, Y 190 to the origin.
        bool travelShown = false;
        for (int dy = -2; dy <= 2; ++dy)
            travelShown |= picture.pixel(int(50 / pixel), int((200 - 95) / pixel) + dy) != qRgb(255, 255, 255);
        QCOMPARE(travelShown, travels);
    }

    void previewFailuresLeaveThePicture()
    {
        QVERIFY(WriteBytes(QStringLiteral("out.png"), "old picture"));
        Outcome o = RunCommandLine({"--preview", "out.png", "missing.gcode"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("does not exist")), qPrintable(o.err));
        QVERIFY(QDir().mkdir(QStringLiteral("folder.gcode")));
        o = RunCommandLine({"--preview", "out.png", "folder.gcode"});
        QCOMPARE(o.code, 1);
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "G1 X1\n"));
        o = RunCommandLine({"--preview", "no/such/out.png", "job.gcode"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("Cannot write")), qPrintable(o.err));
        QCOMPARE(ReadBytes(QStringLiteral("out.png")), QByteArray("old picture"));
        // Never over a file of the run or of the program, and before any work.
        for (const QStringList &arguments :
             {QStringList{"--preview", "job.gcode", "job.gcode"}, QStringList{"--preview", "Config.ini", "job.gcode"},
              QStringList{"--export", "new.gcode", "--preview", "art.png", "art.png"},
              QStringList{"--export", "new.gcode", "--preview", "./new.gcode", "art.png"},
              QStringList{"--export", "new.gcode", "--preview", "black_white.jpg", "art.png"}}) {
            o = RunCommandLine(arguments);
            QCOMPARE(o.code, 1);
            QVERIFY2(o.err.contains(QStringLiteral("Refusing to write the preview")), qPrintable(o.err));
        }
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("G1 X1\n"));
        QVERIFY(!QFile::exists(QStringLiteral("new.gcode")));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
    }

    // One run writes the G-code and the preview of that G-code.
    void exportWithPreview()
    {
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "--preview", "art.png.png",
                                          "--pixel", "0.2", "art.png"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        const QStringList lines = o.out.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(kTimeLine.match(lines[0] + QLatin1Char('\n')).hasMatch(), qPrintable(o.out));
        const int gcodeLines = ReadBytes(QStringLiteral("out.gcode")).count('\n');
        QVERIFY2(lines[1].startsWith(QStringLiteral("preview art.png.png: %1 lines read, 0 skipped, 0 moves outside")
                                         .arg(gcodeLines)),
                 qPrintable(lines[1]));
        const QImage picture(QStringLiteral("art.png.png"));
        QCOMPARE(picture.size(), QSize(850, 1000));
        // The artwork fills the work area's width from its top-left corner.
        int dark = 0;
        for (int x = 0; x < picture.width(); ++x)
            for (int y = 0; y < 340; ++y)
                dark += qGray(picture.pixel(x, y)) < 128 && qRed(picture.pixel(x, y)) == qBlue(picture.pixel(x, y));
        QVERIFY(dark > 1000);
    }

    // Pictures as phones and the web deliver them are engraved as every
    // viewer shows them: the placed size and the burnt corner follow the EXIF
    // orientation, and each added format converts like the old ones.
    void picturesEngraveAsSeen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("frame");
        QTest::addColumn<QString>("corner");
        const QSizeF wide(170, 85);   // 40 x 20 pixels fitted into the work area
        const QSizeF tall(100, 200);  // 20 x 40
        QTest::newRow("EXIF 1") << "exif 1" << "o1.jpg" << wide << "top-left";
        QTest::newRow("EXIF 3") << "exif 3" << "o3.jpg" << wide << "bottom-right";
        QTest::newRow("EXIF 6") << "exif 6" << "o6.jpg" << tall << "top-right";
        QTest::newRow("EXIF 8") << "exif 8" << "o8.jpg" << tall << "bottom-left";
        QTest::newRow("WebP") << "webp" << "p.webp" << wide << "top-left";
        QTest::newRow("TIFF") << "tiff" << "p.tif" << wide << "top-left";
        QTest::newRow("GIF") << "gif" << "p.gif" << wide << "top-left";
        QTest::newRow("animated GIF") << "animated gif" << "a.gif" << wide << "top-left";
        QTest::newRow("16-bit PNG") << "16-bit png" << "d.png" << wide << "top-left";
        QTest::newRow("palette PNG") << "palette png" << "i.png" << wide << "top-left";
        QTest::newRow("gray+alpha PNG") << "gray+alpha png" << "ga.png" << wide << "top-left";
        QTest::newRow("CMYK JPEG") << "cmyk jpeg" << "cmyk.jpg" << wide << "top-left";
    }

    void picturesEngraveAsSeen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSizeF, frame);
        QFETCH(QString, corner);
        QVERIFY(PictureFixtures::WriteCornerPicture(kind, name));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "--threshold", "128", name});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(o.err.isEmpty(), qPrintable(o.err));
        const Engraving e = ReadEngraving(ReadBytes(QStringLiteral("out.gcode")));
        QCOMPARE(e.frame, frame);
        QCOMPARE(e.corner, corner);
    }

    // Writing over the input, or over a file of Kestrova's own, is refused
    // whatever the name leads there by; nothing is written.
    void targetOverTheInputIsRefused_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("the input") << "logo.svg" << "logo.svg" << "it is the input file";
        QTest::newRow("the input by another path") << "./sub/../logo.svg" << "logo.svg" << "it is the input file";
        QTest::newRow("a link to the input") << "link.svg" << "logo.svg" << "it is the input file";
        QTest::newRow("the picture input") << "art.png" << "art.png" << "it is the input file";
        QTest::newRow("local.gcode") << "local.gcode" << "logo.svg" << "own file local.gcode";
        QTest::newRow("black_white.svg") << "black_white.svg" << "logo.svg" << "own file black_white.svg";
        QTest::newRow("black_white.jpg") << "black_white.jpg" << "art.png" << "own file black_white.jpg";
        QTest::newRow("Config.ini") << "Config.ini" << "art.png" << "own file Config.ini";
    }

    void targetOverTheInputIsRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, input);
        QFETCH(QString, message);
        QVERIFY(QDir().mkdir(QStringLiteral("sub")));
        QVERIFY(QFile::link(QStringLiteral("logo.svg"), QStringLiteral("link.svg")));
        const QByteArray before = ReadBytes(input);
        const Outcome o = RunCommandLine({"--export", target, input});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
        QCOMPARE(ReadBytes(input), before);
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")) || target == QLatin1String("local.gcode"));
    }

    void folderGivenAsInputIsNamed()
    {
        QVERIFY(QDir().mkdir(QStringLiteral("photos.png")));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "photos.png"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("photos.png is a folder")), qPrintable(o.err));
        QVERIFY(!o.err.contains(QStringLiteral("does not exist")));
    }

    // A folder named like a working file stops the job with the real cause
    // and the user's file, before anything is written.
    void folderInPlaceOfAWorkingFile_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("input");
        QTest::newRow("local.gcode") << "local.gcode" << "logo.svg";
        QTest::newRow("black_white.jpg") << "black_white.jpg" << "art.png";
        QTest::newRow("black_white.svg") << "black_white.svg" << "logo.svg";
    }

    void folderInPlaceOfAWorkingFile()
    {
        QFETCH(QString, folder);
        QFETCH(QString, input);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(WriteBytes(QStringLiteral("out.gcode"), "previous job\n"));
        const Outcome o = RunCommandLine({"--export", "out.gcode", input});
        QCOMPARE(o.code, 1);
        for (const QString &word : {QStringLiteral("folder named ") + folder, QStringLiteral("out.gcode"), input})
            QVERIFY2(o.err.contains(word), qPrintable(o.err));
        QVERIFY(!o.err.contains(QStringLiteral("is a directory")));
        QCOMPARE(ReadBytes(QStringLiteral("out.gcode")), QByteArray("previous job\n"));
        QVERIFY(QFileInfo(folder).isDir());
    }

    // A header that claims 30000 x 30000 pixels is refused before decoding.
    void oversizedPictureIsRefused()
    {
        QVERIFY(WriteBytes(QStringLiteral("bomb.png"), PictureFixtures::PngClaimingSize(30000, 30000)));
        const Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "bomb.png"});
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("bomb.png is too large: 30000 x 30000 pixels")), qPrintable(o.err));
        QVERIFY(!QFile::exists(QStringLiteral("black_white.jpg")));
        QVERIFY(!QFile::exists(QStringLiteral("out.gcode")));
    }

    // A cut JPEG still converts (the decoder fills the rest), with a warning.
    void truncatedJpegWarns()
    {
        QImage photo(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (y * 53) % 256));
        const QByteArray jpeg = PictureFixtures::Encoded(photo, "JPEG");
        QVERIFY(WriteBytes(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2)));
        Outcome o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "--threshold", "128", "cut.jpg"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        QVERIFY2(o.err.startsWith(QStringLiteral("kestrova: warning: The picture cut.jpg is incomplete")),
                 qPrintable(o.err));
        QVERIFY(kTimeLine.match(o.out).hasMatch());

        QVERIFY(WriteBytes(QStringLiteral("whole.jpg"), jpeg));
        o = RunCommandLine({"--export", "out.gcode", "--mode", "bw", "--threshold", "128", "whole.jpg"});
        QCOMPARE(o.code, 0);
        QVERIFY2(o.err.isEmpty(), qPrintable(o.err));
    }

    // A full disk is named as such, and leaves no cut working picture and no
    // cut G-code file behind. The disk is a small tmpfs (root only).
    void fullDiskSaysNoSpaceIsLeft_data()
    {
        QTest::addColumn<bool>("workingFolderOnDisk");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("dots");
        QTest::newRow("working folder full") << true << "bw" << false;
        QTest::newRow("target's disk full") << false << "bw" << false;
        // The trace runs while the picture is written: no drawing is left either.
        QTest::newRow("working folder full, outline") << true << "outline" << false;
        // Small dots: the picture (75 KB) fits, its drawing (1.5 MB) does not, and
        // the conversion has already started from the drawing in memory.
        QTest::newRow("drawing does not fit, outline") << true << "outline" << true;
    }

    void fullDiskSaysNoSpaceIsLeft()
    {
        QFETCH(bool, workingFolderOnDisk);
        QFETCH(QString, mode);
        QFETCH(bool, dots);
        SmallDisk disk(96);
        if (!disk.isMounted())
            QSKIP("a small tmpfs cannot be mounted here");
        QImage noise(dots ? 400 : 300, dots ? 400 : 300, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (dots ? (x % 8 >= 2 && x % 8 < 6 && y % 8 >= 2 && y % 8 < 6)
                                           : (x * 7919 + y * 104729) % 7 < 3)
                                         ? qRgb(0, 0, 0)
                                         : qRgb(255, 255, 255));
        const QString input = QDir::current().absoluteFilePath(QStringLiteral("noise.png"));
        QVERIFY(noise.save(input));
        const QString here = QDir::currentPath();
        const QString target = workingFolderOnDisk ? QDir(here).absoluteFilePath(QStringLiteral("out.gcode"))
                                                   : disk.filePath(QStringLiteral("out.gcode"));
        if (workingFolderOnDisk)
            QDir::setCurrent(disk.path());
        const Outcome o = RunCommandLine({"--export", target, "--mode", mode, "--threshold", "128", input});
        const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QDir::setCurrent(here);
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QStringLiteral("no space"), Qt::CaseInsensitive), qPrintable(o.err));
        QVERIFY2(!o.err.contains(QStringLiteral("Unknown error")), qPrintable(o.err));
        QVERIFY(!QFile::exists(target));
        QVERIFY2(!left.contains(QStringLiteral("black_white.jpg")) || dots, qPrintable(left.join(' ')));
        QVERIFY2(!left.contains(QStringLiteral("black_white.svg")), qPrintable(left.join(' ')));
        QVERIFY2(!left.contains(QStringLiteral("local.gcode")), qPrintable(left.join(' ')));
        if (dots)
            QVERIFY2(o.err.contains(QStringLiteral("working drawing")), qPrintable(o.err));
    }

    // The real program: exit status and the two output streams.
    void programExitStatusAndStreams()
    {
        const QString program = qEnvironmentVariable("KESTROVA_TOOLS_DIR") + QStringLiteral("/kestrova");
        QVERIFY2(QFileInfo(program).isExecutable(), qPrintable(program));
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("KESTROVA_HEADLESS"));
        run.setProcessEnvironment(env);
        run.start(program, {"--export", "out.gcode", "--mode", "outline", "art.png"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        const QString out = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(kTimeLine.match(out).hasMatch(), qPrintable(out));
        QVERIFY(ReadBytes(QStringLiteral("out.gcode")).startsWith("G1 F2000"));

        run.start(program, {"--export", "out2.gcode", "--mode", "bw", "logo.svg"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 1);
        QVERIFY(run.readAllStandardOutput().isEmpty());
        QVERIFY(run.readAllStandardError().contains("outline or cnc"));

        run.start(program, {"--bogus"});
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 2);
        QVERIFY(run.readAllStandardError().contains("bogus"));
        QVERIFY(!QFile::exists(QStringLiteral("out2.gcode")));
    }
};

QTEST_MAIN(HeadlessTest)
#include "test_headless.moc"

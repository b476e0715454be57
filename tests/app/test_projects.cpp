// Projects and the material test grid without a window: the project file
// read back exactly, damaged and newer files refused with what is wrong, a
// saved project exporting the same G-code here and elsewhere, layers that
// are off or hidden, and the test grid's cells, powers, feeds, labels and fit.
#include "app/headlessexport.h"
#include "app/project.h"
#include "app/testgrid.h"
#include "gcode/gcodefile.h"
#include "jobflowfixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <map>
#include <set>

namespace {

// Code starts at -1, a value that no test here expects, so an outcome that was never filled in
// cannot pass for a success or for an expected refusal.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// Runs the export in this process and catches what it prints. Relative file names in the arguments
// are taken from the current folder, so the folder set at the time of the call matters.
Outcome RunCommandLine(const QStringList &arguments)
{
    Outcome o;
    QTextStream out(&o.out);
    QTextStream err(&o.err);
    // The program name goes first, as in argv, so the callers pass just the options and inputs.
    o.code = HeadlessExport::Run(QStringList{QStringLiteral("kestrova")} + arguments, out, err);
    return o;
}

// The file's type alone decides between drawing and picture; the kind is taken as given, so the
// caller must pair a raster kind with a picture. Settings not named here keep their defaults.
// layersOffHiddenAndInOrder repeats these numbers as options, so change both together.
Layers::Layer SampleLayer(JobExport::JobKind kind, const QString &file)
{
    Layers::Layer l;
    l.name = QFileInfo(file).fileName();
    l.colour = Layers::PaletteColour(3);
    l.settings.kind = kind;
    l.settings.speed = 40;
    l.settings.power = 70;
    l.source.type = JobExport::IsSvgFile(file) ? Layers::Source::Type::Drawing : Layers::Source::Type::Picture;
    // Absolute, so that a project saved with this layer does not depend on the folder it is later
    // read from.
    l.source.file = QFileInfo(file).absoluteFilePath();
    if (!JobExport::IsSvgFile(file))
        l.source.threshold = 128;
    l.position = QPointF(10, 20);
    l.size = QSizeF(50, 20);
    return l;
}

// A minimal project text with one layer whose fields are `layer` (JSON).
QByteArray ProjectText(const QByteArray &layer, const QByteArray &version = "1")
{
    // The version is pasted in as raw JSON, so a caller can pass 2 or the quoted string "1". The
    // layer is pasted in the same way and may be something other than an object, such as 7.
    return "{\"format\": \"kestrova-project\", \"version\": " + version
        + ", \"machine\": {\"dialect\": \"specified\", \"max_s\": 1000}, \"layers\": [" + layer + "]}";
}

// The values are chosen so that each can be hit on its own by With: 33 occurs only in the speed
// and 12 only in the height. Keep that so when changing a number.
const QByteArray kLayer = "{\"mode\": \"bw\", \"speed\": 33, \"power\": 91, \"x\": 1, \"y\": 2, \"width\": 30, "
                          "\"height\": 12, \"source\": {\"type\": \"picture\", \"file\": \"/art.png\"}}";

// Gives kLayer with one piece of text exchanged. The replacement hits every occurrence, and text
// that does not occur leaves the layer valid, in which case the row expecting a refusal fails.
QByteArray With(const char *from, const char *to)
{
    QByteArray layer = kLayer;
    return layer.replace(from, to);
}

// Burning moves of a G-code file after its pause: (S, F) of each, and
// where each burns.
struct Burn {
    double s, feed;
    // In page coordinates, with y running down from the top as in a layer's position, not in the
    // file's own Y.
    QPointF from, to;
};

// An unreadable file gives an empty list, the same as a file without burns, so callers must check
// that something was found.
std::vector<Burn> Burns(const QString &file, bool grbl = false)
{
    QFile f(file);
    std::vector<Burn> burns;
    if (!f.open(QIODevice::ReadOnly))
        return burns;
    Gcode::GcodeFile reader(&f);
    Gcode::Block b;
    bool paused = grbl;  // a grbl file traces no frame before its pause
    while (reader.Next(b)) {
        // Once a block with M0 has been read this stays true to the end of the file. Burns before
        // it, the traced frame, are left out.
        paused = paused || (b.mCodes & Gcode::kM0);
        // The file's Y runs up a 200 mm bed, so it is turned over: a move at Y 170 in the file
        // lies at 30 on the page.
        if (paused && Gcode::Burns(b))
            burns.push_back({b.state.s, b.state.feed, QPointF(b.from[0], 200 - b.from[1]),
                             QPointF(b.to[0], 200 - b.to[1])});
    }
    return burns;
}

}  // namespace

class ProjectsTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and each data row, so a row may delete or overwrite the
    // artwork without harming the next one. It hides the base class's init, which therefore has to
    // be called by hand.
    void init()
    {
        WorkingFolderSuite::init();
        QVERIFY(WriteBarPicture(QStringLiteral("art.png"), 50, 20));
        QVERIFY(WriteBytes(QStringLiteral("logo.svg"), DrawingBytes()));
    }

    // Every value comes back exactly, numbers to the last bit.
    void projectReadsBackExactly()
    {
        Project::Document d;
        d.machine.dialect = {Gcode::Dialect::Grbl, 255, true};
        d.machine.nearestPathOrder = false;
        d.machine.tolerance = 0.037;
        d.machine.maxRate = 3000.5;
        d.machine.cncFeedZ = -1.25;
        d.machine.cncTravelZ = 1.0 / 3;
        Layers::Layer a = SampleLayer(JobExport::JobKind::RasterBlackWhite, QStringLiteral("art.png"));
        a.position = QPointF(1.0 / 3, 12.345678901234567);
        // 0.1 + 0.2 is the double 0.30000000000000004. Written with 15 digits it would come back
        // as 0.3, which is a different number; 1.0 / 3 has no finite decimal form either.
        a.size = QSizeF(47.1234, 0.1 + 0.2);
        a.settings.passes = 3;
        a.settings.tolerance = 0.25;
        a.settings.feed = 1234;
        a.settings.raster.dither = Raster::DitherKind::Atkinson;
        a.settings.raster.tone = {-20, 35, 1.7};
        a.settings.raster.intervalMm = 0.08;
        a.settings.raster.overscanAuto = true;
        a.settings.raster.unidirectional = true;
        a.settings.raster.scanOffsetMm = -0.15;
        // The length is given because the bytes begin with a zero, at which a plain C string would
        // end: 3 odd bytes and the 8 of " picture" make 11. The byte 0xff is not valid UTF-8, so
        // it cannot stand in JSON text as it is.
        a.source.embedded = QByteArray("\x00\x01\xff picture", 11);
        a.source.prepared = "prepared";
        Layers::Layer b = SampleLayer(JobExport::JobKind::VectorCnc, QStringLiteral("logo.svg"));
        b.visible = false;
        b.output = false;
        // Letters outside ASCII and quotation marks check both the encoding and the escaping of
        // strings.
        b.name = QStringLiteral("標誌 \"quoted\"");
        b.source.strokeColour = QStringLiteral("#ff0000");
        QVERIFY(Layers::ApplyModeName(QStringLiteral("fill+outline"), b.settings));
        // Set after the mode name is applied, so the layer ends as a laser job whatever kind it
        // had before.
        b.settings.kind = JobExport::JobKind::VectorLaser;
        b.settings.travelFeed = 9000;
        b.settings.cutting.hatch = {0.25, 30, true};
        b.settings.cutting.kerf = 0.15;
        b.settings.cutting.tabs = 4;
        b.settings.cutting.tabHeight = -1.5;
        b.settings.cutting.airAssist = true;
        d.layers = {a, b};
        const auto read = Project::FromJson(Project::ToJson(d));
        // Checked before std::get, which throws if the text was refused and the result holds a
        // Problem.
        QVERIFY(std::holds_alternative<Project::Document>(read));
        const Project::Document &back = std::get<Project::Document>(read);
        QVERIFY(back.machine == d.machine);
        QCOMPARE(back.layers.size(), std::size_t(2));
        QVERIFY(back.layers[0] == a);
        QVERIFY(back.layers[1] == b);
    }

    // An empty detail means that only the kind of problem is compared. Kinds travel as int, which
    // a test column can hold without registering the enum.
    void damagedProjectsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        const int json = int(Project::Problem::Kind::NotJson), not_ = int(Project::Problem::Kind::NotAProject);
        const int newer = int(Project::Problem::Kind::Newer), invalid = int(Project::Problem::Kind::Invalid);
        // The first 60 bytes end inside the key "dialect". Format and version are whole by then,
        // yet the text must count as broken JSON and not as a project with parts left out.
        QTest::newRow("cut short") << ProjectText(kLayer).left(60) << json << QString();
        QTest::newRow("empty") << QByteArray() << json << QString();
        QTest::newRow("another JSON document") << QByteArray("{\"layers\": []}") << not_ << QString();
        QTest::newRow("an array") << QByteArray("[1, 2]") << not_ << QString();
        QTest::newRow("newer") << ProjectText(kLayer, "2") << newer << QString();
        QTest::newRow("version not a number") << ProjectText(kLayer, "\"1\"") << invalid << "version";
        QTest::newRow("no machine") << QByteArray("{\"format\": \"kestrova-project\", \"version\": 1, \"layers\": []}")
                                    << invalid << "machine";
        // Layers are counted from 1 in the messages, so the only layer here is layers[1].
        QTest::newRow("unknown mode") << ProjectText(With("\"bw\"", "\"laser\"")) << invalid << "layers[1].mode";
        QTest::newRow("speed above 100") << ProjectText(With("33", "101")) << invalid << "layers[1].speed";
        QTest::newRow("speed not whole") << ProjectText(With("33", "3.5")) << invalid << "layers[1].speed";
        // The comma goes with the field, so the text stays valid JSON and the width is the only
        // thing wrong.
        QTest::newRow("no width") << ProjectText(With("\"width\": 30, ", "")) << invalid << "layers[1].width";
        QTest::newRow("zero height") << ProjectText(With("12", "0")) << invalid << "layers[1].height";
        // Exchanging the file for a threshold leaves the source with neither a file nor embedded
        // bytes; the refusal names the file.
        QTest::newRow("no source") << ProjectText(With("\"file\": \"/art.png\"", "\"threshold\": 3")) << invalid
                                   << "layers[1].source.file";
        // The character @ is not in the base64 alphabet.
        QTest::newRow("bad embedded bytes") << ProjectText(With("\"file\": \"/art.png\"", "\"embedded\": \"@@@\""))
                                            << invalid << "layers[1].source.embedded";
        QTest::newRow("threshold above 255")
            << ProjectText(With("\"file\"", "\"threshold\": 256, \"file\"")) << invalid << "layers[1].source.threshold";
        // Type and mode are each valid alone. The clash between them is reported against the mode.
        QTest::newRow("a drawing in a raster mode")
            << ProjectText(With("\"picture\"", "\"drawing\"")) << invalid << "layers[1].mode";
        QTest::newRow("a layer that is no object") << ProjectText("7") << invalid << "layers[1]";
        QTest::newRow("bad colour") << ProjectText(With("\"mode\"", "\"colour\": \"nope\", \"mode\"")) << invalid
                                    << "layers[1].colour";
    }

    void damagedProjectsAreRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        const auto read = Project::FromJson(text);
        QVERIFY(std::holds_alternative<Project::Problem>(read));
        const Project::Problem &problem = std::get<Project::Problem>(read);
        QCOMPARE(int(problem.kind), kind);
        if (!detail.isEmpty())
            QCOMPARE(problem.detail, detail);
        if (problem.kind == Project::Problem::Kind::Newer)
            QCOMPARE(problem.version, 2);
        // On the command line: one message, and the target is left alone.
        QVERIFY(WriteBytes(QStringLiteral("p.kestrova"), text));
        // Plays an earlier export under the same name. A refused project must be found out before
        // the target is opened for writing, or these bytes would be lost.
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "previous"));
        const Outcome o = RunCommandLine({"--export", "job.gcode", "p.kestrova"});
        // A project that cannot be used gives 1; a wrong command line gives 2, as badCommandLines
        // checks.
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QLatin1String("p.kestrova")), qPrintable(o.err));
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("previous"));
    }

    // A project saved beside an export exports the same file: here, from
    // another working folder, and with its files embedded once they are gone.
    void savedProjectExportsTheSame_data()
    {
        // Some rows type just one side, such as a width of 61.7. The other side is worked out
        // during the export, and the project must keep it precisely enough to give the same bytes
        // again.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("input");
        QTest::newRow("black and white") << QStringList{"--mode", "bw", "--threshold", "90", "--width", "60"}
                                         << "art.png";
        QTest::newRow("automatic threshold, grbl")
            << QStringList{"--mode", "outline", "--dialect", "grbl", "--width", "61.7"} << "art.png";
        QTest::newRow("gray, typed height") << QStringList{"--mode", "gray", "--height", "33.3"} << "art.png";
        QTest::newRow("cnc") << QStringList{"--mode", "cnc", "--cut-z", "-1", "--travel-z", "2", "--dialect", "grbl",
                                            "--width", "40"}
                             << "art.png";
        QTest::newRow("drawing") << QStringList{"--speed", "12", "--power", "50", "--tolerance", "0.2"} << "logo.svg";
        QTest::newRow("dithered, toned, resampled, overscanned")
            << QStringList{"--mode", "bw", "--dither", "floyd", "--brightness", "10", "--gamma", "1.4", "--interval",
                           "0.2", "--overscan", "auto", "--feed", "1500", "--width", "60"}
            << "art.png";
        QTest::newRow("filled and cut in passes with kerf and air")
            << QStringList{"--mode", "fill+outline", "--passes", "2", "--kerf", "0.2", "--air", "--interval", "0.3",
                           "--dialect", "grbl"}
            << "logo.svg";
    }

    void savedProjectExportsTheSame()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, input);
        const QStringList placed{"--x", "12.5", "--y", "30"};
        // One run writes both the G-code and the project, so both come from the same options.
        const Outcome first = RunCommandLine(QStringList{"--export", "a.gcode", "--save-project", "p.kestrova"}
                                             + options + placed + QStringList{input});
        QVERIFY2(first.code == 0, qPrintable(first.err));
        // No options are repeated, so whatever shaped the first file has to come out of the
        // project.
        const Outcome again = RunCommandLine({"--export", "b.gcode", "p.kestrova"});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(ReadBytes(QStringLiteral("b.gcode")), ReadBytes(QStringLiteral("a.gcode")));
        // The printed text must match too, although the two runs write to different targets.
        QCOMPARE(again.out, first.out);

        // Elsewhere, with the files inside the project.
        QVERIFY(RunCommandLine({"--export", "c.gcode", "--save-project", "e.kestrova", "--embed", "p.kestrova"}).code == 0);
        const QByteArray expected = ReadBytes(QStringLiteral("a.gcode"));
        // Made absolute, and the expected bytes read, while the working folder is still current;
        // relative names would mean something else after the change.
        const QString project = QFileInfo(QStringLiteral("e.kestrova")).absoluteFilePath();
        // With the artwork gone from disk, the next export can only draw on the bytes embedded in
        // the project.
        QVERIFY(QFile::remove(input));
        QTemporaryDir elsewhere;
        const QString home = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const Outcome there = RunCommandLine({"--export", "d.gcode", project});
        const QByteArray written = ReadBytes(QStringLiteral("d.gcode"));
        // Goes back before any check. A failing QVERIFY returns at once and would leave the
        // process in a temporary folder that is about to be deleted.
        QDir::setCurrent(home);
        QVERIFY2(there.code == 0, qPrintable(there.err));
        QCOMPARE(written, expected);
    }

    // A layer that is not output is not in the file (one layer left is the
    // file of that artwork alone); a hidden layer is; the order is the file's.
    void layersOffHiddenAndInOrder()
    {
        // The options repeat SampleLayer's numbers, so the project with only the bar put out must
        // give these very bytes.
        QVERIFY(RunCommandLine({"--export", "alone.gcode", "--mode", "bw", "--threshold", "128", "--speed", "40",
                                "--power", "70", "--x", "10", "--y", "20", "--width", "50", "art.png"})
                    .code == 0);
        Project::Document d;
        Layers::Layer bar = SampleLayer(JobExport::JobKind::RasterBlackWhite, QStringLiteral("art.png"));
        Layers::Layer drawing = SampleLayer(JobExport::JobKind::VectorLaser, QStringLiteral("logo.svg"));
        // Speed 20 gives feed 20 x 18 = 360 and the bar's 40 gives 720, so the feed alone tells
        // which layer a burn belongs to.
        drawing.settings.speed = 20;
        drawing.settings.power = 30;
        drawing.position = QPointF(80, 100);
        drawing.output = false;
        d.layers = {bar, drawing};
        QVERIFY(Project::Save(QStringLiteral("p.kestrova"), d));
        QCOMPARE(RunCommandLine({"--export", "one.gcode", "p.kestrova"}).code, 0);
        QCOMPARE(ReadBytes(QStringLiteral("one.gcode")), ReadBytes(QStringLiteral("alone.gcode")));

        // Both out, the drawing hidden: its burns (feed 360, S 76) come after
        // the bar's (feed 720, S 178); in the other order, before them.
        d.layers[1].output = true;
        d.layers[1].visible = false;
        for (const bool drawingFirst : {false, true}) {
            // The swap happens in the second round only and works on the same document, so the
            // drawing stays hidden but put out.
            if (drawingFirst)
                std::swap(d.layers[0], d.layers[1]);
            QVERIFY(Project::Save(QStringLiteral("p.kestrova"), d));
            const Outcome o = RunCommandLine({"--export", "two.gcode", "p.kestrova"});
            QVERIFY2(o.code == 0, qPrintable(o.err));
            const std::vector<Burn> burns = Burns(QStringLiteral("two.gcode"));
            QVERIFY(!burns.empty());
            std::vector<double> feeds;
            // Runs of equal feeds shrink to one entry: 720, 720, 360 becomes 720, 360. Layers
            // mixed together would give 720, 360, 720 and fail.
            for (const Burn &b : burns)
                if (feeds.empty() || feeds.back() != b.feed)
                    feeds.push_back(b.feed);
            const std::vector<double> expected = drawingFirst ? std::vector<double>{360, 720} : std::vector<double>{720, 360};
            QCOMPARE(feeds, expected);
        }
    }

    // A layer's file that has gone is named; one carried beside the project
    // is found there.
    void layerFilesAreLookedForBesideTheProject()
    {
        // The project gets a folder of its own. logo.svg still lies in the working folder, so the
        // first export also shows that a file there is not picked up by its name.
        QTemporaryDir other;
        const QString project = other.filePath(QStringLiteral("p.kestrova"));
        Project::Document d;
        d.layers = {SampleLayer(JobExport::JobKind::VectorLaser, QStringLiteral("logo.svg"))};
        d.layers[0].source.file = QStringLiteral("/no/such/folder/logo.svg");
        QVERIFY(Project::Save(project, d));
        const Outcome missing = RunCommandLine({"--export", "job.gcode", project});
        QCOMPARE(missing.code, 1);
        QVERIFY2(missing.err.contains(QLatin1String("/no/such/folder/logo.svg")), qPrintable(missing.err));
        QVERIFY(!QFile::exists(QStringLiteral("job.gcode")));
        // Only the file name agrees with the path in the project; being beside the project is
        // enough for it to be found.
        QVERIFY(QFile::copy(QStringLiteral("logo.svg"), other.filePath(QStringLiteral("logo.svg"))));
        const Outcome found = RunCommandLine({"--export", "job.gcode", project});
        QVERIFY2(found.code == 0, qPrintable(found.err));
    }

    // Each message is a fragment to be found in the error text, not the whole of it.
    void badCommandLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("a project's artwork options") << QStringList{"--export", "a.gcode", "--mode", "bw", "p.kestrova"}
                                                     << "--mode does not apply to a project";
        QTest::newRow("embed alone") << QStringList{"--export", "a.gcode", "--embed", "art.png"} << "--embed belongs";
        QTest::newRow("grid with an input") << QStringList{"--test-grid", "g.gcode", "art.png"} << "takes no input";
        QTest::newRow("grid with a speed") << QStringList{"--test-grid", "g.gcode", "--speed", "3"} << "--speed does not apply";
        // The range has its two ends but no count.
        QTest::newRow("grid range") << QStringList{"--test-grid", "g.gcode", "--powers", "10:20"} << "FROM:TO:N";
        QTest::newRow("grid mode") << QStringList{"--test-grid", "g.gcode", "--mode", "gray"} << "fill, bw or outline";
        QTest::newRow("cells without a grid") << QStringList{"--export", "a.gcode", "--cell", "5", "art.png"}
                                              << "--cell belongs to --test-grid";
    }

    void badCommandLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Outcome o = RunCommandLine(arguments);
        QCOMPARE(o.code, 2);
        QVERIFY2(o.err.contains(message), qPrintable(o.err));
    }

    // Each cell burns at its column's power and its row's feed, inside its
    // square; the labels burn outside the cells at the middle power and feed.
    void testGridCells_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("dialect");
        QTest::newRow("fill") << "fill" << "specified";
        QTest::newRow("black and white") << "bw" << "specified";
        QTest::newRow("outline, grbl") << "outline" << "grbl";
    }

    void testGridCells()
    {
        QFETCH(QString, mode);
        QFETCH(QString, dialect);
        // Three powers by two feeds make six cells. With a maximum S of 255 the file's S equals
        // the job's laser value, so the two can be compared without scaling.
        const Outcome o = RunCommandLine({"--test-grid", "grid.gcode", "--powers", "20:80:3", "--speeds", "500:1500:2",
                                          "--cell", "8", "--mode", mode, "--dialect", dialect, "--max-s", "255"});
        QVERIFY2(o.code == 0, qPrintable(o.err));
        // Repeats the ranges and cell size of the command line. The expected rectangles and
        // settings are worked out from these, so the two must be kept in step.
        TestGrid::Settings grid;
        grid.powers = {20, 80, 3};
        grid.feeds = {500, 1500, 2};
        grid.cellMm = 8;
        std::vector<QRectF> cells;
        std::set<std::pair<int, int>> expected;
        for (const JobExport::Job &job : TestGrid::Jobs(grid, JobExport::Job())) {
            cells.emplace_back(job.artwork.origin, QSizeF(job.artwork.widthMm, job.artwork.heightMm));
            expected.insert({job.artwork.params.laser, job.artwork.params.feed});
        }
        const QRectF labels = cells.back();  // the last layer: the labels over the whole grid
        // Taken out because its rectangle spans the whole grid: left in the list, it would claim
        // the label burns as a seventh cell.
        cells.pop_back();
        QCOMPARE(int(cells.size()), 6);
        std::map<std::pair<int, int>, int> cellOf;  // (S, F) -> burns inside a cell
        int labelBurns = 0;
        // In millimetres, so that a burn along a cell's edge still counts as inside after the
        // coordinates are rounded.
        const double slack = 0.06;
        for (const Burn &b : Burns(QStringLiteral("grid.gcode"), dialect == QLatin1String("grbl"))) {
            const std::pair<int, int> setting{int(std::lround(b.s)), int(std::lround(b.feed))};
            QVERIFY2(expected.count(setting), qPrintable(QStringLiteral("S%1 F%2").arg(setting.first).arg(setting.second)));
            // Both ends must lie in the rectangle, which for a straight move means that all of it
            // does.
            const auto in = [&](const QRectF &r) {
                const QRectF wide = r.adjusted(-slack, -slack, slack, slack);
                return wide.contains(b.from) && wide.contains(b.to);
            };
            const auto cell = std::find_if(cells.cbegin(), cells.cend(), in);
            if (cell == cells.cend()) {
                QVERIFY(in(labels));
                // The labels use the middle of each range: power 50 of 20 to 80, and feed 1000 of
                // 500 to 1500.
                QCOMPARE(setting, (std::pair<int, int>{TestGrid::LaserValue(50), 1000}));
                ++labelBurns;
                continue;
            }
            // The cell's column gives the power, its row the feed.
            const int index = int(cell - cells.cbegin());
            // Cells are listed row by row, three to a row. Index 4 is column 4 % 3 = 1 and row 4 /
            // 3 = 1, so it has the second power and the second feed.
            QCOMPARE(setting.first, TestGrid::LaserValue(grid.powers.At(index % 3)));
            QCOMPARE(setting.second, int(grid.feeds.At(index / 3)));
            ++cellOf[setting];
        }
        // The loop only judges burns that are there; six different settings show that no cell was
        // left empty.
        QCOMPARE(int(cellOf.size()), 6);
        QVERIFY(labelBurns > 0);
    }

    void testGridThatDoesNotFitIsRefused()
    {
        // Eleven columns by ten rows of 15 mm take 165 by 150 mm for the cells alone, before the
        // labels.
        const Outcome o = RunCommandLine({"--test-grid", "grid.gcode", "--powers", "0:100:11", "--speeds",
                                          "100:1000:10", "--cell", "15"});
        // The options are well formed, so the refusal gives 1 and not the 2 of a wrong command
        // line.
        QCOMPARE(o.code, 1);
        QVERIFY2(o.err.contains(QLatin1String("does not fit")), qPrintable(o.err));
        QVERIFY(!QFile::exists(QStringLiteral("grid.gcode")));
    }
};

// The test class is declared in a .cpp file, so its moc code has to be included after it for the
// slots to be found and linked.
QTEST_MAIN(ProjectsTest)
#include "test_projects.moc"

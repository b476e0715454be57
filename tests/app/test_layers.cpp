// A job of several layers in one file: each layer's part is what its own
// file holds between its start and its end, in order and as many times as
// its passes; the file starts and ends once, its frame preview goes around
// every layer, no burn leaves its layer, and the estimate is the file's.
#include "apptestsupport.h"
#include "app/headlessestimate.h"
#include "app/jobexport.h"
#include "app/jobscript.h"
#include "app/layeredconversion.h"
#include "gcode/gcodefile.h"
#include "vector/svgreader.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

using JobExport::Job;
using JobExport::JobKind;

// A picture of `width` x `height` pixels with a black bar and a gray one.
QImage Picture(int width, int height)
{
    // The bars use integer division. For the 60 x 30 picture the layers carry, the black bar
    // starts at (12, 7) and is 20 x 15 pixels, and the gray one starts at (36, 7) and is 15 x 15.
    // Both leave white around them, so a raster layer has something to burn and something to skip.
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels, so the white background has to be painted
    // before the bars.
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(QRect(width / 5, height / 4, width / 3, height / 2), Qt::black);
    p.fillRect(QRect(width * 3 / 5, height / 4, width / 4, height / 2), QColor(100, 100, 100));
    return image;
}

// The view box is 30 x 20 units on a 30 x 20 mm page, so one unit is one millimetre and the shapes
// reach from (2, 2) to (27, 17). That size has to agree with the width and height Layer() gives
// vector jobs. Returns null when the text cannot be parsed.
std::shared_ptr<const SvgDrawing> Drawing()
{
    static const QByteArray svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30mm\" height=\"20mm\" viewBox=\"0 0 30 20\">"
        "<rect x=\"2\" y=\"2\" width=\"12\" height=\"8\"/><circle cx=\"22\" cy=\"12\" r=\"5\"/></svg>";
    auto drawing = std::make_shared<SvgDrawing>();
    if (!ReadSvgDrawingFromText(svg.constData(), std::size_t(svg.size()), *drawing))
        return nullptr;
    return drawing;
}

// One layer of `kind` at `origin` (workspace mm), its own speed and power.
Job Layer(JobKind kind, const QPointF &origin, int speed, int power, bool grbl)
{
    Job job;
    job.dialect.dialect = grbl ? Gcode::Dialect::Grbl : Gcode::Dialect::Specified;
    job.artwork.kind = kind;
    job.artwork.origin = origin;
    job.artwork.params = JobExport::ComputeMachineParams(speed, power);
    // A plunge below the surface and a travel height above it. Both dialects accept this pair in
    // the CNC rows, and the refused-job test spoils just the travel height.
    job.artwork.cncFeedZ = -1;
    job.artwork.cncTravelZ = 3;
    if (JobExport::IsVectorJob(kind)) {
        job.artwork.widthMm = 30;
        job.artwork.heightMm = 20;
        job.artwork.drawing = Drawing();
    } else {
        // 60 x 30 pixels on 24 x 12 mm give 0.4 mm per pixel both ways, so the picture is not
        // stretched.
        job.artwork.picture = Picture(60, 30);
        job.artwork.sourcePixelWidth = 60;
        job.artwork.widthMm = 24;
        job.artwork.heightMm = 12;
    }
    return job;
}

// Lines of the file that starts a job of this kind, and that end it.
int StartLines(const Job &job)
{
    // These counts mirror what the converters write ahead of the first layer, so a line added to a
    // file's start must be added here too, or OwnPart() cuts in the wrong place. The house format
    // needs two lines more for a picture than for a vector job.
    if (job.dialect.dialect == Gcode::Dialect::Grbl)
        return 3;
    return JobExport::IsVectorJob(job.artwork.kind) ? 15 : 17;
}

int EndLines(const Job &job)
{
    return job.dialect.dialect == Gcode::Dialect::Grbl && job.artwork.kind == JobKind::VectorCnc ? 3 : 2;
}

QList<QByteArray> Lines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    // Text ending in a line break splits into one empty piece too many. Dropping it keeps the line
    // count exact, which matters because the end of the file is cut off by counting back from the
    // last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// What the layer's own file holds between its start and its end.
QList<QByteArray> OwnPart(Job layer)
{
    // The job is a copy, so setting one pass here leaves the caller's layer alone. The test
    // repeats the part itself, which is why it must hold a single pass.
    layer.artwork.passes = 1;
    const JobExport::ConversionResult alone = JobExport::ConvertToLocalGcode(layer, {}, nullptr);
    // An empty list stands for a failed conversion; the caller checks for it before comparing.
    if (!alone.written)
        return {};
    const QList<QByteArray> lines = Lines(ReadBytes(JobExport::kWorkingGcode));
    // A house raster file of 100 lines, for example, loses 17 at the start and 2 at the end, which
    // leaves the 81 lines from index 17.
    return lines.mid(StartLines(layer), lines.size() - StartLines(layer) - EndLines(layer));
}

}  // namespace

// Conversions write to the same working file, so a test has to read one result before it starts
// the next conversion. The expected values come from converting layers singly or from the geometry
// Layer() sets up, not from stored sample files.
class LayersTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void partsInOrder_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("secondPasses");
        const int bw = int(JobKind::RasterBlackWhite), gray = int(JobKind::RasterGray);
        const int outline = int(JobKind::VectorLaser), cnc = int(JobKind::VectorCnc);
        // Five pairings in two dialects make ten rows. Kinds travel as int and are cast back to
        // JobKind in the test, which spares registering the enum with Qt's meta types.
        for (const bool grbl : {false, true}) {
            const char *dialect = grbl ? "grbl: " : "house: ";
            QTest::addRow("%sengrave, then cut", dialect) << grbl << bw << outline << 1;
            QTest::addRow("%scut, then gray", dialect) << grbl << outline << gray << 1;
            QTest::addRow("%sgray, then black and white twice", dialect) << grbl << gray << bw << 2;
            QTest::addRow("%stwo outlines, the second three times", dialect) << grbl << outline << outline << 3;
            QTest::addRow("%stwo CNC layers", dialect) << grbl << cnc << cnc << 1;
        }
    }

    void partsInOrder()
    {
        QFETCH(bool, grbl);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, secondPasses);
        std::vector<Job> layers = {Layer(JobKind(first), QPointF(10, 15), 40, 80, grbl),
                                   Layer(JobKind(second), QPointF(60, 90), 20, 30, grbl)};
        layers[1].artwork.passes = secondPasses;
        // Both parts must be collected before ConvertLayers() runs, because OwnPart() overwrites
        // the same working file.
        QList<QByteArray> expected = OwnPart(layers[0]);
        const QList<QByteArray> secondPart = OwnPart(layers[1]);
        // Two failed conversions would give an empty expectation, so this stops the test before an
        // empty list is compared.
        QVERIFY(!expected.isEmpty() && !secondPart.isEmpty());
        for (int pass = 0; pass < secondPasses; ++pass)
            expected += secondPart;

        const JobExport::ConversionResult result = JobExport::ConvertLayers(layers, {}, nullptr);
        QVERIFY(result.written);
        const QList<QByteArray> lines = Lines(ReadBytes(JobExport::kWorkingGcode));
        // A raster file's frame preview is followed by the laser off.
        const bool lightOff = !grbl && !JobExport::IsVectorJob(layers[0].artwork.kind);
        // The start and end are those of the first layer's kind. With a house engraving first, 17
        // + 1 = 18 lines are skipped; with an outline first, 15. The end may be taken from the
        // first layer because the two layers of a row have the same end length.
        const int start = StartLines(layers[0]) + (lightOff ? 1 : 0), end = EndLines(layers[0]);
        // The whole middle is compared at once, so a second start, a second preview or a stray
        // line between two layers makes the test fail.
        QCOMPARE(lines.mid(start, lines.size() - start - end), expected);

        // The estimate is the written file's running time.
        QString error;
        const auto file = HeadlessEstimate::EstimateFile(JobExport::kWorkingGcode, layers[0].machine, &error);
        QVERIFY2(file, qPrintable(error));
        // The file's time is narrowed to float to match the type of the conversion result.
        QCOMPARE(result.seconds, float(file->seconds));
        QCOMPARE(file->counts.skipped, std::int64_t(0));
    }

    // The house format's frame preview goes around every layer; after the
    // pause every burn lies inside the frame of the layer it belongs to.
    void frameAndBurns_data()
    {
        QTest::addColumn<bool>("grbl");
        QTest::newRow("house") << false;
        QTest::newRow("grbl") << true;
    }

    void frameAndBurns()
    {
        QFETCH(bool, grbl);
        // The layers cover x 5 to 29 and y 30 to 42, x 100 to 130 and y 150 to 170, and x 120 to
        // 144 and y 10 to 22. They do not overlap, so a burn can belong to one layer at most.
        const std::vector<Job> layers = {Layer(JobKind::RasterGray, QPointF(5, 30), 40, 80, grbl),
                                         Layer(JobKind::VectorLaser, QPointF(100, 150), 20, 30, grbl),
                                         Layer(JobKind::RasterBlackWhite, QPointF(120, 10), 50, 50, grbl)};
        QVERIFY(JobExport::ConvertLayers(layers, {}, nullptr).written);
        QFile file(JobExport::kWorkingGcode);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Gcode::GcodeFile reader(&file);
        Gcode::Block block;
        bool paused = grbl;  // a grbl file traces no frame
        // The limits start inside out, so the first preview burn replaces them. Without a preview
        // they keep these values and the frame check at the end fails.
        double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
        int outside = 0;
        const double slack = 0.01;
        while (reader.Next(block)) {
            if (block.mCodes & Gcode::kM0) {
                paused = true;
                continue;
            }
            // Moves with the tool off may cross the gaps between layers, so they are left out of
            // both checks.
            if (!Gcode::Burns(block))
                continue;
            if (!paused) {
                for (const double x : {block.from[0], block.to[0]}) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
                for (const double y : {block.from[1], block.to[1]}) {
                    bottom = std::min(bottom, y);
                    top = std::max(top, y);
                }
                continue;
            }
            const auto inLayer = [&](const Job &layer) {
                const QRectF r(layer.artwork.origin, QSizeF(layer.artwork.widthMm, layer.artwork.heightMm));
                const auto inside = [&](double x, double y) {
                    // Workspace y grows downwards and G-code y upwards on a 200 mm field, hence
                    // 200 - y. The layer at y 30 to 42 is burned at G-code y 158 to 170.
                    return x >= r.left() - slack && x <= r.right() + slack && 200 - y >= r.top() - slack
                        && 200 - y <= r.bottom() + slack;
                };
                // Both ends must lie in the same layer; a burn from one layer into another counts
                // as outside even though each end is in some layer.
                return inside(block.from[0], block.from[1]) && inside(block.to[0], block.to[1]);
            };
            // Strays are counted and logged with their line and coordinates instead of stopping at
            // the first, so one run shows them all.
            if (std::none_of(layers.cbegin(), layers.cend(), inLayer)) {
                ++outside;
                qWarning("line %lld burns from (%g, %g) to (%g, %g)", static_cast<long long>(block.line),
                         block.from[0], block.from[1], block.to[0], block.to[1]);
            }
        }
        QCOMPARE(outside, 0);
        if (!grbl) {
            const QRectF frame = JobExport::LayersFrame(layers);
            // The union runs from the smallest corner (5, 10) to the largest (144, 170), which
            // makes 139 x 160 mm.
            QCOMPARE(frame, QRectF(5, 10, 139, 160));
            QVERIFY(std::abs(left - frame.left()) < slack && std::abs(right - frame.right()) < slack);
            // The flip swaps the edges: the frame's top of 10 is the highest G-code y, 190, and
            // its bottom of 170 is the lowest, 30.
            QVERIFY(std::abs(top - (200 - frame.top())) < slack && std::abs(bottom - (200 - frame.bottom())) < slack);
        }
    }

    // Nothing is left in local.gcode when the layers cannot share a file or
    // one of them cannot be converted; the script says why.
    void refusedJobsWriteNothing_data()
    {
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("stop");
        QTest::newRow("CNC and laser") << 0 << int(JobScript::Stop::MixedTools);
        QTest::newRow("a picture that is not there") << 1 << int(JobScript::Stop::NotConverted);
        QTest::newRow("no layers") << 2 << int(JobScript::Stop::NothingToExport);
        QTest::newRow("low travel in a grbl CNC layer") << 3 << int(JobScript::Stop::HeightsRefused);
    }

    void refusedJobsWriteNothing()
    {
        QFETCH(int, problem);
        QFETCH(int, stop);
        const bool grbl = problem == 3;
        const JobKind kind = problem == 1 ? JobKind::VectorLaser : JobKind::VectorCnc;
        std::vector<Job> layers = {Layer(kind, QPointF(10, 10), 30, 30, grbl),
                                   Layer(problem == 0 ? JobKind::VectorLaser : kind, QPointF(50, 50), 30, 30, grbl)};
        // The layer without a picture goes last, behind two that can be converted, so the failure
        // comes after good layers and their output has to go as well.
        if (problem == 1)
            layers.push_back(Layer(JobKind::RasterBlackWhite, QPointF(0, 0), 30, 30, grbl));
        if (problem == 1)
            layers.back().artwork.picture = QImage();
        if (problem == 2)
            layers.clear();
        // Just the second layer is spoiled, so a check of the first layer's heights alone would
        // miss it.
        if (problem == 3)
            layers[1].artwork.cncTravelZ = -5;
        // Both files exist beforehand with known content, which lets the test tell an untouched
        // export from a rewritten one and a removed working file from one that was not there.
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "previous job"));
        QVERIFY(WriteBytes(JobExport::kWorkingGcode, "G1 X1 Y1\n"));
        const JobScript::Outcome outcome = JobScript::Export(layers, QStringLiteral("job.gcode"));
        QCOMPARE(int(outcome.stop), stop);
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("previous job"));
        if (stop == int(JobScript::Stop::NotConverted))
            QVERIFY(!QFile::exists(JobExport::kWorkingGcode));
    }

    // Progress counts the passes of every layer, up to all of them.
    void progressCountsPasses()
    {
        std::vector<Job> layers = {Layer(JobKind::RasterBlackWhite, QPointF(10, 10), 30, 30, false),
                                   Layer(JobKind::VectorLaser, QPointF(50, 50), 30, 30, false)};
        layers[0].artwork.passes = 2;
        QList<QPair<qint64, qint64>> reports;
        QVERIFY(JobExport::ConvertLayers(layers, [&](qint64 done, qint64 of) { reports << qMakePair(done, of); },
                                         nullptr)
                    .written);
        // Two passes and one pass make three. The first report comes before any pass is done and
        // then one follows per pass, so a bar driven by these reports starts at 0 and ends full.
        const QList<QPair<qint64, qint64>> expected = {{0, 3}, {1, 3}, {2, 3}, {3, 3}};
        QCOMPARE(reports, expected);
    }
};

QTEST_MAIN(LayersTest)
#include "test_layers.moc"

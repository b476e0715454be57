// The export pipeline without a window: speed and power arithmetic, the time
// text, the working files, the copy of local.gcode to the user's file, and
// the export script both fronts run.
#include "apptestsupport.h"
#include "app/jobexport.h"
#include "app/jobscript.h"
#include "drawingcompare.h"
#include "vector/svgreader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QThread>
#include <QtTest>

#include <memory>

#include <cmath>
#include <limits>

namespace {

// Black ellipses of the given boxes on a white picture of that size.
QImage Ellipses(const QSize &size, const QList<QRect> &boxes, const QList<QRect> &holes = {})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Without a pen the ellipse gets no outline, and QPainter does not antialias shapes by
    // default, so the pixels stay pure black or pure white.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRect &box : boxes)
        painter.drawEllipse(box);
    // The holes are painted in white after the black boxes; in the other order the black would
    // cover them and the ring would lose its hole.
    painter.setBrush(Qt::white);
    for (const QRect &hole : holes)
        painter.drawEllipse(hole);
    return image;
}

// Spreads boxes by fixed multipliers instead of random numbers, so each run gets the same picture.
// The modulus of width or height minus 12 keeps the largest box, 10 by 11, inside the picture;
// both sides must therefore be larger than 12. In a 400 x 300 picture, i = 10 gives x = 370 % 388
// = 370, y = 530 % 288 = 242, width 4 + 3 = 7 and height 3 + 0 = 3.
QList<QRect> Blobs(int count, const QSize &within)
{
    QList<QRect> boxes;
    for (int i = 0; i < count; ++i)
        boxes << QRect(i * 37 % (within.width() - 12), i * 53 % (within.height() - 12), 4 + i % 7, 3 + i % 5 * 2);
    return boxes;
}

}  // namespace

// Checks the export steps one by one, then together through JobScript::Export. The steps hand
// results on as files in the current folder: tracing leaves the working drawing, conversion turns
// that or the working picture into local.gcode, and the copy brings it to the target. Leftovers
// would change the results, so the tests rely on starting in a folder of their own. A slot ending
// in _data fills the rows for the slot of the same name.
class JobExportTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void machineParams_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("travel");
        QTest::addColumn<int>("feed");
        QTest::addColumn<int>("laser");
        // Travel is speed times 360 and feed is speed times 18, so 33 gives 11880 and 594. The
        // laser value scales power to 0..255: 91 * 255 / 100 = 232.05, cut to 232.
        QTest::newRow("start-up sliders") << 33 << 91 << 11880 << 594 << 232;
        QTest::newRow("zero") << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("full") << 100 << 100 << 36000 << 1800 << 255;
        // Power 1 gives 255 / 100 = 2.55, which must become 2; rounding to the nearest would give
        // 3.
        QTest::newRow("truncating division") << 1 << 1 << 360 << 18 << 2;
        QTest::newRow("power 99") << 7 << 99 << 2520 << 126 << 252;
    }

    void machineParams()
    {
        QFETCH(int, speed);
        QFETCH(int, power);
        const JobExport::MachineParams p = JobExport::ComputeMachineParams(speed, power);
        QTEST(p.travel, "travel");
        QTEST(p.feed, "feed");
        QTEST(p.laser, "laser");
    }

    void timeText_data()
    {
        QTest::addColumn<float>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << 59.9f << "59s";
        QTest::newRow("zero") << 0.0f << "0s";
        // The two limits differ: exactly 60 seconds still reads as seconds, while exactly 3600
        // already reads as an hour.
        QTest::newRow("exactly a minute") << 60.0f << "60s";
        QTest::newRow("just over a minute") << 60.5f << "1min 0s";
        QTest::newRow("61 s") << 61.0f << "1min 1s";
        QTest::newRow("below an hour") << 3599.9f << "59min 59s";
        QTest::newRow("an hour") << 3600.0f << "1h 0min 0s";
        QTest::newRow("3725 s") << 3725.0f << "1h 2min 5s";
        // 100000 s is 27 * 3600 = 97200, then 46 * 60 = 2760, then 40. Hours are not folded into
        // days.
        QTest::newRow("a long job") << 100000.0f << "27h 46min 40s";
        // A negative, undefined, infinite or huge estimate gives an empty text. Converting such a
        // float to an integer that cannot hold it is undefined in C++, so the value has to be
        // tested before the conversion.
        QTest::newRow("negative") << -1.0f << "";
        QTest::newRow("undefined") << float(std::nan("")) << "";
        QTest::newRow("infinite: speed 0") << std::numeric_limits<float>::infinity() << "";
        QTest::newRow("beyond 64-bit seconds") << 1e30f << "";
    }

    void timeText()
    {
        QFETCH(float, seconds);
        QTEST(JobExport::FormatEstimatedTime(seconds), "text");
    }

    void svgSuffixIsExact_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("svg");
        QTest::newRow("svg") << "dir/a.svg" << true;
        QTest::newRow("capitals count as a picture") << "a.SVG" << false;
        QTest::newRow("png") << "a.png" << false;
        QTest::newRow("no suffix") << "svg" << false;
        QTest::newRow("double suffix") << "a.svg.png" << false;
    }

    void svgSuffixIsExact()
    {
        QFETCH(QString, path);
        QTEST(JobExport::IsSvgFile(path), "svg");
    }

    void removesOnlyTheWorkingFiles()
    {
        const QStringList own = {"black_white.jpg", "black_white.svg", "local.gcode", "Grayimage.jpg",
                                 "hi.png", "point.png", "ui.svg", "print.jpg", "tmp.svg"};
        for (const QString &name : own + QStringList{"qrcode.bmp", "photo.png", "Config.ini"})
            QVERIFY(WriteBytes(name, "x"));
        // The list is compared in order as well as in content, so a new working file has to be
        // added here in the same place.
        QCOMPARE(JobExport::WorkingFiles(), own);
        JobExport::RemoveWorkingFiles();
        QCOMPARE(QDir().entryList(QDir::Files, QDir::Name),
                 (QStringList{"Config.ini", "photo.png", "qrcode.bmp"}));
    }

    void copiesAnSvgAsTheWorkingDrawing()
    {
        // An older drawing is already there on purpose: QFile::copy refuses to overwrite, so a
        // plain copy would fail and leave the old bytes.
        QVERIFY(WriteBytes(QStringLiteral("black_white.svg"), "old"));
        QVERIFY(WriteBytes(QStringLiteral("art.svg"), "<svg/>"));
        QVERIFY(JobExport::CopySvgToWorkingDrawing(QStringLiteral("art.svg")));
        QCOMPARE(ReadBytes(QStringLiteral("black_white.svg")), QByteArray("<svg/>"));
        // The working drawing itself is left in place.
        QVERIFY(JobExport::CopySvgToWorkingDrawing(QStringLiteral("black_white.svg")));
        // Source and target are the same file here. Clearing the target before copying would
        // destroy the source as well.
        QCOMPARE(ReadBytes(QStringLiteral("black_white.svg")), QByteArray("<svg/>"));
        QVERIFY(!JobExport::CopySvgToWorkingDrawing(QStringLiteral("missing.svg")));
    }

    void storesTheOffsetTheWindowRemembers()
    {
        JobExport::StoreArtworkOffset(QPointF(12.5, 40));
        QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("Vorlix/xoffset")).toDouble(), 12.5);
        QCOMPARE(settings.value(QStringLiteral("Vorlix/yoffset")).toDouble(), 40.0);
    }

    void copyReplacesTheTargetWithAllBytes()
    {
        // Several blocks and a partial one.
        QByteArray gcode;
        // The loop stops at the first whole line that reaches 3 MiB + 123 bytes, so the length
        // does not fall on a block limit of 1 MiB.
        for (int i = 0; gcode.size() < 3 * 1024 * 1024 + 123; ++i)
            gcode += "G1 X" + QByteArray::number(i % 170) + " Y" + QByteArray::number(i % 200) + "\n";
        QVERIFY(WriteBytes(QStringLiteral("local.gcode"), gcode));
        QVERIFY(QDir().mkdir(QStringLiteral("out")));
        // The old target is longer than the new file, 5 MiB against about 3, so bytes left over
        // behind a shorter write would be noticed.
        QVERIFY(WriteBytes(QStringLiteral("out/job.gcode"), QByteArray(5 * 1024 * 1024, 'z')));
        QString error;
        QVERIFY2(JobExport::CopyLocalGcodeTo(QStringLiteral("out/job.gcode"), &error), qPrintable(error));
        QVERIFY(ReadBytes(QStringLiteral("out/job.gcode")) == gcode);
        // The folder listing shows that no temporary file stays beside the target.
        QCOMPARE(QDir(QStringLiteral("out")).entryList(QDir::Files), QStringList{"job.gcode"});
        QCOMPARE(ReadBytes(QStringLiteral("local.gcode")).size(), gcode.size());
    }

    void failedCopyLeavesTheTarget()
    {
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "previous job"));
        QString error;
        QVERIFY(!JobExport::CopyLocalGcodeTo(QStringLiteral("job.gcode"), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("previous job"));

        // Now the source exists and the target's folder does not. The copy must fail without
        // creating the folder. The error text is not checked again, since it still holds the one
        // from the first failure.
        QVERIFY(WriteBytes(QStringLiteral("local.gcode"), "G28\n"));
        QVERIFY(!JobExport::CopyLocalGcodeTo(QStringLiteral("no/such/folder/job.gcode"), &error));
        QVERIFY(!QFile::exists(QStringLiteral("no")));
    }

    void conversionNeverReusesAnOldLocalGcode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("black and white") << int(JobExport::JobKind::RasterBlackWhite);
        QTest::newRow("gray") << int(JobExport::JobKind::RasterGray);
        QTest::newRow("vector") << int(JobExport::JobKind::VectorLaser);
        QTest::newRow("cnc") << int(JobExport::JobKind::VectorCnc);
    }

    // Without a working picture or drawing nothing can be converted; the old
    // local.gcode must be gone rather than pass for this job's result.
    void conversionNeverReusesAnOldLocalGcode()
    {
        QFETCH(int, kind);
        QVERIFY(WriteBytes(QStringLiteral("local.gcode"), "G1 X1 Y1\n"));
        JobExport::Job job;
        job.artwork.kind = JobExport::JobKind(kind);
        job.artwork.widthMm = 50;
        job.artwork.heightMm = 20;
        job.artwork.sourcePixelWidth = 100;
        job.artwork.params = JobExport::ComputeMachineParams(33, 91);
        const JobExport::ConversionResult result = JobExport::ConvertToLocalGcode(job);
        QVERIFY(!result.written);
        // A missing file and an empty one are both accepted; what must not survive is the old G1
        // line.
        QVERIFY(!QFile::exists(QStringLiteral("local.gcode")) || QFileInfo(QStringLiteral("local.gcode")).size() == 0);
    }

    // The trace's drawing in memory is the written working drawing as the SVG
    // reader reads it, bit for bit, and converts to the same G-code file.
    void tracedDrawingIsTheWrittenFileAsRead_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<int>("kind");
        const int laser = int(JobExport::JobKind::VectorLaser);
        QTest::newRow("disc") << Ellipses(QSize(120, 120), {QRect(20, 20, 80, 80)}) << laser;
        QTest::newRow("ring with a hole")
            << Ellipses(QSize(160, 140), {QRect(10, 10, 130, 110)}, {QRect(45, 35, 60, 50)}) << int(JobExport::JobKind::VectorCnc);
        QTest::newRow("many blobs") << Ellipses(QSize(400, 300), Blobs(150, QSize(400, 300))) << laser;
        // A white picture yields no paths, yet the trace must succeed, hand out a drawing and
        // convert to a written file like the other rows.
        QTest::newRow("all white") << Ellipses(QSize(64, 48), {}) << laser;
        // The first two boxes reach beyond the 90 x 70 picture and are clipped, so their outlines
        // run along its border.
        QTest::newRow("touching the edges")
            << Ellipses(QSize(90, 70), {QRect(-20, -15, 60, 50), QRect(50, 30, 60, 60), QRect(0, 0, 90, 4)}) << laser;
        QTest::newRow("not square, odd sizes")
            << Ellipses(QSize(333, 101), Blobs(40, QSize(333, 101)) << QRect(100, 10, 120, 80)) << laser;
    }

    void tracedDrawingIsTheWrittenFileAsRead()
    {
        QFETCH(QImage, picture);
        QFETCH(int, kind);
        JobExport::TraceRun trace(picture, true);
        QVERIFY(trace.Run());
        QVERIFY(trace.Drawing());
        SvgDrawing read;
        // Run has also written the working drawing to disk; this reads that file back for the
        // comparison with the one in memory.
        QVERIFY(ReadSvgDrawing(JobExport::kWorkingDrawing.toLocal8Bit().constData(), read));
        const QString difference = drawingcompare::Difference(*trace.Drawing(), read);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        QCOMPARE(read.paths.empty(), trace.Page().isEmpty());

        JobExport::Job job;
        job.artwork.kind = JobExport::JobKind(kind);
        job.artwork.widthMm = 80;
        job.artwork.heightMm = 60;
        job.artwork.params = JobExport::ComputeMachineParams(33, 91);
        job.artwork.drawing = trace.Drawing();
        const JobExport::ConversionResult fromMemory = JobExport::ConvertToLocalGcode(job);
        // The bytes are taken now because the second conversion writes the same working file.
        const QByteArray memoryGcode = ReadBytes(JobExport::kWorkingGcode);
        // Without a drawing in the job, the conversion reads the working drawing from disk
        // instead.
        job.artwork.drawing.reset();
        const JobExport::ConversionResult fromFile = JobExport::ConvertToLocalGcode(job);
        QVERIFY(fromFile.written);
        QCOMPARE(fromMemory.written, fromFile.written);
        QCOMPARE(memoryGcode, ReadBytes(JobExport::kWorkingGcode));
        QCOMPARE(fromMemory.seconds, fromFile.seconds);
    }

    // A trace asks for no drawing in memory unless told to.
    void traceMakesNoDrawingUnlessAsked()
    {
        JobExport::TraceRun trace(Ellipses(QSize(40, 40), {QRect(5, 5, 30, 30)}));
        QVERIFY(trace.Run());
        QVERIFY(!trace.Drawing());
    }

    void progressCountsRowsOrPaths_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("total");
        // The raster total is the 30 pixel rows of the picture, not its 3 mm height; the vector
        // total is the two rectangles of the drawing.
        QTest::newRow("black and white: rows") << int(JobExport::JobKind::RasterBlackWhite) << qint64(30);
        QTest::newRow("gray: rows") << int(JobExport::JobKind::RasterGray) << qint64(30);
        QTest::newRow("vector: paths") << int(JobExport::JobKind::VectorLaser) << qint64(2);
    }

    // Progress climbs, on the converting thread, to all units done.
    void progressCountsRowsOrPaths()
    {
        QFETCH(int, kind);
        QFETCH(qint64, total);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixel(3, 3, qRgb(0, 0, 0));
        QVERIFY(picture.save(QStringLiteral("black_white.jpg")));
        // Picture and drawing are both written for each row, so one body serves the raster kinds
        // and the vector kind.
        QVERIFY(WriteBytes(QStringLiteral("black_white.svg"),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50mm\" height=\"30mm\" viewBox=\"0 0 50 30\">"
                           "<rect x=\"2\" y=\"2\" width=\"20\" height=\"10\"/><rect x=\"30\" y=\"5\" width=\"5\" height=\"5\"/></svg>"));
        JobExport::Job job;
        job.artwork.kind = JobExport::JobKind(kind);
        job.artwork.widthMm = 4;
        job.artwork.heightMm = 3;
        job.artwork.sourcePixelWidth = 40;
        job.artwork.params = JobExport::ComputeMachineParams(33, 91);
        QList<QPair<qint64, qint64>> reports;
        // Stays true as long as the reports arrive outside the application's thread.
        bool sameThread = true;
        JobExport::ConversionRun run(job);
        JobExport::ConversionResult result;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            result = run.Run([&](qint64 done, qint64 of) {
                reports << qMakePair(done, of);
                sameThread = sameThread && QThread::currentThread() != qApp->thread();
            });
        }));
        worker->start();
        // The lambda writes result, reports and sameThread by reference, so they may be read only
        // after the worker has ended. The callback is called directly and needs no event loop
        // here.
        QVERIFY(worker->wait(60000));
        QVERIFY(result.written);
        QVERIFY(!reports.isEmpty());
        QVERIFY(sameThread);
        for (int i = 1; i < reports.size(); ++i)
            QVERIFY2(reports[i].first >= reports[i - 1].first, "progress never goes back");
        QCOMPARE(reports.last(), qMakePair(total, total));
    }

    void scriptStopsWhereItMust_data()
    {
        QTest::addColumn<bool>("lowTravel");   // a grbl CNC job with its travel below its cut
        QTest::addColumn<QString>("refusal");  // what the front's check after the conversion says
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("stop");
        QTest::newRow("exported") << false << QString() << "job.gcode" << int(JobScript::Stop::None);
        QTest::newRow("heights refused") << true << QString() << "job.gcode" << int(JobScript::Stop::HeightsRefused);
        QTest::newRow("front refuses") << false << "the drawing is not whole" << "job.gcode"
                                       << int(JobScript::Stop::Interrupted);
        QTest::newRow("target unwritable") << false << QString() << "no/such/folder/job.gcode"
                                           << int(JobScript::Stop::NotHandedOver);
    }

    // The one export script: the target gets the job's file, or stays as it
    // was where the script stops; local.gcode never outlives a refusal.
    void scriptStopsWhereItMust()
    {
        QFETCH(bool, lowTravel);
        QFETCH(QString, refusal);
        QFETCH(QString, target);
        QFETCH(int, stop);
        QVERIFY(WriteBytes(QStringLiteral("black_white.svg"),
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50mm\" height=\"30mm\" viewBox=\"0 0 50 30\">"
                           "<rect x=\"2\" y=\"2\" width=\"20\" height=\"10\"/></svg>"));
        // An earlier file at the usual target makes an unwanted write visible.
        QVERIFY(WriteBytes(QStringLiteral("job.gcode"), "previous job"));
        JobScript::ArtworkChoice choice;
        choice.kind = JobExport::JobKind::VectorCnc;
        choice.position = QPointF(10, 20);
        choice.size = QSizeF(50, 30);
        choice.params = JobExport::ComputeMachineParams(33, 91);
        choice.cncFeedZ = 1;
        // The cut height is 1, so a travel height of 0.5 would move the tool below it, and 3
        // clears it.
        choice.cncTravelZ = lowTravel ? 0.5f : 3;
        JobExport::Job job;
        job.dialect.dialect = Gcode::Dialect::Grbl;
        job.artwork = JobScript::PlacedArtwork(choice);
        QCOMPARE(job.artwork.origin, QPointF(10, 20));
        int conversions = 0;
        JobScript::Seams seams;
        seams.diagnostics = nullptr;
        seams.convert = [&conversions](JobExport::ConversionRun &run) {
            ++conversions;
            return run.Run();
        };
        // An empty text lets the export go on; anything else stops it as Interrupted, after the
        // conversion but before the copy.
        seams.afterConversion = [refusal] { return refusal; };
        const JobScript::Outcome outcome = JobScript::Export(job, target, seams);
        QCOMPARE(int(outcome.stop), stop);
        // The heights are checked before any work: a refused job must not reach the conversion at
        // all.
        QCOMPARE(conversions, lowTravel ? 0 : 1);
        if (outcome.Exported()) {
            // Z3 is the travel height. The origin (10, 20) counts from the top, while the
            // machine's Y runs the other way over 200 mm, so the start is Y 200 - 20 = 180.
            QVERIFY(ReadBytes(QStringLiteral("job.gcode")).startsWith("G21\nG90\nG0 Z3\nG0 X10 Y180\n"));
            QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), ReadBytes(JobExport::kWorkingGcode));
            QCOMPARE(outcome.timeText, JobExport::FormatEstimatedTime(outcome.seconds));
            QVERIFY(outcome.seconds > 0);
        } else {
            QCOMPARE(ReadBytes(QStringLiteral("job.gcode")), QByteArray("previous job"));
            // The refusal of the heights carries no detail text; the other two stops must explain
            // themselves.
            QCOMPARE(outcome.detail.isEmpty(), stop == int(JobScript::Stop::HeightsRefused));
        }
        // A failed copy keeps local.gcode, because the conversion itself was good. The two
        // refusals remove it or do not create it.
        QCOMPARE(QFile::exists(JobExport::kWorkingGcode), stop == int(JobScript::Stop::None)
                                                             || stop == int(JobScript::Stop::NotHandedOver));
    }
};

QTEST_MAIN(JobExportTest)
#include "test_jobexport.moc"

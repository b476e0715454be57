// End-to-end command-line export benchmark: `kestrova --export` of a traced
// 2000 x 2000 outline job and of a traced 4000 x 4000 photo against
// `potrace -s` on the same pictures, and of
// gray 2000 x 2000 and 4000 x 4000 jobs against a `cp` of their own output
// and against a copy that waits for the disk as the export's hand-over does
// (`dd ... conv=fdatasync`): the floor of a file that survives a power cut.
// Each run measures every pair back to back; three runs show the spread.
// Run from any folder after the build; files go to a temporary folder.

#include "bench/support/benchpictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Wall seconds of one program run, or -1 when it fails.
double RunSeconds(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

QString Kestrova() { return QStringLiteral(KESTROVA_BIN_DIR "/kestrova"); }

// Writes what earlier pairs left in memory, so that no pair waits for the disk
// on behalf of another (a gray job leaves hundreds of megabytes behind).
void SettleDisk() { RunSeconds(QStringLiteral("sync"), {}); }

struct Pair {
    const char *name;
    std::vector<double> ratios;
};

void Report(const Pair &pair)
{
    std::vector<double> r = pair.ratios;
    if (r.empty())
        return;
    std::sort(r.begin(), r.end());
    std::printf("%-34s ratio min %.2f  median %.2f  max %.2f  (%zu runs)\n", pair.name, r.front(), r[r.size() / 2],
                r.back(), r.size());
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        return 1;
    benchpictures::BlobPicture(2000, 2600).save(QStringLiteral("blobs.png"));
    benchpictures::BlobPicture(2000, 2600).convertToFormat(QImage::Format_Mono).save(QStringLiteral("blobs.pbm"));
    benchpictures::GrayPicture(2000).save(QStringLiteral("gray2000.png"));
    benchpictures::GrayPicture(4000).save(QStringLiteral("gray4000.png"));
    // The photo thresholded at 128 as potrace reads it.
    benchpictures::GrayPicture(4000)
        .convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly)
        .save(QStringLiteral("photo4000.pbm"));

    Pair outline{"outline 2000^2 / potrace -s", {}};
    Pair photo{"outline 4000^2 photo / potrace -s", {}};
    Pair gray2000{"gray 2000^2 / cp of its output", {}};
    Pair gray4000{"gray 4000^2 / cp of its output", {}};
    Pair durable2000{"gray 2000^2 / durable copy", {}};
    Pair durable4000{"gray 4000^2 / durable copy", {}};
    for (int run = 0; run < 3; ++run) {
        SettleDisk();
        const double exportOutline = RunSeconds(Kestrova(), {"--export", "outline.gcode", "--mode", "outline",
                                                             "--threshold", "128", "--width", "170", "blobs.png"});
        const double potrace = RunSeconds(QStringLiteral("potrace"), {"-s", "blobs.pbm", "-o", "potrace.svg"});
        std::printf("run %d: outline export %.3f s, potrace -s %.3f s\n", run + 1, exportOutline, potrace);
        if (exportOutline > 0 && potrace > 0)
            outline.ratios.push_back(exportOutline / potrace);
        SettleDisk();
        const double exportPhoto = RunSeconds(Kestrova(), {"--export", "photo.gcode", "--mode", "outline",
                                                           "--threshold", "128", "--width", "170", "gray4000.png"});
        const double potracePhoto = RunSeconds(QStringLiteral("potrace"), {"-s", "photo4000.pbm", "-o", "photo.svg"});
        std::printf("run %d: 4000^2 photo outline export %.3f s (%lld bytes), potrace -s %.3f s\n", run + 1,
                    exportPhoto, QFileInfo(QStringLiteral("photo.gcode")).size(), potracePhoto);
        if (exportPhoto > 0 && potracePhoto > 0)
            photo.ratios.push_back(exportPhoto / potracePhoto);
        struct GrayJob {
            Pair *toCopy;
            Pair *toDurable;
            const char *picture;
        };
        for (const GrayJob &gray : {GrayJob{&gray2000, &durable2000, "gray2000.png"},
                                    GrayJob{&gray4000, &durable4000, "gray4000.png"}}) {
            const char *picture = gray.picture;
            SettleDisk();
            const double exportGray = RunSeconds(Kestrova(), {"--export", "gray.gcode", "--mode", "gray", "--width",
                                                              "170", QString::fromLatin1(picture)});
            const double copy = RunSeconds(QStringLiteral("cp"), {"gray.gcode", "gray.copy"});
            QFile::remove(QStringLiteral("gray.copy"));
            const double durable = RunSeconds(QStringLiteral("dd"), {"if=gray.gcode", "of=gray.copy", "bs=1M",
                                                                     "conv=fdatasync", "status=none"});
            QFile::remove(QStringLiteral("gray.copy"));
            std::printf("run %d: %s export %.3f s (%lld bytes), cp %.3f s, durable copy %.3f s\n", run + 1, picture,
                        exportGray, QFileInfo(QStringLiteral("gray.gcode")).size(), copy, durable);
            if (exportGray > 0 && copy > 0)
                gray.toCopy->ratios.push_back(exportGray / copy);
            if (exportGray > 0 && durable > 0)
                gray.toDurable->ratios.push_back(exportGray / durable);
        }
    }
    Report(outline);
    Report(photo);
    Report(gray2000);
    Report(gray4000);
    Report(durable2000);
    Report(durable4000);
    return 0;
}

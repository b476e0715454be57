// End-to-end command-line export benchmark: `kestrova --export` of a traced
// 2000 x 2000 outline job against `potrace -s` on the same picture, and of
// gray 2000 x 2000 and 4000 x 4000 jobs against a `cp` of their own output.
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

    Pair outline{"outline 2000^2 / potrace -s", {}};
    Pair gray2000{"gray 2000^2 / cp of its output", {}};
    Pair gray4000{"gray 4000^2 / cp of its output", {}};
    for (int run = 0; run < 3; ++run) {
        const double exportOutline = RunSeconds(Kestrova(), {"--export", "outline.gcode", "--mode", "outline",
                                                             "--threshold", "128", "--width", "170", "blobs.png"});
        const double potrace = RunSeconds(QStringLiteral("potrace"), {"-s", "blobs.pbm", "-o", "potrace.svg"});
        std::printf("run %d: outline export %.3f s, potrace -s %.3f s\n", run + 1, exportOutline, potrace);
        if (exportOutline > 0 && potrace > 0)
            outline.ratios.push_back(exportOutline / potrace);
        for (auto [pair, picture] : {std::pair{&gray2000, "gray2000.png"}, std::pair{&gray4000, "gray4000.png"}}) {
            const double exportGray = RunSeconds(Kestrova(), {"--export", "gray.gcode", "--mode", "gray", "--width",
                                                              "170", QString::fromLatin1(picture)});
            const double copy = RunSeconds(QStringLiteral("cp"), {"gray.gcode", "gray.copy"});
            std::printf("run %d: %s export %.3f s (%lld bytes), cp %.3f s\n", run + 1, picture, exportGray,
                        QFileInfo(QStringLiteral("gray.gcode")).size(), copy);
            if (exportGray > 0 && copy > 0)
                pair->ratios.push_back(exportGray / copy);
            QFile::remove(QStringLiteral("gray.copy"));
        }
    }
    Report(outline);
    Report(gray2000);
    Report(gray4000);
    return 0;
}

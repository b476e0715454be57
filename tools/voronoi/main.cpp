// voronoi: weighted Voronoi stippling of a picture into an SVG drawing of dots.
//
//   voronoi -s COUNT -z RADIUS INPUT OUTPUT.svg
//
// Places COUNT dots (1 ... 1000000) whose density follows the darkness of
// INPUT, each a filled circle of RADIUS pixels (> 0), and writes them to
// OUTPUT.svg. The same input always gives the same drawing. A picture without
// any dark pixel gives a drawing without dots.
// Exit status: 0 done, 1 unreadable picture or unwritable output, 2 bad arguments.

#include "dotsvg.h"
#include "stippler.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace {

const int kMaxDots = 1000000;

struct Arguments {
    int count = 0;
    double radius = 0.0;
    QString input;
    QString output;
};

void PrintUsage()
{
    std::fprintf(stderr, "usage: voronoi -s COUNT -z RADIUS INPUT OUTPUT.svg\n");
}

// Reads the command line into args; false with a message on standard error.
bool ParseArguments(const QStringList &list, Arguments &args)
{
    bool haveCount = false, haveRadius = false;
    QStringList files;
    for (int i = 1; i < list.size(); ++i) {
        const QString &a = list[i];
        if (a == QLatin1String("-s") || a == QLatin1String("-z")) {
            if (i + 1 >= list.size()) {
                std::fprintf(stderr, "voronoi: %s needs a value\n", qPrintable(a));
                return false;
            }
            bool ok = false;
            const QString value = list[++i];
            if (a == QLatin1String("-s")) {
                args.count = value.toInt(&ok);
                if (!ok || args.count < 1 || args.count > kMaxDots) {
                    std::fprintf(stderr, "voronoi: dot count must be a whole number from 1 to %d, not '%s'\n",
                                 kMaxDots, qPrintable(value));
                    return false;
                }
                haveCount = true;
            } else {
                args.radius = value.toDouble(&ok);
                if (!ok || !std::isfinite(args.radius) || args.radius <= 0.0) {
                    std::fprintf(stderr, "voronoi: dot radius must be a number above 0, not '%s'\n",
                                 qPrintable(value));
                    return false;
                }
                haveRadius = true;
            }
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            std::fprintf(stderr, "voronoi: unknown option '%s'\n", qPrintable(a));
            return false;
        } else {
            files << a;
        }
    }
    if (!haveCount || !haveRadius || files.size() != 2) {
        std::fprintf(stderr, "voronoi: need -s COUNT, -z RADIUS, an input picture and an output file\n");
        return false;
    }
    args.input = files[0];
    args.output = files[1];
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Arguments args;
    if (!ParseArguments(QCoreApplication::arguments(), args)) {
        PrintUsage();
        return 2;
    }

    QImageReader reader(args.input);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "voronoi: cannot read picture '%s': %s\n", qPrintable(args.input),
                     qPrintable(reader.errorString()));
        return 1;
    }

    const std::vector<Dot> dots = StippleImage(picture, args.count);
    QString error;
    if (!WriteDotsSvg(args.output, dots, args.radius, picture.size(), &error)) {
        std::fprintf(stderr, "voronoi: cannot write '%s': %s\n", qPrintable(args.output),
                     qPrintable(error));
        return 1;
    }
    return 0;
}

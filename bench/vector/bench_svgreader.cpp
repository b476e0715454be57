// SVG reader benchmark: a traced-like drawing of 20,000 polygons read four
// ways, against parsing its XML alone: as written (every shape inside the page,
// so clipping only tests), without a page (nothing to clip), inside a nested
// viewport that cuts half of the shapes, and with 20,000 uses of one of its
// polygons added. Each way is tried right after the others, seven times, and the best
// try of each is kept, so the ratios come from one run.

#include "vector/svgreader.h"
#include "bench/vector/benchdrawings.h"

#include <rapidxml_ns/rapidxml_ns.hpp>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ReadSeconds(const QByteArray &svg, std::size_t &paths)
{
    SvgDrawing drawing;
    const Clock::time_point start = Clock::now();
    if (!ReadSvgDrawingFromText(svg.constData(), std::size_t(svg.size()), drawing))
        std::fprintf(stderr, "reading failed\n");
    const double s = Seconds(start);
    paths = drawing.paths.size();
    return s;
}

double ParseOnlySeconds(const QByteArray &svg)
{
    std::vector<char> text(svg.begin(), svg.end());
    text.push_back('\0');
    const Clock::time_point start = Clock::now();
    auto document = std::make_unique<rapidxml_ns::xml_document<>>();
    document->parse<0>(text.data());
    return Seconds(start);
}

QByteArray Replace(QByteArray svg, const QByteArray &from, const QByteArray &to) { return svg.replace(from, to); }

}  // namespace

int main()
{
    const QByteArray asWritten = benchdrawings::TracedLikeDrawing(200, 100);
    const QByteArray root = "width=\"170mm\" height=\"200mm\" viewBox=\"0 0 1700 2000\"";
    const QByteArray noPage = Replace(asWritten, root, QByteArray());
    const QByteArray nested = Replace(Replace(asWritten, "<g fill", "<svg x=\"0\" y=\"0\" width=\"850\" height=\"2000\"><g fill"),
                                      "</g>\n</svg>", "</g></svg>\n</svg>");
    QByteArray used = Replace(asWritten, "<polygon ", "<polygon id=\"p\" ");
    used.replace("</g>\n</svg>", "</g><defs>" + QByteArray("<use href=\"#p\"/>").repeated(1) + "</defs>"
                                     + QByteArray("<use href=\"#p\" x=\"1\"/>").repeated(20000) + "\n</svg>");
    const QByteArray *inputs[] = {&asWritten, &noPage, &nested, &used};
    const char *names[] = {"as written (page, all inside)", "no page (no clipping)",
                           "nested viewport cuts half", "the same plus 20,000 uses"};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    double parseBest = 1e9;
    std::size_t paths[4] = {0, 0, 0, 0};
    for (int run = 0; run < 7; ++run) {
        parseBest = std::min(parseBest, ParseOnlySeconds(asWritten));
        for (int i = 0; i < 4; ++i)
            best[i] = std::min(best[i], ReadSeconds(*inputs[i], paths[i]));
    }
    std::printf("XML parse alone: %.2f ms (%d KB)\n", parseBest * 1e3, int(asWritten.size() / 1024));
    for (int i = 0; i < 4; ++i)
        std::printf("%-32s %8.2f ms  %6zu paths  %5.2f x parse  %5.2f x as written\n", names[i], best[i] * 1e3,
                    paths[i], best[i] / parseBest, best[i] / best[0]);
    return 0;
}

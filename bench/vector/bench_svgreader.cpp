// SVG reader benchmark: a traced-like drawing of 20,000 polygons read four
// ways, against parsing its XML alone: as written (every shape inside the page,
// so clipping only tests), without a page (nothing to clip), inside a nested
// viewport that cuts half of the shapes, and with 20,000 uses of one of its
// polygons added. Each way is tried right after the others, seven times, and the best
// try of each is kept, so the ratios come from one run.
//
// Then style sheets: N groups of one rectangle, each group of a class of its
// own, read with a sheet of one rule per class and without it, for N = 4000
// and 20000. Matched through the sheet's index the sheet's cost grows with N,
// so both its share and the ratio of the two sizes' times (5 for a linear
// cost, 25 for a quadratic one) show it.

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

// N groups of a class each, with or without a sheet of one rule per class.
QByteArray ClassDrawing(int n, bool sheet)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">\n";
    if (sheet) {
        svg += "<style>\n";
        for (int i = 0; i < n; ++i)
            svg += ".c" + QByteArray::number(i) + " { stroke: #000; fill: none; stroke-width: 0.2 }\n";
        svg += "</style>\n";
    }
    for (int i = 0; i < n; ++i)
        svg += "<g class=\"c" + QByteArray::number(i) + "\"><rect x=\"" + QByteArray::number(i % 190) + "\" y=\""
            + QByteArray::number(i / 190 % 190) + "\" width=\"5\" height=\"5\"/></g>\n";
    return svg + "</svg>\n";
}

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

    const int sizes[2] = {4000, 20000};
    double withSheet[2] = {1e9, 1e9}, withoutSheet[2] = {1e9, 1e9};
    for (int k = 0; k < 2; ++k) {
        const QByteArray styled = ClassDrawing(sizes[k], true), plain = ClassDrawing(sizes[k], false);
        std::size_t styledPaths = 0, plainPaths = 0;
        for (int run = 0; run < 5; ++run) {
            withSheet[k] = std::min(withSheet[k], ReadSeconds(styled, styledPaths));
            withoutSheet[k] = std::min(withoutSheet[k], ReadSeconds(plain, plainPaths));
        }
        std::printf("%5d class rules over %5d groups: %8.2f ms with the sheet, %8.2f ms without  %5.2f x (%zu paths)\n",
                    sizes[k], sizes[k], withSheet[k] * 1e3, withoutSheet[k] * 1e3, withSheet[k] / withoutSheet[k],
                    styledPaths);
    }
    std::printf("20000 against 4000 with the sheet: %5.2f x (5 would be linear, 25 quadratic)\n",
                withSheet[1] / withSheet[0]);
    return 0;
}

// The DXF reader: any bytes are converted or refused with a reason, without a
// crash, a hang or undefined behaviour, and the SVG document a conversion
// makes is one the SVG reader reads, at the size the conversion states.
#include "fuzzcheck.h"

#include "vector/dxfreader.h"
#include "vector/svgreader.h"

#include <cmath>

int FuzzDxfReader(const std::uint8_t *data, std::size_t size)
{
    DxfDocument document;
    std::string problem;
    if (!ConvertDxf(reinterpret_cast<const char *>(data), size, 0.01, document, problem)) {
        FUZZ_CHECK(!problem.empty() && document.svg.empty());
        return 0;
    }
    FUZZ_CHECK(document.width > 0 && document.height > 0);
    SvgDrawing drawing;
    FUZZ_CHECK(ReadSvgDrawingFromText(document.svg.data(), document.svg.size(), drawing));
    FUZZ_CHECK(drawing.hasPage);
    FUZZ_CHECK(std::fabs(drawing.page.width - document.width) <= 1e-6 * document.width);
    for (float v : drawing.points)
        FUZZ_CHECK(std::isfinite(v));
    return 0;
}

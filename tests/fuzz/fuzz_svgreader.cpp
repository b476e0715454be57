// The SVG reader: any bytes are read or refused without a crash, a hang or
// undefined behaviour, and a drawing that is read holds only finite points
// in well-formed paths (1 + 3k points each) within the reader's bounds.
#include "fuzzcheck.h"

#include "vector/svgreader.h"

#include <cmath>

int FuzzSvgReader(const std::uint8_t *data, std::size_t size)
{
    SvgDrawing drawing;
    if (!ReadSvgDrawingFromText(reinterpret_cast<const char *>(data), size, drawing))
        return 0;
    for (float v : drawing.points)
        FUZZ_CHECK(std::isfinite(v));
    const long points = long(drawing.points.size() / 2);
    FUZZ_CHECK(points <= MaxSvgPoints());
    FUZZ_CHECK(long(drawing.paths.size()) <= MaxSvgPaths());
    for (const SvgPathSpan &path : drawing.paths) {
        FUZZ_CHECK(path.pointCount >= 4 && (path.pointCount - 1) % 3 == 0);
        FUZZ_CHECK(path.firstPoint >= 0 && long(path.firstPoint) + path.pointCount <= points);
    }
    return 0;
}

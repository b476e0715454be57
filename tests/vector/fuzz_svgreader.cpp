// libFuzzer target of the SVG reader: any bytes must be read or refused
// without a crash, a hang or undefined behaviour, and a drawing that is read
// holds only finite points in well-formed paths. Built when KESTROVA_FUZZ is
// on (clang): cmake -DKESTROVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ ...
// then run build/tests/vector/fuzz_svgreader CORPUS_FOLDER.

#include "vector/svgreader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    SvgDrawing drawing;
    if (!ReadSvgDrawingFromText(reinterpret_cast<const char *>(data), size, drawing))
        return 0;
    for (float v : drawing.points)
        if (!std::isfinite(v))
            std::abort();
    for (const SvgPathSpan &path : drawing.paths)
        if (path.pointCount < 4 || (path.pointCount - 1) % 3 != 0)
            std::abort();
    return 0;
}

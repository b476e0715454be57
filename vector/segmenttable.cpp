#include "vector/segmenttable.h"

#include <cmath>

std::size_t SegmentCount(const SvgDrawing &drawing)
{
    std::size_t count = 0;
    for (const SvgPathSpan &path : drawing.paths)
        count += std::size_t(path.pointCount - 1) / 3;
    return count;
}

void BuildSegmentTable(const SvgDrawing &drawing, SegmentTable &table)
{
    const std::size_t pathCount = drawing.paths.size();
    table.records.resize(SegmentCount(drawing));
    table.starts.resize(pathCount);
    table.firstRecord.resize(pathCount);
    table.order.resize(pathCount);

    std::size_t r = 0;
    for (std::size_t i = 0; i < pathCount; ++i) {
        const SvgPathSpan &path = drawing.paths[i];
        const float *p = drawing.PathPoints(path);
        table.starts[i] = {p[0], p[1]};
        table.order[i] = std::int32_t(i);
        table.firstRecord[i] = std::int32_t(r);
        for (int j = 0; j < path.pointCount - 1; j += 3) {
            const float *s = p + 2 * j;
            table.records[r++] = {s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7],
                                  std::int32_t(i), std::uint8_t(path.closed ? 1 : 0)};
        }
    }
}

bool LocatePathStart(SegmentTable &table, int pathIndex, const DrawingMapping &mapping, std::size_t &record,
                     float &x0, float &y0)
{
    const std::size_t recordCount = table.records.size();
    std::size_t r = std::size_t(table.firstRecord[std::size_t(pathIndex)]);
    if (r >= recordCount || table.records[r].pathIndex != pathIndex)
        return false;
    const SegmentRecord &first = table.records[r];
    x0 = mapping.ClampX(mapping.MachineX(first.x0));
    y0 = mapping.ClampY(mapping.MachineY(first.y0));
    if (!std::isfinite(x0) || !std::isfinite(y0)) {
        for (; r < recordCount && table.records[r].pathIndex == pathIndex; ++r)
            table.records[r].pathIndex = -1;
        return false;
    }
    record = r;
    return true;
}

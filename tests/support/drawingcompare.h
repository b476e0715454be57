#pragma once
// Exact comparison of two drawings of the vector converter: every float bit
// for bit, every span, the shapes' paint and the page; messages are not compared.

#include "vector/svgreader.h"

#include <QString>

#include <cstring>

namespace drawingcompare {

inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Where the drawings differ first, or an empty text when they are the same.
inline QString Difference(const SvgDrawing &a, const SvgDrawing &b)
{
    if (a.hasPage != b.hasPage)
        return QStringLiteral("page %1 against %2").arg(a.hasPage).arg(b.hasPage);
    if (!SameBits(a.page.left, b.page.left) || !SameBits(a.page.top, b.page.top)
        || !SameBits(a.page.width, b.page.width) || !SameBits(a.page.height, b.page.height))
        return QStringLiteral("page box %1 %2 %3 %4 against %5 %6 %7 %8")
            .arg(a.page.left, 0, 'g', 17).arg(a.page.top, 0, 'g', 17).arg(a.page.width, 0, 'g', 17)
            .arg(a.page.height, 0, 'g', 17).arg(b.page.left, 0, 'g', 17).arg(b.page.top, 0, 'g', 17)
            .arg(b.page.width, 0, 'g', 17).arg(b.page.height, 0, 'g', 17);
    if (a.shapes.size() != b.shapes.size())
        return QStringLiteral("%1 shapes against %2").arg(a.shapes.size()).arg(b.shapes.size());
    for (std::size_t i = 0; i < a.shapes.size(); ++i)
        if (a.shapes[i].firstPath != b.shapes[i].firstPath || a.shapes[i].pathCount != b.shapes[i].pathCount)
            return QStringLiteral("shape %1 spans other paths").arg(i);
        else if (a.shapes[i].filled != b.shapes[i].filled || a.shapes[i].stroked != b.shapes[i].stroked
                 || a.shapes[i].evenOdd != b.shapes[i].evenOdd)
            return QStringLiteral("shape %1 is painted otherwise").arg(i);
    if (a.paths.size() != b.paths.size())
        return QStringLiteral("%1 paths against %2").arg(a.paths.size()).arg(b.paths.size());
    for (std::size_t i = 0; i < a.paths.size(); ++i) {
        const SvgPathSpan &p = a.paths[i], &q = b.paths[i];
        if (p.firstPoint != q.firstPoint || p.pointCount != q.pointCount || p.closed != q.closed)
            return QStringLiteral("path %1: points %2+%3 closed %4 against %5+%6 closed %7")
                .arg(i).arg(p.firstPoint).arg(p.pointCount).arg(p.closed)
                .arg(q.firstPoint).arg(q.pointCount).arg(q.closed);
    }
    if (a.points.size() != b.points.size())
        return QStringLiteral("%1 coordinates against %2").arg(a.points.size()).arg(b.points.size());
    for (std::size_t k = 0; k < a.points.size(); ++k)
        if (!SameBits(a.points[k], b.points[k]))
            return QStringLiteral("coordinate %1: %2 against %3")
                .arg(k).arg(double(a.points[k]), 0, 'g', 9).arg(double(b.points[k]), 0, 'g', 9);
    return QString();
}

}  // namespace drawingcompare

#include "app/layers.h"

namespace Layers {

using JobExport::JobKind;

bool Engraves(JobKind kind)
{
    return kind == JobKind::RasterBlackWhite || kind == JobKind::RasterGray;
}

int InsertionIndex(const std::vector<JobKind> &kinds, JobKind kind)
{
    if (!Engraves(kind))
        return int(kinds.size());
    int index = 0;
    for (int i = 0; i < int(kinds.size()); ++i) {
        if (Engraves(kinds[std::size_t(i)]))
            index = i + 1;
    }
    return index;
}

QColor PaletteColour(int n)
{
    // Distinct hues that read on the light work area, as drawing programs
    // colour their layers.
    static const QRgb palette[] = {0x1565c0, 0xc62828, 0x2e7d32, 0xef6c00, 0x6a1b9a,
                                   0x00838f, 0xad1457, 0x4e342e, 0x558b2f, 0x283593};
    const int count = int(sizeof palette / sizeof palette[0]);
    return QColor(palette[((n % count) + count) % count]);
}

QString KindName(JobKind kind)
{
    switch (kind) {
    case JobKind::RasterBlackWhite:
        return QStringLiteral("bw");
    case JobKind::RasterGray:
        return QStringLiteral("gray");
    case JobKind::VectorCnc:
        return QStringLiteral("cnc");
    case JobKind::VectorLaser:
        break;
    }
    return QStringLiteral("outline");
}

std::optional<JobKind> KindNamed(const QString &name)
{
    for (const JobKind kind : {JobKind::VectorLaser, JobKind::RasterGray, JobKind::RasterBlackWhite, JobKind::VectorCnc})
        if (KindName(kind) == name)
            return kind;
    return std::nullopt;
}

}  // namespace Layers

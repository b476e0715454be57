/*
 * Holds the rules that treat layers as plain values: which kinds engrave, where a new layer is
 * inserted, when two settings are equal, and how a mode is named. A mode name joins two fields,
 * the job kind and the contour mode, and the two name functions must list the same words, since a
 * project written with one is read with the other.
 */
#include "app/layers.h"

#include <cmath>
#include <utility>

namespace Layers {

using JobExport::JobKind;

bool Engraves(JobKind kind)
{
    return kind == JobKind::RasterBlackWhite || kind == JobKind::RasterGray;
}

// For gray, laser, black-and-white, CNC a new gray layer gets index 3, after the last engraving
// even though a cutting layer stands before it. With cutting layers alone it gets 0.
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
    // The double remainder keeps negative numbers in range: with ten colours, -1 gives 9 and 12
    // gives 2.
    return QColor(palette[((n % count) + count) % count]);
}

bool Settings::operator==(const Settings &o) const
{
    // The cutting's passes follow `passes`, and `traced` the layer's source.
    const CuttingParams &a = cutting, &b = o.cutting;
    // NaN is unequal to itself, so without the second test settings with an unset tab height would
    // differ from their own copy.
    const bool sameTabHeight = a.tabHeight == b.tabHeight || (std::isnan(a.tabHeight) && std::isnan(b.tabHeight));
    const bool sameCutting = a.mode == b.mode && a.hatch.interval == b.hatch.interval && a.hatch.angle == b.hatch.angle
        && a.hatch.crossHatch == b.hatch.crossHatch && a.zStep == b.zStep && a.stepDown == b.stepDown
        && a.kerf == b.kerf && a.tabs == b.tabs && a.tabWidth == b.tabWidth && sameTabHeight
        && a.airAssist == b.airAssist;
    return kind == o.kind && speed == o.speed && power == o.power && feed == o.feed && travelFeed == o.travelFeed
        && passes == o.passes && tolerance == o.tolerance && raster == o.raster && sameCutting;
}

QString ModeName(const Settings &settings)
{
    switch (settings.kind) {
    case JobKind::RasterBlackWhite:
        return QStringLiteral("bw");
    case JobKind::RasterGray:
        return QStringLiteral("gray");
    case JobKind::VectorCnc:
        return QStringLiteral("cnc");
    case JobKind::VectorLaser:
        break;
    }
    switch (settings.cutting.mode) {
    case ContourMode::Fill:
        return QStringLiteral("fill");
    case ContourMode::FillAndOutline:
        return QStringLiteral("fill+outline");
    case ContourMode::Outline:
        break;
    }
    return QStringLiteral("outline");
}

// Matches the exact, case-sensitive word and leaves the settings untouched when none fits. The
// raster and CNC words also set the contour mode back to Outline.
bool ApplyModeName(const QString &name, Settings &settings)
{
    const std::pair<const char *, std::pair<JobKind, ContourMode>> modes[] = {
        {"outline", {JobKind::VectorLaser, ContourMode::Outline}},
        {"fill", {JobKind::VectorLaser, ContourMode::Fill}},
        {"fill+outline", {JobKind::VectorLaser, ContourMode::FillAndOutline}},
        {"gray", {JobKind::RasterGray, ContourMode::Outline}},
        {"bw", {JobKind::RasterBlackWhite, ContourMode::Outline}},
        {"cnc", {JobKind::VectorCnc, ContourMode::Outline}}};
    for (const auto &[text, mode] : modes) {
        if (name != QLatin1String(text))
            continue;
        settings.kind = mode.first;
        settings.cutting.mode = mode.second;
        return true;
    }
    return false;
}

}  // namespace Layers

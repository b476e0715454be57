#include "app/headlessoptions.h"

#include "app/project.h"
#include "common/machineconfig.h"
#include "workspace/toolpathpreview.h"

#include <QCommandLineParser>

#include <array>
#include <cmath>

namespace HeadlessExport {
namespace {

using JobExport::JobKind;

Failure BadCommandLine(const QString &message)
{
    return {kBadCommandLine, message};
}

// Millimetres, within a range that no work area comes near.
std::optional<double> ParseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(std::abs(value) <= 100000))
        return std::nullopt;
    return value;
}

std::optional<int> ParseWhole(const QString &text, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<JobKind> ParseMode(const QString &text)
{
    if (text == QLatin1String("outline"))
        return JobKind::VectorLaser;
    if (text == QLatin1String("gray"))
        return JobKind::RasterGray;
    if (text == QLatin1String("bw"))
        return JobKind::RasterBlackWhite;
    if (text == QLatin1String("cnc"))
        return JobKind::VectorCnc;
    if (text == QLatin1String("fill") || text == QLatin1String("fill+outline"))
        return JobKind::VectorLaser;
    return std::nullopt;
}

// The cutting options of outline, fill and CNC jobs.
struct CuttingOptionNames {
    QCommandLineOption passes{QStringLiteral("passes"), QString(), QStringLiteral("N")};
    QCommandLineOption zStep{QStringLiteral("z-step"), QString(), QStringLiteral("MM")};
    QCommandLineOption stepDown{QStringLiteral("step-down"), QString(), QStringLiteral("MM")};
    QCommandLineOption kerf{QStringLiteral("kerf"), QString(), QStringLiteral("MM")};
    QCommandLineOption tabs{QStringLiteral("tabs"), QString(), QStringLiteral("N")};
    QCommandLineOption tabWidth{QStringLiteral("tab-width"), QString(), QStringLiteral("MM")};
    QCommandLineOption tabHeight{QStringLiteral("tab-height"), QString(), QStringLiteral("MM")};
    QCommandLineOption angle{QStringLiteral("angle"), QString(), QStringLiteral("DEG")};
    QCommandLineOption crossHatch{QStringLiteral("cross-hatch")};
    QCommandLineOption air{QStringLiteral("air")};

    QList<const QCommandLineOption *> All() const
    {
        return {&passes, &zStep, &stepDown, &kerf, &tabs, &tabWidth, &tabHeight, &angle, &crossHatch, &air};
    }
};

// A number within [low, high] of the option, or a failure naming what it takes.
std::optional<Failure> Ranged(const QCommandLineParser &parser, const QCommandLineOption &option, double low,
                              double high, const QString &takes, double &target)
{
    if (!parser.isSet(option))
        return std::nullopt;
    const std::optional<double> value = ParseNumber(parser.value(option));
    if (!value || *value < low || *value > high)
        return BadCommandLine(QStringLiteral("--%1 takes %2.").arg(option.names().first(), takes));
    target = *value;
    return std::nullopt;
}

// `interval` is the raster jobs' --interval too: the spacing of the hatch lines of a fill job.
std::optional<Failure> ParseCuttingOptions(const QCommandLineParser &parser, const CuttingOptionNames &names,
                                           const QCommandLineOption &interval, Options &o)
{
    const bool vector = JobExport::IsVectorJob(o.kind);
    for (const QCommandLineOption *option : names.All())
        if (parser.isSet(*option) && !vector)
            return BadCommandLine(QStringLiteral("--%1 applies to outline, fill and cnc jobs.").arg(option->names().first()));
    const bool cnc = o.kind == JobKind::VectorCnc;
    for (const QCommandLineOption *option : {&names.stepDown, &names.tabHeight})
        if (parser.isSet(*option) && !cnc)
            return BadCommandLine(QStringLiteral("--%1 applies to a CNC job (--mode cnc).").arg(option->names().first()));
    const bool fill = o.cutting.mode != ContourMode::Outline;
    for (const QCommandLineOption *option : {&interval, &names.angle, &names.crossHatch})
        if (parser.isSet(*option) && vector && !fill)
            return BadCommandLine(QStringLiteral("--%1 applies to fill jobs (--mode fill or fill+outline).")
                                      .arg(option->names().first()));
    CuttingParams &c = o.cutting;
    double passes = c.passes, tabs = c.tabs;
    for (const std::optional<Failure> &f :
         {Ranged(parser, names.passes, 1, 100, QStringLiteral("a whole number from 1 to 100"), passes),
          Ranged(parser, names.zStep, 0, 50, QStringLiteral("millimetres from 0 to 50"), c.zStep),
          Ranged(parser, names.stepDown, 0.01, 100, QStringLiteral("millimetres from 0.01 to 100"), c.stepDown),
          Ranged(parser, names.kerf, 0, 5, QStringLiteral("millimetres from 0 to 5"), c.kerf),
          Ranged(parser, names.tabs, 0, 100, QStringLiteral("a whole number from 0 to 100"), tabs),
          Ranged(parser, names.tabWidth, 0.1, 50, QStringLiteral("millimetres from 0.1 to 50"), c.tabWidth),
          Ranged(parser, names.tabHeight, -100, 100, QStringLiteral("a height in millimetres"), c.tabHeight),
          Ranged(parser, names.angle, -360, 360, QStringLiteral("degrees from -360 to 360"), c.hatch.angle)})
        if (f)
            return f;
    if (fill)
        if (std::optional<Failure> f = Ranged(parser, interval, 0.01, 10, QStringLiteral("millimetres from 0.01 to 10"),
                                              c.hatch.interval))
            return f;
    if (passes != std::floor(passes) || tabs != std::floor(tabs))
        return BadCommandLine(QStringLiteral("--passes and --tabs take whole numbers."));
    c.passes = int(passes);
    c.tabs = int(tabs);
    c.hatch.crossHatch = parser.isSet(names.crossHatch);
    o.air = parser.isSet(names.air);
    return std::nullopt;
}

// A positive limit of the motion model, within a range no machine comes near.
std::optional<double> ParseLimit(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !(value > 0) || !(value <= 1e7))
        return std::nullopt;
    return value;
}

std::optional<Failure> ParseDialectOptions(const QCommandLineParser &parser, const QCommandLineOption &dialect,
                                           const QCommandLineOption &maxS, const QCommandLineOption &cutZ,
                                           const QCommandLineOption &travelZ, Options &o)
{
    if (parser.isSet(dialect)) {
        MachineConfig::Dialect chosen;
        if (!MachineConfig::ParseDialect(parser.value(dialect), chosen))
            return BadCommandLine(QStringLiteral("Unknown dialect '%1': use specified or grbl.").arg(parser.value(dialect)));
        o.dialect = chosen;
    }
    if (parser.isSet(maxS)) {
        o.maxS = ParseWhole(parser.value(maxS), 1, 1000000);
        if (!o.maxS)
            return BadCommandLine(QStringLiteral("--max-s takes a whole number from 1 to 1000000 (grbl's $30)."));
    }
    for (const auto &[option, target] : {std::pair{&cutZ, &o.cutZ}, std::pair{&travelZ, &o.travelZ}}) {
        if (!parser.isSet(*option))
            continue;
        if (o.kind != JobKind::VectorCnc && !o.ProjectInput())
            return BadCommandLine(QStringLiteral("--%1 applies to a CNC job (--mode cnc).").arg(option->names().first()));
        *target = ParseNumber(parser.value(*option));
        if (!*target)
            return BadCommandLine(QStringLiteral("--%1 takes a height in millimetres.").arg(option->names().first()));
    }
    return std::nullopt;
}

// The raster settings: --overscan, --interval or --lines-per-mm,
// --unidirectional, --scan-offset, --dither, --brightness, --contrast and
// --gamma, for raster jobs only (--dither for black/white ones).
struct RasterOptionSet {
    QCommandLineOption overscan, interval, linesPerMm, unidirectional, scanOffset, dither, brightness, contrast, gamma;
    QList<const QCommandLineOption *> All() const
    {
        return {&overscan, &interval, &linesPerMm, &unidirectional, &scanOffset, &dither, &brightness, &contrast, &gamma};
    }
};

std::optional<Failure> ParseRasterOptions(const QCommandLineParser &parser, const RasterOptionSet &set, Options &o)
{
    const bool fill = o.cutting.mode != ContourMode::Outline;
    for (const QCommandLineOption *option : set.All()) {
        if (option == &set.interval && fill)
            continue;  // the hatch lines' spacing (ParseCuttingOptions)
        if (parser.isSet(*option) && JobExport::IsVectorJob(o.kind))
            return BadCommandLine(QStringLiteral("--%1 applies to a raster job (--mode bw or gray).")
                                      .arg(option->names().first()));
    }
    RasterOptions &r = o.raster;
    if (parser.isSet(set.overscan)) {
        std::optional<double> distance;
        if (!MachineConfig::ParseOverscan(parser.value(set.overscan), distance, r.overscanAuto))
            return BadCommandLine(QStringLiteral("--overscan takes auto or a distance from 0 to %1 mm.")
                                      .arg(Raster::kOverscanMax));
        r.overscanMm = distance.value_or(0);
        o.overscanGiven = true;
    }
    if (parser.isSet(set.interval) && parser.isSet(set.linesPerMm))
        return BadCommandLine(QStringLiteral("Give --interval or --lines-per-mm, not both."));
    for (const QCommandLineOption *option : {&set.interval, &set.linesPerMm}) {
        if (!parser.isSet(*option) || fill)
            continue;
        bool ok = false;
        const double value = parser.value(*option).toDouble(&ok);
        const double interval = option == &set.interval ? value : 1.0 / value;
        if (!ok || !(interval >= Raster::kIntervalMin && interval <= Raster::kIntervalMax))
            return BadCommandLine(option == &set.interval
                                      ? QStringLiteral("--interval takes a row spacing from %1 to %2 mm.")
                                            .arg(Raster::kIntervalMin).arg(Raster::kIntervalMax)
                                      : QStringLiteral("--lines-per-mm takes %1 to %2 rows per millimetre.")
                                            .arg(1 / Raster::kIntervalMax).arg(1 / Raster::kIntervalMin));
        r.intervalMm = interval;
    }
    r.unidirectional = parser.isSet(set.unidirectional);
    if (parser.isSet(set.scanOffset)) {
        bool ok = false;
        r.scanOffsetMm = parser.value(set.scanOffset).toDouble(&ok);
        if (!ok || !(std::abs(r.scanOffsetMm) <= Raster::kScanOffsetMax))
            return BadCommandLine(QStringLiteral("--scan-offset takes a distance from -%1 to %1 mm.")
                                      .arg(Raster::kScanOffsetMax));
        o.scanOffsetGiven = true;
    }
    if (parser.isSet(set.dither)) {
        if (o.kind != JobKind::RasterBlackWhite)
            return BadCommandLine(QStringLiteral("--dither applies to a black/white job (--mode bw)."));
        if (!Raster::ParseDither(parser.value(set.dither), r.dither))
            return BadCommandLine(QStringLiteral("Unknown dither '%1': use threshold, floyd, jarvis, stucki, atkinson, "
                                                 "sierra, bayer or halftone.")
                                      .arg(parser.value(set.dither)));
    }
    for (const auto &[option, target] : {std::pair{&set.brightness, &r.tone.brightness},
                                         std::pair{&set.contrast, &r.tone.contrast}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<int> value = ParseWhole(parser.value(*option), -Raster::kToneLimit, Raster::kToneLimit);
        if (!value)
            return BadCommandLine(QStringLiteral("--%1 takes a whole number from -%2 to %2.")
                                      .arg(option->names().first()).arg(Raster::kToneLimit));
        *target = *value;
    }
    if (parser.isSet(set.gamma)) {
        bool ok = false;
        r.tone.gamma = parser.value(set.gamma).toDouble(&ok);
        if (!ok || !(r.tone.gamma >= Raster::kGammaMin && r.tone.gamma <= Raster::kGammaMax))
            return BadCommandLine(QStringLiteral("--gamma takes a number from %1 to %2 (1: unchanged).")
                                      .arg(Raster::kGammaMin).arg(Raster::kGammaMax));
    }
    return std::nullopt;
}

// --feed and --travel-feed, whole mm/min.
std::optional<Failure> ParseFeeds(const QCommandLineParser &parser, const QCommandLineOption &feed,
                                  const QCommandLineOption &travelFeed, Options &o)
{
    for (const auto &[option, target] : {std::pair{&feed, &o.feed}, std::pair{&travelFeed, &o.travelFeed}}) {
        if (!parser.isSet(*option))
            continue;
        *target = ParseWhole(parser.value(*option), 1, 100000);
        if (!*target)
            return BadCommandLine(QStringLiteral("--%1 takes a whole number of mm/min from 1 to 100000.")
                                      .arg(option->names().first()));
    }
    return std::nullopt;
}

// --preview OUT.png, --pixel MM and --no-travel.
std::optional<Failure> ParsePreviewOptions(const QCommandLineParser &parser, const QCommandLineOption &preview,
                                           const QCommandLineOption &pixel, const QCommandLineOption &noTravel,
                                           Options &o)
{
    o.preview = parser.value(preview);
    if (parser.isSet(preview) && o.preview.isEmpty())
        return BadCommandLine(QStringLiteral("--preview needs a file name."));
    if (!parser.isSet(preview) && (parser.isSet(pixel) || parser.isSet(noTravel)))
        return BadCommandLine(QStringLiteral("--pixel and --no-travel belong to --preview OUT.png."));
    if (parser.isSet(pixel)) {
        const std::optional<double> value = ParseNumber(parser.value(pixel));
        if (!value || !Toolpath::ToolpathPreview::PixelSizeAllowed(*value))
            return BadCommandLine(QStringLiteral("--pixel takes a size in millimetres from %1 to %2.")
                                      .arg(Toolpath::kSmallestPixelMm)
                                      .arg(Toolpath::kLargestPixelMm));
        o.previewPixel = *value;
    }
    o.previewTravels = !parser.isSet(noTravel);
    return std::nullopt;
}

// The options of --test-grid, in the order: the grid's file, powers, speeds,
// cell, mode, x, y, dialect, max-s, cut-z, travel-z (refused before) and path order.
std::variant<Options, Failure> ParseTestGrid(const QCommandLineParser &parser,
                                             const std::array<const QCommandLineOption *, 12> &options, Options o)
{
    const auto [grid, powers, speeds, cell, mode, x, y, dialect, maxS, cutZ, travelZ, pathOrder] = options;
    o.testGrid = true;
    o.output = parser.value(*grid);
    if (o.output.isEmpty())
        return BadCommandLine(QStringLiteral("--test-grid needs the G-code file to write."));
    for (const auto &[option, range] : {std::pair{powers, &o.grid.powers}, std::pair{speeds, &o.grid.feeds}})
        if (parser.isSet(*option) && !TestGrid::ParseRange(parser.value(*option), *range))
            return BadCommandLine(
                QStringLiteral("--%1 takes FROM:TO:N, for example 20:100:5.").arg(option->names().first()));
    if (parser.isSet(*cell)) {
        const std::optional<double> side = ParseNumber(parser.value(*cell));
        if (!side)
            return BadCommandLine(QStringLiteral("--cell takes a size in millimetres."));
        o.grid.cellMm = *side;
    }
    if (parser.isSet(*mode) && !TestGrid::ParseCell(parser.value(*mode), o.grid.cell))
        return BadCommandLine(QStringLiteral("A test grid's --mode is fill, bw or outline."));
    for (const auto &[option, axis] : {std::pair{x, 0}, std::pair{y, 1}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<double> value = ParseNumber(parser.value(*option));
        if (!value)
            return BadCommandLine(QStringLiteral("--%1 takes a number of millimetres.").arg(option->names().first()));
        axis == 0 ? o.grid.position.setX(*value) : o.grid.position.setY(*value);
    }
    const QString problem = TestGrid::Problem(o.grid);
    if (!problem.isEmpty())
        return Failure{kFailed, problem};
    if (std::optional<Failure> f = ParseDialectOptions(parser, *dialect, *maxS, *cutZ, *travelZ, o))
        return *f;
    if (parser.isSet(*pathOrder)) {
        MachineConfig::PathOrder order;
        if (!MachineConfig::ParsePathOrder(parser.value(*pathOrder), order))
            return BadCommandLine(
                QStringLiteral("Unknown path order '%1': use nearest or specified.").arg(parser.value(*pathOrder)));
        o.nearestPathOrder = order == MachineConfig::PathOrder::Nearest;
    }
    return o;
}

}  // namespace

std::variant<Options, Failure> ParseOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    const auto valued = [](const char *name, const char *valueName) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
    };
    const QCommandLineOption exportOption = valued("export", "OUT"), modeOption = valued("mode", "MODE"),
                             thresholdOption = valued("threshold", "N"), xOption = valued("x", "MM"),
                             yOption = valued("y", "MM"), widthOption = valued("width", "MM"),
                             heightOption = valued("height", "MM"), speedOption = valued("speed", "P"),
                             powerOption = valued("power", "P"), materialOption = valued("material", "NAME"),
                             dialectOption = valued("dialect", "NAME"), maxSOption = valued("max-s", "S"),
                             cutZOption = valued("cut-z", "MM"), travelZOption = valued("travel-z", "MM"),
                             pathOrderOption = valued("path-order", "ORDER"),
                             estimateOption = valued("estimate", "FILE"), maxRateOption = valued("max-rate", "MM/MIN"),
                             accelerationOption = valued("acceleration", "MM/S2"),
                             junctionOption = valued("junction-deviation", "MM"),
                             toleranceOption = valued("tolerance", "MM"),
                             feedOption = valued("feed", "MM/MIN"), travelFeedOption = valued("travel-feed", "MM/MIN"),
                             saveProjectOption = valued("save-project", "FILE"),
                             testGridOption = valued("test-grid", "OUT"), powersOption = valued("powers", "FROM:TO:N"),
                             speedsOption = valued("speeds", "FROM:TO:N"), cellOption = valued("cell", "MM");
    const QCommandLineOption embedOption(QStringLiteral("embed"));
    const RasterOptionSet raster{valued("overscan", "MM"),      valued("interval", "MM"),
                                 valued("lines-per-mm", "N"),   QCommandLineOption(QStringLiteral("unidirectional")),
                                 valued("scan-offset", "MM"),   valued("dither", "KIND"),
                                 valued("brightness", "N"),     valued("contrast", "N"),
                                 valued("gamma", "G")};
    const QCommandLineOption helpOption(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    const QCommandLineOption previewOption = valued("preview", "OUT"), pixelOption = valued("pixel", "MM"),
                             noTravelOption(QStringLiteral("no-travel"));
    const CuttingOptionNames cutting;
    for (const QCommandLineOption *option : cutting.All())
        parser.addOption(*option);
    parser.addOptions({exportOption, modeOption, thresholdOption, xOption, yOption, widthOption,
                       heightOption, speedOption, powerOption, materialOption, dialectOption, maxSOption,
                       cutZOption, travelZOption, pathOrderOption, helpOption, previewOption, pixelOption,
                       noTravelOption, estimateOption, maxRateOption, accelerationOption, junctionOption,
                       toleranceOption, feedOption, travelFeedOption, saveProjectOption, embedOption,
                       testGridOption, powersOption, speedsOption, cellOption});
    for (const QCommandLineOption *option : raster.All())
        parser.addOption(*option);
    if (!parser.parse(arguments))
        return BadCommandLine(parser.errorText());

    Options o;
    if (parser.isSet(helpOption)) {
        o.help = true;
        return o;
    }
    for (const QString &name : parser.optionNames()) {
        if (parser.optionNames().count(name) > 1)
            return BadCommandLine(QStringLiteral("--%1 is given more than once.").arg(name));
    }
    for (const auto &[option, target] : {std::pair{&maxRateOption, &o.maxRate},
                                         std::pair{&accelerationOption, &o.acceleration},
                                         std::pair{&junctionOption, &o.junctionDeviation}}) {
        if (!parser.isSet(*option))
            continue;
        *target = ParseLimit(parser.value(*option));
        if (!*target)
            return BadCommandLine(QStringLiteral("--%1 takes a number greater than 0.").arg(option->names().first()));
    }
    if (parser.isSet(estimateOption)) {
        o.estimate = parser.value(estimateOption);
        if (o.estimate.isEmpty())
            return BadCommandLine(QStringLiteral("--estimate needs a G-code file."));
        const QStringList machineOptions{estimateOption.names().first(), maxRateOption.names().first(),
                                         accelerationOption.names().first(), junctionOption.names().first()};
        for (const QString &name : parser.optionNames()) {
            if (!machineOptions.contains(name))
                return BadCommandLine(QStringLiteral("--%1 does not apply to --estimate.").arg(name));
        }
        if (!parser.positionalArguments().isEmpty())
            return BadCommandLine(QStringLiteral("--estimate takes one file: give it as --estimate FILE."));
        return o;
    }
    o.output = parser.value(exportOption);
    if (std::optional<Failure> f = ParsePreviewOptions(parser, previewOption, pixelOption, noTravelOption, o))
        return *f;
    if (!parser.isSet(testGridOption)) {
        for (const QCommandLineOption *option : {&powersOption, &speedsOption, &cellOption})
            if (parser.isSet(*option))
                return BadCommandLine(QStringLiteral("--%1 belongs to --test-grid OUT.").arg(option->names().first()));
    } else {
        QList<const QCommandLineOption *> notForGrid{&exportOption,    &thresholdOption,  &widthOption,
                                                     &heightOption,    &speedOption,      &powerOption,
                                                     &materialOption,  &cutZOption,       &travelZOption,
                                                     &saveProjectOption, &feedOption,     &travelFeedOption};
        notForGrid += raster.All();
        notForGrid += cutting.All();
        for (const QCommandLineOption *option : notForGrid)
            if (parser.isSet(*option))
                return BadCommandLine(QStringLiteral("--%1 does not apply to --test-grid: the grid has its own.")
                                          .arg(option->names().first()));
        if (!parser.positionalArguments().isEmpty())
            return BadCommandLine(QStringLiteral("--test-grid takes no input file."));
        return ParseTestGrid(parser, {&testGridOption, &powersOption, &speedsOption, &cellOption, &modeOption,
                                      &xOption, &yOption, &dialectOption, &maxSOption, &cutZOption,
                                      &travelZOption, &pathOrderOption},
                             o);
    }
    if ((!parser.isSet(exportOption) || o.output.isEmpty()) && o.preview.isEmpty())
        return BadCommandLine(QStringLiteral("--export OUT.gcode (or --preview OUT.png) is required."));
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        return BadCommandLine(inputs.isEmpty() ? QStringLiteral("No input file is given.")
                                               : QStringLiteral("Give exactly one input file."));
    o.input = inputs.first();
    if (o.PreviewOnly()) {
        QList<const QCommandLineOption *> exportOptions{&modeOption,      &thresholdOption, &xOption,
                                                        &yOption,         &widthOption,     &heightOption,
                                                        &speedOption,     &powerOption,     &materialOption,
                                                        &pathOrderOption, &dialectOption,   &maxSOption,
                                                        &cutZOption,      &travelZOption,   &feedOption,
                                                        &travelFeedOption, &toleranceOption};
        exportOptions += raster.All();
        exportOptions += cutting.All();
        for (const QCommandLineOption *option : exportOptions)
            if (parser.isSet(*option))
                return BadCommandLine(QStringLiteral("--%1 belongs to --export; --preview alone reads a G-code file.")
                                          .arg(option->names().first()));
        return o;
    }

    o.saveProject = parser.value(saveProjectOption);
    o.embed = parser.isSet(embedOption);
    if (parser.isSet(saveProjectOption) && o.saveProject.isEmpty())
        return BadCommandLine(QStringLiteral("--save-project needs a file name."));
    if (o.embed && o.saveProject.isEmpty())
        return BadCommandLine(QStringLiteral("--embed belongs to --save-project FILE."));
    if (o.ProjectInput()) {
        // A project's layers carry their own artwork settings.
        QList<const QCommandLineOption *> artworkOptions{&modeOption,   &thresholdOption, &xOption,
                                                         &yOption,      &widthOption,     &heightOption,
                                                         &speedOption,  &powerOption,     &materialOption,
                                                         &feedOption,   &travelFeedOption};
        artworkOptions += raster.All();
        artworkOptions += cutting.All();
        for (const QCommandLineOption *option : artworkOptions)
            if (parser.isSet(*option))
                return BadCommandLine(QStringLiteral("--%1 does not apply to a project: its layers have their own.")
                                          .arg(option->names().first()));
    }
    if (parser.isSet(modeOption)) {
        const std::optional<JobKind> kind = ParseMode(parser.value(modeOption));
        if (!kind)
            return BadCommandLine(QStringLiteral("Unknown mode '%1': use outline, fill, fill+outline, gray, bw or cnc.")
                                      .arg(parser.value(modeOption)));
        o.kind = *kind;
        if (parser.value(modeOption) == QLatin1String("fill"))
            o.cutting.mode = ContourMode::Fill;
        else if (parser.value(modeOption) == QLatin1String("fill+outline"))
            o.cutting.mode = ContourMode::FillAndOutline;
    }
    if (parser.isSet(thresholdOption)) {
        o.threshold = ParseWhole(parser.value(thresholdOption), 0, 255);
        if (!o.threshold)
            return BadCommandLine(QStringLiteral("--threshold takes a whole number from 0 to 255."));
        if (o.kind == JobKind::RasterGray)
            return BadCommandLine(QStringLiteral("--threshold does not apply to gray mode."));
        if (JobExport::IsSvgFile(o.input))
            return BadCommandLine(QStringLiteral("--threshold does not apply to an SVG drawing."));
    }
    for (const auto &[option, target] : {std::pair{&xOption, 0}, std::pair{&yOption, 1}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<double> value = ParseNumber(parser.value(*option));
        if (!value)
            return BadCommandLine(QStringLiteral("--%1 takes a number of millimetres.").arg(option->names().first()));
        target == 0 ? o.position.setX(*value) : o.position.setY(*value);
    }
    if (parser.isSet(widthOption) && parser.isSet(heightOption))
        return BadCommandLine(QStringLiteral("Give --width or --height, not both: the other follows the artwork's proportions."));
    for (const auto &[option, target] : {std::pair{&widthOption, &o.width}, std::pair{&heightOption, &o.height}}) {
        if (!parser.isSet(*option))
            continue;
        *target = ParseNumber(parser.value(*option));
        if (!*target || !(**target > 0))
            return BadCommandLine(QStringLiteral("--%1 takes a size in millimetres greater than 0.")
                                      .arg(option->names().first()));
    }
    if (parser.isSet(materialOption) && (parser.isSet(speedOption) || parser.isSet(powerOption)))
        return BadCommandLine(QStringLiteral("--material sets speed and power; do not give --speed or --power with it."));
    for (const auto &[option, target] : {std::pair{&speedOption, &o.speed}, std::pair{&powerOption, &o.power}}) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<int> value = ParseWhole(parser.value(*option), 0, 100);
        if (!value)
            return BadCommandLine(QStringLiteral("--%1 takes a whole number from 0 to 100.").arg(option->names().first()));
        *target = *value;
    }
    if (parser.isSet(pathOrderOption)) {
        MachineConfig::PathOrder order;
        if (!MachineConfig::ParsePathOrder(parser.value(pathOrderOption), order))
            return BadCommandLine(QStringLiteral("Unknown path order '%1': use nearest or specified.")
                                      .arg(parser.value(pathOrderOption)));
        o.nearestPathOrder = order == MachineConfig::PathOrder::Nearest;
    }
    o.material = parser.value(materialOption);
    if (parser.isSet(materialOption) && o.material.isEmpty())
        return BadCommandLine(QStringLiteral("--material needs a name."));
    if (std::optional<Failure> f = ParseDialectOptions(parser, dialectOption, maxSOption, cutZOption, travelZOption, o))
        return *f;
    if (parser.isSet(toleranceOption)) {
        const std::optional<double> value = ParseNumber(parser.value(toleranceOption));
        if (!value || !(*value > 0) || *value > MachineConfig::kMaxTolerance)
            return BadCommandLine(QStringLiteral("--tolerance takes millimetres greater than 0, at most %1.")
                                      .arg(MachineConfig::kMaxTolerance));
        o.tolerance = value;
    }
    if (std::optional<Failure> f = ParseCuttingOptions(parser, cutting, raster.interval, o))
        return *f;
    if (std::optional<Failure> f = ParseRasterOptions(parser, raster, o))
        return *f;
    if (o.threshold && o.raster.dither != Raster::DitherKind::Threshold)
        return BadCommandLine(QStringLiteral("--threshold does not apply to a dither: give one or the other."));
    if (std::optional<Failure> f = ParseFeeds(parser, feedOption, travelFeedOption, o))
        return *f;
    return o;
}


bool Options::ProjectInput() const
{
    return Project::IsProjectFile(input);
}

QString Usage()
{
    return QStringLiteral(
        "Usage: kestrova --export OUT.gcode [options] INPUT\n"
        "       kestrova --estimate FILE.gcode [machine options]\n"
        "\n"
        "Converts a picture (JPEG, PNG, BMP, WebP, TIFF, GIF; at most 120 megapixels)\n"
        "or an SVG drawing into a G-code file without opening the window. OUT must\n"
        "not be INPUT nor one of Kestrova's own files. The current folder is the\n"
        "working folder: the same working files are written there as by the window\n"
        "(black_white.jpg, black_white.svg, local.gcode; Slice.ini); the artwork's\n"
        "place is not stored in Config.ini.\n"
        "The estimated running time is printed on standard output.\n"
        "\n"
        "Options:\n"
        "  --export OUT.gcode  the G-code file to write (replaced when it exists)\n"
        "  --mode MODE         outline (default), fill, fill+outline, gray or bw for a\n"
        "                      laser job; cnc for a CNC job (outlines). SVG input:\n"
        "                      outline, fill, fill+outline or cnc\n"
        "  --threshold N       black/white threshold of a picture, 0 to 255\n"
        "                      (default: the last one used, from Slice.ini; without\n"
        "                      one, Otsu's automatic threshold, printed on standard error)\n"
        "  --x MM, --y MM      top-left corner of the artwork on the 170 x 200 mm\n"
        "                      work area, from its top-left corner (default 0 0)\n"
        "  --width MM          width of the artwork; the height follows its proportions\n"
        "  --height MM         height of the artwork; the width follows\n"
        "                      (default: the size the window gives it when placed)\n"
        "  --speed P           speed slider, 0 to 100 (default 33): feed P x 18 mm/min,\n"
        "                      travel P x 360 mm/min\n"
        "  --feed MM/MIN       the burn (or cut) feed, over the speed slider's\n"
        "  --travel-feed MM/MIN  the travel feed, over the speed slider's (both kept\n"
        "                      within max_feed of group Machine in Config.ini)\n"
        "  --power P           power slider, 0 to 100 (default 91)\n"
        "  --material NAME     speed and power of a material preset from\n"
        "                      dataFile_zh.json (dataFile_en.json with the English interface, dataFile_ko.json with the Korean)\n"
        "  --path-order ORDER  travel order of outline and CNC paths: nearest\n"
        "                      (deterministic nearest-neighbour tour) or specified\n"
        "                      (random improvement seeded from the clock); default:\n"
        "                      key path_order of group Machine in Config.ini, else nearest\n"
        "  --dialect NAME      specified (the house format) or grbl (grbl 1.1 laser mode);\n"
        "                      default: key dialect of group Machine in Config.ini\n"
        "  --max-s S           grbl: the S of full power, grbl's $30 (default max_s, 1000)\n"
        "  --tolerance MM      outline and CNC: how far the straight moves a curve is\n"
        "                      cut into may lie from it on the machine (default key\n"
        "                      tolerance of group Machine, else 0.01)\n"
        "  --cut-z MM          CNC: the cutting height (default cnc_feed_z of Config.ini)\n"
        "\n"
        "Cutting (outline, fill and cnc jobs):\n"
        "  --passes N          cut each outline N times in a row (1 to 100, default 1)\n"
        "  --z-step MM         laser: lower Z by MM at each further pass\n"
        "  --step-down MM      CNC: passes at -MM, -2 MM, ... down to the cut height\n"
        "  --kerf MM           outlines offset outwards by half of MM, holes inwards\n"
        "  --tabs N            N bridges on each closed outer outline (default 0)\n"
        "  --tab-width MM      length of a bridge along the outline (default 3)\n"
        "  --tab-height MM     CNC: the height the tool rises to over a bridge\n"
        "                      (default half the cut height, or the travel height)\n"
        "  --interval MM       fill: hatch lines MM apart (default 0.1; raster: below)\n"
        "  --angle DEG         fill: the hatch lines' angle (default 0, along X)\n"
        "  --cross-hatch       fill: a second set of lines at right angles\n"
        "  --air               air assist: M8 at the start, M9 at the end (default key\n"
        "                      air_assist=on of group Machine)\n"
        "  Holes and whatever else lies inside a closed outline are cut before it.\n"
        "\n"
        "  --travel-z MM       CNC: the travel height (default cnc_travel_z); with grbl it\n"
        "                      must lie above the cut height\n"
        "  --preview OUT.png   also draw what the written G-code does (see below)\n"
        "  --save-project FILE also write the job as a project (FILE.kestrova): the\n"
        "                      artwork by its absolute path, its place and settings,\n"
        "                      and the machine; --embed puts the artwork's file in it\n"
        "\n"
        "Raster jobs (--mode bw or gray):\n"
        "  --dither KIND       bw: threshold (default), floyd, jarvis, stucki, atkinson,\n"
        "                      sierra, bayer (8 x 8) or halftone; any but the threshold\n"
        "                      dithers the picture at the burn resolution\n"
        "  --brightness N      -100 to 100, before the threshold or dither (default 0)\n"
        "  --contrast N        -100 to 100 (default 0)\n"
        "  --gamma G           0.1 to 10, above 1 lightens the middle grays (default 1)\n"
        "  --interval MM       row spacing, 0.02 to 5 mm; the picture is resampled\n"
        "                      (area averaging) to it along both axes (default: the\n"
        "                      picture's pixels, rows at least 0.1 mm apart)\n"
        "  --lines-per-mm N    the same as rows per millimetre\n"
        "  --overscan MM       each burnt stretch is entered and left over MM with the\n"
        "                      laser off, or auto: v^2/2a + 0.5 mm for the feed and the\n"
        "                      acceleration (default: overscan of Config.ini [Machine],\n"
        "                      else 0 in the house format, auto in grbl)\n"
        "  --unidirectional    every row burns left to right\n"
        "  --scan-offset MM    right-to-left rows are shifted by MM, -5 to 5 (default:\n"
        "                      scan_offset of Config.ini [Machine], else 0)\n"
        "  --estimate FILE     print the running time of any G-code file and the\n"
        "                      lines read and refused (by grbl's rules, the first\n"
        "                      named), timed as an export is; nothing is written\n"
        "\n"
        "Machine options (for the estimate; default: group Machine of Config.ini):\n"
        "  --max-rate MM/MIN   the fastest each axis moves (default 6000)\n"
        "  --acceleration MM/S2  the acceleration of each axis (default 500)\n"
        "  --junction-deviation MM  how far a corner may be cut at speed (default 0.01)\n"
        "\n"
        "  --help, -h          show this text\n"
        "\n"
        "       kestrova --preview OUT.png FILE.gcode [--pixel MM] [--no-travel]\n"
        "\n"
        "Draws the toolpath of a G-code file (either dialect) onto a PNG of the\n"
        "170 x 200 mm work area: burns in gray, darker with more power; travels as\n"
        "light blue lines; the frame preview dashed blue; moves that leave the work\n"
        "area red. Prints the lines read and skipped, the moves outside and the burn\n"
        "length. With --export, the preview is drawn from the file just written.\n"
        "  --pixel MM          size of one picture pixel, 0.05 to 10 (default 0.1)\n"
        "  --no-travel         leave the travels out\n"
        "  The full power of grbl files is Config.ini [Machine] max_s (default 1000),\n"
        "  or the file's own $30.\n"
        "\n"
        "       kestrova --test-grid OUT.gcode --powers FROM:TO:N --speeds FROM:TO:N\n"
        "                [--cell MM] [--mode fill|bw|outline] [--x MM --y MM] [machine options]\n"
        "\n"
        "Writes a material test grid: N columns of cells at the powers FROM to TO\n"
        "(percent; default 20:100:5) and rows at the feeds FROM to TO (mm/min; default\n"
        "600:3000:5), each cell --cell MM wide (default 10) and burnt at its own power\n"
        "and feed, filled by hatching (default), engraved black (bw) or outlined,\n"
        "with the powers above the columns and the feeds left of the rows as vector\n"
        "text. --x and --y place its top-left corner (default 5 5); a grid that does\n"
        "not fit in the work area is refused.\n"
        "\n"
        "       kestrova --export OUT.gcode [machine and dialect options] PROJECT.kestrova\n"
        "\n"
        "Exports every layer of a project that is set to be output, in its order, into\n"
        "one file with one running time, for the machine the project was saved with\n"
        "(the options above override it). Each layer's artwork is made again from its\n"
        "file (or from the project, where it is embedded) as it was made when saved.\n"
        "\n"
        "Exit status: 0 written (or estimated); 1 unusable input, artwork outside the\n"
        "work area, a target that cannot be written (OUT is then left as it was), or\n"
        "a file to estimate that cannot be read; 2 bad command line.\n"
        "\n"
        "Sending a G-code file to the machine:\n"
        "  kestrova --send FILE.gcode --port DEVICE [--timeout SECONDS]\n"
        "           [--on-error pause|stop|continue] [--from-line N]\n"
        "  --from-line N       resume at line N of the file: with the laser off, the\n"
        "                      state line N runs in and a travel to where line N-1\n"
        "                      ended go first, then lines N to the end unchanged\n"
        "  --on-error          what an error answer does: pause (the default; with\n"
        "                      nobody to ask, the job stops), stop, or continue\n"
        "  (see README; exit 0 every line answered ok and the machine at rest, 1\n"
        "  errors, an alarm, a file for the other dialect, no answer in time, machine\n"
        "  gone, Ctrl-C, SIGTERM or SIGHUP, 2 bad command line)\n");
}

}  // namespace HeadlessExport

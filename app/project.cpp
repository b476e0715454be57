/*
 * Turns a job's machine settings and layers into a JSON document and back, and makes the export's
 * jobs from them. Writing uses one function for each nested object; reading mirrors this with a
 * Reader for each, all sharing one text that holds the path of the first bad value. When that text
 * is filled, FromJson returns a Problem in place of the Document, so a half-read project does not
 * reach the caller. Keys and ranges of the two halves have to agree, or a saved project will not
 * load again. OutputJobs pairs the stored layers with their prepared artworks by index.
 */
#include "app/project.h"

#include "app/jobscript.h"
#include "app/rastersettings.h"
#include "common/machineconfig.h"
#include "common/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace Project {

namespace {

// FromJson refuses a document with another format text, so changing this makes existing projects
// unreadable.
const QString kFormat = QStringLiteral("kestrova-project");

// Sizes and positions beyond these are no placement on a 170 x 200 mm area.
constexpr double kFarthest = 10000;
// Also the upper limit for the number of tabs.
constexpr int kMostPasses = 100;
// Limits the machine's max_feed as well as a layer's own feeds.
constexpr int kFastestFeed = 1000000;  // mm/min

// A key added here needs its counterpart in ReadMachine, with a fallback there if older projects
// are to stay readable. Of these keys, dialect and max_s are the two that reading insists on.
QJsonObject MachineJson(const Machine &m)
{
    return {{QStringLiteral("dialect"), MachineConfig::DialectName(m.dialect.dialect)},
            {QStringLiteral("max_s"), m.dialect.maxS},
            {QStringLiteral("homing"), m.dialect.homing},
            {QStringLiteral("path_order"), MachineConfig::PathOrderName(m.nearestPathOrder
                                                                            ? MachineConfig::PathOrder::Nearest
                                                                            : MachineConfig::PathOrder::Specified)},
            {QStringLiteral("tolerance"), m.tolerance},
            {QStringLiteral("max_rate"), m.maxRate},
            {QStringLiteral("acceleration"), m.acceleration},
            {QStringLiteral("junction_deviation"), m.junctionDeviation},
            {QStringLiteral("max_feed"), m.maxFeed},
            {QStringLiteral("air_assist"), m.airAssist},
            {QStringLiteral("cnc_feed_z"), m.cncFeedZ},
            {QStringLiteral("cnc_travel_z"), m.cncTravelZ}};
}

// JSON text cannot hold raw bytes. Every 3 bytes become 4 characters, so embedded files make a
// project about a third larger than they are.
QString Base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Keys of unset values are left out, and ReadSource takes a missing key as unset.
QJsonObject SourceJson(const Layers::Source &s)
{
    QJsonObject o{{QStringLiteral("type"), s.type == Layers::Source::Type::Drawing ? QStringLiteral("drawing")
                                                                                   : QStringLiteral("picture")}};
    if (!s.file.isEmpty())
        o.insert(QStringLiteral("file"), s.file);
    if (!s.embedded.isEmpty())
        o.insert(QStringLiteral("embedded"), Base64(s.embedded));
    // Tests whether a threshold is set, not its value, because 0 is a valid threshold and must be
    // kept.
    if (s.threshold)
        o.insert(QStringLiteral("threshold"), *s.threshold);
    if (!s.prepared.isEmpty())
        o.insert(QStringLiteral("prepared"), Base64(s.prepared));
    if (!s.strokeColour.isEmpty())
        o.insert(QStringLiteral("stroke"), s.strokeColour);
    return o;
}

QJsonObject RasterJson(const RasterOptions &r)
{
    return {{QStringLiteral("dither"), Raster::DitherName(r.dither)},
            {QStringLiteral("brightness"), r.tone.brightness},
            {QStringLiteral("contrast"), r.tone.contrast},
            {QStringLiteral("gamma"), r.tone.gamma},
            {QStringLiteral("interval"), r.intervalMm},
            {QStringLiteral("overscan"), r.overscanMm},
            {QStringLiteral("overscan_auto"), r.overscanAuto},
            {QStringLiteral("unidirectional"), r.unidirectional},
            {QStringLiteral("scan_offset"), r.scanOffsetMm}};
}

// The contour mode, the passes and the traced flag are not written here: the layer's mode name and
// passes carry the first two, and the third follows from the type of the source.
QJsonObject CuttingJson(const CuttingParams &c)
{
    QJsonObject o{{QStringLiteral("hatch_interval"), c.hatch.interval},
                  {QStringLiteral("hatch_angle"), c.hatch.angle},
                  {QStringLiteral("cross_hatch"), c.hatch.crossHatch},
                  {QStringLiteral("z_step"), c.zStep},
                  {QStringLiteral("step_down"), c.stepDown},
                  {QStringLiteral("kerf"), c.kerf},
                  {QStringLiteral("tabs"), c.tabs},
                  {QStringLiteral("tab_width"), c.tabWidth},
                  {QStringLiteral("air_assist"), c.airAssist}};
    // JSON has no NaN; Qt would write null, which the Reader refuses as a number. An unset tab
    // height is therefore shown by the missing key.
    if (!std::isnan(c.tabHeight))
        o.insert(QStringLiteral("tab_height"), c.tabHeight);
    return o;
}

QJsonObject LayerJson(const Layers::Layer &l)
{
    QJsonObject o{{QStringLiteral("name"), l.name},
                  {QStringLiteral("colour"), l.colour.name()},
                  {QStringLiteral("visible"), l.visible},
                  {QStringLiteral("output"), l.output},
                  {QStringLiteral("mode"), Layers::ModeName(l.settings)},
                  {QStringLiteral("speed"), l.settings.speed},
                  {QStringLiteral("power"), l.settings.power},
                  {QStringLiteral("passes"), l.settings.passes},
                  {QStringLiteral("x"), l.position.x()},
                  {QStringLiteral("y"), l.position.y()},
                  {QStringLiteral("width"), l.size.width()},
                  {QStringLiteral("height"), l.size.height()},
                  {QStringLiteral("raster"), RasterJson(l.settings.raster)},
                  {QStringLiteral("cutting"), CuttingJson(l.settings.cutting)},
                  {QStringLiteral("source"), SourceJson(l.source)}};
    // The three optional values are written only when set. Storing the values in effect instead
    // would tie the layer to them, and it would no longer follow its sliders and the machine.
    if (l.settings.tolerance)
        o.insert(QStringLiteral("tolerance"), *l.settings.tolerance);
    if (l.settings.feed)
        o.insert(QStringLiteral("feed"), *l.settings.feed);
    if (l.settings.travelFeed)
        o.insert(QStringLiteral("travel_feed"), *l.settings.travelFeed);
    return o;
}

// Reads the values of one object; the first value that is missing or wrong
// is remembered by its path, and every later read then gives up.
class Reader {
public:
    // The text behind wrong belongs to the caller, must not be null and has to outlive the reader.
    // Readers of nested objects get the same pointer, which is how a failure deep inside stops the
    // outer ones.
    Reader(const QJsonObject &object, QString path, QString *wrong)
        : object(object), path(std::move(path)), wrong(wrong)
    {
    }

    // Tells about the whole document read so far, not just this object.
    bool Ok() const { return wrong->isEmpty(); }
    // A key holding null counts as present, so the typed read that follows fails instead of taking
    // the fallback.
    bool Has(const char *key) const { return object.contains(QLatin1String(key)); }

    // Both limits are allowed values. A missing key gives the fallback or, without one, a failure,
    // since an undefined value is not a number. A speed of 120 with limits 0 and 100 in the second
    // layer records layers[2].speed and returns 0.
    double Number(const char *key, double low, double high, std::optional<double> fallback = std::nullopt)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() && fallback)
            return *fallback;
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low || v.toDouble() > high)
            Fail(key);
        return Ok() ? v.toDouble() : 0;
    }
    // JSON numbers are read as doubles, so 3.0 passes as 3 while 12.5 is refused. The limits must
    // fit an int, as the cast relies on them.
    int Whole(const char *key, int low, int high, std::optional<int> fallback = std::nullopt)
    {
        const double value = Number(key, low, high, fallback ? std::optional<double>(*fallback) : std::nullopt);
        if (Ok() && value != std::floor(value))
            Fail(key);
        return Ok() ? int(value) : 0;
    }
    bool Boolean(const char *key, bool fallback)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isBool())
            Fail(key);
        return Ok() && v.toBool();
    }
    // The required flag concerns a missing key only: a value that is not a text fails either way,
    // and an empty text passes either way.
    QString Text(const char *key, bool required)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (v.isUndefined() && !required)
            return QString();
        if (!v.isString())
            Fail(key);
        return Ok() ? v.toString() : QString();
    }
    QByteArray Bytes(const char *key)
    {
        const QString text = Text(key, false);
        if (text.isEmpty())
            return QByteArray();
        // Characters outside Latin-1 become question marks here, which are not Base64 either, so
        // they fail in the decoding below.
        const QByteArray latin = text.toLatin1();
        // Without the abort option Qt skips characters that are not Base64, and a damaged project
        // would give other bytes without any notice.
        QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            Fail(key);
        return Ok() ? decoded.decoded : QByteArray();
    }
    // Fails on a missing key too, so callers ask Has first when the object is optional. After a
    // failure the result is an empty object.
    QJsonObject Object(const char *key)
    {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isObject())
            Fail(key);
        return v.toObject();
    }
    // Paths grow with the nesting: layers[2] with raster gives layers[2].raster, and a reader made
    // with that path reports layers[2].raster.gamma.
    QString Path(const char *key) const { return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + QLatin1String(key); }
    // Keeps the first failure and ignores later ones, so a caller may report a key again after its
    // read has already failed.
    void Fail(const char *key)
    {
        if (Ok())
            *wrong = Path(key);
    }

private:
    QJsonObject object;
    QString path;
    QString *wrong;
};

Machine ReadMachine(const QJsonObject &object, QString *wrong)
{
    Reader r(object, QStringLiteral("machine"), wrong);
    Machine m;
    // A missing dialect is recorded by Text already; the second report covers a text that names no
    // known dialect.
    if (!MachineConfig::ParseDialect(r.Text("dialect", true), m.dialect.dialect))
        r.Fail("dialect");
    m.dialect.maxS = r.Whole("max_s", 1, 1000000);
    m.dialect.homing = r.Boolean("homing", false);
    // This start value is what a project without path_order gets.
    MachineConfig::PathOrder order = MachineConfig::PathOrder::Nearest;
    if (r.Has("path_order") && !MachineConfig::ParsePathOrder(r.Text("path_order", true), order))
        r.Fail("path_order");
    m.nearestPathOrder = order == MachineConfig::PathOrder::Nearest;
    // The lower limit of 1e-9 refuses zero and negative values for this and the next three
    // settings, while max_feed may be 0.
    m.tolerance = r.Number("tolerance", 1e-9, MachineConfig::kMaxTolerance, 0.01);
    m.maxRate = r.Number("max_rate", 1e-9, 1e9, 6000);
    m.acceleration = r.Number("acceleration", 1e-9, 1e9, 500);
    m.junctionDeviation = r.Number("junction_deviation", 1e-9, 1e9, 0.01);
    m.maxFeed = r.Number("max_feed", 0, kFastestFeed, 0);
    m.airAssist = r.Boolean("air_assist", false);
    m.cncFeedZ = r.Number("cnc_feed_z", -kFarthest, kFarthest, 0);
    m.cncTravelZ = r.Number("cnc_travel_z", -kFarthest, kFarthest, 0);
    return m;
}

// A source with none of file, embedded and prepared is refused under the key file. That test runs
// only when nothing failed before, so damaged embedded bytes are reported as such.
Layers::Source ReadSource(const QJsonObject &object, const QString &path, QString *wrong)
{
    Reader r(object, path, wrong);
    Layers::Source s;
    const QString type = r.Text("type", true);
    if (type == QLatin1String("drawing"))
        s.type = Layers::Source::Type::Drawing;
    else if (type != QLatin1String("picture"))
        r.Fail("type");
    s.file = r.Text("file", false);
    s.embedded = r.Bytes("embedded");
    if (r.Has("threshold"))
        s.threshold = r.Whole("threshold", 0, 255);
    s.prepared = r.Bytes("prepared");
    s.strokeColour = r.Text("stroke", false);
    if (!s.strokeColour.isEmpty() && !QColor(s.strokeColour).isValid())
        r.Fail("stroke");
    // Something to make the artwork of.
    if (r.Ok() && s.file.isEmpty() && s.embedded.isEmpty() && s.prepared.isEmpty())
        r.Fail("file");
    return s;
}

RasterOptions ReadRaster(const QJsonObject &object, const QString &path, QString *wrong)
{
    Reader r(object, path, wrong);
    RasterOptions o;
    const QString dither = r.Text("dither", false);
    // A missing or empty dither keeps the default of RasterOptions; only an unknown name is an
    // error.
    if (!dither.isEmpty() && !Raster::ParseDither(dither, o.dither))
        r.Fail("dither");
    o.tone.brightness = r.Whole("brightness", -Raster::kToneLimit, Raster::kToneLimit, 0);
    o.tone.contrast = r.Whole("contrast", -Raster::kToneLimit, Raster::kToneLimit, 0);
    o.tone.gamma = r.Number("gamma", Raster::kGammaMin, Raster::kGammaMax, 1.0);
    o.intervalMm = r.Number("interval", 0, Raster::kIntervalMax, 0.0);
    // Zero is allowed although it lies below the smallest interval, so the range is checked in two
    // steps: from 0 to the maximum above, then the gap between 0 and the minimum here.
    if (o.intervalMm != 0 && o.intervalMm < Raster::kIntervalMin)
        r.Fail("interval");
    o.overscanMm = r.Number("overscan", 0, Raster::kOverscanMax, 0.0);
    o.overscanAuto = r.Boolean("overscan_auto", false);
    o.unidirectional = r.Boolean("unidirectional", false);
    o.scanOffsetMm = r.Number("scan_offset", -Raster::kScanOffsetMax, Raster::kScanOffsetMax, 0.0);
    return o;
}

// Leaves mode, passes and traced at their defaults. ReadLayer sets the mode afterwards, and
// OutputJobs fills in the other two.
CuttingParams ReadCutting(const QJsonObject &object, const QString &path, QString *wrong)
{
    Reader r(object, path, wrong);
    CuttingParams c;
    // The fallback is the default that CuttingParams itself starts with, so it is kept in one
    // place; tab_width does the same.
    c.hatch.interval = r.Number("hatch_interval", 1e-3, kFarthest, c.hatch.interval);
    c.hatch.angle = r.Number("hatch_angle", -360, 360, 0.0);
    c.hatch.crossHatch = r.Boolean("cross_hatch", false);
    c.zStep = r.Number("z_step", 0, kFarthest, 0.0);
    c.stepDown = r.Number("step_down", 0, kFarthest, 0.0);
    c.kerf = r.Number("kerf", 0, kFarthest, 0.0);
    c.tabs = r.Whole("tabs", 0, kMostPasses, 0);
    c.tabWidth = r.Number("tab_width", 1e-3, kFarthest, c.tabWidth);
    if (r.Has("tab_height"))
        c.tabHeight = r.Number("tab_height", -kFarthest, kFarthest);
    c.airAssist = r.Boolean("air_assist", false);
    return c;
}

Layers::Layer ReadLayer(const QJsonObject &object, const QString &path, QString *wrong)
{
    Reader r(object, path, wrong);
    Layers::Layer l;
    l.name = r.Text("name", false);
    const QString colour = r.Text("colour", false);
    l.colour = QColor(colour);
    // A layer without a colour is accepted and keeps an invalid QColor; only a text that is no
    // colour fails.
    if (!colour.isEmpty() && !l.colour.isValid())
        r.Fail("colour");
    l.visible = r.Boolean("visible", true);
    l.output = r.Boolean("output", true);
    if (r.Has("raster"))
        l.settings.raster = ReadRaster(r.Object("raster"), r.Path("raster"), wrong);
    // Replaces the whole cutting settings, contour mode included, so it has to come before
    // ApplyModeName. In the other order a fill layer would load with the default contour mode.
    if (r.Has("cutting"))
        l.settings.cutting = ReadCutting(r.Object("cutting"), r.Path("cutting"), wrong);
    if (!Layers::ApplyModeName(r.Text("mode", true), l.settings))
        r.Fail("mode");
    l.settings.speed = r.Whole("speed", 0, 100);
    l.settings.power = r.Whole("power", 0, 100);
    if (r.Has("feed"))
        l.settings.feed = r.Whole("feed", 1, kFastestFeed);
    if (r.Has("travel_feed"))
        l.settings.travelFeed = r.Whole("travel_feed", 1, kFastestFeed);
    l.settings.passes = r.Whole("passes", 1, kMostPasses, 1);
    if (r.Has("tolerance"))
        l.settings.tolerance = r.Number("tolerance", 1e-9, MachineConfig::kMaxTolerance);
    l.position = QPointF(r.Number("x", -kFarthest, kFarthest), r.Number("y", -kFarthest, kFarthest));
    // Width and height must be above zero, whereas the position may be negative.
    l.size = QSizeF(r.Number("width", 1e-9, kFarthest), r.Number("height", 1e-9, kFarthest));
    const QJsonObject source = r.Object("source");
    // Once something has failed the source is not read, which spares decoding large embedded files
    // for a project that is refused anyway.
    if (r.Ok())
        l.source = ReadSource(source, r.Path("source"), wrong);
    // A drawing is burnt along its outlines: it has no raster mode.
    if (wrong->isEmpty() && l.source.type == Layers::Source::Type::Drawing && Layers::Engraves(l.settings.kind))
        r.Fail("mode");
    return l;
}

}  // namespace

// Numbers are compared exactly, without a tolerance. Of the dialect it compares the same three
// fields that a project stores; a new machine field has to be added here as well as to the JSON
// functions.
bool Machine::operator==(const Machine &o) const
{
    return dialect.dialect == o.dialect.dialect && dialect.maxS == o.dialect.maxS
        && dialect.homing == o.dialect.homing && nearestPathOrder == o.nearestPathOrder && tolerance == o.tolerance
        && maxRate == o.maxRate && acceleration == o.acceleration && junctionDeviation == o.junctionDeviation
        && maxFeed == o.maxFeed && airAssist == o.airAssist && cncFeedZ == o.cncFeedZ && cncTravelZ == o.cncTravelZ;
}

Machine ConfiguredMachine()
{
    const MachineConfig::Values values = MachineConfig::Load();
    Machine m;
    m.dialect = Gcode::DialectFromConfig(values);
    m.nearestPathOrder = values.pathOrder == MachineConfig::PathOrder::Nearest;
    m.tolerance = values.tolerance;
    m.maxRate = values.maxRate;
    m.acceleration = values.acceleration;
    m.junctionDeviation = values.junctionDeviation;
    m.maxFeed = values.maxFeed;
    m.airAssist = values.airAssist;
    // Missing or unreadable text gives 0. Reading as float matches the artwork's fields: 0.1
    // becomes about 0.100000001 here, and JobFor's cast back to float loses nothing more.
    m.cncFeedZ = IniSettings::Vorlix::Read(IniSettings::Vorlix::kCncFeedZ).toString().toFloat();
    m.cncTravelZ = IniSettings::Vorlix::Read(IniSettings::Vorlix::kCncTravelZ).toString().toFloat();
    return m;
}

// Fills in what depends on the machine alone, with one rate and one acceleration for all axes. The
// artwork holds just the two CNC heights until the caller adds the rest.
JobExport::Job JobFor(const Machine &machine)
{
    JobExport::Job job;
    job.machine = Gcode::MotionLimits::Uniform(machine.maxRate, machine.acceleration, machine.junctionDeviation);
    job.dialect = machine.dialect;
    job.nearestPathOrder = machine.nearestPathOrder;
    job.tolerance = machine.tolerance;
    job.airAssist = machine.airAssist;
    job.artwork.cncFeedZ = float(machine.cncFeedZ);
    job.artwork.cncTravelZ = float(machine.cncTravelZ);
    return job;
}

Machine MachineOf(const JobExport::Job &job)
{
    Machine m;
    m.dialect = job.dialect;
    m.nearestPathOrder = job.nearestPathOrder;
    m.tolerance = job.tolerance;
    m.maxRate = job.machine.maxRate[0];
    m.acceleration = job.machine.acceleration[0];
    m.junctionDeviation = job.machine.junctionDeviation;
    m.airAssist = job.airAssist;
    m.cncFeedZ = job.artwork.cncFeedZ;
    m.cncTravelZ = job.artwork.cncTravelZ;
    return m;
}

// A layer's own feed replaces the slider's before the bound is applied, so the machine's max_feed
// holds for both. Power comes from the slider alone.
JobExport::MachineParams FeedsOf(const Layers::Settings &settings, const Machine &machine)
{
    JobExport::MachineParams params = JobExport::ComputeMachineParams(settings.speed, settings.power);
    params.feed = RasterSettings::Bounded(settings.feed.value_or(params.feed), machine.maxFeed);
    params.travel = RasterSettings::Bounded(settings.travelFeed.value_or(params.travel), machine.maxFeed);
    return params;
}

// The artworks must stand in the order of the document's layers and include those with output
// switched off. Layers A, B and C with B off need three artworks and give two jobs; leaving B's
// out would hand it to C. Layers beyond the shorter list are dropped, and visibility plays no
// part.
std::vector<JobExport::Job> OutputJobs(const Document &document, const std::vector<JobExport::Artwork> &prepared)
{
    std::vector<JobExport::Job> jobs;
    for (std::size_t i = 0; i < document.layers.size() && i < prepared.size(); ++i) {
        const Layers::Layer &layer = document.layers[i];
        if (!layer.output)
            continue;
        JobExport::Job job = JobFor(document.machine);
        JobScript::ArtworkChoice choice;
        choice.kind = layer.settings.kind;
        choice.position = layer.position;
        choice.size = layer.size;
        choice.sourcePixelWidth = prepared[i].sourcePixelWidth;
        choice.params = FeedsOf(layer.settings, document.machine);
        choice.cncFeedZ = job.artwork.cncFeedZ;
        choice.cncTravelZ = job.artwork.cncTravelZ;
        choice.raster = layer.settings.raster;
        choice.cutting = layer.settings.cutting;
        // Passes are given to one of two places. A CNC layer of 3 passes gets 3 in the cutting
        // settings and 1 in the artwork, a raster layer the reverse; setting both would run the
        // layer 9 times.
        choice.cutting.passes = JobExport::IsVectorJob(layer.settings.kind) ? layer.settings.passes : 1;
        choice.cutting.traced = layer.source.type == Layers::Source::Type::Picture;
        // Replaces the artwork JobFor made, which is why the CNC heights were copied into the
        // choice before and why picture and drawing are set after.
        job.artwork = JobScript::PlacedArtwork(choice);
        job.artwork.picture = prepared[i].picture;
        job.artwork.drawing = prepared[i].drawing;
        job.artwork.passes = JobExport::IsVectorJob(layer.settings.kind) ? 1 : layer.settings.passes;
        if (layer.settings.tolerance)
            job.tolerance = *layer.settings.tolerance;
        // Air assist runs when either the machine or the layer asks for it; a layer cannot switch
        // the machine's off.
        job.airAssist = document.machine.airAssist || layer.settings.cutting.airAssist;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// The array keeps the layers' order, which is the order they are burnt in. Within an object Qt
// sorts the keys, so the order in which they are inserted has no effect on the file.
QByteArray ToJson(const Document &document)
{
    QJsonArray layers;
    for (const Layers::Layer &layer : document.layers)
        layers.append(LayerJson(layer));
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("machine"), MachineJson(document.machine)},
                           {QStringLiteral("layers"), layers}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Checks from the outside in: syntax, format, version, then values. The version comes before the
// values so that a project from a newer program is reported as newer and not as damaged.
std::variant<Document, Problem> FromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(json, &error);
    if (parsed.isNull())
        return Problem{Problem::Kind::NotJson,
                       QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset), 0};
    // For a document that is an array this is an empty object, so the format test below can be
    // written in one condition.
    const QJsonObject root = parsed.object();
    if (!parsed.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        return Problem{Problem::Kind::NotAProject, QString(), 0};
    const QJsonValue version = root.value(QStringLiteral("version"));
    // Refuses 0, 1.5 and the text "1" alike; whole numbers from 1 up to kVersion go on.
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != std::floor(version.toDouble()))
        return Problem{Problem::Kind::Invalid, QStringLiteral("version"), 0};
    if (version.toDouble() > kVersion)
        return Problem{Problem::Kind::Newer, QString(), version.toInt()};

    QString wrong;
    Document document;
    const QJsonValue machine = root.value(QStringLiteral("machine"));
    if (!machine.isObject())
        return Problem{Problem::Kind::Invalid, QStringLiteral("machine"), 0};
    document.machine = ReadMachine(machine.toObject(), &wrong);
    const QJsonValue layers = root.value(QStringLiteral("layers"));
    if (wrong.isEmpty() && !layers.isArray())
        wrong = QStringLiteral("layers");
    const QJsonArray list = layers.toArray();
    // Stops at the first bad layer. An empty list is valid and gives a document without layers.
    for (int i = 0; wrong.isEmpty() && i < list.size(); ++i) {
        // Counted from 1 for the person who reads the message, so list index 2 appears as
        // layers[3].
        const QString path = QStringLiteral("layers[%1]").arg(i + 1);
        if (!list.at(i).isObject()) {
            wrong = path;
            break;
        }
        document.layers.push_back(ReadLayer(list.at(i).toObject(), path, &wrong));
    }
    if (!wrong.isEmpty())
        return Problem{Problem::Kind::Invalid, wrong, 0};
    return document;
}

// Changes the document in place: when one file cannot be opened, the layers before it keep the
// bytes they were given. Layers that already carry bytes are skipped, and the path stays stored
// beside the bytes.
bool EmbedFiles(Document &document, QString *error)
{
    for (Layers::Layer &layer : document.layers) {
        if (layer.source.file.isEmpty() || !layer.source.embedded.isEmpty())
            continue;
        QFile file(layer.source.file);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(layer.source.file, file.errorString());
            return false;
        }
        layer.source.embedded = file.readAll();
    }
    return true;
}

bool Save(const QString &path, const Document &document, QString *error)
{
    QSaveFile file(path);
    const QByteArray json = ToJson(document);
    // QSaveFile writes to a temporary file and replaces the target at commit. A failed or short
    // write returns before that, so an existing project at this path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::variant<Document, Problem> Load(const QString &path)
{
    QFile file(path);
    // Tested first so that a folder gets a plain message instead of the system's error for opening
    // one.
    if (QFileInfo(path).isDir())
        return Problem{Problem::Kind::Unreadable, QStringLiteral("it is a folder"), 0};
    if (!file.open(QIODevice::ReadOnly))
        return Problem{Problem::Kind::Unreadable, file.errorString(), 0};
    return FromJson(file.readAll());
}

bool IsProjectFile(const QString &path)
{
    // Goes by the name alone, without opening the file. QFileInfo gives the part after the last
    // dot without the dot, so kSuffix must not begin with one.
    return QFileInfo(path).suffix().compare(kSuffix, Qt::CaseInsensitive) == 0;
}

QString Describe(const Problem &problem, const QString &path)
{
    switch (problem.kind) {
    case Problem::Kind::Unreadable:
        return QStringLiteral("Cannot read the project %1: %2.").arg(path, problem.detail);
    case Problem::Kind::NotJson:
        return QStringLiteral("The project %1 is damaged: it is not a JSON document (%2).").arg(path, problem.detail);
    case Problem::Kind::NotAProject:
        return QStringLiteral("%1 is not a Kestrova project.").arg(path);
    case Problem::Kind::Newer:
        return QStringLiteral("The project %1 was saved by a newer Kestrova (project version %2); this one reads "
                              "versions up to %3.")
            .arg(path)
            .arg(problem.version)
            .arg(kVersion);
    // Leaves the switch for the return at the end, where detail is the path the Reader recorded,
    // such as layers[2].speed. With no default case, compilers can warn when a new kind is not
    // handled.
    case Problem::Kind::Invalid:
        break;
    }
    return QStringLiteral("The project %1 is damaged: %2 is missing or not valid.").arg(path, problem.detail);
}

}  // namespace Project

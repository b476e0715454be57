#include "headlessexport.h"

#include "artworkgeometry.h"
#include "imgbinaryedit.h"
#include "jobexport.h"
#include "materialstore.h"
#include "svgrootsize.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QSettings>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <variant>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace HeadlessExport {
namespace {

using JobExport::JobKind;

constexpr double kAreaWidth = ArtworkGeometry::kAreaWidth;
constexpr double kAreaHeight = ArtworkGeometry::kAreaHeight;

struct Options {
    QString output;
    QString input;
    JobKind kind = JobKind::VectorLaser;
    std::optional<int> threshold;
    QPointF position;
    std::optional<double> width;
    std::optional<double> height;
    int speed = 33;
    int power = 91;
    QString material;
    bool help = false;
};

// A failure with its message and exit code.
struct Failure {
    int code;
    QString message;
};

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
    return std::nullopt;
}

// Reads the command line into Options, or says what is wrong with it.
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
                             powerOption = valued("power", "P"), materialOption = valued("material", "NAME");
    const QCommandLineOption helpOption(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    parser.addOptions({exportOption, modeOption, thresholdOption, xOption, yOption, widthOption,
                       heightOption, speedOption, powerOption, materialOption, helpOption});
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
    o.output = parser.value(exportOption);
    if (!parser.isSet(exportOption) || o.output.isEmpty())
        return BadCommandLine(QStringLiteral("--export OUT.gcode is required."));
    const QStringList inputs = parser.positionalArguments();
    if (inputs.size() != 1)
        return BadCommandLine(inputs.isEmpty() ? QStringLiteral("No input file is given.")
                                               : QStringLiteral("Give exactly one input file."));
    o.input = inputs.first();

    if (parser.isSet(modeOption)) {
        const std::optional<JobKind> kind = ParseMode(parser.value(modeOption));
        if (!kind)
            return BadCommandLine(QStringLiteral("Unknown mode '%1': use outline, gray, bw or cnc.")
                                      .arg(parser.value(modeOption)));
        o.kind = *kind;
    }
    if (parser.isSet(thresholdOption)) {
        o.threshold = ParseWhole(parser.value(thresholdOption), 0, 255);
        if (!o.threshold)
            return BadCommandLine(QStringLiteral("--threshold takes a whole number from 0 to 255."));
        if (o.kind == JobKind::RasterGray)
            return BadCommandLine(QStringLiteral("--threshold does not apply to gray mode."));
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
    o.material = parser.value(materialOption);
    if (parser.isSet(materialOption) && o.material.isEmpty())
        return BadCommandLine(QStringLiteral("--material needs a name."));
    return o;
}

// Speed and power of a named preset of the interface language's preset file.
std::optional<Failure> ApplyMaterial(Options &o)
{
    MaterialStore &store = MaterialStore::instance();
    if (!store.FindLanguage())
        store.languageIndex = 0;
    if (!store.Load()) {
        const QString file = store.FileName();
        return Failure{kFailed, file.isEmpty()
                                    ? QStringLiteral("The Korean interface has no material file.")
                                    : QStringLiteral("No usable material file %1 in this folder.").arg(file)};
    }
    const Material *m = store.Find(o.material);
    if (!m)
        return Failure{kFailed, QStringLiteral("Unknown material '%1' (in %2).").arg(o.material, store.FileName())};
    o.speed = int(std::clamp(m->currentSpeed, 0.0f, 100.0f));
    o.power = int(std::clamp(m->currentPower, 0.0f, 100.0f));
    return std::nullopt;
}

// The size the workspace gives a picture: its pixel size fitted into the work area.
QSizeF PicturePlacedSize(const QSize &pixels)
{
    const double s = ArtworkGeometry::FitFactor(pixels, QSizeF(kAreaWidth, kAreaHeight));
    return QSizeF(pixels.width() * s, pixels.height() * s);
}

// The size the workspace gives a drawing: its width and height in mm when its
// root element states them (a missing height follows the drawing's own
// proportions), or else its default size fitted into 170 x 170 mm. Empty when
// the drawing has no size.
QSizeF DrawingPlacedSize(const QByteArray &text)
{
    const QSizeF drawn = QSvgRenderer(text).defaultSize();
    const double s = ArtworkGeometry::FitFactor(drawn, QSizeF(kAreaWidth, kAreaWidth));
    if (s == 0)
        return QSizeF();
    const QSizeF mm = SvgRootMillimetres(text);
    if (mm.width() != 0)
        return QSizeF(mm.width(), mm.height() != 0 ? mm.height() : mm.width() * drawn.height() / drawn.width());
    return drawn * s;
}

// The window's size boxes show six significant digits, and the conversion reads
// them back; the command line passes its sizes the same way.
double AsShown(double value)
{
    return QString::number(value, 'g', 6).toDouble();
}

QSizeF TypedSize(const QSizeF &placed, const Options &o)
{
    if (o.width)
        return QSizeF(AsShown(*o.width), AsShown(placed.height() * *o.width / placed.width()));
    if (o.height)
        return QSizeF(AsShown(placed.width() * *o.height / placed.height()), AsShown(*o.height));
    return QSizeF(AsShown(placed.width()), AsShown(placed.height()));
}

// The workspace's in-area test, on whole millimetres of position and size.
bool InsideWorkArea(const QPointF &pos, const QSizeF &size)
{
    return ArtworkGeometry::InsideWorkArea(pos, size, 0, int(kAreaWidth), int(kAreaHeight));
}

QByteArray ReadWhole(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return QByteArray();
    }
    return file.readAll();
}

// The input, read before the working files are cleared (it may be one of them).
struct Input {
    bool svg = false;
    QImage picture;
    QByteArray drawing;
};

std::variant<Input, Failure> ReadInput(const Options &o)
{
    Input in;
    in.svg = JobExport::IsSvgFile(o.input);
    if (!QFileInfo(o.input).isFile())
        return Failure{kFailed, QStringLiteral("The input file %1 does not exist.").arg(o.input)};
    if (in.svg) {
        if (!JobExport::IsVectorJob(o.kind))
            return Failure{kFailed, QStringLiteral("%1 is an SVG drawing: it can only be exported in "
                                                   "outline or cnc mode (Please select outPut mode!!!).")
                                        .arg(o.input)};
        QString error;
        in.drawing = ReadWhole(o.input, &error);
        if (!error.isEmpty() || !QSvgRenderer(in.drawing).isValid())
            return Failure{kFailed, QStringLiteral("Cannot read the SVG drawing %1.").arg(o.input)};
        return in;
    }
    QImageReader reader(o.input);
    in.picture = reader.read();
    if (in.picture.isNull())
        return Failure{kFailed, QStringLiteral("Cannot read the picture %1: %2.").arg(o.input, reader.errorString())};
    return in;
}

// The target must be a file in an existing folder; checked before any work.
std::optional<Failure> CheckTarget(const QString &target)
{
    const QFileInfo info(target);
    if (info.isDir())
        return Failure{kFailed, QStringLiteral("Cannot write %1: it is a folder.").arg(target)};
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return Failure{kFailed, QStringLiteral("Cannot write %1: the folder %2 does not exist.")
                                    .arg(target, folder.filePath())};
    if (!folder.isWritable())
        return Failure{kFailed, QStringLiteral("Cannot write %1: the folder is not writable.").arg(target)};
    return std::nullopt;
}

// Makes black_white.jpg with the threshold editor, as its Finish button does:
// thresholded (or gray) picture, threshold remembered in Slice.ini.
bool PreparePicture(const Input &in, const Options &o, ImgBinaryEdit &editor)
{
    editor.SetImage(in.picture);
    if (o.kind == JobKind::RasterGray)
        editor.SetGrayMode(true);
    else if (o.threshold
             && !QMetaObject::invokeMethod(&editor, "SlotHorizontalSliderValueChanged",
                                           Q_ARG(int, *o.threshold)))
        return false;
    return QMetaObject::invokeMethod(&editor, "on_btnFinish_clicked")
        && QFileInfo::exists(JobExport::kWorkingPicture);
}

bool WriteWorkingDrawing(const QByteArray &drawing)
{
    QFile file(JobExport::kWorkingDrawing);
    return file.open(QIODevice::WriteOnly) && file.write(drawing) == drawing.size();
}

// Keeps the vector converter's progress lines off standard output while it
// runs, so that standard output carries the time text alone (POSIX systems;
// elsewhere the lines stay).
class QuietStandardOutput {
public:
    QuietStandardOutput()
    {
#ifdef Q_OS_UNIX
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved >= 0 && sink >= 0)
            dup2(sink, STDOUT_FILENO);
        if (sink >= 0)
            close(sink);
#endif
    }
    ~QuietStandardOutput()
    {
#ifdef Q_OS_UNIX
        std::fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
#endif
    }
    QuietStandardOutput(const QuietStandardOutput &) = delete;
    QuietStandardOutput &operator=(const QuietStandardOutput &) = delete;

private:
    int saved = -1;
};

float ReadSettingNumber(const char *key)
{
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Vorlix"));
    return settings.value(QString::fromLatin1(key)).toString().toFloat();
}

// Everything after a valid command line; returns the time text or a failure.
std::variant<QString, Failure> Export(Options o)
{
    if (!o.material.isEmpty()) {
        if (std::optional<Failure> f = ApplyMaterial(o))
            return *f;
    }
    std::variant<Input, Failure> read = ReadInput(o);
    if (auto *f = std::get_if<Failure>(&read))
        return *f;
    const Input &in = std::get<Input>(read);
    if (in.svg && o.threshold)
        return BadCommandLine(QStringLiteral("--threshold does not apply to an SVG drawing."));
    if (std::optional<Failure> f = CheckTarget(o.output))
        return *f;

    JobExport::RemoveWorkingFiles();
    ImgBinaryEdit editor;
    QSizeF placed;
    if (in.svg) {
        if (!WriteWorkingDrawing(in.drawing))
            return Failure{kFailed, QStringLiteral("Cannot write the working drawing %1.").arg(JobExport::kWorkingDrawing)};
        placed = DrawingPlacedSize(in.drawing);
    } else {
        if (!PreparePicture(in, o, editor))
            return Failure{kFailed, QStringLiteral("Cannot write the working picture %1.").arg(JobExport::kWorkingPicture)};
        if (JobExport::IsVectorJob(o.kind)) {
            JobExport::TraceWorkingPicture();
            QString error;
            placed = DrawingPlacedSize(ReadWhole(JobExport::kWorkingDrawing, &error));
        } else {
            placed = PicturePlacedSize(in.picture.size());
        }
    }
    if (placed.isEmpty())
        return Failure{kFailed, QStringLiteral("The artwork of %1 is empty: there is nothing to engrave.").arg(o.input)};

    const QSizeF size = TypedSize(placed, o);
    if (!InsideWorkArea(o.position, size))
        return Failure{kFailed, QStringLiteral("Out of the preview area!!! The artwork (%1 x %2 mm at %3, %4) "
                                               "must lie inside the 170 x 200 mm work area.")
                                    .arg(size.width()).arg(size.height()).arg(o.position.x()).arg(o.position.y())};

    JobExport::StoreArtworkOffset(o.position);
    JobExport::Conversion job;
    job.kind = o.kind;
    job.origin = o.position;
    job.widthMm = size.width();
    job.heightMm = size.height();
    job.sourcePixelWidth = editor.SourceWidth();
    job.params = JobExport::ComputeMachineParams(o.speed, o.power);
    job.cncFeedZ = ReadSettingNumber("cnc_feed_z");
    job.cncTravelZ = ReadSettingNumber("cnc_travel_z");
    JobExport::ConversionResult result;
    {
        const QuietStandardOutput quiet;
        result = JobExport::ConvertToLocalGcode(job);
    }
    if (!result.written)
        return Failure{kFailed, QStringLiteral("The conversion wrote no G-code; %1 was not written.").arg(o.output)};
    QString error;
    if (!JobExport::CopyLocalGcodeTo(o.output, &error))
        return Failure{kFailed, QStringLiteral("Cannot write %1: %2.").arg(o.output, error)};
    return JobExport::FormatEstimatedTime(result.seconds);
}

}  // namespace

bool IsRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--") || arg == "-h")
            return true;
    }
    return false;
}

QString Usage()
{
    return QStringLiteral(
        "Usage: kestrova --export OUT.gcode [options] INPUT\n"
        "\n"
        "Converts a picture (JPEG, PNG, BMP) or an SVG drawing into a G-code file\n"
        "without opening the window. The current folder is the working folder: the\n"
        "same working files are written there as by the window (black_white.jpg,\n"
        "black_white.svg, local.gcode; Slice.ini and the offsets in Config.ini).\n"
        "The estimated running time is printed on standard output.\n"
        "\n"
        "Options:\n"
        "  --export OUT.gcode  the G-code file to write (replaced when it exists)\n"
        "  --mode MODE         outline (default), gray or bw for a laser job;\n"
        "                      cnc for a CNC job (outlines). SVG input: outline or cnc\n"
        "  --threshold N       black/white threshold of a picture, 0 to 255\n"
        "                      (default: the last one used, from Slice.ini)\n"
        "  --x MM, --y MM      top-left corner of the artwork on the 170 x 200 mm\n"
        "                      work area, from its top-left corner (default 0 0)\n"
        "  --width MM          width of the artwork; the height follows its proportions\n"
        "  --height MM         height of the artwork; the width follows\n"
        "                      (default: the size the window gives it when placed)\n"
        "  --speed P           speed slider, 0 to 100 (default 33)\n"
        "  --power P           power slider, 0 to 100 (default 91)\n"
        "  --material NAME     speed and power of a material preset from\n"
        "                      dataFile_zh.json (dataFile_en.json with the English interface)\n"
        "  --help, -h          show this text\n"
        "\n"
        "Exit status: 0 written; 1 unusable input, artwork outside the work area, or\n"
        "a target that cannot be written (OUT is then left as it was); 2 bad command line.\n");
}

int Run(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    std::variant<Options, Failure> parsed = ParseOptions(arguments);
    std::variant<QString, Failure> outcome = Failure{};
    if (auto *o = std::get_if<Options>(&parsed)) {
        if (o->help) {
            out << Usage();
            out.flush();
            return kSuccess;
        }
        outcome = Export(*o);
    } else {
        outcome = std::get<Failure>(parsed);
    }
    if (auto *f = std::get_if<Failure>(&outcome)) {
        err << "kestrova: " << f->message << '\n';
        if (f->code == kBadCommandLine)
            err << "Try 'kestrova --help'.\n";
        err.flush();
        return f->code;
    }
    out << std::get<QString>(outcome) << '\n';
    out.flush();
    return kSuccess;
}

int Main(int argc, char **argv)
{
    // No window is ever shown: the offscreen platform needs no display, and
    // notices of the subsystems become lines on standard error.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("KESTROVA_HEADLESS", "1");
    // The diagnostics of Qt and of the subsystems stay out of the command
    // line's output, which reports every failure itself; QT_LOGGING_RULES can
    // bring them back (for example "*.debug=true").
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return Run(QCoreApplication::arguments(), out, err);
}

}  // namespace HeadlessExport

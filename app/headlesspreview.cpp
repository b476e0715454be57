#include "app/headlesspreview.h"

#include "app/jobexport.h"
#include "common/machineconfig.h"
#include "gcode/toolpathpreview.h"

#include <QFileInfo>
#include "common/picturefile.h"

namespace HeadlessExport {

std::optional<Failure> CheckPreviewTarget(const Options &o)
{
    const QFileInfo target(o.preview);
    if (target.isDir() || !QFileInfo(target.absolutePath()).isDir())
        return Failure{kFailed, QStringLiteral("Cannot write %1: no such folder, or it is a folder.").arg(o.preview)};
    QStringList files{o.input};
    if (!o.output.isEmpty())
        files << o.output;
    const QString taken = JobExport::ProtectedFileAt(o.preview, files);
    if (taken.isEmpty())
        return std::nullopt;
    if (files.contains(taken) || JobExport::IsSameFile(taken, o.input) || JobExport::IsSameFile(taken, o.output))
        return Failure{kFailed, QStringLiteral("Refusing to write the preview %1: it is the file %2 of this run.")
                                    .arg(o.preview, taken)};
    return Failure{kFailed, QStringLiteral("Refusing to write the preview %1: it is Kestrova's own file %2 in the "
                                           "working folder; choose another name.").arg(o.preview, taken)};
}

std::variant<QString, Failure> WritePreview(const QString &gcodeFile, const Options &o)
{
    if (!QFileInfo(gcodeFile).isFile())
        return Failure{kFailed, QStringLiteral("The G-code file %1 does not exist.").arg(gcodeFile)};
    if (std::optional<Failure> f = CheckPreviewTarget(o))
        return *f;

    Gcode::PreviewOptions options;
    options.pixelMm = o.previewPixel;
    options.travels = o.previewTravels;
    options.grblMaxS = MachineConfig::Load().maxS;
    const Gcode::PreviewResult result = Gcode::RenderPreview(gcodeFile, options);
    if (!result.error.isEmpty())
        return Failure{kFailed, result.error};

    QString error;
    if (!PictureFile::Write(result.picture, o.preview, "PNG", -1, &error))
        return Failure{kFailed, QStringLiteral("Cannot write %1: %2.").arg(o.preview, error)};
    return QStringLiteral("preview %1: %2").arg(o.preview, Gcode::DescribeReport(result.report));
}

}  // namespace HeadlessExport

#include "app/headlesspreview.h"

#include "app/jobexport.h"
#include "common/machineconfig.h"
#include "gcode/gcodefile.h"
#include "workspace/toolpathpreview.h"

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
    const QString why = Gcode::UnreadableInput(gcodeFile);
    if (!why.isEmpty())
        return Failure{kFailed, QStringLiteral("Cannot read %1: %2.").arg(gcodeFile, why)};
    if (std::optional<Failure> f = CheckPreviewTarget(o))
        return *f;

    Toolpath::PreviewOptions options;
    options.pixelMm = o.previewPixel;
    options.travels = o.previewTravels;
    options.grblMaxS = MachineConfig::Load().maxS;
    const Toolpath::PreviewResult result = Toolpath::RenderPreview(gcodeFile, options);
    if (!result.error.isEmpty())
        return Failure{kFailed, result.error};

    QString error;
    if (!PictureFile::Write(result.picture, o.preview, "PNG", -1, &error))
        return Failure{kFailed, QStringLiteral("Cannot write %1: %2.").arg(o.preview, error)};
    return QStringLiteral("preview %1: %2").arg(o.preview, Toolpath::DescribeReport(result.report));
}

}  // namespace HeadlessExport

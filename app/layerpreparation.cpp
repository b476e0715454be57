/*
 * Makes a layer's artwork again from what the layer stores, ready for conversion and for showing
 * on the work area. Prepare picks one of two paths: a drawing's document is read and parsed, a
 * picture goes through the threshold editor and, for outline and CNC kinds, on into tracing. The
 * steps share one Prepared value, where an empty problem means success, so each step is followed
 * by a check before its result is used. Both paths go through the working files in the working
 * folder, so two layers cannot be prepared at the same time.
 */
#include "app/layerpreparation.h"

#include "common/picturefile.h"
#include "common/settings.h"
#include "common/userprompts.h"
#include "imageprep/imgbinaryedit.h"
#include "imageprep/threshold.h"
#include "vector/svgreader.h"
#include "workspace/placement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QSvgRenderer>
#include <QTemporaryFile>

#include <memory>

namespace LayerPreparation {

namespace {

// The file the source names: its path, or else its name beside the project.
QString ResolvedFile(const Layers::Source &source, const QString &projectFolder)
{
    // The stored path wins whenever it exists, so the copy beside the project is a fallback only.
    if (source.file.isEmpty() || QFileInfo::exists(source.file) || projectFolder.isEmpty())
        return source.file;
    // With /home/a/cat.png gone and the project in /media/p, this tries /media/p/cat.png. When
    // that is missing too, the stored path is returned, so the message names the file the user
    // chose.
    const QString beside = QDir(projectFolder).filePath(QFileInfo(source.file).fileName());
    return QFileInfo::exists(beside) ? beside : source.file;
}

// A picture of bytes through the one picture door (a file of its own).
PictureFile::Picture ReadPictureBytes(const QByteArray &bytes)
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("kestrova-layer-XXXXXX")));
    PictureFile::Picture read;
    // The flush matters because the picture is read back by name: bytes still in this object's
    // buffer would be missing there. The file is removed when the object goes out of scope, after
    // the read.
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush()) {
        read.problem = PictureFile::Problem::Unopenable;
        read.detail = file.errorString();
        return read;
    }
    return PictureFile::Read(file.fileName());
}

// Slice.ini's threshold as it was before the layers were made.
class RememberedThreshold {
public:
    RememberedThreshold() : value(Settings().value(Key())) {}
    ~RememberedThreshold()
    {
        // An invalid value means the key was absent at the start, so it is removed again instead
        // of being stored empty.
        QSettings settings = Settings();
        if (value.isValid())
            settings.setValue(Key(), value);
        else
            settings.remove(Key());
    }

private:
    static QString Key() { return QStringLiteral("%1/%2").arg(IniSettings::Slice::kGroup, IniSettings::Slice::kThreshold); }
    static QSettings Settings() { return QSettings(QString::fromLatin1(IniSettings::kSliceFile), QSettings::IniFormat); }
    QVariant value;
};

// The editor's result written as the working picture, as Finish does; the
// editor's notice of a failed write becomes the problem.
QString Finish(ImgBinaryEdit &editor)
{
    // The handler writes into this local variable, so the previous handler has to be back in place
    // before the function returns.
    QString notice;
    const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler(
        [&notice](const UserPrompts::Notice &n, QWidget *) { notice = n.text; });
    editor.on_btnFinish_clicked();
    UserPrompts::SetNoticeHandler(before);
    // Existence alone proves little, since a working picture from an earlier layer may still lie
    // there; the empty notice is what tells that this write went well.
    if (QFileInfo::exists(JobExport::kWorkingPicture) && notice.isEmpty())
        return QString();
    return notice.isEmpty() ? QStringLiteral("Cannot write the working picture %1.").arg(JobExport::kWorkingPicture)
                            : notice;
}

// Vectorises a picture for outline and CNC layers. The converter gets the drawing held by the run,
// while the document to show is read back from the working drawing that Run has written, so Run
// must come first.
void Trace(const QImage &picture, Prepared &made)
{
    JobExport::TraceRun trace(picture, true);
    QString error;
    if (!trace.Run(&error)) {
        made.problem = QStringLiteral("Cannot write the working drawing %1: %2").arg(JobExport::kWorkingDrawing, error);
        return;
    }
    made.artwork.drawing = trace.Drawing();
    made.placedSize = Placement::DrawingPlacedSize(trace.Page(), QSizeF(0, 0));
    QFile drawn(JobExport::kWorkingDrawing);
    if (drawn.open(QIODevice::ReadOnly))
        made.document = drawn.readAll();
    if (!made.artwork.drawing)
        made.problem = QStringLiteral("The traced drawing cannot be converted.");
}

// Takes the first of three origins that is present: the prepared picture, the embedded bytes, the
// file. A prepared picture skips the raster look and the threshold; the other two pass through
// them. Outline and CNC layers then trace the editor's result, and raster layers take the written
// picture.
void PreparePicture(const Layers::Layer &layer, ImgBinaryEdit &editor, const QString &projectFolder,
                    Prepared &made)
{
    const Layers::Source &source = layer.source;
    const bool vector = JobExport::IsVectorJob(layer.settings.kind);
    editor.SetPreviewsShown(false);
    editor.KeepWrittenPicture(!vector);
    // Stands before the first return that follows the editor's setup, so the remembered threshold
    // is put back on failures too.
    const RememberedThreshold remembered;
    if (!source.prepared.isEmpty()) {
        const PictureFile::Picture read = ReadPictureBytes(source.prepared);
        if (read.problem != PictureFile::Problem::None) {
            made.problem = QStringLiteral("The prepared picture of layer %1 is damaged.").arg(layer.name);
            return;
        }
        // A PNG may decode to an indexed, gray or RGB image; the conversion gives the editor one
        // pixel format whatever was stored.
        editor.FinishWith(read.image.convertToFormat(QImage::Format_ARGB32));
    } else {
        const QString file = ResolvedFile(source, projectFolder);
        const PictureFile::Picture read = source.embedded.isEmpty() ? PictureFile::Read(file)
                                                                     : ReadPictureBytes(source.embedded);
        if (read.problem != PictureFile::Problem::None) {
            // Embedded bytes were read through a temporary file whose name would mean nothing to
            // the user, so the layer's name stands in the message.
            made.problem = PictureFile::Describe(read, source.embedded.isEmpty() ? file : layer.name);
            return;
        }
        // As the window and the command line prepare it: a raster layer's
        // tone and dither shape the picture, which is made gray (a gray or
        // dithered layer) or thresholded.
        const Layers::Settings &settings = layer.settings;
        editor.SetRasterLook(vector ? RasterOptions() : settings.raster);
        // Outline and CNC layers are thresholded whatever their raster settings say. A
        // black-and-white layer is thresholded only with the Threshold dither; with another dither
        // it goes through gray mode, as a gray layer does.
        const bool thresholded = settings.kind != JobExport::JobKind::RasterGray
            && (vector || settings.raster.dither == Raster::DitherKind::Threshold);
        if (!thresholded)
            editor.SetGrayMode(true);
        else
            editor.SlotHorizontalSliderValueChanged(source.threshold ? *source.threshold : OtsuThreshold(read.image));
        // The picture is handed over after the look and the threshold or gray mode are set, so
        // these belong to this layer and not to the one the shared editor handled before.
        editor.SetImage(read.image);
        made.problem = Finish(editor);
        if (!made.Made())
            return;
    }
    if (vector) {
        Trace(editor.Result(), made);
        return;
    }
    made.artwork.picture = editor.WrittenPicture();
    made.artwork.sourcePixelWidth = editor.SourceWidth();
    made.placedSize = Placement::PicturePlacedSize(made.artwork.picture.size());
    if (made.artwork.picture.isNull())
        made.problem = QStringLiteral("The picture of layer %1 is empty.").arg(layer.name);
}

// Written whole or not at all, as the command line writes an opened drawing.
bool WriteWorkingDrawing(const QByteArray &document)
{
    QSaveFile file(JobExport::kWorkingDrawing);
    return file.open(QIODevice::WriteOnly) && file.write(document) == document.size() && file.commit();
}

// Accepts a drawing only when both Qt's renderer, which stands for showing it, and the program's
// own reader, which supplies the paths to convert, can take it. Passing one check alone would give
// a layer that is shown but not burnt, or the reverse.
void PrepareDrawing(const Layers::Layer &layer, const QString &projectFolder, Prepared &made)
{
    const QByteArray document = SourceBytes(layer.source, projectFolder, &made.problem);
    if (!made.Made())
        return;
    const QString name = layer.source.file.isEmpty() ? layer.name : layer.source.file;
    auto drawing = std::make_shared<SvgDrawing>();
    if (!QSvgRenderer(document).isValid()
        || !ReadSvgDrawingFromText(document.constData(), std::size_t(document.size()), *drawing)) {
        made.problem = QStringLiteral("%1 is not an SVG drawing that can be read.").arg(name);
        return;
    }
    made.artwork.drawing = drawing;
    made.document = document;
    made.placedSize = Placement::DrawingPlacedSize(document);
    if (!WriteWorkingDrawing(document))
        made.problem = QStringLiteral("Cannot write the working drawing %1.").arg(JobExport::kWorkingDrawing);
}

}  // namespace

// Leaves problem untouched on success, so the caller passes in an empty text and tests it
// afterwards. The pointer is written without a check and must not be null.
QByteArray SourceBytes(const Layers::Source &source, const QString &projectFolder, QString *problem)
{
    if (!source.embedded.isEmpty())
        return source.embedded;
    const QString path = ResolvedFile(source, projectFolder);
    QString detail;
    const PictureFile::Problem checked = PictureFile::CheckFile(path, &detail);
    if (checked != PictureFile::Problem::None) {
        *problem = PictureFile::DescribeProblem(checked, path, detail);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = PictureFile::DescribeProblem(PictureFile::Problem::Unopenable, path, file.errorString());
        return QByteArray();
    }
    return file.readAll();
}

// The editor is used for pictures only. On failure the artwork is reset, its kind included, so
// callers test Made before they read anything else.
Prepared Prepare(const Layers::Layer &layer, ImgBinaryEdit &editor, const QString &projectFolder)
{
    Prepared made;
    made.artwork.kind = layer.settings.kind;
    if (layer.source.type == Layers::Source::Type::Drawing) {
        if (!JobExport::IsVectorJob(layer.settings.kind))
            made.problem = QStringLiteral("The drawing of layer %1 can only be burnt in outline or CNC mode.")
                               .arg(layer.name);
        else
            PrepareDrawing(layer, projectFolder, made);
    } else {
        PreparePicture(layer, editor, projectFolder, made);
    }
    // A size counts as empty when either side is zero or less, so a single horizontal line placed
    // as 40 x 0 mm is refused here.
    if (made.Made() && made.placedSize.isEmpty())
        made.problem = QStringLiteral("The artwork of layer %1 is empty: there is nothing to engrave.").arg(layer.name);
    if (!made.Made())
        made.artwork = JobExport::Artwork();
    return made;
}

}  // namespace LayerPreparation

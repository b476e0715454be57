// The job workflow of the main window: a picture or SVG file is opened or
// dropped, goes through the threshold editor (and the tracer for outline and
// CNC jobs), is placed and sized on the workspace, and is exported to G-code
// through the pipeline in jobexport.h.
#include "app/draw.h"
#include "app/cuttingoptionsbox.h"
#include "app/rastersettingspanel.h"
#include "app/toolpathswitch.h"
#include "common/settings.h"
#include "ui_draw.h"

#include "imageprep/imagefile.h"
#include "imageprep/imgbinaryedit.h"
#include "app/jobexport.h"
#include "app/jobscript.h"
#include "workspace/placement.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/renderform.h"
#include "common/picturefile.h"
#include "common/userprompts.h"

#include <QDebug>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

const QString kFolderKey = QStringLiteral("pre_vector_path");

QString ReadRememberedFolder()
{
    return IniSettings::Vorlix::Read(IniSettings::Vorlix::kFolder).toString();
}

bool HasPlacedArtwork(RenderForm *form)
{
    const QList<QGraphicsItem *> items = form->scene()->items();
    return std::any_of(items.cbegin(), items.cend(), &PGraphicsScene::IsArtwork);
}

} // namespace

QString Draw::Pick(const char *chinese, const char *english, const char *korean) const
{
    switch (languageIndex) {
    case 1:
        return tr(english);
    case 2:
        return tr(korean);
    default:
        return tr(chinese);
    }
}

void Draw::Warn(const QString &text)
{
    UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, Pick("警告", "Warning", "경고"), text);
}

QString Draw::PictureProblemText(const PictureFile::Picture &read, const QString &path) const
{
    using PictureFile::Problem;
    const QString file = QDir::toNativeSeparators(path);
    switch (read.problem) {
    case Problem::None:
        break;
    case Problem::Missing:
        return Pick("文件 %1 不存在。", "The file %1 does not exist.", "파일 %1이(가) 없습니다.").arg(file);
    case Problem::Folder:
        return Pick("%1 是文件夹，不是文件。", "%1 is a folder, not a file.",
                    "%1은(는) 파일이 아니라 폴더입니다.").arg(file);
    case Problem::NotAFile:
        return Pick("%1 不是普通文件。", "%1 is not a regular file.", "%1은(는) 일반 파일이 아닙니다.").arg(file);
    case Problem::Empty:
        return Pick("文件 %1 是空的（0 字节）。", "The file %1 is empty (0 bytes).",
                    "파일 %1이(가) 비어 있습니다(0바이트).").arg(file);
    case Problem::Unopenable:
        return Pick("无法打开文件 %1：%2。", "The file %1 cannot be opened: %2.",
                    "파일 %1을(를) 열 수 없습니다: %2.").arg(file, read.detail);
    case Problem::NotAPicture:
        return Pick("文件 %1 不是可以读取的图片（JPEG、PNG、BMP、WebP、TIFF、GIF）。",
                    "The file %1 is not a picture in a format Kestrova reads (JPEG, PNG, BMP, WebP, TIFF, GIF).",
                    "파일 %1은(는) 읽을 수 있는 그림 형식(JPEG, PNG, BMP, WebP, TIFF, GIF)이 아닙니다.")
            .arg(file);
    case Problem::NotADrawing:
        return Pick("文件 %1 不是有效的 SVG 图形。", "The file %1 is not an SVG drawing (it does not parse as SVG).",
                    "파일 %1은(는) 올바른 SVG 도면이 아닙니다.").arg(file);
    case Problem::TooLarge: {
        const qint64 pixels = qint64(read.size.width()) * read.size.height();
        return Pick("图片 %1 太大：%2 x %3 像素（%4 百万像素）需要 %5 MB 内存，上限为 %6 百万像素（%7 MB）。",
                    "The picture %1 is too large: %2 x %3 pixels (%4 megapixels) would need %5 MB of memory; "
                    "the limit is %6 megapixels (%7 MB).",
                    "그림 %1이(가) 너무 큽니다: %2 x %3 픽셀(%4 메가픽셀)에는 메모리 %5 MB가 필요하며, "
                    "한도는 %6 메가픽셀(%7 MB)입니다.")
            .arg(file)
            .arg(read.size.width())
            .arg(read.size.height())
            .arg(double(pixels) / 1e6, 0, 'f', 1)
            .arg(pixels / 250000)  // 4 bytes a pixel, in MB
            .arg(PictureFile::kMaxPixels / 1000000)
            .arg(PictureFile::kMaxDecodedBytes / 1000000);
    }
    case Problem::Damaged:
        return Pick("图片 %1 已损坏或不完整，无法解码（%2）。",
                    "The picture %1 is damaged or incomplete and cannot be decoded (%2).",
                    "그림 %1이(가) 손상되었거나 불완전하여 디코딩할 수 없습니다(%2).").arg(file, read.detail);
    }
    return QString();
}

void Draw::RefuseUserFile(const QString &reason)
{
    const QString text = reason + QLatin1Char(' ')
                         + Pick("没有放置任何内容。", "Nothing was placed.", "아무것도 배치하지 않았습니다.");
    AppendLog(text);
    Warn(text);
}

QImage Draw::ReadUserPicture(const QString &path)
{
    // Decoding a large picture takes seconds: it runs off the GUI thread.
    PictureFile::Picture read;
    RunOffGuiThread([&](const JobExport::Progress &) { read = PictureFile::Read(path); }, WorkUnit::None);
    if (read.problem != PictureFile::Problem::None) {
        RefuseUserFile(PictureProblemText(read, path));
        return QImage();
    }
    if (read.incomplete)
        AppendLog(Pick("图片 %1 不完整：文件在图片结束之前就结束了，缺失的部分已被填充。",
                       "The picture %1 is incomplete: the file ends before the picture does, and the missing "
                       "part is filled in.",
                       "그림 %1이(가) 불완전합니다: 파일이 그림보다 먼저 끝나 빠진 부분이 채워졌습니다.")
                      .arg(QDir::toNativeSeparators(path)));
    return std::move(read.image);
}

bool Draw::AcceptUserDrawing(const QString &path)
{
    PictureFile::Picture read;
    read.problem = JobExport::ReadDrawing(path, nullptr, &read.detail);
    if (read.problem == PictureFile::Problem::None)
        return true;
    RefuseUserFile(PictureProblemText(read, path));
    return false;
}

// The export never writes over the job's own input or the program's working
// and settings files, and cannot run while a folder blocks a working file.
bool Draw::TargetIsFree(const QString &target)
{
    const QString taken = JobExport::ProtectedFileAt(target, {sourceFile, artworkFile});
    const QString blocked = JobExport::WorkingFileBlockedByFolder();
    QString text;
    if (!taken.isEmpty() && (JobExport::IsSameFile(taken, sourceFile) || JobExport::IsSameFile(taken, artworkFile)))
        text = Pick("不能覆盖 %1：它是输入文件。", "Cannot write over %1: it is the input file.",
                    "%1에 덮어쓸 수 없습니다: 입력 파일입니다.").arg(QDir::toNativeSeparators(target));
    else if (!taken.isEmpty())
        text = Pick("不能覆盖 %1：它是本程序的工作文件 %2。", "Cannot write over %1: it is Kestrova's own file %2.",
                    "%1에 덮어쓸 수 없습니다: 프로그램의 작업 파일 %2입니다.")
                   .arg(QDir::toNativeSeparators(target), taken);
    else if (!blocked.isEmpty())
        text = Pick("无法导出到 %1：工作文件夹 %2 中有一个名为 %3 的文件夹，占用了同名工作文件的位置；请重命名或删除这个文件夹。",
                    "Cannot export to %1: the working folder %2 holds a folder named %3, where the working file "
                    "of that name is written; rename or remove that folder.",
                    "%1(으)로 내보낼 수 없습니다: 작업 폴더 %2에 같은 이름의 작업 파일 자리를 차지한 폴더 %3이(가) "
                    "있습니다. 그 폴더의 이름을 바꾸거나 삭제하세요.")
                   .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(QDir::currentPath()), blocked);
    if (text.isEmpty())
        return true;
    AppendLog(text);
    Warn(text);
    return false;
}

bool Draw::IsCncJob() const
{
    return ui->radioButtonCNC->isChecked();
}

bool Draw::IsGrayJob() const
{
    return !IsCncJob() && ui->radioButtonGray->isChecked();
}

bool Draw::IsRasterModeChecked() const
{
    return ui->radioButtonGray->isChecked() || ui->radioButtonBlackWhite->isChecked();
}

void Draw::LoadArtwork(const QString &path)
{
    const HistoryStep step(this, tr("Place"));
    ClearEstimate();
    artworkFile = path;
    placedPixelWidth = thresholdEditor->SourceWidth();
    preparedLook = RasterLook();
    if (JobExport::IsSvgFile(path)) {
        JobExport::CopySvgToWorkingDrawing(path);
        renderForm->AddSvgItem();
    } else {
        renderForm->AddImageItem(path);
    }
}

void Draw::ShowThresholdEditor(bool raise)
{
    if (raise)
        thresholdEditor->raise();
    thresholdEditor->showNormal();
}

void Draw::ThresholdHandOff(const QString &path, bool raise)
{
    const QImage picture = ReadUserPicture(path);
    if (picture.isNull())
        return;
    ShowThresholdEditor(raise);
    thresholdEditor->SetImage(picture);
    thresholdEditor->ShowThresholdControls(true);
}

void Draw::GrayscaleHandOff(const QString &path, bool raise)
{
    const QImage picture = ReadUserPicture(path);
    if (picture.isNull())
        return;
    ShowThresholdEditor(raise);
    thresholdEditor->SetImage(picture);
    thresholdEditor->SetGrayMode(true);
}

// Hands textImage, the job's picture held in memory, to the editor. A text
// picture is always thresholded; an effect picture in a grayscale job keeps
// its grays.
void Draw::PictureHandOff(bool raise)
{
    ShowThresholdEditor(raise);
    thresholdEditor->SetImage(textImage);
    if (effectPicture && IsGrayJob())
        thresholdEditor->SetGrayMode(true);
    else
        thresholdEditor->ShowThresholdControls(true);
}

void Draw::on_file_clicked()
{
    on_btndelete_clicked();
    QString folder = ReadRememberedFolder();
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    sourceFile = UserPrompts::OpenFileName(this, tr("Open File"), folder,
                                           tr("Images (*.jpeg *.jpg *.png *.bmp *.webp *.tif *.tiff *.gif *.svg)"));
    StoreSetting(kFolderKey, sourceFile.isEmpty() ? folder : QFileInfo(sourceFile).absolutePath());
    if (sourceFile.isEmpty())
        return;
    RememberRecentFile(sourceFile);
    if (JobExport::IsSvgFile(sourceFile)) {
        if (AcceptUserDrawing(sourceFile))
            LoadArtwork(sourceFile);
        return;
    }
    if (IsGrayJob())
        GrayscaleHandOff(sourceFile);
    else
        ThresholdHandOff(sourceFile);
}

void Draw::ProcessDroppedFile(const QString &path)
{
    // Drops still arrive while work runs off the GUI thread (other input
    // waits); clearing the job now would pull the files from under the worker.
    if (backgroundWorkRunning) {
        AppendLog(Pick("请等待当前任务完成后再放入文件。", "Please wait until the current work is done before dropping a file.",
                       "현재 작업이 끝난 뒤에 파일을 놓으세요."));
        return;
    }
    on_btndelete_clicked();
    sourceFile = path;
    RememberRecentFile(path);
    if (IsCncJob())
        return;
    if (JobExport::IsSvgFile(path)) {
        if (AcceptUserDrawing(path))
            LoadArtwork(path);
    } else if (IsGrayJob())
        GrayscaleHandOff(path, true);
    else
        ThresholdHandOff(path, true);
}

void Draw::SlotPixitemDropped(QString pixName)
{
    ProcessDroppedFile(pixName);
}

void Draw::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    ProcessDroppedFile(urls.first().toLocalFile());
}

// The effects window's confirmed picture becomes the job's picture and takes
// the way of a picture made from text (threshold editor, then placed or traced
// by the job type), so that the export converts what the user confirmed. It is
// read first: clearing the job removes print.jpg.
void Draw::SlotPrint(QString path)
{
    const QImage picture = ReadImageByContent(path);
    if (picture.isNull()) {
        AppendLog(Pick("无法读取图片：%1", "Cannot read the picture: %1", "그림을 읽을 수 없습니다: %1")
                      .arg(path));
        return;
    }
    on_btndelete_clicked();
    textImage = picture;
    effectPicture = true;
    PictureHandOff(true);
}

void Draw::SlotLoadBlackWhite()
{
    if (IsCncJob() || ui->radioButtonOut->isChecked()) {
        // The drawing is also made in memory, so the export converts it without parsing the file.
        JobExport::TraceRun trace(QImage(), true);
        QString error;
        bool traced = false;
        RunOffGuiThread([&](const JobExport::Progress &) { traced = trace.Run(&error); }, WorkUnit::None);
        tracedDrawing.Keep(traced ? trace.Drawing() : nullptr);
        if (!traced) {
            const QString text = Pick("无法写入工作图形 %1：%2", "Cannot write the working drawing %1: %2",
                                      "작업 도면 %1을(를) 쓸 수 없습니다: %2")
                                     .arg(JobExport::kWorkingDrawing, error);
            AppendLog(text);
            Warn(text);
            return;
        }
        LoadArtwork(JobExport::kWorkingDrawing);
    } else {
        LoadArtwork(JobExport::kWorkingPicture);
    }
}

// The job is prepared again from the same source in the new mode. The source
// is taken as a copy: clearing the job empties sourceFile before it is read.
void Draw::OnModeChanged()
{
    ClearEstimate();
    if (KeepQrCodeRaster())
        return;
    if (!textImage.isNull()) {
        renderForm->RemoveArtworkItems();
        PictureHandOff(false);
    } else if (sourceFile.isEmpty()) {
        on_file_clicked();
    } else {
        ProcessDroppedFile(QString(sourceFile));
    }
}

void Draw::on_radioButtonOut_clicked() { OnModeChanged(); }
void Draw::on_radioButtonGray_clicked() { OnModeChanged(); }
void Draw::on_radioButtonBlackWhite_clicked() { OnModeChanged(); }

// The estimate belongs to the job last exported: any change of the artwork or
// of the job's settings makes it stale.
void Draw::ClearEstimate()
{
    ui->timeLabel->clear();
    if (toolpathSwitch)
        toolpathSwitch->Clear();
}

void Draw::SlotGetRect(QRectF m)
{
    ClearEstimate();
    artworkRect = m;
    artworkWidth = m.width();
    artworkHeight = m.height();
    ShowJobSize(QSizeF(Placement::AsShown(artworkWidth), Placement::AsShown(artworkHeight)));
}

void Draw::RestoreSizeFields()
{
    AppendLog(Pick("请选择图片!!!", "Please select the image!!!", "이미지를 선택하세요!!!"));
    ShowJobSize(jobSize);
}

// A typed width rescales the height by the same ratio (and the other way
// round); the workspace then gives the selected artwork the new width.
void Draw::ApplyTypedSize(bool widthTyped)
{
    QLineEdit *typed = widthTyped ? ui->w_line : ui->h_line;
    const double value = typed->text().toDouble();
    const double before = widthTyped ? artworkRect.width() : artworkRect.height();
    // An artwork without a known size has nothing to scale from.
    if (!renderForm->HasSelectedItem() || !(value > 0) || !(before > 0)) {
        RestoreSizeFields();
        return;
    }
    if (widthTyped)
        qDebug() << "the current_rect width = " << artworkRect.width();
    const double following =
        Placement::FollowingSide(widthTyped ? jobSize.height() : jobSize.width(), value, before);
    const float width = float(widthTyped ? value : following);
    const float height = float(widthTyped ? following : value);
    SlotGetRect(QRectF(0, 0, width, height));
    emit SigResetScaleFromLineEdit(jobSize.width());
}

void Draw::on_w_line_returnPressed() { ApplyTypedSize(true); }
void Draw::on_h_line_returnPressed() { ApplyTypedSize(false); }

void Draw::on_btndelete_clicked()
{
    const HistoryStep step(this, tr("Delete"), false);
    ClearEstimate();
    renderForm->RemoveArtworkItems();
    JobExport::RemoveWorkingFiles();
    sourceFile.clear();
    textImage = QImage();
    effectPicture = false;
    ShowJobSize(QSizeF());
}

void Draw::on_btnExportGcode_clicked()
{
    QString folder = ReadRememberedFolder();
    if (sourceFile.isEmpty() && textImage.isNull()) {
        Warn(Pick("请选择图片!!!", "Please select the image!!!", "이미지를 선택하세요!!!"));
        return;
    }
    if (IsRasterModeChecked() && JobExport::IsSvgFile(sourceFile)) {
        AppendLog(Pick("请选择轮廓模式!!!", "Warning,Please select Outline mode!!!",
                       "경고, 윤곽 모드를 선택하세요!!!"));
        Warn(Pick("请选择轮廓模式!!!", "Please select the Outline mode!!!", "윤곽 모드를 선택하세요!!!"));
        return;
    }
    if (!HasPlacedArtwork(renderForm)) {
        const QString text = Pick("没有放置任何图形!!!", "Nothing is placed on the work area!!!",
                                  "작업 영역에 배치된 것이 없습니다!!!");
        AppendLog(text);
        Warn(text);
        return;
    }
    const QPointF pos = renderForm->PlacedItemPos();
    if (pos.x() == -10000) {
        AppendLog(Pick("警告，已超出预览区域!!!", "Warning,out of the preview area!!!",
                       "경고, 미리보기 영역을 벗어났습니다!!!"));
        Warn(Pick("警告，已超出预览区域!!!", "Out of the preview area!!!",
                  "미리보기 영역을 벗어났습니다!!!"));
        return;
    }
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString file = saveToLastFile && !lastExportedFile.isEmpty()
        ? lastExportedFile
        : WithGcodeSuffix(UserPrompts::SaveFileName(this, Pick("保存文件", "Save file", "파일 저장"), folder,
                                                    tr("Gcode (*.gcode)")));
    if (file.isEmpty() || !TargetIsFree(file))
        return;
    AppendLog(Pick("请等待Gcode文件正在生成", "Please wait for the Gcode file to be generated!!!",
                   "Gcode 파일을 만드는 중입니다. 잠시 기다려 주세요!!!"));
    ui->textBrowser->repaint();
    StoreSetting(kFolderKey, QFileInfo(file).absolutePath());
    emit SigStartSaveGcode(file, pos);
}

// The window's settings for the placed artwork, over the machine of Config.ini.
JobExport::Job Draw::JobOfWindow(const QPointF &pos) const
{
    JobScript::ArtworkChoice choice;
    if (ui->radioButtonBlackWhite->isChecked())
        choice.kind = JobExport::JobKind::RasterBlackWhite;
    else if (ui->radioButtonGray->isChecked())
        choice.kind = JobExport::JobKind::RasterGray;
    else
        choice.kind = IsCncJob() ? JobExport::JobKind::VectorCnc : JobExport::JobKind::VectorLaser;
    choice.position = pos;
    choice.size = jobSize;
    choice.sourcePixelWidth = placedPixelWidth;
    choice.params = JobExport::ComputeMachineParams(ui->speedHorizontalSlider->value(),
                                                    ui->powerHorizontalSlider->value(), speedFactor, powerScale);
    choice.params.feed = rasterPanel->Feed();
    choice.params.travel = rasterPanel->Travel();
    choice.raster = RasterLook();
    choice.cncFeedZ = ui->lineCNCFeedZ->text().toFloat();
    choice.cncTravelZ = ui->lineCNCTravelZ->text().toFloat();
    choice.cutting = cuttingOptions->Cutting();
    // A picture is traced: its outlines bound the dark areas a fill hatches.
    choice.cutting.traced = !JobExport::IsSvgFile(sourceFile);
    JobExport::Job job = JobExport::JobForConfiguredMachine();
    job.airAssist = cuttingOptions->AirAssist();
    job.artwork = JobScript::PlacedArtwork(choice);
    if (choice.cutting.traced && JobExport::IsVectorJob(choice.kind))
        job.artwork.drawing = tracedDrawing.IfCurrent();
    return job;
}

void Draw::startSaveGcode(QString filename, QPointF pos)
{
    const JobExport::Job job = JobOfWindow(pos);
    // The window remembers where the artwork was exported.
    JobExport::StoreArtworkOffset(job.artwork.origin);

    JobScript::Seams seams;
    const WorkUnit unit = JobExport::IsVectorJob(job.artwork.kind) ? WorkUnit::Paths : WorkUnit::Rows;
    seams.convert = [this, unit](JobExport::ConversionRun &run) {
        JobExport::ConversionResult result;
        RunOffGuiThread([&](const JobExport::Progress &progress) { result = run.Run(progress); }, unit);
        return result;
    };
    const JobScript::Outcome outcome = JobScript::Export(job, filename, seams);
    ReportExport(outcome, job, filename);
}

// What the export did, in the log and (for a failure) a notice; a file handed
// over is shown in the toolpath preview.
void Draw::ReportExport(const JobScript::Outcome &outcome, const JobExport::Job &job, const QString &filename)
{
    if (outcome.stop == JobScript::Stop::FeedRefused) {
        const QString text = Pick("速度为 0：机器会拒绝每一次雕刻（进给 0 mm/min），文件没有写入!!!",
                                  "The speed is 0: the machine would refuse every burn (a feed of 0 mm/min); the file "
                                  "was not written!!!",
                                  "속도가 0입니다. 기계가 모든 가공을 거부합니다 (이송 0 mm/min). 파일을 쓰지 않았습니다!!!");
        AppendLog(text);
        Warn(text);
        return;
    }
    if (outcome.stop == JobScript::Stop::HeightsRefused) {
        const QString text = Pick("抬刀Z高度 (%1 mm) 必须高于雕刻Z高度 (%2 mm)，文件没有写入!!!",
                                  "The travel Z (%1 mm) must lie above the cut Z (%2 mm); the file was not written!!!",
                                  "이동 Z 높이(%1 mm)는 가공 Z 높이(%2 mm)보다 높아야 합니다. 파일을 쓰지 않았습니다!!!")
                                 .arg(double(job.artwork.cncTravelZ)).arg(double(job.artwork.cncFeedZ));
        AppendLog(text);
        Warn(text);
        return;
    }
    // The reader's own words about the drawing, with the user's file name.
    QString drawingNote;
    for (const QString &message : outcome.drawingMessages)
        drawingNote += QStringLiteral("\n%1: %2").arg(QFileInfo(sourceFile).fileName(), message);
    if (outcome.stop == JobScript::Stop::NotConverted) {
        // The chosen file is left as it was: an old local.gcode or an empty
        // file must not pass for this job.
        const QString cause = outcome.detail.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(outcome.detail);
        const QString text = Pick("未能生成Gcode，文件没有写入!!!",
                                  "No Gcode was generated, the file was not written!!!",
                                  "Gcode를 만들지 못해 파일을 쓰지 않았습니다!!!")
            + cause + drawingNote;
        AppendLog(text);
        Warn(text);
        return;
    }
    if (!drawingNote.isEmpty())
        AppendLog(drawingNote.mid(1));
    const QString time = outcome.timeText;
    AppendLog(Pick("预估时间:%1", "Estimated time:%1", "예상 시간:%1").arg(time));
    ui->timeLabel->setText(tr("%1").arg(time));

    if (!outcome.Exported()) {
        const QString text = Pick("无法写入文件：%1", "Cannot write the file: %1",
                                  "파일을 쓸 수 없습니다: %1").arg(filename + QStringLiteral(" (") + outcome.detail + QLatin1Char(')'));
        AppendLog(text);
        Warn(text);
        return;
    }
    lastExportedFile = filename;
    lastExport = ExportedFile(filename);
    lastExportedDialect = job.dialect.dialect;
    LogWrittenFile(filename);
    toolpathSwitch->ShowFile(filename, Pick("预估时间:%1", "Estimated time:%1", "예상 시간:%1").arg(time),
                             JobExport::IsVectorJob(job.artwork.kind) ? ToolpathView::Reduction::Lines
                                                              : ToolpathView::Reduction::Tone);
}

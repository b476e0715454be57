// The job workflow of the main window: a picture or SVG file is opened or
// dropped, goes through the threshold editor (and the tracer for outline and
// CNC jobs), is placed and sized on the workspace, and is exported to G-code
// through the pipeline in jobexport.h.
#include "app/draw.h"
#include "common/machineconfig.h"
#include "common/settings.h"
#include "ui_draw.h"

#include "imageprep/imagefile.h"
#include "imageprep/imgbinaryedit.h"
#include "app/jobexport.h"
#include "workspace/renderform.h"
#include "common/userprompts.h"

#include <QDebug>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

const QString kFolderKey = QStringLiteral("pre_vector_path");

QString ReadRememberedFolder()
{
    return IniSettings::Vorlix::Read(IniSettings::Vorlix::kFolder).toString();
}

QString SizeText(double value)
{
    return QString::number(value, 'g', 6);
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
    artworkFile = path;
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
    ShowThresholdEditor(raise);
    thresholdEditor->LoadImage(path);
    thresholdEditor->ShowThresholdControls(true);
}

void Draw::GrayscaleHandOff(const QString &path, bool raise)
{
    ShowThresholdEditor(raise);
    thresholdEditor->LoadImage(path);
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
                                           tr("Images (*.jpeg *.jpg *.png *.bmp *.svg)"));
    StoreSetting(kFolderKey, sourceFile.isEmpty() ? folder : QFileInfo(sourceFile).absolutePath());
    if (sourceFile.isEmpty())
        return;
    if (JobExport::IsSvgFile(sourceFile)) {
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
    on_btndelete_clicked();
    sourceFile = path;
    if (IsCncJob())
        return;
    if (JobExport::IsSvgFile(path))
        LoadArtwork(path);
    else if (IsGrayJob())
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
        JobExport::TraceWorkingPicture();
        LoadArtwork(JobExport::kWorkingDrawing);
    } else {
        LoadArtwork(JobExport::kWorkingPicture);
    }
}

void Draw::OnModeChanged()
{
    if (!textImage.isNull()) {
        renderForm->RemoveArtworkItems();
        PictureHandOff(false);
    } else if (sourceFile.isEmpty()) {
        on_file_clicked();
    } else {
        ProcessDroppedFile(sourceFile);
    }
}

void Draw::on_radioButtonOut_clicked() { OnModeChanged(); }
void Draw::on_radioButtonGray_clicked() { OnModeChanged(); }
void Draw::on_radioButtonBlackWhite_clicked() { OnModeChanged(); }

void Draw::SlotGetRect(QRectF m)
{
    artworkRect = m;
    artworkWidth = m.width();
    artworkHeight = m.height();
    ui->w_line->setText(SizeText(artworkWidth));
    ui->h_line->setText(SizeText(artworkHeight));
}

void Draw::RestoreSizeFields()
{
    AppendLog(Pick("请选择图片!!!", "Please select the image!!!", "이미지를 선택하세요!!!"));
    ui->w_line->setText(SizeText(artworkWidth));
    ui->h_line->setText(SizeText(artworkHeight));
}

// A typed width rescales the height by the same ratio (and the other way
// round); the workspace then gives the selected artwork the new width.
void Draw::ApplyTypedSize(bool widthTyped)
{
    QLineEdit *typed = widthTyped ? ui->w_line : ui->h_line;
    QLineEdit *other = widthTyped ? ui->h_line : ui->w_line;
    const double value = typed->text().toDouble();
    const double before = widthTyped ? artworkRect.width() : artworkRect.height();
    // An artwork without a known size has nothing to scale from.
    if (!renderForm->HasSelectedItem() || !(value > 0) || !(before > 0)) {
        RestoreSizeFields();
        return;
    }
    if (widthTyped)
        qDebug() << "the current_rect width = " << artworkRect.width();
    const double ratio = value / before;
    other->setText(SizeText(other->text().toDouble() * ratio));
    const float width = ui->w_line->text().toFloat();
    const float height = ui->h_line->text().toFloat();
    SlotGetRect(QRectF(0, 0, width, height));
    emit SigResetScaleFromLineEdit(ui->w_line->text().toDouble());
}

void Draw::on_w_line_returnPressed() { ApplyTypedSize(true); }
void Draw::on_h_line_returnPressed() { ApplyTypedSize(false); }

void Draw::on_btndelete_clicked()
{
    renderForm->RemoveArtworkItems();
    JobExport::RemoveWorkingFiles();
    sourceFile.clear();
    textImage = QImage();
    effectPicture = false;
    ui->w_line->setText(QStringLiteral("0"));
    ui->h_line->setText(QStringLiteral("0"));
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
        Warn(Pick("请选择轮廓模式!!!", "Please select outPut mode!!!", "윤곽 모드를 선택하세요!!!"));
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
    const QString file = UserPrompts::SaveFileName(this, Pick("保存文件", "Save file", "파일 저장"),
                                                   folder, tr("Gcode (*.gcode)"));
    if (file.isEmpty())
        return;
    AppendLog(Pick("请等待Gcode文件正在生成", "Please wait for the Gcode file to be generated!!!",
                   "Gcode 파일을 만드는 중입니다. 잠시 기다려 주세요!!!"));
    ui->textBrowser->repaint();
    StoreSetting(kFolderKey, QFileInfo(file).absolutePath());
    emit SigStartSaveGcode(file, pos);
}

void Draw::startSaveGcode(QString filename, QPointF pos)
{
    JobExport::StoreArtworkOffset(pos);
    JobExport::Conversion job;
    job.params = JobExport::ComputeMachineParams(ui->speedHorizontalSlider->value(),
                                                 ui->powerHorizontalSlider->value(), speedFactor,
                                                 powerScale);
    if (ui->radioButtonBlackWhite->isChecked())
        job.kind = JobExport::JobKind::RasterBlackWhite;
    else if (ui->radioButtonGray->isChecked())
        job.kind = JobExport::JobKind::RasterGray;
    else
        job.kind = IsCncJob() ? JobExport::JobKind::VectorCnc : JobExport::JobKind::VectorLaser;
    job.origin = pos;
    job.widthMm = ui->w_line->text().toDouble();
    job.heightMm = ui->h_line->text().toDouble();
    job.sourcePixelWidth = thresholdEditor->SourceWidth();
    job.nearestPathOrder = MachineConfig::Load().pathOrder == MachineConfig::PathOrder::Nearest;
    job.cncFeedZ = ui->lineCNCFeedZ->text().toFloat();
    job.cncTravelZ = ui->lineCNCTravelZ->text().toFloat();
    job.dialect = Gcode::DialectFromConfig(MachineConfig::Load());
    if (JobExport::CncHeightsRefused(job)) {
        const QString text = Pick("抬刀Z高度 (%1 mm) 必须高于雕刻Z高度 (%2 mm)，文件没有写入!!!",
                                  "The travel Z (%1 mm) must lie above the cut Z (%2 mm); the file was not written!!!",
                                  "이동 Z 높이(%1 mm)는 가공 Z 높이(%2 mm)보다 높아야 합니다. 파일을 쓰지 않았습니다!!!")
                                 .arg(double(job.cncTravelZ)).arg(double(job.cncFeedZ));
        AppendLog(text);
        Warn(text);
        return;
    }

    const JobExport::ConversionResult result = JobExport::ConvertToLocalGcode(job);
    if (!result.written) {
        // The chosen file is left as it was: an old local.gcode or an empty
        // file must not pass for this job.
        const QString text = Pick("未能生成Gcode，文件没有写入!!!",
                                  "No Gcode was generated, the file was not written!!!",
                                  "Gcode를 만들지 못해 파일을 쓰지 않았습니다!!!");
        AppendLog(text);
        Warn(text);
        return;
    }
    const QString time = JobExport::FormatEstimatedTime(result.seconds);
    AppendLog(Pick("预估时间:%1", "Estimated time:%1", "예상 시간:%1").arg(time));
    ui->timeLabel->setText(tr("%1").arg(time));

    QString error;
    if (!JobExport::CopyLocalGcodeTo(filename, &error)) {
        const QString text = Pick("无法写入文件：%1", "Cannot write the file: %1",
                                  "파일을 쓸 수 없습니다: %1").arg(filename + QStringLiteral(" (") + error + QLatin1Char(')'));
        AppendLog(text);
        Warn(text);
        return;
    }
    lastExportedFile = filename;
    lastExportedDialect = job.dialect.dialect;
}

#include "imageprep/imgbinaryedit.h"
#include "common/settings.h"
#include "common/workingfiles.h"
#include "ui_imgbinaryedit.h"

#include "imageprep/formlayout.h"
#include "imageprep/imagefile.h"
#include "imageprep/threshold.h"
#include "common/userprompts.h"
#include "raster/burnpicture.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace {

const char *const kResultFile = WorkingFile::kPicture;

// The threshold applied last, kept inside the slider's range; for the first
// picture (none stored yet) Otsu's threshold of that picture.
int StartingThreshold(const QImage &picture)
{
    const QVariant stored = IniSettings::Slice::ReadThreshold();
    if (!stored.isValid())
        return OtsuThreshold(picture);
    return qBound(0, stored.toInt(), 255);
}

// Slice.ini is written only when the threshold changes: a threshold chosen
// before the picture comes is applied again with it, and stored once.
void WriteSavedThreshold(int t)
{
    const QVariant stored = IniSettings::Slice::ReadThreshold();
    if (!stored.isValid() || stored.toInt() != t)
        IniSettings::Slice::StoreThreshold(t);
}

// Pixmap of image scaled into size, keeping its aspect ratio; null for a null image.
QPixmap ScaledPixmap(const QImage &image, const QSize &size)
{
    if (image.isNull())
        return QPixmap();
    // Scaling the image first keeps the full-size copy into a pixmap out of every slider step.
    return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

ImgBinaryEdit::ImgBinaryEdit(QWidget *parent) : QWidget(parent), ui(new Ui::ImgBinaryEdit)
{
    // setupUi ends with connect-by-name, which binds btnFinish and horizontalSlider.
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    connect(ui->horizontalSlider, &QSlider::valueChanged, this,
            &ImgBinaryEdit::SlotHorizontalSliderValueChanged);
}

ImgBinaryEdit::~ImgBinaryEdit()
{
    delete ui;
}

void ImgBinaryEdit::Retranslate()
{
    ui->retranslateUi(this); // window title tr("Form") and the button text
    ui->label->setNum(ui->horizontalSlider->value());
}

void ImgBinaryEdit::LoadImage(QString path)
{
    QImage image = ReadImageByContent(path);
    qDebug() << "ImgBinaryEdit: loaded format" << image.format();
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    sourceImage = image;
    grayMode = false;
    lookScale = 0;
    qDebug() << "ImgBinaryEdit: source format" << sourceImage.format();
    StartWithSource();
}

void ImgBinaryEdit::SetImage(QImage image)
{
    // An 8-bit gray picture for a gray job is its own result: made 32-bit and
    // gray again, as other pictures are, it would come back unchanged.
    if (grayForNextPicture && image.format() == QImage::Format_Grayscale8) {
        grayForNextPicture = false;
        grayMode = true;
        sourceImage = image;
        resultImage = image;
        resultThreshold = -1;
        ShowNothingDark(false);
        ShowResult(Raster::Toned(resultImage, look.tone));
        ShowSource();
        return;
    }
    grayMode = false;
    lookScale = 0;  // a new picture is not placed yet
    // A 32-bit picture is kept as it is (shared, not copied): every rule of
    // threshold.h reads RGB32 and ARGB32 pixels alike.
    const bool is32Bit = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    sourceImage = is32Bit ? image : image.convertToFormat(QImage::Format_ARGB32);
    StartWithSource();
}

// The steps shared by both ways of handing over a picture: start from the
// remembered threshold and show source and result.
void ImgBinaryEdit::StartWithSource()
{
    if (grayForNextPicture) {
        grayForNextPicture = false;
        grayMode = true;
    }
    if (grayMode || Dithered()) {
        // A gray or dithered job: the thresholded picture would never be used.
        ApplyGrayResult();
        ShowSource();
        return;
    }
    darkestGray = DarkestGray(Raster::Toned(sourceImage, look.tone));
    const int t = StartingThreshold(sourceImage);
    const bool applied = ui->horizontalSlider->value() != t;
    ui->horizontalSlider->setValue(t); // applies t as well when the value changes
    ui->label->setNum(t);
    if (!applied)
        ApplyThreshold(t);
    qDebug() << "ImgBinaryEdit: source format" << sourceImage.format();
    ShowSource();
}

void ImgBinaryEdit::ShowThresholdControls(bool)
{
    ui->horizontalSlider->setVisible(!Dithered());
    ui->label->setVisible(!Dithered());
}

void ImgBinaryEdit::SetGrayMode(bool on)
{
    if (!on)
        return;
    ui->horizontalSlider->hide();
    ui->label->hide();
    ShowNothingDark(false);
    if (sourceImage.isNull()) {
        // Before the picture: it is made gray once it comes, never thresholded.
        grayForNextPicture = true;
        return;
    }
    grayMode = true;
    ApplyGrayResult();
}

bool ImgBinaryEdit::Dithered() const
{
    return look.dither != Raster::DitherKind::Threshold;
}

void ImgBinaryEdit::ApplyGrayResult()
{
    resultImage = GrayscaleOnWhite(sourceImage);
    resultThreshold = -1;
    ShowNothingDark(false);
    if (!previewsShown)
        return;
    if (grayMode) {
        ShowResult(Raster::Toned(resultImage, look.tone));
        return;
    }
    // Without a placed size the dither is shown at the picture's own pixels.
    RasterOptions shown = look;
    if (!(lookScale > 0))
        shown.intervalMm = 0;
    ShowResult(Raster::PrepareBurn(resultImage, lookScale > 0 ? lookScale : 0.1, shown, false).image);
}

void ImgBinaryEdit::SetRasterLook(const RasterOptions &options, double scale)
{
    const bool dithered = options.dither != Raster::DitherKind::Threshold;
    const bool changed = options != look || scale != lookScale;
    look = options;
    lookScale = scale;
    if (!grayMode && !grayForNextPicture) {
        ui->horizontalSlider->setVisible(!dithered);
        ui->label->setVisible(!dithered);
    }
    if (!changed || sourceImage.isNull())
        return;
    if (grayMode || dithered) {
        ApplyGrayResult();
        return;
    }
    darkestGray = DarkestGray(Raster::Toned(sourceImage, look.tone));
    ApplyThreshold(ui->horizontalSlider->value());
}

int ImgBinaryEdit::SourceWidth() const
{
    return sourceImage.width();
}

void ImgBinaryEdit::FinishWith(const QImage &blackWhite)
{
    sourceImage = blackWhite;
    resultImage = blackWhite;
    resultThreshold = -1;
    grayForNextPicture = false;
    ShowNothingDark(false);
    on_btnFinish_clicked();
}

int ImgBinaryEdit::Threshold() const
{
    return ui->horizontalSlider->value();
}

std::optional<int> ImgBinaryEdit::ResultThreshold() const
{
    if (resultThreshold < 0 || resultImage.isNull())
        return std::nullopt;
    return resultThreshold;
}

void ImgBinaryEdit::ApplyThreshold(int t)
{
    if (grayMode || Dithered())
        return;  // the result is not thresholded
    qDebug() << "ImgBinaryEdit: threshold on format" << sourceImage.format();
    // The tone curve comes before the threshold (a neutral one changes nothing).
    const QImage thresholded = ThresholdImage(Raster::Toned(sourceImage, look.tone), t);
    ShowResult(thresholded);
    WriteSavedThreshold(t);
    resultImage = thresholded;
    resultThreshold = t;
    ui->label->setNum(t);
    ShowNothingDark(!sourceImage.isNull() && t < darkestGray);
}

// A picture with nothing dark would burn nothing (and trace into an empty
// drawing): the editor says so and Finish waits for a threshold that gives
// something to burn.
void ImgBinaryEdit::ShowNothingDark(bool nothing)
{
    nothingDark = nothing;
    ui->labelNothingDark->setVisible(nothing);
    ui->btnFinish->setEnabled(!nothing);
}

void ImgBinaryEdit::ShowSource()
{
    if (!previewsShown)
        return;
    LayOutHiddenForm(this);
    const QPixmap pixmap = ScaledPixmap(sourceImage, ui->labelDest->size());
    if (pixmap.isNull())
        ui->labelSrc->clear();
    else
        ui->labelSrc->setPixmap(pixmap);
}

void ImgBinaryEdit::ShowResult(const QImage &image)
{
    if (!previewsShown)
        return;
    LayOutHiddenForm(this);
    const QPixmap pixmap = ScaledPixmap(image, ui->labelSrc->size());
    if (pixmap.isNull())
        ui->labelDest->clear();
    else
        ui->labelDest->setPixmap(pixmap);
}

void ImgBinaryEdit::SlotSliderValueChanged(int value)
{
    ui->label->setNum(value);
}

void ImgBinaryEdit::SlotHorizontalSliderValueChanged(int value)
{
    ApplyThreshold(value);
}

void ImgBinaryEdit::on_horizontalSlider_sliderMoved(int position)
{
    ApplyThreshold(position);
}

void ImgBinaryEdit::on_btnFinish_clicked()
{
    const QString file = QString::fromLatin1(kResultFile);
    QFile::remove(file);
    // A null result writes nothing; the main window is told all the same. A
    // picture that cannot be written (a full disk) leaves no cut file behind
    // and is not handed on: the user is told why instead.
    QString error;
    writtenPicture = QImage();
    const bool written = resultImage.isNull()
        || (keepWritten ? PictureFile::WriteAndReadBack(resultImage, file, "JPEG", 100, &writtenPicture, &error)
                        : PictureFile::Write(resultImage, file, "JPEG", 100, &error));
    if (!written) {
        UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, tr("Warning"),
                                tr("Cannot write the working picture %1: %2").arg(file, error));
        return;
    }
    emit SigBlackWhite();
    close();
}

void ImgBinaryEdit::on_btnLoad_clicked()
{
    const QString path = UserPrompts::OpenFileName(this, tr("装载"), QStringLiteral("."),
                                                   QStringLiteral("Image(*.jpg *.png)"));
    LoadImage(path);
}

void ImgBinaryEdit::on_btnSavr_clicked()
{
    QString folder = IniSettings::Slice::ReadFolder();
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QString path = UserPrompts::SaveFileName(this, tr("保存图片"), folder,
                                                   QStringLiteral("Image(*.jpg)"));
    IniSettings::Slice::StoreFolder(path.isEmpty() ? QStringLiteral(".") : QFileInfo(path).path());
    QString error;
    // Whole or not at all, as every picture the program writes.
    if (!path.isEmpty() && !PictureFile::Write(resultImage, path, "JPEG", 100, &error))
        UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, tr("Warning"),
                                tr("Cannot write the picture %1: %2").arg(path, error));
}

void ImgBinaryEdit::on_btnVacf_clicked()
{
    resultImage = InvertedThreshold(sourceImage, ui->horizontalSlider->value());
    resultThreshold = -1;
    ShowResult(resultImage);
}

void ImgBinaryEdit::on_btnBorder_clicked()
{
    resultImage = BorderFilter(InvertedThreshold(sourceImage, ui->horizontalSlider->value()));
    resultThreshold = -1;
    ShowResult(resultImage);
}

void ImgBinaryEdit::on_btnAdaptive_clicked()
{
    const QImage adaptive = AdaptiveThreshold(sourceImage);
    if (adaptive.isNull())
        ui->labelDest->clear();
    else
        ui->labelDest->setPixmap(QPixmap::fromImage(adaptive));
}

void ImgBinaryEdit::paintEvent(QPaintEvent *)
{
    // Paint the style-sheet background so the window's colour shows.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

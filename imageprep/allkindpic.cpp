#include "imageprep/allkindpic.h"
#include "common/workingfiles.h"
#include "ui_allkindpic.h"

#include "imageprep/dither.h"
#include "imageprep/dotseffect.h"
#include "imageprep/formlayout.h"
#include "imageprep/imagefile.h"
#include "imageprep/sketch.h"

#include <QDebug>
#include <QPixmap>

namespace {

const char *const kPrintFile = WorkingFile::kPrintPicture;

} // namespace

AllKindPic::AllKindPic(QWidget *parent) : QWidget(parent), ui(new Ui::AllKindPic)
{
    // setupUi ends with connect-by-name for btnApply, comboBox and btnCarv.
    ui->setupUi(this);
    Retranslate();
    ui->pointGraph->hide();
}

AllKindPic::~AllKindPic()
{
    delete ui;
}

void AllKindPic::Retranslate()
{
    ui->retranslateUi(this);
    // The designer title has a translation only in English; elsewhere the
    // window keeps its Chinese caption.
    if (windowTitle() == QLatin1String("Form"))
        setWindowTitle(QStringLiteral("图像效果"));
}

void AllKindPic::SetSourceFile(const QString &path)
{
    sourcePath = path;
    sourceImage = ReadImageByContent(path);
    resultImage = QImage();
    ui->labelDest->clear();
    LayOutHiddenForm(this);
    if (sourceImage.isNull()) {
        ui->labeSrc->clear();
        return;
    }
    ui->labeSrc->setPixmap(QPixmap::fromImage(
        sourceImage.scaled(ui->labeSrc->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void AllKindPic::on_btnApply_clicked()
{
    switch (ui->comboBox->currentIndex()) {
    case 0:
        SketchEffect();
        break;
    case 1:
        DotsEffect();
        break;
    case 2:
        DitherEffect();
        break;
    case 3:
        resultImage = sourceImage;
        PreviewResult();
        break;
    default:
        break;
    }
}

void AllKindPic::on_comboBox_currentIndexChanged(int index)
{
    if (index == 1)
        ui->pointGraph->show();
    else if (index == 0 || index == 2 || index == 3)
        ui->pointGraph->hide();
}

void AllKindPic::on_btnCarv_clicked()
{
    if (resultImage.isNull())
        return;
    // Written whole or not at all: a full disk leaves no cut print.jpg.
    QString error;
    if (!PictureFile::Write(resultImage, QString::fromLatin1(kPrintFile), "JPEG", 100, &error)) {
        // Announcing the file now would hand the main window a stale or missing picture.
        qWarning() << "AllKindPic: cannot write" << kPrintFile << error;
        return;
    }
    emit Sig_PrintImage(QString::fromLatin1(kPrintFile));
    close();
}

void AllKindPic::SketchEffect()
{
    resultImage = SketchImage(sourceImage);
    PreviewResult();
}

void AllKindPic::DotsEffect()
{
    const QStringList arguments = StipplerArguments(ui->lineEdit->text(), ui->lineEdit_2->text());
    resultImage = RunDotsEffect(sourcePath, sourceImage.size(), arguments);
    PreviewResult();
}

void AllKindPic::DitherEffect()
{
    resultImage = AtkinsonDither(sourceImage);
    PreviewResult();
}

void AllKindPic::PreviewResult()
{
    LayOutHiddenForm(this);
    if (resultImage.isNull() || resultImage.width() == 0) {
        ui->labelDest->clear();
        return;
    }
    const double f = double(ui->labelDest->width()) / resultImage.width();
    const QSize size(int(resultImage.width() * f), int(resultImage.height() * f));
    const QPixmap pixmap = QPixmap::fromImage(
        resultImage.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    if (pixmap.isNull())
        ui->labelDest->clear();
    else
        ui->labelDest->setPixmap(pixmap);
}

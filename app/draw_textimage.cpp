// Artwork made from the text of the edit tab: a picture of the text for the
// threshold editor, or a QR code bitmap that goes the way of a dropped picture.
#include "app/draw.h"
#include "common/workingfiles.h"
#include "ui_draw.h"

#include "imageprep/imagefile.h"
#include "imageprep/imgbinaryedit.h"
#include "imageprep/qrbitmap.h"
#include "imageprep/textimage.h"

#include <QFile>

void Draw::SlotTextToImgButton()
{
    on_btndelete_clicked();
    QFont font = textFont;
    // Until the size box is first changed the font keeps its own size.
    if (textFontSize > 0)
        font.setPixelSize(textFontSize);
    textImage = RenderTextImage(ui->textEdit->toPlainText(), font);
    PictureHandOff(true);
}

// A QR code is always engraved as a black/white picture: traced into
// outlines (or in grays) its modules would no longer read. The black/white
// mode is chosen for it, and the code is placed without the threshold editor.
void Draw::on_TextToQRcodeButton_clicked()
{
    if (backgroundWorkRunning)
        return;
    const QByteArray text = ui->textEdit->toPlainText().toUtf8();
    const QString file = QString::fromLatin1(WorkingFile::kQrPicture);
    QFile::remove(file);
    WriteQrBmp(text, QByteArray(WorkingFile::kQrPicture));
    const QImage code = ReadImageByContent(file);
    if (code.isNull()) {
        AppendLog(text.isEmpty() ? Pick("请先输入二维码的文字。", "Type the text of the QR code first.",
                                        "먼저 QR 코드의 글자를 입력하세요.")
                                 : Pick("这段文字太长，无法做成二维码。", "The text is too long for a QR code.",
                                        "글자가 너무 길어 QR 코드로 만들 수 없습니다."));
        return;
    }
    if (IsCncJob()) {
        AppendLog(Pick("二维码只能用激光黑白雕刻。", "A QR code can only be engraved with the laser, in black and white.",
                       "QR 코드는 레이저 흑백 조각으로만 만들 수 있습니다."));
        return;
    }
    on_btndelete_clicked();
    sourceFile = file;
    KeepQrCodeRaster();
    thresholdEditor->FinishWith(code.convertToFormat(QImage::Format_ARGB32));
}

bool Draw::IsQrCodeJob() const
{
    return sourceFile == QLatin1String(WorkingFile::kQrPicture);
}

// Called when the mode changes: a QR code stays black and white.
bool Draw::KeepQrCodeRaster()
{
    if (!IsQrCodeJob())
        return false;
    if (!ui->radioButtonBlackWhite->isChecked()) {
        ui->radioButtonBlackWhite->setChecked(true);
        AppendLog(Pick("二维码总是以黑白方式雕刻。", "A QR code is always engraved in black and white.",
                       "QR 코드는 항상 흑백으로 조각합니다."));
    }
    return true;
}

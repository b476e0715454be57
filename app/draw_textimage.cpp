// Artwork made from the text of the edit tab: a picture of the text for the
// threshold editor, or a QR code bitmap that goes the way of a dropped picture.
#include "app/draw.h"
#include "common/workingfiles.h"
#include "ui_draw.h"

#include "imageprep/qrbitmap.h"
#include "imageprep/textimage.h"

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

void Draw::on_TextToQRcodeButton_clicked()
{
    const QByteArray text = ui->textEdit->toPlainText().toUtf8();
    WriteQrBmp(text, QByteArray(WorkingFile::kQrPicture));
    sourceFile = QString::fromLatin1(WorkingFile::kQrPicture);
    SlotPixitemDropped(sourceFile);
}

// Opens the image effects window on the current picture: the opened or dropped
// picture, or else the threshold editor's working picture. Its confirmed
// result comes back through SlotPrint and becomes the job's picture.
#include "app/draw.h"
#include "ui_draw.h"

#include "imageprep/allkindpic.h"
#include "app/jobexport.h"

#include <QFileInfo>

void Draw::on_btnEffects_clicked()
{
    QString picture;
    if (!sourceFile.isEmpty() && !JobExport::IsDrawingFile(sourceFile))
        picture = sourceFile;
    else if (QFileInfo::exists(JobExport::kWorkingPicture))
        picture = JobExport::kWorkingPicture;
    if (picture.isEmpty()) {
        AppendLog(Pick("请选择图片!!!", "Please select the image!!!", "이미지를 선택하세요!!!"));
        return;
    }
    effectsWindow->SetSourceFile(picture);
    effectsWindow->showNormal();
    effectsWindow->raise();
}

#pragma once
// Reading pictures for image preparation, through the program's one picture
// door (common/picturefile.h): format from the content, EXIF orientation
// applied, pictures over the size limit refused. An unreadable file or an
// empty path gives a null image; callers that tell the user why use
// PictureFile::Read.

#include "common/picturefile.h"

#include <QImage>
#include <QString>

QImage ReadImageByContent(const QString &path);

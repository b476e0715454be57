#include "imageprep/imagefile.h"

QImage ReadImageByContent(const QString &path)
{
    return PictureFile::Read(path).image;
}

#include "imageprep/imagefile.h"

#include <QImageReader>

QImage ReadImageByContent(const QString &path)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

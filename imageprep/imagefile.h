#pragma once
// Reading pictures for image preparation: the format is decided from the file's
// content, not its name. An unreadable file or an empty path gives a null image.

#include <QImage>
#include <QString>

QImage ReadImageByContent(const QString &path);

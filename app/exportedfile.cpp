#include "app/exportedfile.h"

#include <QFileInfo>

ExportedFile::ExportedFile(const QString &path) : path(path)
{
    const QFileInfo info(path);
    if (info.isFile()) {
        size = info.size();
        modified = info.lastModified();
    }
}

bool ExportedFile::Changed() const
{
    const QFileInfo info(path);
    return size < 0 || !info.isFile() || info.size() != size || info.lastModified() != modified;
}

qint64 ExportedFile::SizeNow() const
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

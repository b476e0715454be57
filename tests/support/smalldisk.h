#pragma once
// A small disk for the tests of full-disk messages: a tmpfs of the given size
// mounted on a temporary folder while the object lives. Mounting needs root;
// where it cannot be done, isMounted() is false and the test skips.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        mounted = ::geteuid() == 0 && folder.isValid()
                  && QProcess::execute(QStringLiteral("mount"),
                                       {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"),
                                        folder.path()})
                         == 0;
    }
    ~SmallDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {folder.path()});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return mounted; }
    QString path() const { return folder.path(); }
    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QTemporaryDir folder;
    bool mounted = false;
};

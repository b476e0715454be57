#pragma once
// A fresh temporary folder made the working folder while it lives: every suite
// runs its files (Config.ini, working pictures, G-code) in one of these. The
// previous folder is restored and the temporary one removed on destruction.

#include <QDir>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class WorkingFolder {
public:
    WorkingFolder() : previous(QDir::currentPath()) { QDir::setCurrent(folder.path()); }
    ~WorkingFolder() { QDir::setCurrent(previous); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

    // The folder exists and is the current one.
    bool isValid() const
    {
        return folder.isValid() && QDir::currentPath() == QDir(folder.path()).canonicalPath();
    }
    QString path() const { return folder.path(); }
    QString filePath(const QString &name) const { return folder.filePath(name); }

private:
    QString previous;
    QTemporaryDir folder;
};

// A suite whose every test function runs in a fresh working folder. A suite
// that sets up more calls init() first and cleanup() last from its own.
class WorkingFolderSuite : public QObject {
    Q_OBJECT
protected slots:
    void init()
    {
        folder = std::make_unique<WorkingFolder>();
        QVERIFY(folder->isValid());
    }
    void cleanup() { folder.reset(); }

private:
    std::unique_ptr<WorkingFolder> folder;
};

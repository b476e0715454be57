// The program's writes under a kill and on a full disk: an export killed
// while it writes leaves no cut G-code file (neither the working file nor the
// user's), and the next start removes what it left; a full disk is named as
// such, in the window's language, and the command line of an English or
// Korean interface prints no Chinese.
#include "workingfolder.h"
#include "smalldisk.h"
#include "common/temporaryfiles.h"
#include "raster/bitmap2gcode.h"
#include "common/userprompts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <QTranslator>
#include <QtTest>

#include <csignal>

namespace {

QString Program()
{
    return qEnvironmentVariable("KESTROVA_TOOLS_DIR") + QStringLiteral("/kestrova");
}

// A gray picture of noise: one G-code line a pixel, a file of some megabytes.
bool WriteNoise(const QString &path, int side)
{
    QImage noise(side, side, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            const int v = int(state >> 24);
            noise.setPixel(x, y, qRgb(v, v, v));
        }
    return noise.save(path);
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program's temporaries and notes in `folder`.
QStringList Leftovers(const QString &folder)
{
    QStringList found;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (TemporaryFiles::IsTemporaryName(name) || name.endsWith(QLatin1String(".note")))
            found << name;
    return found;
}

bool HasTemporaryOf(const QString &folder, const QString &target)
{
    for (const QString &name : Leftovers(folder))
        if (name.startsWith(QLatin1Char('.') + target + QLatin1Char('.')))
            return true;
    return false;
}

void StartProgram(QProcess &run, const QString &folder, const QStringList &arguments)
{
    run.setWorkingDirectory(folder);
    run.start(Program(), arguments);
}

// Waits for `done`, woken by the watcher's signals (or the run's end).
bool WaitFor(const std::function<bool()> &done, QFileSystemWatcher &watcher, QProcess &run, int milliseconds)
{
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (run.state() == QProcess::NotRunning || clock.elapsed() > milliseconds)
            return false;
        changed.wait(20);
    }
    return true;
}

bool HasChinese(const QString &text)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return han.match(text).hasMatch();
}

}  // namespace

class WriteFailuresTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    // Killed as soon as the file is being written: no cut file, whatever the
    // kill caught; the next start (any command) removes the temporaries.
    void killedExportLeavesNoCutFile_data()
    {
        QTest::addColumn<bool>("handOverElsewhere");
        QTest::newRow("while the working G-code is written") << false;
        QTest::newRow("while the G-code is handed to another disk") << true;
    }

    void killedExportLeavesNoCutFile()
    {
        QFETCH(bool, handOverElsewhere);
        QVERIFY(QFileInfo(Program()).isExecutable());
        QVERIFY(WriteNoise(QStringLiteral("noise.png"), 700));
        const QString input = QDir::current().absoluteFilePath(QStringLiteral("noise.png"));
        QTemporaryDir shm(QStringLiteral("/dev/shm/kestrova-test-XXXXXX"));
        if (handOverElsewhere
            && (!shm.isValid() || QStorageInfo(shm.path()).device() == QStorageInfo(QDir::currentPath()).device()))
            QSKIP("no second file system to hand over to");
        const QString targetFolder = handOverElsewhere ? shm.path() : QDir::currentPath();
        const QStringList job = {"--mode", "gray", "--width", "70", input};

        // The file an uninterrupted run writes.
        QDir().mkdir(QStringLiteral("whole"));
        QProcess reference;
        StartProgram(reference, QStringLiteral("whole"), QStringList{"--export", "whole.gcode"} + job);
        QVERIFY(reference.waitForFinished(120000));
        QCOMPARE(reference.exitCode(), 0);
        const QByteArray whole = Read(QStringLiteral("whole/whole.gcode"));
        QVERIFY(whole.size() > 1000000);

        bool caught = false;
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            const QString target = QDir(targetFolder).filePath(QStringLiteral("out%1.gcode").arg(attempt));
            QFileSystemWatcher watcher({targetFolder});
            QProcess run;
            StartProgram(run, QDir::currentPath(), QStringList{"--export", target} + job);
            const QString watched = handOverElsewhere ? QFileInfo(target).fileName() : QStringLiteral("local.gcode");
            caught = WaitFor([&] { return HasTemporaryOf(targetFolder, watched); }, watcher, run, 120000);
            ::kill(pid_t(run.processId()), SIGKILL);
            QVERIFY(run.waitForFinished(30000));
            for (const QString &file : {QStringLiteral("local.gcode"), target})
                QVERIFY2(!QFile::exists(file) || Read(file) == whole, qPrintable(file));
            if (caught) {
                QVERIFY(!Leftovers(targetFolder).isEmpty());
                if (handOverElsewhere)
                    QVERIFY(!Leftovers(QDir::currentPath()).isEmpty());  // the note
            }
        }
        QVERIFY2(caught, "no run was caught while it wrote");

        QProcess next;
        StartProgram(next, QDir::currentPath(), {"--help"});
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(Leftovers(QDir::currentPath()), QStringList());
        QCOMPARE(Leftovers(targetFolder), QStringList());
    }

    // The command line names a full disk, and speaks no Chinese in an
    // English or Korean interface (it used to print the raster converter's
    // notice "提示: 无法创建文件"). A small tmpfs, so root only.
    void fullDiskOnTheCommandLine_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("mode");
        for (const char *language : {"English", "Korean"})
            for (const char *mode : {"bw", "gray", "outline"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(language), QLatin1String(mode))))
                    << QString::fromLatin1(language) << QString::fromLatin1(mode);
    }

    void fullDiskOnTheCommandLine()
    {
        QFETCH(QString, language);
        QFETCH(QString, mode);
        SmallDisk disk(400);
        if (!disk.isMounted())
            QSKIP("a small tmpfs cannot be mounted here");
        QVERIFY(WriteNoise(QStringLiteral("noise.png"), 500));
        const QString input = QDir::current().absoluteFilePath(QStringLiteral("noise.png"));
        QSettings(disk.filePath(QStringLiteral("Config.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("Language/language"), language);
        QProcess run;
        QStringList arguments{"--export", QDir::current().absoluteFilePath(QStringLiteral("out.gcode")), "--mode", mode,
                              "--width", "150", input};
        if (mode != QLatin1String("gray"))
            arguments << "--threshold" << "128";
        StartProgram(run, disk.path(), arguments);
        QVERIFY(run.waitForFinished(120000));
        const QString err = QString::fromUtf8(run.readAllStandardError());
        QCOMPARE(run.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("no space is left on the disk")), qPrintable(err));
        QVERIFY2(!HasChinese(err), qPrintable(err));
        QVERIFY(!QFile::exists(QStringLiteral("out.gcode")));
        QCOMPARE(Leftovers(disk.path()), QStringList());
        QVERIFY(!QFile::exists(disk.filePath(QStringLiteral("local.gcode"))));
    }

    // In the window the raster converter's notice names the file and the full
    // disk in the interface's language.
    void fullDiskInTheWindowsLanguage_data()
    {
        QTest::addColumn<QString>("translation");
        QTest::addColumn<QString>("words");
        QTest::newRow("Chinese") << QString() << QStringLiteral("无法写入文件 local.gcode：磁盘已没有剩余空间");
        QTest::newRow("English") << QStringLiteral(":/bin_en.qm")
                                 << QStringLiteral("Cannot write the file local.gcode: no space is left on the disk");
        QTest::newRow("Korean") << QStringLiteral(":/bin_ko.qm")
                                << QStringLiteral("파일 local.gcode을(를) 쓸 수 없습니다: 디스크에 남은 공간이 없습니다");
    }

    void fullDiskInTheWindowsLanguage()
    {
        QFETCH(QString, translation);
        QFETCH(QString, words);
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("a small tmpfs cannot be mounted here");
        QTranslator translator;
        QVERIFY(translation.isEmpty() ? translator.load(QStringLiteral(":/bin_zh.qm")) : translator.load(translation));
        QCoreApplication::installTranslator(&translator);
        QStringList notices;
        const UserPrompts::NoticeHandler before = UserPrompts::SetNoticeHandler(
            [&notices](const UserPrompts::Notice &n, QWidget *) { notices << n.text; });
        QImage noise(400, 400, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (x * 7919 + y * 104729) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        const QString here = QDir::currentPath();
        QDir::setCurrent(disk.path());
        Bitmap2Gcode converter;
        converter.ExportBlackPix(noise, QStringLiteral("local.gcode"), 0.1);
        const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        QDir::setCurrent(here);
        UserPrompts::SetNoticeHandler(before);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first(), words);
        QCOMPARE(left, QStringList());
    }
};

QTEST_MAIN(WriteFailuresTest)
#include "test_writefailures.moc"

// Writes whole or not at all, and what a killed run leaves: a temporary is
// renamed over its target only when committed, one beside a file outside the
// working folder is noted there, a start removes the temporaries, notes and
// settings locks of processes that are gone (and nothing of a running one),
// and an ending signal releases this process's settings locks.
#include "threadhandoff.h"
#include "workingfolder.h"
#include "common/settings.h"
#include "common/temporaryfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/types.h>
#include <sys/wait.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A process id that no running process has: above the system's largest.
qint64 GonePid()
{
    QFile max(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 largest = max.open(QIODevice::ReadOnly) ? max.readAll().trimmed().toLongLong() : 0;
    return (largest > 0 ? largest : qint64(1) << 22) + 1;
}

// Sets a file's last change a given time ago.
bool Age(const QString &path, int seconds)
{
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimes(QFile::encodeName(path).constData(), times) == 0;
}

}  // namespace

class TemporaryFilesTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void targetChangesOnlyWhenCommitted()
    {
        QVERIFY(Write(QStringLiteral("a.gcode"), "old"));
        {
            TemporaryFiles::Temporary temporary(QStringLiteral("a.gcode"));
            QVERIFY(TemporaryFiles::IsTemporaryName(QFileInfo(temporary.Path()).fileName()));
            QVERIFY(Write(temporary.Path(), "new"));
            QCOMPARE(Read(QStringLiteral("a.gcode")), QByteArray("old"));
            QVERIFY(temporary.Commit());
        }
        QCOMPARE(Read(QStringLiteral("a.gcode")), QByteArray("new"));
        {
            TemporaryFiles::Temporary abandoned(QStringLiteral("a.gcode"));
            QVERIFY(Write(abandoned.Path(), "cut"));
        }
        QCOMPARE(Read(QStringLiteral("a.gcode")), QByteArray("new"));
        QCOMPARE(Entries(QStringLiteral(".")), QStringList{QStringLiteral("a.gcode")});

        // A rename that fails says why and leaves nothing.
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QVERIFY(Write(QStringLiteral("folder/inside"), "x"));
        TemporaryFiles::Temporary over(QStringLiteral("folder"));
        QVERIFY(Write(over.Path(), "y"));
        int error = 0;
        QVERIFY(!over.Commit(&error));
        QVERIFY(error != 0);
        QCOMPARE(Entries(QStringLiteral(".")), QStringList{QStringLiteral("a.gcode")});
    }

    // A temporary beside a file elsewhere is noted in the working folder
    // only while it exists.
    void temporaryElsewhereIsNotedWhileItLives()
    {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("out.gcode"));
        {
            TemporaryFiles::Temporary temporary(target);
            QVERIFY(Write(temporary.Path(), "job"));
            const QStringList notes = Entries(QStringLiteral("."));
            QCOMPARE(notes.size(), 1);
            QCOMPARE(QString::fromUtf8(Read(notes.first())), QFileInfo(temporary.Path()).absoluteFilePath());
            QVERIFY(temporary.Commit());
        }
        QCOMPARE(Entries(QStringLiteral(".")), QStringList());
        QCOMPARE(Entries(elsewhere.path()), QStringList{QStringLiteral("out.gcode")});
    }

    // What a start removes, and what it leaves.
    void startRemovesWhatGoneProcessesLeft_data()
    {
        QTest::addColumn<QString>("name");     // made in the working folder
        QTest::addColumn<QString>("noted");    // made elsewhere and noted in `name`; empty: none
        QTest::addColumn<int>("age");          // seconds since the file's last change
        QTest::addColumn<bool>("removed");
        const QString gone = QString::number(GonePid());
        const QString running = QString::number(QCoreApplication::applicationPid());
        QTest::newRow("temporary of a gone process")
            << QStringLiteral(".local.gcode.kestrova-%1-1a2b.tmp").arg(gone) << QString() << 0 << true;
        QTest::newRow("temporary of a running process")
            << QStringLiteral(".local.gcode.kestrova-%1-1a2b.tmp").arg(running) << QString() << 0 << false;
        QTest::newRow("note of a gone process")
            << QStringLiteral(".kestrova-%1-3c.note").arg(gone)
            << QStringLiteral(".out.gcode.kestrova-%1-3c.tmp").arg(gone) << 0 << true;
        QTest::newRow("note of a running process")
            << QStringLiteral(".kestrova-%1-3c.note").arg(running)
            << QStringLiteral(".out.gcode.kestrova-%1-3c.tmp").arg(running) << 0 << false;
        QTest::newRow("note naming a file that is no temporary")
            << QStringLiteral(".kestrova-%1-4d.note").arg(gone) << QStringLiteral("photo.jpg") << 0 << true;
        QTest::newRow("cut rename of a program file") << QStringLiteral("Config.ini.aB3dEf") << QString() << 120
                                                      << true;
        QTest::newRow("cut rename, a moment ago") << QStringLiteral("Config.ini.aB3dEf") << QString() << 0 << false;
        QTest::newRow("the user's backup") << QStringLiteral("black_white.jpg.backup") << QString() << 120 << false;
        QTest::newRow("another file's six letters") << QStringLiteral("mine.txt.aB3dEf") << QString() << 120
                                                    << false;
    }

    void startRemovesWhatGoneProcessesLeft()
    {
        QFETCH(QString, name);
        QFETCH(QString, noted);
        QFETCH(int, age);
        QFETCH(bool, removed);
        QTemporaryDir elsewhere;
        const QString other = noted.isEmpty() ? QString() : elsewhere.filePath(noted);
        if (!other.isEmpty())
            QVERIFY(Write(other, "left"));
        QVERIFY(Write(name, other.isEmpty() ? QByteArray("left") : other.toUtf8()));
        QVERIFY(Age(name, age));
        const QStringList gone = TemporaryFiles::RemoveStale(QStringLiteral("."),
                                                             {QStringLiteral("Config.ini"),
                                                              QStringLiteral("black_white.jpg")});
        QCOMPARE(QFile::exists(name), !removed);
        const bool temporaryElsewhere = !other.isEmpty() && TemporaryFiles::IsTemporaryName(noted);
        if (temporaryElsewhere)
            QCOMPARE(QFile::exists(other), !removed);
        else if (!other.isEmpty())
            QVERIFY(QFile::exists(other));  // only temporaries are ever removed elsewhere
        QCOMPARE(gone.size(), removed ? (noted.isEmpty() || temporaryElsewhere ? 1 : 0) : 0);
    }

    // A lock of a gone process is removed at start; one of a running process stays.
    void staleSettingsLocksAreRemoved()
    {
        QVERIFY(Write(QStringLiteral("Config.ini.lock"),
                      QByteArray::number(GonePid()) + "\nkestrova\n" + QSysInfo::machineHostName().toUtf8() + "\n"));
        QLockFile held(QDir::current().absoluteFilePath(QStringLiteral("Slice.ini.lock")));
        QVERIFY(held.tryLock(0));
        IniSettings::RemoveStaleLocks();
        QVERIFY(!QFile::exists(QStringLiteral("Config.ini.lock")));
        QVERIFY(QFile::exists(QStringLiteral("Slice.ini.lock")));
        held.unlock();
    }

    // A process ended by a signal while it holds a settings lock releases
    // it, and ends by that signal; a lock another process holds stays.
    void endingSignalReleasesTheSettingsLock_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void endingSignalReleasesTheSettingsLock()
    {
        QFETCH(int, signal);
#if defined(KESTROVA_TEST_TSAN)
        QSKIP("under ThreadSanitizer (gcc 12) a forked child never runs its handler for its own signal");
#endif
        const QByteArray other = QByteArray::number(GonePid()) + "\nother\n";
        QVERIFY(Write(QStringLiteral("Slice.ini.lock"), other));
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // As the settings class holds the lock while it writes.
            IniSettings::ReleaseLocksOnSignals();
            const QByteArray mine = QByteArray::number(qint64(::getpid())) + "\nkestrova\n";
            if (!Write(QStringLiteral("Config.ini.lock"), mine))
                ::_exit(3);
            ::raise(signal);
            ::_exit(4);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), signal);
        QVERIFY(!QFile::exists(QStringLiteral("Config.ini.lock")));
        QCOMPARE(Read(QStringLiteral("Slice.ini.lock")), other);
    }
};

QTEST_GUILESS_MAIN(TemporaryFilesTest)
#include "test_temporaryfiles.moc"

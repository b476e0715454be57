// Start-up: the main window is built first (it reads Config.ini, chooses the
// language and fills the material panel), then the style sheet is applied and a
// splash picture is shown for two seconds before the main window appears.
// Long options run the command line instead (headlessexport.h, headlesssend.h);
// a file named without options is opened in the window. Before either, what
// an earlier run killed while writing left in the working folder is removed:
// its temporary files and its settings locks.
#include "app/draw.h"
#include "app/headlessexport.h"
#include "app/headlesssend.h"
#include "app/jobexport.h"
#include "app/stopsignals.h"
#include "common/settings.h"
#include "common/temporaryfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSplashScreen>
#include <QTextStream>
#include <QThread>

#include <cstdio>

namespace {

bool HasDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

void ApplyStyleSheet(QApplication &app)
{
    QFile style(QStringLiteral(":/qdarkstyle/test.qss"));
    if (!style.exists() || !style.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::printf("Unable to set stylesheet, file not found\n");
        return;
    }
    QTextStream in(&style);
    app.setStyleSheet(in.readAll());
}

void ShowSplash(int milliseconds)
{
    QSplashScreen splash(QPixmap(QStringLiteral(":/img/earth.jpg")));
    splash.setEnabled(false);
    splash.show();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    splash.close();
}

} // namespace

int main(int argc, char *argv[])
{
    TemporaryFiles::RemoveStale(QStringLiteral("."), JobExport::ProgramFiles());
    IniSettings::RemoveStaleLocks();
    IniSettings::ReleaseLocksOnSignals();
    if (HeadlessSend::IsRequested(argc, argv))
        return HeadlessSend::Main(argc, argv);
    if (HeadlessExport::IsRequested(argc, argv))
        return HeadlessExport::Main(argc, argv);
    if (!HasDisplay()) {
        std::fprintf(stderr, "error: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "Kestrova needs a graphical session.\n");
        return 2;
    }
    QApplication app(argc, argv);
    Draw window;
    // Ctrl-C, SIGTERM and SIGHUP close the window as its close button does:
    // during a job it asks, and a stop switches the laser off first.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::Sig_signal, &window, &QWidget::close);
    ApplyStyleSheet(app);
    ShowSplash(2000);
    window.showNormal();
    // `kestrova FILE` opens a picture or drawing in the window.
    const QStringList files = app.arguments().mid(1);
    if (!files.isEmpty())
        window.OpenFile(files.first());
    return app.exec();
}

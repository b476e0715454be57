// Long work of the main window (tracing a picture, converting a job into
// G-code) runs on a worker thread while the GUI thread goes on with its event
// loop: the window keeps painting, timers fire, and the waiting window, shown
// once the work lasts, animates and tells how far the work is. Input events
// wait until the work is done, so nothing the user does can change the job
// under the worker, and one piece of work runs at a time. The tool windows
// are fitted to the screen and centred on the main window when they open.
#include "app/draw.h"
#include "app/waitingform.h"
#include "app/windowfit.h"

#include "imageprep/allkindpic.h"
#include "imageprep/imgbinaryedit.h"
#include "machine/cpserialport.h"

#include <QEvent>
#include <QEventLoop>
#include <QShowEvent>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

constexpr int kFigureIntervalMs = 50;

}  // namespace

void Draw::WatchToolWindows()
{
    for (QWidget *window : {static_cast<QWidget *>(thresholdEditor), static_cast<QWidget *>(effectsWindow),
                            static_cast<QWidget *>(waitingForm), static_cast<QWidget *>(portPanel)})
        window->installEventFilter(this);
}

bool Draw::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow())
            WindowFit::FitAndCentre(window, this);
    }
    return QMainWindow::eventFilter(watched, event);
}

void Draw::showEvent(QShowEvent *event)
{
    if (!placedOnScreen && !event->spontaneous()) {
        placedOnScreen = true;
        WindowFit::FitAndCentre(this, nullptr);
    }
    QMainWindow::showEvent(event);
}

QString Draw::ProgressFigure(WorkUnit unit, qint64 done, qint64 total) const
{
    if (total <= 0 || unit == WorkUnit::None)
        return QString();
    const QString figure = unit == WorkUnit::Rows
        ? Pick("已完成 %1 / %2 行", "%1 of %2 rows done", "%1 / %2 행 완료")
        : Pick("已完成 %1 / %2 条路径", "%1 of %2 paths done", "%1 / %2 경로 완료");
    return figure.arg(done).arg(total);
}

void Draw::ShowWaitingWindow()
{
    waitingForm->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    waitingForm->show();
    waitingForm->raise();
}

void Draw::RunOffGuiThread(const std::function<void(const JobExport::Progress &)> &work, WorkUnit unit)
{
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    const JobExport::Progress report = [&done, &total](qint64 d, qint64 t) {
        total.store(t, std::memory_order_relaxed);
        done.store(d, std::memory_order_relaxed);
    };
    backgroundWorkRunning = true;

    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&work, &report] { work(report); }));
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    const auto showFigure = [&] {
        waitingForm->SetFigure(ProgressFigure(unit, done.load(std::memory_order_relaxed),
                                              total.load(std::memory_order_relaxed)));
    };
    QTimer figure;
    connect(&figure, &QTimer::timeout, this, showFigure);
    QTimer delay;
    delay.setSingleShot(true);
    // Work that ends sooner than waitingWindowDelay shows no waiting window.
    connect(&delay, &QTimer::timeout, this, [&] {
        showFigure();
        ShowWaitingWindow();
        figure.start(kFigureIntervalMs);
    });

    worker->start();
    delay.start(waitingWindowDelay);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends early when the application quits; the work may not
    // be left running then.
    worker->wait();

    figure.stop();
    delay.stop();
    waitingForm->hide();
    waitingForm->SetFigure(QString());
    backgroundWorkRunning = false;
}

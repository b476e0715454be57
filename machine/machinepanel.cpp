#include "machine/machinepanel.h"

#include "machine/frontend.h"
#include "machine/gsendmodel.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <limits>

namespace {

QString Clock(double seconds)
{
    const qint64 s = std::llround(std::max(0.0, seconds));
    const qint64 h = s / 3600, m = s / 60 % 60;
    return h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'))
                 : QStringLiteral("%1:%2").arg(m).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QPushButton *Button(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

QString MachinePanel::StateName(const QString &state)
{
    static const char *const kStates[] = {
        QT_TR_NOOP("Idle"), QT_TR_NOOP("Run"),   QT_TR_NOOP("Hold"),  QT_TR_NOOP("Jog"),  QT_TR_NOOP("Alarm"),
        QT_TR_NOOP("Door"), QT_TR_NOOP("Check"), QT_TR_NOOP("Home"), QT_TR_NOOP("Sleep")};
    for (const char *known : kStates) {
        if (state == QLatin1String(known))
            return tr(known);
    }
    return state;
}

MachinePanel::MachinePanel(FrontEnd *jobs, QWidget *parent)
    : QWidget(parent), jobs(jobs), state(new QLabel(this)), progress(new QProgressBar(this)),
      frame(Button(this, "btnFrame")), sendFile(Button(this, "btnSendFile")), resume(Button(this, "btnResume")),
      unlock(Button(this, "btnUnlock")), home(Button(this, "btnHomeCycle")), resumeLine(new QSpinBox(this)),
      refresh(new QTimer(this))
{
    setObjectName(QStringLiteral("MachinePanel"));
    state->setObjectName(QStringLiteral("machineState"));
    progress->setObjectName(QStringLiteral("jobProgress"));
    resumeLine->setObjectName(QStringLiteral("spinResumeLine"));
    resumeLine->setRange(1, std::numeric_limits<int>::max());
    progress->setTextVisible(true);
    state->setWordWrap(true);
    // A column that fits the jog tab: the state, the progress, two actions a row.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    grid->addWidget(state, 0, 0, 1, 2);
    grid->addWidget(progress, 1, 0, 1, 2);
    grid->addWidget(frame, 2, 0);
    grid->addWidget(sendFile, 2, 1);
    grid->addWidget(resumeLine, 3, 0);
    grid->addWidget(resume, 3, 1);
    grid->addWidget(unlock, 4, 0);
    grid->addWidget(home, 4, 1);
    connect(frame, &QPushButton::clicked, this, &MachinePanel::Sig_frame);
    connect(sendFile, &QPushButton::clicked, this, &MachinePanel::Sig_sendFile);
    connect(resume, &QPushButton::clicked, this, [this] { emit Sig_resume(resumeLine->value()); });
    connect(unlock, &QPushButton::clicked, jobs, &FrontEnd::Unlock);
    connect(home, &QPushButton::clicked, jobs, &FrontEnd::HomeCycle);
    connect(jobs, &FrontEnd::Sig_status, this, &MachinePanel::Refresh);
    connect(jobs, &FrontEnd::Sig_busy, this, &MachinePanel::Refresh);
    refresh->setInterval(FrontEnd::kStatusMs);
    connect(refresh, &QTimer::timeout, this, &MachinePanel::Refresh);
    refresh->start();
    OfferResume(0);
    Retranslate();
}

void MachinePanel::SetConnected(bool on)
{
    connected = on;
    Refresh();
}

void MachinePanel::OfferResume(qint64 line)
{
    resumeLine->setVisible(line > 0);
    resume->setVisible(line > 0);
    if (line > 0)
        resumeLine->setValue(int(std::min<qint64>(line, std::numeric_limits<int>::max())));
}

void MachinePanel::Retranslate()
{
    frame->setText(tr("Frame"));
    frame->setToolTip(tr("Trace the placed artwork's frame on the machine, and return to the start"));
    sendFile->setText(tr("Send file..."));
    sendFile->setToolTip(tr("Stream any G-code file to the machine"));
    resume->setText(tr("Resume at line"));
    resume->setToolTip(tr("Start the stopped job again at this line of its file, with the laser off until there"));
    unlock->setText(tr("Unlock"));
    unlock->setToolTip(tr("Clear grbl's alarm lock ($X)"));
    home->setText(tr("Home"));
    home->setToolTip(tr("Run grbl's homing cycle ($H)"));
    Refresh();
}

void MachinePanel::Refresh()
{
    const MachineStatus &s = jobs->Status();
    state->setText(s.valid ? tr("%1  X %2  Y %3  F %4")
                                 .arg(StateName(s.state))
                                 .arg(s.WorkX(), 0, 'f', 2)
                                 .arg(s.WorkY(), 0, 'f', 2)
                                 .arg(s.feed, 0, 'f', 0)
                           : QString());
    state->setVisible(s.valid);
    const GSendModel &reader = jobs->Reader();
    const bool running = jobs->JobState() != 0 && jobs->LinesSent() > 0;
    progress->setVisible(running || jobs->LinesAnswered() > 0);
    const qint64 total = reader.IsMeasured() ? reader.StreamLineCount() : 0;
    progress->setRange(0, total > 0 ? 1000 : 0);
    if (total > 0)
        progress->setValue(int(std::min<qint64>(1000, jobs->LinesAnswered() * 1000 / total)));
    QString text = total > 0 ? tr("%1 of %2 lines (%3%)")
                                   .arg(jobs->LinesAnswered())
                                   .arg(total)
                                   .arg(int(std::min<qint64>(100, jobs->LinesAnswered() * 100 / total)))
                             : tr("%1 lines").arg(jobs->LinesAnswered());
    text += tr(", %1 elapsed").arg(Clock(jobs->ElapsedSeconds()));
    if (jobs->SecondsLeft() >= 0)
        text += tr(", about %1 left").arg(Clock(jobs->SecondsLeft()));
    progress->setFormat(text);
    const bool free = connected && !jobs->Busy() && jobs->JobState() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{frame, sendFile, resume, resumeLine, unlock, home})
        w->setEnabled(free);
}

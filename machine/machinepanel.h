#pragma once
// The window's machine panel, at the top of the jog tab: what the machine is doing
// (state, position and feed from its status reports; nothing for a machine
// that sends none), the job's progress (lines answered of the file's, percent,
// time elapsed and left by the motion model), and the actions beside the
// print buttons: trace the frame, send any G-code file, resume a stopped job
// at a line, unlock and home (for grbl's alarms).
//
// A thin widget over FrontEnd: it shows what FrontEnd reports and hands the
// user's asks on as signals, or as FrontEnd's own slots where nothing else is
// needed (unlock, home). While a job runs or a stop is under way its actions
// are disabled, as they are without a connection.
// Thread: GUI thread. Texts through tr() in the context "MachinePanel".

#include <QWidget>

class FrontEnd;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

class MachinePanel : public QWidget {
    Q_OBJECT
public:
    MachinePanel(FrontEnd *jobs, QWidget *parent = nullptr);

    void SetConnected(bool connected);
    void Retranslate();
    // Shows the job's resume line (a stopped job), or hides the resume.
    void OfferResume(qint64 line);
    // grbl's state ("Idle", "Run", ...) in the interface's language.
    static QString StateName(const QString &state);

signals:
    void Sig_frame();
    void Sig_sendFile();
    void Sig_resume(qint64 line);

public slots:
    void Refresh();

private:
    FrontEnd *jobs;
    QLabel *state;
    QProgressBar *progress;
    QPushButton *frame, *sendFile, *resume, *unlock, *home;
    QSpinBox *resumeLine;
    QTimer *refresh;
    bool connected = false;
};

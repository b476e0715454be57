// Print and manual machine control of the main window: the print buttons, the
// jog pad and its step, homing, the hand-typed G-code line, the frame, sending
// any G-code file, resuming at a line, the outside drawing program, and the
// optional machine controls of the window (key "machine_controls" of group
// "Vorlix" in Config.ini) with their panel (machine/machinepanel.h). Commands
// go to the job controller as signals, the hand-typed line to the port panel.
// What the controller reports that needs the user (an error that paused the
// job, an alarm, laser mode off, the machine's own settings) is asked here.
// Closing the window during a job asks, and a stop switches the laser off
// before the port closes.
#include "app/draw.h"
#include "common/settings.h"
#include "ui_draw.h"

#include "common/userprompts.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/machinepanel.h"
#include "machine/machineprotocol.h"
#include "workspace/artworkgeometry.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/renderform.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <cmath>

namespace {

QString ExecutableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return QString();
#endif
}

// How long a closing window waits for the stop and for the port to close.
constexpr int kCloseWaitMs = FrontEnd::kHoldWaitMs + FrontEnd::kResetWaitMs + FrontEnd::kIdleWaitMs + 2000;

} // namespace

bool Draw::MachineControlsWanted() const
{
    return IniSettings::Vorlix::Read(IniSettings::Vorlix::kMachineControls).toString() == QLatin1String("on");
}

// The port panel goes into the top bar, the machine panel to the top of the
// jog tab; the print buttons wait for a connection.
void Draw::ShowMachineControls()
{
    ui->portlayout->addWidget(portPanel);
    machinePanel = new MachinePanel(jobController, ui->Tab3);
    ui->tab3Layout->insertWidget(0, machinePanel);
    connect(machinePanel, &MachinePanel::Sig_frame, this, &Draw::TraceFrame);
    connect(machinePanel, &MachinePanel::Sig_sendFile, this, &Draw::SendAnyFile);
    connect(machinePanel, &MachinePanel::Sig_resume, this, &Draw::ResumeJob);
    connect(jobController, &FrontEnd::Sig_busy, this, &Draw::UpdateMachineControls);
    connect(jobController, &FrontEnd::Sig_jobPaused, this, &Draw::OnJobPaused);
    connect(jobController, &FrontEnd::Sig_jobStopped, this, &Draw::OnJobStopped);
    connect(jobController, &FrontEnd::Sig_laserModeOff, this, &Draw::OnLaserModeOff);
    connect(jobController, &FrontEnd::Sig_alarm, this, &Draw::OnMachineAlarm);
    connect(jobController, &FrontEnd::Sig_machineSettings, this, &Draw::OnMachineSettings);
    SlotConnected(portPanel->IsConnected());
}

// What needs the machine works only while connected: the print buttons, the
// jog pad, homing and the hand-typed line.
void Draw::SlotConnected(bool connected)
{
    ui->frame_2->setEnabled(connected);
    if (machinePanel)
        machinePanel->SetConnected(connected);
    UpdateMachineControls();
}

// While a job runs (or a stop is under way) the controls that would disturb
// it wait: start, the jog pad, homing, the typed line, opening and exporting.
void Draw::UpdateMachineControls()
{
    const bool connected = ui->frame_2->isEnabled();
    const bool free = !jobController->Busy() && jobController->JobState() == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{ui->xa, ui->xp, ui->ya, ui->yp, ui->home,
                                                       ui->btnSend, ui->lineEditGcodeLine})
        w->setEnabled(connected && free);
    ui->start->setEnabled(connected && free);
    ui->file->setEnabled(free);
    ui->btnExportGcode->setEnabled(free);
    for (QAction *action : {actionOpen, actionExport}) {
        if (action)
            action->setEnabled(free);
    }
    if (actionStart)
        actionStart->setEnabled(connected && free);
}

void Draw::on_start_clicked()
{
    if (!machineControls)
        return;
    if (lastExportedFile.isEmpty()) {
        AppendLog(languageIndex == 0 ? tr("请先导出Gcode文件。") : tr("Export a G-code file first."));
        return;
    }
    // Only the file as its export left it is streamed, never one cut or changed
    // since (a job under way and a file gone are StartJobFile's to tell).
    if (jobController->JobState() == 0 && !jobController->Busy() && QFileInfo::exists(lastExportedFile)
        && lastExport.Path() == lastExportedFile && lastExport.Changed()) {
        const QString text = Pick("文件 %1 在导出后已被改动（导出时 %2 字节，现在 %3 字节），不会发送；请重新导出。",
                                  "The file %1 has changed since it was exported (%2 bytes then, %3 now); it is not "
                                  "sent. Export it again.",
                                  "파일 %1이(가) 내보낸 뒤 바뀌었습니다 (당시 %2바이트, 지금 %3바이트). 보내지 "
                                  "않습니다. 다시 내보내세요.")
                                 .arg(lastExportedFile).arg(lastExport.Size()).arg(lastExport.SizeNow());
        AppendLog(text);
        Warn(text);
        return;
    }
    StartJobFile(lastExportedFile);
}

// Any G-code file, this program's own or not; its dialect is checked by the
// job controller before a line goes out.
void Draw::SendAnyFile()
{
    const QString folder = IniSettings::Vorlix::Read(IniSettings::Vorlix::kFolder).toString();
    const QString file = UserPrompts::OpenFileName(
        this, Pick("发送Gcode文件", "Send a G-code file", "G-code 파일 보내기"), folder,
        tr("G-code (*.gcode *.nc *.ngc *.gc *.g *.tap *.txt);;All files (*)"));
    if (!file.isEmpty())
        StartJobFile(file);
}

void Draw::StartJobFile(const QString &file, qint64 fromLine)
{
    if (jobController->JobState() != 0 || jobController->Busy()) {
        AppendLog(languageIndex == 0 ? tr("当前任务未结束，请先取消工作。")
                                     : tr("A job is running or paused; cancel it first."));
        return;
    }
    if (!QFileInfo::exists(file)) {
        AppendLog((languageIndex == 0 ? tr("找不到文件：%1") : tr("File not found: %1")).arg(file));
        return;
    }
    // A file without a frame and pause of its own: the operator confirms
    // here instead, before anything moves.
    if (MachineProtocol::FromConfig()->ConfirmsPositionBeforeJob()
        && !UserPrompts::AskYesNo(this, Pick("提示", "Notice", "알림"),
                                  Pick("文件不描边框，开始后不停顿地雕刻（可先用“边框”查看位置）。材料已放好吗？",
                                       "The file traces no frame and engraves without a pause (the Frame button "
                                       "shows the position first). Is the work piece in place?",
                                       "파일은 테두리를 그리지 않고 멈추지 않고 새깁니다 (먼저 \"테두리\" 버튼으로 "
                                       "위치를 확인하세요). 재료가 제자리에 있습니까?")))
        return;
    lastStartedFile = file;
    machinePanel->OfferResume(0);
    if (fromLine <= 1)
        emit Sig_print(file);
    else
        jobController->SlotPrintFrom(file, fromLine);
}

// An error answer paused the job: go on, or stop with the laser off.
void Draw::OnJobPaused(const QString &reason)
{
    if (!jobController->PausedOnError())
        return;  // no answer in time: the controller's notice says so
    if (UserPrompts::AskYesNo(this, Pick("提示", "Notice", "알림"),
                              reason + QStringLiteral("\n\n")
                                  + Pick("继续这个任务吗？（否：停止任务，关闭激光）",
                                         "Continue the job? (No: stop it, the laser goes off)",
                                         "작업을 계속하시겠습니까? (아니요: 작업을 중지하고 레이저를 끕니다)")))
        emit Sig_recover();
    else {
        jobController->StopSafely();
        OnJobStopped(reason);
    }
}

// A stopped job can be resumed at about the line where it stopped.
void Draw::OnJobStopped(const QString &)
{
    const qint64 line = jobController->ResumeLine();
    machinePanel->OfferResume(line);
    if (line > 0)
        AppendLog(Pick("任务在第 %1 行附近停止；“从该行继续”可以从那里重新开始。",
                       "The job stopped around line %1; \"Resume at line\" starts it again there.",
                       "작업이 %1번째 줄 근처에서 멈췄습니다. \"이 줄에서 재개\"로 그곳에서 다시 시작합니다.")
                      .arg(line));
}

// grbl would burn on every travel: offer to switch laser mode on, then start.
void Draw::OnLaserModeOff(const QString &reason)
{
    if (!UserPrompts::AskYesNo(this, Pick("提示", "Notice", "알림"),
                               reason + QStringLiteral("\n\n")
                                   + Pick("现在开启激光模式（$32=1）并开始任务吗？",
                                          "Switch laser mode on ($32=1) now and start the job?",
                                          "지금 레이저 모드($32=1)를 켜고 작업을 시작하시겠습니까?")))
        return;
    jobController->SetLaserMode();
    StartJobFile(lastStartedFile);
}

// The panel's Unlock and Home answer an alarm.
void Draw::OnMachineAlarm(int, const QString &text)
{
    UserPrompts::ShowNotice(UserPrompts::Level::Warning, this, Pick("警告", "Warning", "경고"),
                            text + QStringLiteral("\n\n")
                                + Pick("用“解锁”（$X）或“回零”（$H）解除报警。",
                                       "Clear the alarm with Unlock ($X) or Home ($H).",
                                       "\"잠금 해제\"($X) 또는 \"원점 복귀\"($H)로 경보를 해제하십시오."));
}

// The machine's full power, rates and accelerations, where they differ from
// what the exports and estimates take, offered for them.
void Draw::OnMachineSettings()
{
    const QMap<int, double> &reported = jobController->Settings();
    const MachineConfig::Values config = MachineConfig::Load();
    struct Offer {
        const char *key;
        double machine;
        double now;
    };
    QList<Offer> offers;
    const auto offer = [&](const char *key, double machine, double now) {
        if (machine > 0 && std::abs(machine - now) > 1e-6)
            offers.append({key, machine, now});
    };
    if (reported.contains(30))
        offer(MachineConfig::kMaxS, std::round(reported.value(30)), config.maxS);
    if (reported.contains(110) && reported.contains(111))
        offer(MachineConfig::kMaxRate, std::min(reported.value(110), reported.value(111)), config.maxRate);
    if (reported.contains(120) && reported.contains(121))
        offer(MachineConfig::kAcceleration, std::min(reported.value(120), reported.value(121)), config.acceleration);
    if (reported.contains(112))
        offer(MachineConfig::kMaxRateZ, reported.value(112), config.ZRate());
    if (reported.contains(122))
        offer(MachineConfig::kAccelerationZ, reported.value(122), config.ZAcceleration());
    if (offers.isEmpty())
        return;
    QStringList lines;
    for (const Offer &o : offers)
        lines << QStringLiteral("%1: %2 → %3").arg(QLatin1String(o.key)).arg(o.now).arg(o.machine);
    const QString text = Pick("机器报告的设置与导出和预估时间所用的不同：", "The machine reports settings that differ from what the exports and the time estimates use:",
                              "기계가 알려 준 설정이 내보내기와 예상 시간에 쓰는 값과 다릅니다:")
                         + QStringLiteral("\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n")
                         + Pick("采用机器的设置吗？", "Use the machine's settings?", "기계의 설정을 쓰시겠습니까?");
    AppendLog(text);
    if (!UserPrompts::AskYesNo(this, Pick("机器设置", "Machine settings", "기계 설정"), text))
        return;
    for (const Offer &o : offers)
        MachineConfig::Store(o.key, QString::number(o.machine));
    ReadMachineSettings();
    ClearEstimate();
}

// The placed artwork's rectangle on the machine, in tenths of a millimetre.
void Draw::TraceFrame()
{
    const QRectF r = PGraphicsScene::ArtworkSceneRect(renderForm->scene()->CurrentArtwork());
    if (r.isNull()) {
        AppendLog(Pick("没有放置任何图形!!!", "Nothing is placed on the work area!!!",
                       "작업 영역에 배치된 것이 없습니다!!!"));
        return;
    }
    const double bottom = ArtworkGeometry::kAreaHeight - r.bottom();
    previewRect = QRectF(r.left() * 10, bottom * 10, r.width() * 10, r.height() * 10);
    on_btnPreview_clicked();
}

void Draw::ResumeJob(qint64 line)
{
    const QString file = jobController->ResumeFile();
    if (file.isEmpty())
        return;
    StartJobFile(file, line);
}

bool Draw::MachineAllowsClose()
{
    if (closeAfterStop)
        return !jobController->Busy();
    if (!machineControls || (jobController->JobState() == 0 && !jobController->Busy()))
        return true;
    if (!UserPrompts::AskYesNo(this, Pick("提示", "Notice", "알림"),
                               Pick("任务还在进行。停止任务（激光关闭）并关闭窗口吗？（否：保留窗口，任务继续）",
                                    "A job is running. Stop it (the laser goes off) and close the window? "
                                    "(No: keep the window; the job goes on)",
                                    "작업이 진행 중입니다. 작업을 중지하고(레이저 꺼짐) 창을 닫으시겠습니까? "
                                    "(아니요: 창을 유지하고 작업을 계속합니다)")))
        return false;
    // The stop first; the port closes after it, and the window after that.
    closeAfterStop = true;
    auto closing = std::make_shared<QMetaObject::Connection>();
    // The port writes out what it was handed (the stop) before it closes.
    const auto closePortThenWindow = [this, closing] {
        QObject::disconnect(*closing);
        if (portPanel->IsConnected())
            portPanel->on_btnConnect_clicked();
        QTimer::singleShot(0, this, &QWidget::close);
    };
    *closing = connect(jobController, &FrontEnd::Sig_stopped, this, closePortThenWindow);
    QTimer::singleShot(kCloseWaitMs, this, [this] {
        if (isVisible())
            jobController->SwitchOffNow();
    });
    jobController->StopSafely();
    return false;
}

void Draw::on_stop_clicked() { emit Sig_stop(); }
void Draw::on_recovery_clicked() { emit Sig_recover(); }
void Draw::on_cancle_clicked()
{
    const bool running = jobController->JobState() != 0;
    emit Sig_cancle();
    if (running && machinePanel)
        OnJobStopped(QString());
}

// One move by jogStep along axis (direction +1 or -1), in the machine's dialect.
void Draw::Jog(char axis, int direction)
{
    for (const QString &command : FrontEnd::JogCommands(axis, direction * jogStep))
        emit Sig_toarduino(command);
}

void Draw::on_xa_clicked() { Jog('X', 1); }
void Draw::on_xp_clicked() { Jog('X', -1); }
void Draw::on_ya_clicked() { Jog('Y', 1); }
void Draw::on_yp_clicked() { Jog('Y', -1); }

void Draw::on_home_clicked() { emit Sig_toarduino(FrontEnd::HomeCommand()); }
void Draw::on_setHome_clicked() { emit Sig_toarduino(FrontEnd::SetOriginCommand()); }
void Draw::on_backHome_clicked() { emit Sig_toarduino(FrontEnd::BackHomeCommand()); }

void Draw::on_radioButton01mm_clicked(bool checked)
{
    if (checked)
        jogStep = 0.1;
}

void Draw::on_radioButton1mm_clicked(bool checked)
{
    if (checked)
        jogStep = 1.0;
}

void Draw::on_radioButton10mm_clicked(bool checked)
{
    if (checked)
        jogStep = 10.0;
}

void Draw::on_btnSend_clicked() { portPanel->WritePort(ui->lineEditGcodeLine->text()); }
void Draw::on_lineEditGcodeLine_returnPressed() { portPanel->WritePort(ui->lineEditGcodeLine->text()); }

void Draw::on_lineEdit_returnPressed() {}

void Draw::on_btnPreview_clicked() { emit Sig_Preview(previewRect); }

// Started by bare name, found on the search path; it runs on its own and
// outlives this window. A missing program is not reported.
void Draw::on_artpic_clicked()
{
    QProcess::startDetached(QStringLiteral("Penrova") + ExecutableSuffix(), {});
}

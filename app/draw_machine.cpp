// Print and manual machine control of the main window: the print buttons, the
// jog pad and its step, homing, the hand-typed G-code line, the frame preview,
// the outside drawing program, and the optional machine controls of the window
// (key "machine_controls" of group "Vorlix" in Config.ini). Commands go to the
// job controller as signals, the hand-typed line to the port panel.
#include "app/draw.h"
#include "common/settings.h"
#include "ui_draw.h"

#include "common/userprompts.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "machine/machineprotocol.h"

#include <QFileInfo>
#include <QProcess>

namespace {

QString ExecutableSuffix()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".exe");
#else
    return QString();
#endif
}

// The machine Config.ini describes, speaking `dialect`.
MachineConfig::Values MachineConfigOf(MachineConfig::Dialect dialect)
{
    MachineConfig::Values config = MachineConfig::Load();
    config.dialect = dialect;
    return config;
}

} // namespace

bool Draw::MachineControlsWanted() const
{
    return IniSettings::Vorlix::Read(IniSettings::Vorlix::kMachineControls).toString() == QLatin1String("on");
}

// The port panel goes into the top bar; the print buttons wait for a connection.
void Draw::ShowMachineControls()
{
    ui->portlayout->addWidget(portPanel);
    SlotConnected(portPanel->IsConnected());
}

// What needs the machine works only while connected: the print buttons, the
// jog pad, homing and the hand-typed line.
void Draw::SlotConnected(bool connected)
{
    ui->frame_2->setEnabled(connected);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->xa, ui->xp, ui->ya, ui->yp, ui->home,
                                                       ui->btnSend, ui->lineEditGcodeLine})
        w->setEnabled(connected);
}

void Draw::on_start_clicked()
{
    if (!machineControls)
        return;
    if (lastExportedFile.isEmpty()) {
        AppendLog(languageIndex == 0 ? tr("请先导出Gcode文件。") : tr("Export a G-code file first."));
        return;
    }
    if (jobController->JobState() != 0) {
        AppendLog(languageIndex == 0 ? tr("当前任务未结束，请先取消工作。")
                                     : tr("A job is running or paused; cancel it first."));
        return;
    }
    if (!QFileInfo::exists(lastExportedFile)) {
        AppendLog((languageIndex == 0 ? tr("找不到文件：%1") : tr("File not found: %1")).arg(lastExportedFile));
        return;
    }
    // Only the file as its export left it is streamed, never one cut or changed since.
    if (lastExport.Path() == lastExportedFile && lastExport.Changed()) {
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
    // A file without a frame and pause of its own: the operator confirms
    // here instead, before anything moves.
    if (MachineProtocol::For(MachineConfigOf(lastExportedDialect))->ConfirmsPositionBeforeJob()
        && !UserPrompts::AskYesNo(this, Pick("提示", "Notice", "알림"),
                                  Pick("文件不描边框，开始后不停顿地雕刻（可先用“边框”查看位置）。材料已放好吗？",
                                       "The file traces no frame and engraves without a pause (the Frame button "
                                       "shows the position first). Is the work piece in place?",
                                       "파일은 테두리를 그리지 않고 멈추지 않고 새깁니다 (먼저 \"테두리\" 버튼으로 "
                                       "위치를 확인하세요). 재료가 제자리에 있습니까?")))
        return;
    emit Sig_print(lastExportedFile);
}

void Draw::on_stop_clicked() { emit Sig_stop(); }
void Draw::on_recovery_clicked() { emit Sig_recover(); }
void Draw::on_cancle_clicked() { emit Sig_cancle(); }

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

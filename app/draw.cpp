#include "app/draw.h"
#include "app/cuttingoptionsbox.h"
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include "ui_draw.h"

#include "imageprep/allkindpic.h"
#include "machine/cpserialport.h"
#include "machine/frontend.h"
#include "imageprep/imgbinaryedit.h"
#include "workspace/renderform.h"
#include "common/userprompts.h"
#include "app/waitingform.h"
#include "app/toolpathswitch.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QIcon>
#include <QTextCursor>
#include <QUndoStack>

Draw::Draw(QWidget *parent) : QMainWindow(parent), ui(new Ui::Draw)
{
    // setupUi ends with the retranslation, tab 1 current and connect-by-name.
    ui->setupUi(this);
    // The translation is installed first, so that every window made below
    // (the tool windows, the workspace's labels) is in the interface's language.
    ChooseLanguage();
    jogStep = 1.0;
    CreateSubsystems();
    ConnectSubsystems();
    SetUpRasterPanel();
    WatchToolWindows();
    ui->svglayout->addWidget(renderForm);
    SetUpHistory();
    ReadMachineSettings();
    HideUnusedControls();
    // The toggle goes beside the frame of the export button, which has no room.
    toolpathSwitch = new ToolpathSwitch(ui->btnExportGcode->parentWidget(), renderForm, this);
    // The cutting options in a window of their own, opened beside the dialect choice.
    auto *cuttingWindow = new QDialog(this);
    cuttingWindow->setObjectName(QStringLiteral("cuttingWindow"));
    cuttingOptions = new CuttingOptionsBox(cuttingWindow);
    (new QVBoxLayout(cuttingWindow))->addWidget(cuttingOptions);
    auto *openCutting = new QPushButton(ui->tab);
    openCutting->setObjectName(QStringLiteral("btnCuttingOptions"));
    ui->dialectLayout->addWidget(openCutting);
    connect(openCutting, &QPushButton::clicked, cuttingWindow, [cuttingWindow] {
        cuttingWindow->show();
        cuttingWindow->raise();
    });
    connect(cuttingOptions, &CuttingOptionsBox::Changed, this, &Draw::ClearEstimate);
    SetUpMenus();
    RetranslateAll();
    setWindowTitle(tr("Kestrova V1.0.1"));
    setWindowIcon(QIcon(QStringLiteral(":/img/icon.png")));
    SetUpSlidersAndFontBox();
    InitMaterialPanel();
}

Draw::~Draw()
{
    // The undo stack, a child, is cleared after this part of the window is
    // gone: its last signals must reach none of this window's members.
    if (undoStack)
        undoStack->disconnect();
    // Gone without a close (the program is quitting): the laser goes off all the same.
    if (jobController->Busy() || jobController->JobState() != 0)
        jobController->SwitchOffNow();
    delete jobController;
    delete portPanel;
    delete thresholdEditor;
    delete effectsWindow;
    delete waitingForm;
    delete ui;
}

void Draw::CreateSubsystems()
{
    portPanel = new CPSerialPort(nullptr);
    jobController = new FrontEnd(this, portPanel);
    thresholdEditor = new ImgBinaryEdit(nullptr);
    effectsWindow = new AllKindPic(nullptr);
    waitingForm = new WaitingForm(nullptr);
    renderForm = new RenderForm(this);
}

void Draw::ConnectSubsystems()
{
    connect(this, &Draw::SigStartSaveGcode, this, &Draw::startSaveGcode);
    connect(this, &Draw::SigResetScaleFromLineEdit, renderForm, &RenderForm::SlotLineEditScale);
    connect(this, &Draw::SigInitScale, renderForm, &RenderForm::SlotInitScale);
    connect(this, &Draw::Sig_toarduino, jobController, &FrontEnd::SlotUIWrite);
    connect(this, &Draw::Sig_print, jobController, &FrontEnd::SlotPrint);
    connect(this, &Draw::Sig_recover, jobController, &FrontEnd::SlotRecov);
    connect(this, &Draw::Sig_stop, jobController, &FrontEnd::SlotStop);
    connect(this, &Draw::Sig_cancle, jobController, &FrontEnd::SlotCancle);
    connect(this, &Draw::Sig_Preview, jobController, &FrontEnd::GenBounding);
    connect(jobController, &FrontEnd::Sig_connected, this, &Draw::SlotConnected);
    connect(renderForm, &RenderForm::SigRect, this, &Draw::SlotGetRect);
    connect(renderForm, &RenderForm::SigPixitem, this, &Draw::SlotPixitemDropped);
    connect(renderForm, &RenderForm::SigLog, this, &Draw::SlotLogMsg);
    connect(thresholdEditor, &ImgBinaryEdit::SigBlackWhite, this, &Draw::SlotLoadBlackWhite);
    connect(effectsWindow, &AllKindPic::Sig_PrintImage, this, &Draw::SlotPrint);
}

void Draw::HideUnusedControls()
{
    ui->frame_6->hide();
    const QList<QWidget *> settingsGrid = {
        ui->labelLaserOn, ui->lineLaserOn, ui->labelLaserOff, ui->lineLaserOff,
        ui->labelCNCOn, ui->lineCNCOn, ui->labelCNCOff, ui->lineCNCOff,
        ui->labelCNCTravelZ, ui->lineCNCTravelZ, ui->labelCNCTravelZUnit,
        ui->labelCNCFeedZ, ui->lineCNCFeedZ, ui->labelCNCFeedZUnit,
        ui->labelTravel, ui->lineTravel, ui->labelTravelUnit,
        ui->labelCureSpeed, ui->lineCureSpeed, ui->labelCureSpeedUnit,
        ui->btnLoadGcodeEnd, ui->btnLoadGcodeHead};
    for (QWidget *w : settingsGrid)
        w->hide();
    ui->frame_7->hide(); // nothing of the grid is left to show
    ui->TimeProgressBar->hide();
    machineControls = MachineControlsWanted();
    if (machineControls) {
        ShowMachineControls();
    } else {
        ui->carTabWidget->removeTab(0);
        ui->frame_2->hide();
    }
}

void Draw::SetUpSlidersAndFontBox()
{
    for (QSlider *slider : {ui->powerHorizontalSlider, ui->speedHorizontalSlider}) {
        slider->setRange(0, 100);
        slider->setSingleStep(1);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksAbove);
    }
    ui->FontSizeSpinBox->setRange(99, 500);

    connect(ui->powerHorizontalSlider, &QSlider::valueChanged, this, &Draw::SlotSetPowerText);
    connect(ui->speedHorizontalSlider, &QSlider::valueChanged, this, &Draw::SlotSetSpeedText);
    connect(ui->fontComboBox, &QFontComboBox::currentFontChanged, this, &Draw::SlotSetTextEditFont);
    connect(ui->FontSizeSpinBox, SIGNAL(valueChanged(QString)), this,
            SLOT(SlotSetTextEditFontSize(QString)));
    connect(ui->TextToImgButton, &QPushButton::clicked, this, &Draw::SlotTextToImgButton);
    connect(jobController, &FrontEnd::Sig_uishow, this, &Draw::SlotLogMsg);

    // A new speed, power or mode makes the last job's estimate stale.
    for (QSlider *slider : {ui->powerHorizontalSlider, ui->speedHorizontalSlider})
        connect(slider, &QSlider::valueChanged, this, &Draw::ClearEstimate);
    for (QRadioButton *radio : {ui->radioButtonCNC, ui->radioButtonLaser, ui->radioButtonOut,
                                ui->radioButtonGray, ui->radioButtonBlackWhite})
        connect(radio, &QRadioButton::toggled, this, &Draw::ClearEstimate);
    // So do the machine's motion limits and the dialect.
    for (QDoubleSpinBox *spin : {ui->spinMaxRate, ui->spinAcceleration, ui->spinJunctionDeviation})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &Draw::ClearEstimate);
    connect(ui->comboDialect, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &Draw::ClearEstimate);

    ui->speedHorizontalSlider->setValue(33);
    ui->powerHorizontalSlider->setValue(91);
    ui->FontSizeSpinBox->setValue(99);
    ui->fontComboBox->setEditable(false);
}

void Draw::AppendLog(const QString &line)
{
    ui->textBrowser->append(line);
}

void Draw::SlotLogMsg(QString msg)
{
    AppendLog(msg);
    ui->textBrowser->moveCursor(QTextCursor::End);
}

void Draw::SlotSetPowerText(int v)
{
    ui->labelPower->setText(tr("%1").arg(v));
}

void Draw::SlotSetSpeedText(int v)
{
    ui->labelSpeed->setText(tr("%1").arg(v));
}

void Draw::SlotSetTextEditFont(QFont f)
{
    textFont = f;
    ApplyTextFont();
}

void Draw::SlotSetTextEditFontSize(QString s)
{
    textFontSize = s.toInt();
    ApplyTextFont();
}

void Draw::ApplyTextFont()
{
    if (textFontSize > 0) {
        textFont.setPointSize(textFontSize / 5);
        ui->textEdit->setFont(textFont);
        ui->textEdit->repaint();
    } else {
        ui->textEdit->setFont(textFont);
    }
}

void Draw::SLotStartWaitWindow()
{
    waitingForm->activateWindow();
    waitingForm->setWindowFlags(Qt::SubWindow);
}

void Draw::SLotCloseWaitWindow() {}

void Draw::SlotGcodeFinished(QString)
{
    waitingForm->close();
    UserPrompts::ShowNotice(UserPrompts::Level::Information, this, tr("info"), tr("start"));
    qDebug() << "the main thread: gcode process finished!";
}

void Draw::SlotChoosFileType(int) {}

void Draw::dragEnterEvent(QDragEnterEvent *event)
{
    event->acceptProposedAction();
}

// The tool windows belong to the main window's job: they close with it, so
// that the program ends with its main window.
void Draw::closeEvent(QCloseEvent *event)
{
    if (!MachineAllowsClose()) {
        event->ignore();
        return;
    }
    for (QWidget *window : {static_cast<QWidget *>(thresholdEditor), static_cast<QWidget *>(effectsWindow),
                            static_cast<QWidget *>(waitingForm), static_cast<QWidget *>(portPanel)}) {
        if (window->isWindow())  // the port panel lies in the window with the machine controls
            window->close();
    }
    QMainWindow::closeEvent(event);
}

QString Draw::WithGcodeSuffix(const QString &chosen)
{
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    const QString file = chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("gcode")
                                                          : chosen + QStringLiteral(".gcode");
    if (QFileInfo::exists(file)
        && !UserPrompts::AskYesNo(this, Pick("保存文件", "Save file", "파일 저장"),
                                  Pick("%1 已存在。要替换它吗？", "%1 already exists. Do you want to replace it?",
                                       "%1이(가) 이미 있습니다. 바꾸시겠습니까?")
                                      .arg(QDir::toNativeSeparators(file))))
        return QString();
    return file;
}

void Draw::LogWrittenFile(const QString &file)
{
    AppendLog(Pick("Gcode文件已写入 %1", "The G-code file was written to %1", "G-code 파일을 %1에 저장했습니다")
                  .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath())));
}

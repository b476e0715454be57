#pragma once
// The main window: creates every long-lived object of the program once, wires
// the subsystems together, and holds the job controls. Sizes and positions it
// shows are workspace millimetres. GUI thread only.

#include "app/exportedfile.h"
#include "app/jobexport.h"
#include "app/jobscript.h"
#include "common/machineconfig.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class Draw;
}

class AllKindPic;
class CuttingOptionsBox;
class CPSerialPort;
class FrontEnd;
class MachinePanel;
class ImgBinaryEdit;
struct Material;
class QAction;
class QCloseEvent;
class QMenu;
class QDropEvent;
class QShowEvent;
class QTranslator;
class QUndoStack;
class RasterSettingsPanel;
class RenderForm;
class ToolpathSwitch;
class WaitingForm;
namespace PictureFile {
struct Picture;
}

class Draw : public QMainWindow {
    Q_OBJECT
    // The G-code file the last export wrote; the start button streams it.
    Q_PROPERTY(QString lastExportedFile MEMBER lastExportedFile)
    // True while a trace or a conversion runs on the worker thread.
    Q_PROPERTY(bool backgroundWorkRunning MEMBER backgroundWorkRunning)
    // Milliseconds that work off the GUI thread runs before the waiting window shows.
    Q_PROPERTY(int waitingWindowDelay MEMBER waitingWindowDelay)
public:
    explicit Draw(QWidget *parent = nullptr);
    ~Draw() override;

    // The undo history of the job: the workspace's changes of the artwork and
    // the window's own (opening, placing, deleting).
    QUndoStack *UndoStack() const;
    // What an undone or redone step brings back besides the workspace's items.
    struct JobState;
    // Opens a picture or drawing as if it were dropped on the window (a
    // recent file, a file named on the command line); a file that has gone
    // is named in the log and leaves the recent files.
    void OpenFile(const QString &file);

signals:
    void SigStartSaveGcode(QString filename, QPointF pos);
    void SigResetScaleFromLineEdit(double);
    void SigInitScale();
    void Sig_render(QStringList);
    void Sig_toarduino(QString);
    void Sig_print(QString);
    void Sig_recover();
    void Sig_stop();
    void Sig_cancle();
    void Sig_Preview(QRectF);

public slots:
    // Window assembly.
    void SlotLogMsg(QString msg);
    void SlotSetPowerText(int v);
    void SlotSetSpeedText(int v);
    void SlotSetTextEditFont(QFont f);
    void SlotSetTextEditFontSize(QString s);
    void SlotConnected(bool connected);
    void SLotStartWaitWindow();
    void SLotCloseWaitWindow();
    void SlotGcodeFinished(QString k);
    void SlotChoosFileType(int);

    // Machine settings (Config.ini group Vorlix).
    void on_radioButtonCNC_clicked(bool checked);
    void on_radioButtonLaser_clicked(bool checked);
    void on_btnLoadGcodeHead_clicked();
    void on_btnLoadGcodeEnd_clicked();
    void on_lineLaserOn_editingFinished();
    void on_lineLaserOff_editingFinished();
    void on_lineCNCOff_editingFinished();
    void on_lineCNCOn_editingFinished();
    void on_lineTravel_editingFinished();
    void on_lineCureSpeed_editingFinished();
    void on_lineCNCTravelZ_editingFinished();
    void on_lineCNCFeedZ_editingFinished();
    void on_linePixixcelDist_editingFinished();
    // The machine's motion limits (Config.ini group Machine), for the estimate.
    void on_spinMaxRate_editingFinished();
    void on_spinAcceleration_editingFinished();
    void on_spinJunctionDeviation_editingFinished();
    // Output dialect of the exported files (key dialect of group Machine).
    void on_comboDialect_activated(int index);

    // Print and manual machine control.
    void on_start_clicked();
    void on_stop_clicked();
    void on_recovery_clicked();
    void on_cancle_clicked();
    void on_xa_clicked();
    void on_xp_clicked();
    void on_ya_clicked();
    void on_yp_clicked();
    void on_home_clicked();
    void on_artpic_clicked();
    void on_lineEdit_returnPressed();
    void on_btnPreview_clicked();
    void on_setHome_clicked();
    void on_backHome_clicked();
    void on_btnSend_clicked();
    void on_lineEditGcodeLine_returnPressed();
    void on_radioButton01mm_clicked(bool checked);
    void on_radioButton1mm_clicked(bool checked);
    void on_radioButton10mm_clicked(bool checked);

    // Interface languages.
    void on_btnEn_clicked();
    void on_btnZh_clicked();

    // Job preparation: open or drop, threshold editor, tracing, sizes, export.
    void SlotGetRect(QRectF m);
    void SlotPrint(QString path);
    void SlotLoadBlackWhite();
    void SlotPixitemDropped(QString pixName);
    void on_file_clicked();
    void on_w_line_returnPressed();
    void on_h_line_returnPressed();
    void on_x_line_returnPressed();
    void on_y_line_returnPressed();
    void on_btndelete_clicked();
    void on_radioButtonGray_clicked();
    void on_radioButtonOut_clicked();
    void on_radioButtonBlackWhite_clicked();
    void on_btnExportGcode_clicked();
    void startSaveGcode(QString filename, QPointF pos);

    // Material panel.
    void on_materialComboBox_currentIndexChanged(QString name);
    void on_saveMaterialButton_clicked();
    void on_initButton_clicked();
    void on_addMaterialButton_clicked();
    void on_deleteMaterialButton_clicked();

    // Pictures from text and QR codes.
    void SlotTextToImgButton();
    void on_TextToQRcodeButton_clicked();

    // Image effects of the current picture.
    void on_btnEffects_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Assembly steps of the constructor.
    void CreateSubsystems();
    void ConnectSubsystems();
    void HideUnusedControls();
    void SetUpSlidersAndFontBox();
    void ApplyTextFont();
    void AppendLog(const QString &line);
    // The export's target: `chosen` with ".gcode" appended when it names no
    // suffix; empty when chosen is empty, or when the name made so exists and
    // the user does not want it replaced (the dialog asked about another name).
    QString WithGcodeSuffix(const QString &chosen);
    void LogWrittenFile(const QString &file);

    // Settings.
    void ReadMachineSettings();
    void StoreSetting(const QString &key, const QString &value);
    void StoreGcodeCopy(const QString &caption, const QString &target);
    static int DialectIndex(MachineConfig::Dialect dialect);

    // Machine controls (draw_machine.cpp).
    bool MachineControlsWanted() const;
    void ShowMachineControls();
    void Jog(char axis, int direction);
    void UpdateMachineControls();
    void StartJobFile(const QString &file, qint64 fromLine = 1);
    void OnJobPaused(const QString &reason);
    void OnJobStopped(const QString &reason);
    void OnLaserModeOff(const QString &reason);
    void OnMachineAlarm(int code, const QString &text);
    void OnMachineSettings();
    void TraceFrame();
    void SendAnyFile();
    void ResumeJob(qint64 line);
    // False while a job runs and the user keeps the window (or the stop that
    // lets it close is under way; the window closes after it).
    bool MachineAllowsClose();

    // Work off the GUI thread (draw_background.cpp).
    enum class WorkUnit { None, Rows, Paths };
    void WatchToolWindows();
    void RunOffGuiThread(const std::function<void(const JobExport::Progress &)> &work, WorkUnit unit);
    void ShowWaitingWindow();
    QString ProgressFigure(WorkUnit unit, qint64 done, qint64 total) const;

    // Languages.
    void ChooseLanguage();
    void InstallTranslation(const QString &resource);
    void RetranslateAll();

    // Job preparation.
    void LoadArtwork(const QString &path);
    void ProcessDroppedFile(const QString &path);
    void ThresholdHandOff(const QString &path, bool raise = false);
    void GrayscaleHandOff(const QString &path, bool raise = false);
    void ShowThresholdEditor(bool raise);
    void PictureHandOff(bool raise);
    void OnModeChanged();
    void ClearEstimate();
    void ApplyTypedSize(bool widthTyped);
    void RestoreSizeFields();
    bool IsCncJob() const;
    bool IsQrCodeJob() const;
    bool KeepQrCodeRaster();
    bool IsGrayJob() const;
    bool IsRasterModeChecked() const;
    // The export's job from the window's settings, and what it did (draw_jobflow.cpp).
    JobExport::Job JobOfWindow(const QPointF &pos) const;
    void ReportExport(const JobScript::Outcome &outcome, const JobExport::Job &job, const QString &filename);
    // Message text of the interface language (Chinese, English or Korean).
    QString Pick(const char *chinese, const char *english, const char *korean) const;
    void Warn(const QString &text);
    // The user's picture or drawing, checked when it is opened: an unusable
    // file is named with its reason and nothing is placed (export then says so).
    QImage ReadUserPicture(const QString &path);
    bool AcceptUserDrawing(const QString &path);
    void RefuseUserFile(const QString &reason);
    QString PictureProblemText(const PictureFile::Picture &read, const QString &path) const;
    bool TargetIsFree(const QString &target);

    // The Raster group: the job's raster settings and feeds (draw_raster.cpp).
    void SetUpRasterPanel();
    void OnRasterSettingsChanged();
    void UpdateRasterJobKind();
    RasterOptions RasterLook() const;  // the job's raster settings; none for vector jobs
    bool WorkingPictureStale(const RasterOptions &look) const;
    double PlacedScale() const;        // mm per pixel of the placed picture, 0 without one
    void CalibrateScanOffset();

    // The workspace's size and position boxes and the undo history (draw_workspace.cpp).
    void SetUpHistory();
    void ShowJobSize(const QSizeF &size);
    void UpdatePositionFields();
    void OnArtworkChanged();
    void ApplyTypedPosition();
    JobState CaptureJobState() const;
    void RestoreJobState(const JobState &state);
    // One undoable step of the window for as long as it lives: what the
    // workspace pushes meanwhile, and the job's state before and after it.
    // With `whenEmpty` false a step that starts from an empty job records
    // nothing (deleting nothing is no step).
    class HistoryStep {
    public:
        HistoryStep(Draw *window, const QString &text, bool whenEmpty = true);
        ~HistoryStep();
        HistoryStep(const HistoryStep &) = delete;
        HistoryStep &operator=(const HistoryStep &) = delete;

    private:
        Draw *window;
        std::unique_ptr<JobState> before;
    };
    bool HasJob() const;

    // Menus, recent files, title, help and about (draw_menus.cpp).
    void SetUpMenus();
    void RetranslateMenus();
    void SyncMachineActions();
    void SaveToLastFile();
    QStringList RecentFiles() const;
    void RememberRecentFile(const QString &path);
    void FillRecentMenu();
    void UpdateTitle();
    void ShowHelp();
    void ShowAbout();

    // Material panel.
    void InitMaterialPanel();
    void RefreshMaterialList();
    QStringList MaterialNames() const;
    void SetSlidersFrom(const Material &m);
    void SetMaterialPanelEnabled(bool enabled);

    Material *currentMaterial = nullptr;
    Ui::Draw *ui;
    WaitingForm *waitingForm = nullptr;
    RenderForm *renderForm = nullptr;
    ToolpathSwitch *toolpathSwitch = nullptr;  // the preview of the last export
    CuttingOptionsBox *cuttingOptions = nullptr;  // how outline, fill and CNC jobs cut
    JobExport::KeptDrawing tracedDrawing;  // the last trace's drawing in memory
    QString artworkFile;
    AllKindPic *effectsWindow = nullptr;
    double artworkWidth = 0;
    double artworkHeight = 0;
    double jogStep = 1.0;
    QRectF artworkRect;
    // The placed artwork's size as the job uses it (six significant digits;
    // the boxes show it to 0.1 mm), and the pixel width of its picture.
    QSizeF jobSize;
    int placedPixelWidth = 0;
    RasterSettingsPanel *rasterPanel = nullptr;
    RasterOptions preparedLook;  // the raster settings the working picture was made with
    QUndoStack *undoStack = nullptr;
    QMenu *fileMenu = nullptr;
    QMenu *recentMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *machineMenu = nullptr;
    QMenu *helpMenu = nullptr;
    QAction *actionOpen = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionExport = nullptr;
    QAction *actionQuit = nullptr;
    QAction *actionUndo = nullptr;
    QAction *actionRedo = nullptr;
    QAction *actionDelete = nullptr;
    QAction *actionSettings = nullptr;
    QAction *actionStart = nullptr;
    QAction *actionPause = nullptr;
    QAction *actionResume = nullptr;
    QAction *actionCancel = nullptr;
    QAction *actionHelp = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionAboutQt = nullptr;
    // Set while Save runs the export: the last exported file is the target.
    bool saveToLastFile = false;
    QString sourceFile;
    ImgBinaryEdit *thresholdEditor = nullptr;
    CPSerialPort *portPanel = nullptr;
    FrontEnd *jobController = nullptr;
    MachinePanel *machinePanel = nullptr;
    QString lastStartedFile;      // the job file last handed to the job controller
    bool closeAfterStop = false;  // the window closes once the machine has stopped
    QRectF previewRect;
    QFont textFont;
    int textFontSize = -1;
    int languageIndex = 0;
    int speedFactor = 30;
    int powerScale = 255;
    QImage textImage;
    // textImage is the effects window's confirmed picture rather than a text
    // picture: a grayscale job keeps its grays instead of thresholding it.
    bool effectPicture = false;
    // The G-code file written by the last successful export.
    QString lastExportedFile;
    ExportedFile lastExport;  // lastExportedFile as its export left it
    MachineConfig::Dialect lastExportedDialect = MachineConfig::Dialect::Specified;
    bool machineControls = false;
    bool backgroundWorkRunning = false;
    int waitingWindowDelay = 300;
    bool placedOnScreen = false;
};

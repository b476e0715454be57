#pragma once
// The main window's Raster group: the raster settings of the job (dither,
// brightness, contrast, gamma, row interval, overscan, one direction, scan
// offset with its calibration pattern) and the feeds in mm/min beside the
// speed slider. The settings go to the export as one value (Options); the
// overscan and the scan offset are the machine's and are stored in group
// Machine of Config.ini as they change. The window shows the picture as it
// will burn at the burn resolution (ShowBurnPicture). The group sits in a tool
// window of its own, opened by a button the window places (MakeOpener).
//
// A thin widget: the rules are raster/rasteroptions.h, raster/burnpicture.h and
// app/rastersettings.h. GUI thread.

#include "gcode/dialect.h"
#include "raster/rasteroptions.h"

#include <QGroupBox>
#include <QImage>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;

class RasterSettingsPanel : public QGroupBox {
    Q_OBJECT
public:
    // `window` owns the tool window the group is shown in.
    explicit RasterSettingsPanel(QWidget *window);

    // A button that shows the group's window, child of `parent`.
    QToolButton *MakeOpener(QWidget *parent);

    // The settings of the job as the controls show them.
    RasterOptions Options() const;
    int Feed() const;    // mm/min
    int Travel() const;  // mm/min

    // The speed slider's feeds (mm/min): the boxes take them, within max_feed.
    void SetSliderFeeds(int feed, int travel);
    // Black/white jobs choose a dither; vector jobs have no raster settings.
    void SetJobKind(bool raster, bool blackWhite);
    // The machine's overscan and scan offset again from Config.ini (after a
    // change of the dialect, whose default overscan differs).
    void ReloadMachine();
    void SetScanOffset(double mm);
    // The working picture and its mm per pixel, for the burn preview.
    struct BurnSource {
        QImage picture;
        double scale = 0;
    };
    void SetBurnSource(std::function<BurnSource()> source) { burnSource = std::move(source); }

    // The label beside the speed slider that shows the burn feed.
    QLabel *FeedReadout() const { return feedReadout; }

    void Retranslate();

signals:
    // Any setting changed.
    void SigChanged();
    // The calibration pattern was asked for.
    void SigCalibrate();

private:
    void Build();
    void StoreMachine();
    void ShowBurnPicture();
    void UpdateFeedReadout();
    void Changed();

    QComboBox *dither = nullptr;
    QSpinBox *brightness = nullptr, *contrast = nullptr;
    QDoubleSpinBox *gamma = nullptr;
    QCheckBox *intervalOn = nullptr;
    QDoubleSpinBox *interval = nullptr;
    QComboBox *intervalUnit = nullptr;
    QDoubleSpinBox *overscan = nullptr;
    QCheckBox *overscanAuto = nullptr;
    QCheckBox *unidirectional = nullptr;
    QDoubleSpinBox *scanOffset = nullptr;
    QPushButton *calibrate = nullptr;
    QSpinBox *feed = nullptr, *travel = nullptr;
    QPushButton *burnPreview = nullptr;
    QLabel *feedReadout = nullptr;
    QToolButton *opener = nullptr;
    QList<QLabel *> labels;

    bool loading = false;  // the controls are being set, not changed by the user
    bool rasterJob = true;
    bool blackWhiteJob = true;
    std::function<BurnSource()> burnSource;
};

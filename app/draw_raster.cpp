// The main window's Raster group: the job's raster settings (dither, tone,
// interval, overscan, direction, scan offset) and the feeds in mm/min beside
// the speed slider, wired to the threshold editor's live preview, the export
// and the scan offset calibration.
#include "app/draw.h"
#include "ui_draw.h"

#include "app/rastersettingspanel.h"
#include "app/scanoffsetcalibration.h"
#include "imageprep/imgbinaryedit.h"

#include <QToolButton>


void Draw::SetUpRasterPanel()
{
    // The group lives in a tool window of its own (the control tab, and the
    // bar of the mode choice, have no room left at 1280 x 720), opened by a
    // button in the top bar, before the estimate.
    rasterPanel = new RasterSettingsPanel(this);
    ui->topBarLayout->insertWidget(ui->topBarLayout->indexOf(ui->label_4), rasterPanel->MakeOpener(this));
    // The burn feed in mm/min beside the speed slider.
    ui->sliderLayout->addWidget(rasterPanel->FeedReadout(), 1, 4);
    connect(ui->speedHorizontalSlider, &QSlider::valueChanged, this, [this](int speed) {
        const JobExport::MachineParams params = JobExport::ComputeMachineParams(
            speed, ui->powerHorizontalSlider->value(), speedFactor, powerScale);
        rasterPanel->SetSliderFeeds(params.feed, params.travel);
    });
    for (QRadioButton *radio : {ui->radioButtonCNC, ui->radioButtonLaser, ui->radioButtonOut, ui->radioButtonGray,
                                ui->radioButtonBlackWhite})
        connect(radio, &QRadioButton::toggled, this, &Draw::UpdateRasterJobKind);
    // The dialect decides the overscan when Config.ini names none.
    connect(ui->comboDialect, QOverload<int>::of(&QComboBox::activated), rasterPanel,
            &RasterSettingsPanel::ReloadMachine);
    connect(rasterPanel, &RasterSettingsPanel::SigChanged, this, &Draw::OnRasterSettingsChanged);
    connect(rasterPanel, &RasterSettingsPanel::SigCalibrate, this, &Draw::CalibrateScanOffset);
    rasterPanel->SetBurnSource([this] { return RasterSettingsPanel::BurnSource{thresholdEditor->Result(), PlacedScale()}; });
    UpdateRasterJobKind();
}

RasterOptions Draw::RasterLook() const
{
    return IsRasterModeChecked() && !IsCncJob() ? rasterPanel->Options() : RasterOptions();
}

double Draw::PlacedScale() const
{
    return placedPixelWidth > 0 && jobSize.width() > 0 ? jobSize.width() / placedPixelWidth : 0;
}

void Draw::UpdateRasterJobKind()
{
    const bool raster = IsRasterModeChecked() && !IsCncJob();
    rasterPanel->SetJobKind(raster, raster && ui->radioButtonBlackWhite->isChecked());
    thresholdEditor->SetRasterLook(RasterLook(), thresholdEditor->SourceWidth() == placedPixelWidth ? PlacedScale() : 0);
}

// A black/white working picture is thresholded after the tone curve, or kept
// in grays for a dither: a change between the two, or of the threshold's
// tone, asks for the picture to be made again.
bool Draw::WorkingPictureStale(const RasterOptions &look) const
{
    if (!ui->radioButtonBlackWhite->isChecked() || IsCncJob())
        return false;
    const bool dithered = look.dither != Raster::DitherKind::Threshold;
    const bool wasDithered = preparedLook.dither != Raster::DitherKind::Threshold;
    return dithered != wasDithered || (!dithered && look.tone != preparedLook.tone);
}

void Draw::OnRasterSettingsChanged()
{
    ClearEstimate();
    const RasterOptions look = RasterLook();
    thresholdEditor->SetRasterLook(look, thresholdEditor->SourceWidth() == placedPixelWidth ? PlacedScale() : 0);
    // While the editor is open its preview follows; a placed picture made
    // with other settings goes back to the editor, as a change of mode does.
    if (!thresholdEditor->isVisible() && !artworkFile.isEmpty() && WorkingPictureStale(look))
        OnModeChanged();
}

void Draw::CalibrateScanOffset()
{
    JobExport::MachineParams params = JobExport::ComputeMachineParams(
        ui->speedHorizontalSlider->value(), ui->powerHorizontalSlider->value(), speedFactor, powerScale);
    params.feed = rasterPanel->Feed();
    params.travel = rasterPanel->Travel();
    ScanOffsetCalibration calibration(JobExport::JobForConfiguredMachine(), params, rasterPanel->Options(), this);
    if (calibration.exec() == QDialog::Accepted)
        rasterPanel->SetScanOffset(calibration.ChosenOffset());
}

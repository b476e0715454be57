#pragma once
// The scan offset calibration window: writes the pattern of
// raster/offsetpattern.h as a G-code file at the job's feed, power and
// dialect (the one export script, app/jobscript.h), lists the offset of each
// of its lines, and gives back the offset of the line the user finds
// straightest once the pattern is burnt. GUI thread; the export runs in place
// (the pattern is a few thousand lines).

#include "app/jobexport.h"
#include "raster/offsetpattern.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

class ScanOffsetCalibration : public QDialog {
    Q_OBJECT
public:
    // `job` gives the machine and dialect, `params` the feeds and power,
    // `options` the overscan the pattern is burnt with.
    ScanOffsetCalibration(const JobExport::Job &job, const JobExport::MachineParams &params,
                          const RasterOptions &options, QWidget *parent = nullptr);

    // The offset of the chosen line, mm.
    double ChosenOffset() const;

    // Writes the pattern to `target`; false, with `why`, when it was not
    // written (outside the work area, or the export's own reason).
    bool WritePattern(const QString &target, QString *why);

private:
    void ChooseAndWrite();
    void ShowChoice();

    JobExport::Job job;
    JobExport::MachineParams params;
    RasterOptions options;
    Raster::OffsetPattern pattern;
    QDoubleSpinBox *x = nullptr, *y = nullptr;
    QSpinBox *line = nullptr;
    QLabel *chosen = nullptr, *written = nullptr;
};

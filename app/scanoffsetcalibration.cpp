/*
 * Shows the pattern's lines with their offsets, exports the pattern as G-code and turns the line
 * the user picks into a scan offset. The constructor builds the controls from the pattern's
 * values, and ChooseAndWrite asks for a file and hands it to WritePattern, which makes the
 * picture, checks its place and runs the export. The same pattern value feeds the list, the
 * written file and ChosenOffset, so a line number means the same offset in all three. ChosenOffset
 * reads the spin box, so it must be called while the dialog still exists.
 */
#include "app/scanoffsetcalibration.h"

#include "app/jobscript.h"
#include "common/userprompts.h"
#include "workspace/placement.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The job, feeds and options are copied into the dialog, so a pattern written later uses the
// values from the moment it was opened.
ScanOffsetCalibration::ScanOffsetCalibration(const JobExport::Job &job, const JobExport::MachineParams &params,
                                             const RasterOptions &options, QWidget *parent)
    : QDialog(parent), job(job), params(params), options(options)
{
    setObjectName(QStringLiteral("scanOffsetCalibration"));
    setWindowTitle(tr("Scan offset calibration"));
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("The pattern is a column of %1 short lines, each burnt in rows of both directions "
                                "at the burn feed (%2 mm/min); the right-to-left rows of each line are shifted by "
                                "its own offset. Burn it, then choose the line whose edges are straightest. The "
                                "line of offset 0 has a tick at its left.")
                                 .arg(pattern.lines).arg(params.feed),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    QStringList offsets;
    // The lines are numbered from 1 for the user, while PatternOffset counts from 0; ChosenOffset
    // takes the 1 off again.
    for (int k = 0; k < pattern.lines; ++k)
        offsets << tr("line %1: %2 mm").arg(k + 1).arg(Raster::PatternOffset(pattern, k), 0, 'f', 3);
    auto *list = new QLabel(tr("From the top: %1").arg(offsets.join(QStringLiteral(", "))), this);
    list->setWordWrap(true);
    layout->addWidget(list);

    auto *form = new QFormLayout;
    x = new QDoubleSpinBox(this);
    y = new QDoubleSpinBox(this);
    for (QDoubleSpinBox *spin : {x, y}) {
        // The boxes alone don't guarantee a fit: the pattern extends right and down from this
        // corner, so WritePattern checks the whole rectangle.
        spin->setRange(0, 200);
        spin->setValue(10);
        spin->setSuffix(QStringLiteral(" mm"));
    }
    x->setObjectName(QStringLiteral("patternX"));
    y->setObjectName(QStringLiteral("patternY"));
    x->setToolTip(tr("Where the pattern's top-left corner lies, from the work area's left side"));
    y->setToolTip(tr("Where the pattern's top-left corner lies, from the work area's top side"));
    form->addRow(tr("X"), x);
    form->addRow(tr("Y"), y);
    auto *write = new QPushButton(tr("Write the pattern..."), this);
    write->setObjectName(QStringLiteral("writePattern"));
    write->setToolTip(tr("Writes the pattern as a G-code file to burn"));
    form->addRow(write);
    written = new QLabel(this);
    written->setWordWrap(true);
    form->addRow(written);
    line = new QSpinBox(this);
    line->setObjectName(QStringLiteral("straightestLine"));
    // This range keeps the index that ChosenOffset passes on between 0 and lines - 1.
    line->setRange(1, pattern.lines);
    // Starts at the middle line: 9 lines, for example, would give 9 / 2 + 1 = 5, with four lines
    // on each side.
    line->setValue(pattern.lines / 2 + 1);
    line->setToolTip(tr("The number of the line, from the top, whose edges are straightest"));
    chosen = new QLabel(this);
    form->addRow(tr("Straightest line"), line);
    form->addRow(tr("Scan offset"), chosen);
    layout->addLayout(form);
    // Buttons of its own: a box's standard buttons take Qt's words again on
    // every change of language.
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *use = buttons->addButton(tr("Use this offset"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    use->setObjectName(QStringLiteral("useOffset"));
    cancel->setObjectName(QStringLiteral("cancelCalibration"));
    use->setToolTip(tr("Sets the scan offset to that of the chosen line"));
    cancel->setToolTip(tr("Leaves the scan offset as it was"));
    layout->addWidget(buttons);

    connect(write, &QPushButton::clicked, this, &ScanOffsetCalibration::ChooseAndWrite);
    connect(line, QOverload<int>::of(&QSpinBox::valueChanged), this, &ScanOffsetCalibration::ShowChoice);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The start value was set before valueChanged was connected, so the label needs this first
    // call to show an offset.
    ShowChoice();
}

double ScanOffsetCalibration::ChosenOffset() const
{
    return Raster::PatternOffset(pattern, line->value() - 1);
}

void ScanOffsetCalibration::ShowChoice()
{
    chosen->setText(tr("%1 mm").arg(ChosenOffset(), 0, 'f', 3));
}

bool ScanOffsetCalibration::WritePattern(const QString &target, QString *why)
{
    // The pattern brings back its own raster options along with the picture; these, not the
    // dialog's, go into the export below.
    const Raster::OffsetPatternJob made = Raster::MakeOffsetPattern(pattern, options);
    // Pixels times mm per pixel: a picture 400 pixels wide at 0.1 mm per pixel would be 40 mm
    // wide.
    const QSizeF size(made.picture.width() * made.scale, made.picture.height() * made.scale);
    const QPointF position(x->value(), y->value());
    // Checked before the export, so a pattern that doesn't fit leaves the target file untouched.
    // `why` is written on failure only and must not be null.
    if (!Placement::InsideWorkArea(position, size)) {
        *why = tr("the pattern (%1 x %2 mm) must lie inside the work area").arg(size.width()).arg(size.height());
        return false;
    }
    JobScript::ArtworkChoice choice;
    choice.kind = JobExport::JobKind::RasterBlackWhite;
    choice.position = position;
    choice.size = size;
    choice.sourcePixelWidth = made.picture.width();
    choice.params = params;
    choice.raster = made.options;
    // Works on a copy, so the dialog's job keeps its own artwork and the pattern can be written
    // again at another position.
    JobExport::Job patternJob = job;
    patternJob.artwork = JobScript::PlacedArtwork(choice);
    // The picture must be set after PlacedArtwork, whose result replaces the whole artwork.
    patternJob.artwork.picture = made.picture;
    const JobScript::Outcome outcome = JobScript::Export(patternJob, target);
    if (!outcome.Exported()) {
        *why = outcome.detail.isEmpty() ? tr("no G-code was written") : outcome.detail;
        return false;
    }
    // Success is reported here, failure by ChooseAndWrite, which has the reason to show.
    written->setText(tr("Written: %1 (%2)").arg(QFileInfo(target).fileName(), outcome.timeText));
    return true;
}

void ScanOffsetCalibration::ChooseAndWrite()
{
    const QString target = UserPrompts::SaveFileName(this, tr("Write the pattern"), QStringLiteral("scan-offset.gcode"),
                                                     tr("Gcode (*.gcode)"));
    // An empty name means no file was chosen; the last message stays as it is.
    if (target.isEmpty())
        return;
    QString why;
    // Asked before WritePattern runs, so a protected file is refused before the export can write
    // to it.
    if (const QString taken = JobExport::ProtectedFileAt(target, {}); !taken.isEmpty()) {
        written->setText(tr("The pattern was not written: %1 is Kestrova's own file.").arg(taken));
        return;
    }
    // The reason is set inside a sentence that ends with its own full stop, so the texts in
    // WritePattern start in lower case and have none.
    if (!WritePattern(target, &why))
        written->setText(tr("The pattern was not written: %1.").arg(why));
}

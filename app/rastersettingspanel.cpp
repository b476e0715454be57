/*
 * Holds the raster controls in a tool dialog and turns them into a RasterOptions and two feeds on
 * request. An edited value passes through Changed, which refreshes the feed readout and emits
 * SigChanged; overscan and scan offset go through StoreMachine first, which writes them to the
 * machine configuration. ReloadMachine brings that configuration back into the controls. The flag
 * `loading` is raised while ReloadMachine or a change of unit fills controls, so that neither a
 * store nor a signal follows. SetJobKind decides which controls are enabled, and its two flags
 * also steer Options and the burn picture.
 */
#include "app/rastersettingspanel.h"

#include "app/rastersettings.h"
#include "common/machineconfig.h"
#include "raster/burnpicture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The dither kinds as the box lists them, in the order of Raster::kDitherKinds.
const char *const kDitherNames[] = {
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Threshold"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Floyd-Steinberg"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Jarvis-Judice-Ninke"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Stucki"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Atkinson"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Sierra"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Bayer 8 x 8"),
    QT_TRANSLATE_NOOP("RasterSettingsPanel", "Halftone"),
};

// Indexes into `labels`. The texts in Retranslate stand in the same order, and LabelCount must
// stay last, since it is the number of labels Build makes.
enum Label { DitherLabel, BrightnessLabel, ContrastLabel, GammaLabel, OverscanLabel, ScanOffsetLabel, FeedLabel,
             TravelLabel, LabelCount };

template <class Spin>
Spin *MakeSpin(QWidget *parent, const char *name, double low, double high)
{
    auto *spin = new Spin(parent);
    spin->setObjectName(QString::fromLatin1(name));
    // The limits arrive as doubles for both kinds of box. The cast takes the type value() returns,
    // so a QSpinBox gets ints and a QDoubleSpinBox keeps its fractions.
    spin->setRange(decltype(spin->value())(low), decltype(spin->value())(high));
    return spin;
}

}  // namespace

// The group box's parent is the dialog created here in the base initialiser, so parentWidget()
// means that dialog throughout the class. The dialog is a child of `window` and is deleted with
// it, and the panel along with the dialog.
RasterSettingsPanel::RasterSettingsPanel(QWidget *window) : QGroupBox(new QDialog(window, Qt::Tool))
{
    setObjectName(QStringLiteral("rasterSettings"));
    parentWidget()->setObjectName(QStringLiteral("rasterSettingsWindow"));
    (new QVBoxLayout(parentWidget()))->addWidget(this);
    // The readout stands beside the speed slider in `window`.
    feedReadout = new QLabel(window);
    feedReadout->setObjectName(QStringLiteral("feedReadout"));
    // The order matters: Retranslate writes into the widgets Build creates and into the readout,
    // which therefore exists before both. ReloadMachine runs with the signals already connected
    // and relies on `loading` to keep them quiet.
    Build();
    Retranslate();
    ReloadMachine();
}

QToolButton *RasterSettingsPanel::MakeOpener(QWidget *parent)
{
    opener = new QToolButton(parent);
    opener->setObjectName(QStringLiteral("btnRasterSettings"));
    connect(opener, &QToolButton::clicked, this, [this] {
        // show() alone does not bring forward a dialog that is already open behind another window;
        // raising and activating it does.
        parentWidget()->show();
        parentWidget()->raise();
        parentWidget()->activateWindow();
    });
    // Gives the new button its text and tooltip, which Retranslate skips as long as there is no
    // opener.
    Retranslate();
    return opener;
}

// Creates the widgets, lays them out and connects them, in that order. Texts are left empty here,
// so that Retranslate is the one place that sets them.
void RasterSettingsPanel::Build()
{
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < LabelCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("rasterLabel%1").arg(i));
        labels << label;
    }
    dither = new QComboBox(this);
    dither->setObjectName(QStringLiteral("rasterDither"));
    // Empty items hold the places of the names. The first item added becomes the current one, so
    // the box starts at index 0, the threshold.
    for (int i = 0; i < int(std::size(kDitherNames)); ++i)
        dither->addItem(QString());
    brightness = MakeSpin<QSpinBox>(this, "rasterBrightness", -Raster::kToneLimit, Raster::kToneLimit);
    contrast = MakeSpin<QSpinBox>(this, "rasterContrast", -Raster::kToneLimit, Raster::kToneLimit);
    gamma = MakeSpin<QDoubleSpinBox>(this, "rasterGamma", Raster::kGammaMin, Raster::kGammaMax);
    gamma->setSingleStep(0.1);
    gamma->setValue(1.0);
    intervalOn = new QCheckBox(this);
    intervalOn->setObjectName(QStringLiteral("rasterIntervalOn"));
    interval = MakeSpin<QDoubleSpinBox>(this, "rasterInterval", Raster::kIntervalMin, Raster::kIntervalMax);
    interval->setDecimals(3);
    interval->setSingleStep(0.01);
    interval->setValue(0.1);
    interval->setEnabled(false);
    intervalUnit = new QComboBox(this);
    intervalUnit->setObjectName(QStringLiteral("rasterIntervalUnit"));
    // Index 0 is mm and index 1 lines/mm. Options and the unit handler below test the index and
    // not the text, so this order must be kept.
    intervalUnit->addItems({QString(), QString()});
    intervalUnit->setEnabled(false);
    overscan = MakeSpin<QDoubleSpinBox>(this, "rasterOverscan", 0, Raster::kOverscanMax);
    overscan->setSingleStep(0.5);
    overscan->setSuffix(QStringLiteral(" mm"));
    overscanAuto = new QCheckBox(this);
    overscanAuto->setObjectName(QStringLiteral("rasterOverscanAuto"));
    unidirectional = new QCheckBox(this);
    unidirectional->setObjectName(QStringLiteral("rasterUnidirectional"));
    scanOffset = MakeSpin<QDoubleSpinBox>(this, "rasterScanOffset", -Raster::kScanOffsetMax, Raster::kScanOffsetMax);
    scanOffset->setDecimals(3);
    scanOffset->setSingleStep(0.01);
    scanOffset->setSuffix(QStringLiteral(" mm"));
    calibrate = new QPushButton(this);
    calibrate->setObjectName(QStringLiteral("rasterCalibrate"));
    // The ceiling of 100000 holds until SetSliderFeeds puts the machine's max_feed in its place.
    feed = MakeSpin<QSpinBox>(this, "rasterFeed", 1, 100000);
    travel = MakeSpin<QSpinBox>(this, "rasterTravel", 1, 100000);
    for (QSpinBox *spin : {feed, travel}) {
        spin->setSuffix(QStringLiteral(" mm/min"));
        spin->setSingleStep(100);
    }
    burnPreview = new QPushButton(this);
    burnPreview->setObjectName(QStringLiteral("rasterBurnPreview"));

    // Four columns, a label and its field twice. Where two more numbers follow the row and column,
    // they are the row and column spans.
    grid->addWidget(labels[DitherLabel], 0, 0);
    grid->addWidget(dither, 0, 1, 1, 3);
    grid->addWidget(labels[BrightnessLabel], 1, 0);
    grid->addWidget(brightness, 1, 1);
    grid->addWidget(labels[ContrastLabel], 1, 2);
    grid->addWidget(contrast, 1, 3);
    grid->addWidget(labels[GammaLabel], 2, 0);
    grid->addWidget(gamma, 2, 1);
    grid->addWidget(intervalOn, 3, 0, 1, 2);
    grid->addWidget(interval, 3, 2);
    grid->addWidget(intervalUnit, 3, 3);
    grid->addWidget(labels[OverscanLabel], 4, 0);
    grid->addWidget(overscan, 4, 1);
    grid->addWidget(overscanAuto, 4, 2, 1, 2);
    grid->addWidget(labels[ScanOffsetLabel], 5, 0);
    grid->addWidget(scanOffset, 5, 1);
    grid->addWidget(calibrate, 5, 2, 1, 2);
    grid->addWidget(unidirectional, 6, 0, 1, 4);
    grid->addWidget(labels[FeedLabel], 7, 0);
    grid->addWidget(feed, 7, 1);
    grid->addWidget(labels[TravelLabel], 7, 2);
    grid->addWidget(travel, 7, 3);
    grid->addWidget(burnPreview, 8, 0, 1, 4);

    // Connected after the starting values are set, so building the panel emits no SigChanged.
    // Changed takes no argument; Qt drops the value the signal carries.
    connect(dither, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RasterSettingsPanel::Changed);
    for (QSpinBox *spin : {brightness, contrast, feed, travel})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &RasterSettingsPanel::Changed);
    for (QDoubleSpinBox *spin : {gamma, interval})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &RasterSettingsPanel::Changed);
    for (QCheckBox *box : {intervalOn, unidirectional})
        connect(box, &QCheckBox::toggled, this, &RasterSettingsPanel::Changed);
    // Follows the check box alone. SetJobKind also takes the job's kind into account and sets both
    // widgets again.
    connect(intervalOn, &QCheckBox::toggled, interval, &QWidget::setEnabled);
    connect(intervalOn, &QCheckBox::toggled, intervalUnit, &QWidget::setEnabled);
    // The interval keeps its spacing when it is shown in the other unit.
    connect(intervalUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int unit) {
        // Read before the range changes, because setRange moves a value that lies outside the new
        // limits.
        const double value = interval->value();
        loading = true;
        // The limits swap as they are inverted: the widest spacing gives the fewest lines per mm.
        // The range is set before the value, which would otherwise be cut to the old unit's
        // limits.
        interval->setRange(unit == 0 ? Raster::kIntervalMin : 1 / Raster::kIntervalMax,
                           unit == 0 ? Raster::kIntervalMax : 1 / Raster::kIntervalMin);
        // The reciprocal serves both directions: 0.1 mm becomes 10 lines/mm, and 10 lines/mm
        // becomes 0.1 mm. `loading` keeps SigChanged back, since the change is one of display.
        interval->setValue(1 / value);
        loading = false;
    });
    // The machine's own settings are stored as the user changes them.
    connect(overscan, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { StoreMachine(); });
    // Runs under ReloadMachine as well: the box is then enabled or disabled, but StoreMachine
    // returns at once.
    connect(overscanAuto, &QCheckBox::toggled, this, [this](bool on) {
        overscan->setEnabled(!on);
        StoreMachine();
    });
    connect(scanOffset, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this] { StoreMachine(); });
    connect(calibrate, &QPushButton::clicked, this, &RasterSettingsPanel::SigCalibrate);
    connect(burnPreview, &QPushButton::clicked, this, &RasterSettingsPanel::ShowBurnPicture);
}

void RasterSettingsPanel::Retranslate()
{
    setTitle(tr("Raster"));
    parentWidget()->setWindowTitle(tr("Raster settings"));
    if (opener) {
        opener->setText(tr("Raster..."));
        opener->setToolTip(tr("Dither, brightness, row interval, overscan, scan offset and feeds of raster jobs"));
    }
    // QT_TR_NOOP marks the texts for the translation tools without translating them; tr() in the
    // loop looks them up in the language of the moment. The order is that of the enum Label.
    const char *const texts[LabelCount] = {QT_TR_NOOP("Dither"),      QT_TR_NOOP("Brightness"),
                                           QT_TR_NOOP("Contrast"),    QT_TR_NOOP("Gamma"),
                                           QT_TR_NOOP("Overscan"),    QT_TR_NOOP("Scan offset"),
                                           QT_TR_NOOP("Feed"),        QT_TR_NOOP("Travel")};
    for (int i = 0; i < LabelCount; ++i)
        labels[i]->setText(tr(texts[i]));
    // Replacing the text of an item keeps the selection, so a change of language leaves the chosen
    // dither as it was.
    for (int i = 0; i < dither->count(); ++i)
        dither->setItemText(i, tr(kDitherNames[i]));
    intervalOn->setText(tr("Line interval"));
    intervalUnit->setItemText(0, tr("mm"));
    intervalUnit->setItemText(1, tr("lines/mm"));
    overscanAuto->setText(tr("Automatic"));
    unidirectional->setText(tr("Burn every row left to right"));
    calibrate->setText(tr("Calibrate..."));
    burnPreview->setText(tr("As it will burn..."));
    dither->setToolTip(tr("How a black/white job turns grays into dots; any but the threshold dithers at the burn resolution"));
    brightness->setToolTip(tr("Lightens (or darkens) the picture before the threshold or the dither"));
    contrast->setToolTip(tr("Spreads the grays from the middle, or pulls them towards it"));
    gamma->setToolTip(tr("Above 1 the middle grays get lighter, below 1 darker"));
    intervalOn->setToolTip(tr("Rows at this spacing instead of the picture's pixels; the picture is resampled to it"));
    // Copies the tooltip set on the line before, so it has to come after it.
    interval->setToolTip(intervalOn->toolTip());
    intervalUnit->setToolTip(tr("The interval in millimetres or in lines per millimetre"));
    overscan->setToolTip(tr("Each burnt stretch is entered and left over this distance with the laser off"));
    overscanAuto->setToolTip(tr("The distance the machine needs to reach the burn feed, and half a millimetre"));
    unidirectional->setToolTip(tr("Every row burns left to right and returns with the laser off"));
    scanOffset->setToolTip(tr("Right-to-left rows are shifted by this much to cancel the machine's lag"));
    calibrate->setToolTip(tr("Writes a pattern of short lines burnt both ways, to read the scan offset off"));
    feed->setToolTip(tr("The burn feed; the speed slider sets it, or type it"));
    travel->setToolTip(tr("The travel feed; the speed slider sets it, or type it"));
    burnPreview->setToolTip(tr("Shows the picture dithered and resampled as it will burn, one burnt dot a pixel"));
    UpdateFeedReadout();
}

// Reads the controls afresh at each call and keeps no copy. Disabled controls are read too, except
// that the dither depends on the job's kind.
RasterOptions RasterSettingsPanel::Options() const
{
    RasterOptions options;
    // The box keeps its choice during a gray job, but the result is then Threshold. A box without
    // a selection has index -1, which is raised to 0 to stay inside the array.
    options.dither = blackWhiteJob ? Raster::kDitherKinds[std::max(dither->currentIndex(), 0)]
                                   : Raster::DitherKind::Threshold;
    options.tone = {brightness->value(), contrast->value(), gamma->value()};
    // The result is in mm whichever unit is shown: 10 lines/mm gives 0.1. With the box unchecked,
    // intervalMm keeps the default of RasterOptions.
    if (intervalOn->isChecked())
        options.intervalMm = intervalUnit->currentIndex() == 0 ? interval->value() : 1 / interval->value();
    options.overscanAuto = overscanAuto->isChecked();
    // An automatic overscan carries 0 mm, whatever the disabled spin box still shows.
    options.overscanMm = options.overscanAuto ? 0 : overscan->value();
    options.unidirectional = unidirectional->isChecked();
    options.scanOffsetMm = scanOffset->value();
    return options;
}

int RasterSettingsPanel::Feed() const
{
    return feed->value();
}

int RasterSettingsPanel::Travel() const
{
    return travel->value();
}

// Takes the feeds of the speed slider, bounded by the machine. A value that really changes goes
// through Changed and emits SigChanged; setting the same value again emits nothing.
void RasterSettingsPanel::SetSliderFeeds(int burn, int rapid)
{
    // Loaded at each call, so a limit changed in the configuration applies from the next move of
    // the slider.
    const double maxFeed = MachineConfig::Load().maxFeed;
    // The maximum comes before the values: after a limit is raised, the old one would still cut
    // them. With a max_feed of 3000 a burn feed of 4200 ends as 3000, and typing cannot exceed
    // that either.
    for (QSpinBox *spin : {feed, travel})
        spin->setMaximum(maxFeed > 0 ? int(maxFeed) : 100000);
    feed->setValue(RasterSettings::Bounded(burn, maxFeed));
    travel->setValue(RasterSettings::Bounded(rapid, maxFeed));
}

// Enabling and disabling widgets changes no value, so nothing is stored and no SigChanged is
// emitted here, even though Options may now return another dither. Feed and travel stay usable for
// every kind of job.
void RasterSettingsPanel::SetJobKind(bool raster, bool blackWhite)
{
    rasterJob = raster;
    blackWhiteJob = blackWhite;
    const QList<QWidget *> rasterOnly = {brightness, contrast, gamma, intervalOn, overscan, overscanAuto,
                                         unidirectional, scanOffset, calibrate, burnPreview};
    for (QWidget *widget : rasterOnly)
        widget->setEnabled(raster);
    // Has to follow the loop, which has just enabled the overscan for any raster job, even where
    // the automatic setting rules it out.
    overscan->setEnabled(raster && !overscanAuto->isChecked());
    interval->setEnabled(raster && intervalOn->isChecked());
    intervalUnit->setEnabled(raster && intervalOn->isChecked());
    dither->setEnabled(raster && blackWhite);
}

// Shows the machine's stored overscan and scan offset, with the dialect's default where no
// overscan is stored. The other controls keep their values, and no SigChanged is emitted.
void RasterSettingsPanel::ReloadMachine()
{
    const MachineConfig::Values machine = MachineConfig::Load();
    const RasterOptions options = RasterSettings::WithMachine(RasterOptions(), machine, machine.dialect);
    // Without the flag, the first control that changes would store the new value together with the
    // old ones still shown in the others, overwriting what was just loaded.
    loading = true;
    overscanAuto->setChecked(options.overscanAuto);
    overscan->setValue(options.overscanMm);
    // The toggle handler looks at the check box alone, and does not run when its state stays the
    // same. So the state is set here again; brightness, enabled for raster jobs, tells whether the
    // job is one.
    overscan->setEnabled(!options.overscanAuto && brightness->isEnabled());
    scanOffset->setValue(options.scanOffsetMm);
    loading = false;
}

void RasterSettingsPanel::SetScanOffset(double mm)
{
    // Acts like typing the value: it is cut to the box's range, and a change is stored and
    // signalled. An equal value does neither.
    scanOffset->setValue(mm);
}

void RasterSettingsPanel::StoreMachine()
{
    if (loading)
        return;
    // Both settings are stored whichever of them changed. The overscan is written as "auto" or as
    // a number, such as "2.5".
    MachineConfig::Store(MachineConfig::kOverscan, RasterSettings::OverscanText(Options()));
    MachineConfig::Store(MachineConfig::kScanOffset, QString::number(scanOffset->value()));
    // Comes after the stores, so that a receiver of SigChanged that loads the configuration finds
    // the new values.
    Changed();
}

void RasterSettingsPanel::UpdateFeedReadout()
{
    feedReadout->setText(tr("%1 mm/min").arg(feed->value()));
    feedReadout->setToolTip(tr("The burn feed in mm/min (Raster group)"));
}

void RasterSettingsPanel::Changed()
{
    // Done even while loading, so the readout keeps up with the feed when the signal is held back.
    UpdateFeedReadout();
    if (!loading)
        emit SigChanged();
}

// The picture as the scan will burn it: one burnt dot a pixel, the rows (and
// a gray job's columns) that are visited.
void RasterSettingsPanel::ShowBurnPicture()
{
    // Lives on the stack and is destroyed with its widgets on return; exec() below blocks until
    // the user closes it.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("burnPreview"));
    dialog.setWindowTitle(tr("As it will burn"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *caption = new QLabel(&dialog);
    auto *area = new QScrollArea(&dialog);
    auto *picture = new QLabel(area);
    area->setWidget(picture);
    layout->addWidget(caption);
    layout->addWidget(area);
    // Asked for at each opening, so the picture and scale are current. Without a callback an empty
    // source takes its place, and the test below shows the hint instead of a picture.
    const BurnSource source = burnSource ? burnSource() : BurnSource();
    // Written as !(scale > 0) so that NaN is turned away along with zero and negative scales.
    if (source.picture.isNull() || !(source.scale > 0) || !rasterJob) {
        caption->setText(tr("Place a raster picture first."));
    } else {
        const bool gray = rasterJob && !blackWhiteJob;
        // Uses the same Options a job gets, so dither, tone and interval show in the preview as
        // they are set in the panel.
        const Raster::BurnPicture burn = Raster::PrepareBurn(source.picture, source.scale, Options(), gray);
        const QImage burnt = Raster::BurntPixels(burn, gray);
        // The distance between dots is pitch times step, given to four significant digits:
        // 0.084667 reads as 0.08467.
        caption->setText(tr("%1 x %2 dots, %3 mm apart").arg(burnt.width()).arg(burnt.height())
                             .arg(burn.pitch * burn.step, 0, 'g', 4));
        picture->setPixmap(QPixmap::fromImage(burnt));
        // The scroll area does not resize its widget by default, and the label was empty when it
        // was handed over. Given the picture's size, it shows one dot per pixel and scrolls when
        // larger than the dialog.
        picture->resize(burnt.size());
    }
    dialog.resize(640, 480);
    dialog.exec();
}

#include "app/cuttingoptionsbox.h"

#include "common/machineconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

CuttingOptionsBox::CuttingOptionsBox(QWidget *parent) : QGroupBox(parent), form(new QFormLayout(this))
{
    setObjectName(QStringLiteral("cuttingOptions"));
    const CuttingParams defaults;
    mode = new QComboBox(this);
    mode->setObjectName(QStringLiteral("comboCutMode"));
    mode->addItems({QString(), QString(), QString()});
    passes = new QSpinBox(this);
    passes->setObjectName(QStringLiteral("spinPasses"));
    passes->setRange(1, 100);
    zStep = Distance("spinZStep", 0, 50, 0);
    stepDown = Distance("spinStepDown", 0, 100, 0);
    kerf = Distance("spinKerf", 0, 5, 0, 3);
    tabs = new QSpinBox(this);
    tabs->setObjectName(QStringLiteral("spinTabs"));
    tabs->setRange(0, 100);
    tabWidth = Distance("spinTabWidth", 0.1, 50, defaults.tabWidth);
    // At its minimum: half the cut height below 0, else the travel height.
    tabHeight = Distance("spinTabHeight", -100, 100, -100);
    interval = Distance("spinHatchInterval", 0.01, 10, defaults.hatch.interval);
    angle = Distance("spinHatchAngle", -360, 360, 0, 1);
    crossHatch = new QCheckBox(this);
    crossHatch->setObjectName(QStringLiteral("checkCrossHatch"));
    air = new QCheckBox(this);
    air->setObjectName(QStringLiteral("checkAirAssist"));
    air->setChecked(MachineConfig::Load().airAssist);
    for (QWidget *field : std::initializer_list<QWidget *>{mode, passes, zStep, stepDown, kerf, tabs, tabWidth,
                                                           tabHeight, interval, angle, crossHatch, air})
        form->addRow(new QLabel(this), field);

    connect(mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CuttingOptionsBox::Changed);
    for (QSpinBox *spin : {passes, tabs})
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &CuttingOptionsBox::Changed);
    for (QDoubleSpinBox *spin : {zStep, stepDown, kerf, tabWidth, tabHeight, interval, angle})
        connect(spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &CuttingOptionsBox::Changed);
    for (QCheckBox *check : {crossHatch, air})
        connect(check, &QCheckBox::toggled, this, &CuttingOptionsBox::Changed);
    Retranslate();
}

QDoubleSpinBox *CuttingOptionsBox::Distance(const char *name, double low, double high, double value, int decimals)
{
    auto *spin = new QDoubleSpinBox(this);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setDecimals(decimals);
    spin->setRange(low, high);
    spin->setSingleStep(decimals >= 2 ? 0.1 : 1);
    spin->setValue(value);
    return spin;
}

CuttingParams CuttingOptionsBox::Cutting() const
{
    CuttingParams c;
    c.mode = mode->currentIndex() == 1 ? ContourMode::Fill
             : mode->currentIndex() == 2 ? ContourMode::FillAndOutline
                                         : ContourMode::Outline;
    c.passes = passes->value();
    c.zStep = zStep->value();
    c.stepDown = stepDown->value();
    c.kerf = kerf->value();
    c.tabs = tabs->value();
    c.tabWidth = tabWidth->value();
    c.tabHeight = tabHeight->value() == tabHeight->minimum() ? std::nan("") : tabHeight->value();
    c.hatch.interval = interval->value();
    c.hatch.angle = angle->value();
    c.hatch.crossHatch = crossHatch->isChecked();
    c.airAssist = air->isChecked();
    return c;
}

bool CuttingOptionsBox::AirAssist() const { return air->isChecked(); }

void CuttingOptionsBox::Retranslate()
{
    setTitle(tr("Cutting"));
    tabHeight->setSpecialValueText(tr("auto"));
    mode->setItemText(0, tr("Outlines"));
    mode->setItemText(1, tr("Fill (hatched)"));
    mode->setItemText(2, tr("Fill and outlines"));
    const struct {
        QWidget *field;
        QString label, tip;
    } rows[] = {
        {mode, tr("Burn"), tr("Outlines of every path, the filled shapes hatched, or both")},
        {passes, tr("Passes"), tr("Each outline is cut this many times in a row")},
        {zStep, tr("Z step (mm)"), tr("Laser: Z is lowered by this much at each further pass")},
        {stepDown, tr("Step-down (mm)"), tr("CNC: depth of each pass down to the cut height (0: one pass)")},
        {kerf, tr("Kerf (mm)"), tr("Outlines move outwards by half of it, holes inwards, so parts keep their size")},
        {tabs, tr("Bridges"), tr("Bridges left on each closed outer outline, where the laser is off")},
        {tabWidth, tr("Bridge width (mm)"), tr("Length of each bridge along the outline")},
        {tabHeight, tr("Bridge height (mm)"), tr("CNC: the height the tool rises to over a bridge")},
        {interval, tr("Hatch interval (mm)"), tr("Distance between the hatch lines of a fill")},
        {angle, tr("Hatch angle (°)"), tr("Angle of the hatch lines (0: along X)")},
        {crossHatch, tr("Cross-hatch"), tr("A second set of hatch lines at right angles")},
        {air, tr("Air assist"), tr("M8 when the job starts, M9 when it ends")},
    };
    for (const auto &row : rows) {
        if (auto *label = qobject_cast<QLabel *>(form->labelForField(row.field)))
            label->setText(row.label);
        row.field->setToolTip(row.tip);
    }
}

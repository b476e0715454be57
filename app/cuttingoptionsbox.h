#pragma once
// The main window's cutting options for outline, fill and CNC jobs: outline
// or hatched fill, passes (laser Z step, CNC step-down), kerf, bridges, the
// hatch's interval, angle and cross-hatch, and air assist. A thin group box:
// it holds the choices and hands them over as the job's CuttingParams; the
// conversion does the work. Air assist starts as group Machine's air_assist.
// GUI thread.

#include "vector/vectorparams.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QSpinBox;

class CuttingOptionsBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CuttingOptionsBox(QWidget *parent = nullptr);

    // The choices for an artwork; `traced` is left false (the window knows it).
    CuttingParams Cutting() const;
    bool AirAssist() const;

    // The texts in the interface's language.
    void Retranslate();

signals:
    // Any choice changed.
    void Changed();

private:
    QDoubleSpinBox *Distance(const char *name, double low, double high, double value, int decimals = 2);

    QFormLayout *form;
    QComboBox *mode;
    QSpinBox *passes, *tabs;
    QDoubleSpinBox *zStep, *stepDown, *kerf, *tabWidth, *tabHeight, *interval, *angle;
    QCheckBox *crossHatch, *air;
};

// Machine settings of the main window: the fields of group "Vorlix" in
// Config.ini, the laser/CNC mode radios, the stored G-code header and footer,
// and the motion limits of group "Machine" that the estimate is for.
#include "app/draw.h"
#include "common/settings.h"
#include "common/workingfiles.h"
#include "ui_draw.h"

#include "common/machineconfig.h"
#include "common/userprompts.h"

#include <QFile>

void Draw::ReadMachineSettings()
{
    using namespace IniSettings::Vorlix;
    IniSettings::Group settings(kGroup);
    const QList<QPair<const char *, QLineEdit *>> fields = {
        {kLaserOn, ui->lineLaserOn},         {kLaserOff, ui->lineLaserOff},
        {kCncOn, ui->lineCNCOn},             {kCncOff, ui->lineCNCOff},
        {kTravelSpeed, ui->lineTravel},      {kCureSpeed, ui->lineCureSpeed},
        {kCncFeedZ, ui->lineCNCFeedZ},       {kCncTravelZ, ui->lineCNCTravelZ}};
    for (const auto &field : fields)
        field.second->setText(settings.Value(field.first).toString());

    const QString mode = settings.Value(kMode).toString();
    if (mode == QLatin1String("laser")) {
        ui->radioButtonLaser->setChecked(true);
        ui->frame_grayout->show();
    } else if (mode == QLatin1String("cnc")) {
        ui->radioButtonCNC->setChecked(true);
        ui->frame_grayout->hide();
    }

    const MachineConfig::Values machine = MachineConfig::Load();
    ui->spinMaxRate->setValue(machine.maxRate);
    ui->spinAcceleration->setValue(machine.acceleration);
    ui->spinJunctionDeviation->setValue(machine.junctionDeviation);
    ui->comboDialect->setCurrentIndex(DialectIndex(machine.dialect));
}

// The box shows the dialects in the interface's words ("house format",
// "grbl"); Config.ini keeps their names.
int Draw::DialectIndex(MachineConfig::Dialect dialect)
{
    return dialect == MachineConfig::Dialect::Grbl ? 1 : 0;
}

void Draw::on_comboDialect_activated(int index)
{
    const MachineConfig::Dialect dialect = index == 1 ? MachineConfig::Dialect::Grbl : MachineConfig::Dialect::Specified;
    MachineConfig::Store(MachineConfig::kDialect, MachineConfig::DialectName(dialect));
}

void Draw::StoreSetting(const QString &key, const QString &value)
{
    IniSettings::Vorlix::Store(key.toLatin1().constData(), value);
}

void Draw::on_lineLaserOn_editingFinished() { StoreSetting(QStringLiteral("laser_on"), ui->lineLaserOn->text()); }
void Draw::on_lineLaserOff_editingFinished() { StoreSetting(QStringLiteral("laser_off"), ui->lineLaserOff->text()); }
void Draw::on_lineCNCOn_editingFinished() { StoreSetting(QStringLiteral("cnc_on"), ui->lineCNCOn->text()); }
void Draw::on_lineCNCOff_editingFinished() { StoreSetting(QStringLiteral("cnc_off"), ui->lineCNCOff->text()); }
void Draw::on_lineTravel_editingFinished() { StoreSetting(QStringLiteral("travel_speed"), ui->lineTravel->text()); }
void Draw::on_lineCureSpeed_editingFinished() { StoreSetting(QStringLiteral("crue_speed"), ui->lineCureSpeed->text()); }
void Draw::on_lineCNCFeedZ_editingFinished() { StoreSetting(QStringLiteral("cnc_feed_z"), ui->lineCNCFeedZ->text()); }
void Draw::on_lineCNCTravelZ_editingFinished() { StoreSetting(QStringLiteral("cnc_travel_z"), ui->lineCNCTravelZ->text()); }
void Draw::on_linePixixcelDist_editingFinished() {}

void Draw::on_spinMaxRate_editingFinished()
{
    MachineConfig::Store(MachineConfig::kMaxRate, QString::number(ui->spinMaxRate->value()));
}

void Draw::on_spinAcceleration_editingFinished()
{
    MachineConfig::Store(MachineConfig::kAcceleration, QString::number(ui->spinAcceleration->value()));
}

void Draw::on_spinJunctionDeviation_editingFinished()
{
    MachineConfig::Store(MachineConfig::kJunctionDeviation, QString::number(ui->spinJunctionDeviation->value()));
}

void Draw::on_radioButtonLaser_clicked(bool checked)
{
    if (!checked)
        return;
    StoreSetting(QStringLiteral("mode"), QStringLiteral("laser"));
    ui->frame_grayout->show();
}

void Draw::on_radioButtonCNC_clicked(bool checked)
{
    if (!checked)
        return;
    StoreSetting(QStringLiteral("mode"), QStringLiteral("cnc"));
    ui->frame_grayout->hide();
}

void Draw::StoreGcodeCopy(const QString &caption, const QString &target)
{
    const QString chosen = UserPrompts::OpenFileName(this, caption, QStringLiteral("."),
                                                     QStringLiteral("Gcode(*.gcode)"));
    if (chosen.isEmpty())
        return;
    QFile::remove(target);
    QFile::copy(chosen, target);
}

void Draw::on_btnLoadGcodeHead_clicked()
{
    StoreGcodeCopy(tr("Gcode Header"), QStringLiteral("./") + QLatin1String(WorkingFile::kGcodeHeader));
}

void Draw::on_btnLoadGcodeEnd_clicked()
{
    StoreGcodeCopy(tr("Gcode Footer"), QStringLiteral("./") + QLatin1String(WorkingFile::kGcodeFooter));
}

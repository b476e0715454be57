// Machine settings of the main window: the fields of group "Vorlix" in
// Config.ini, the laser/CNC mode radios and the stored G-code header and footer.
#include "app/draw.h"
#include "app/machinesettings.h"
#include "ui_draw.h"

#include "common/machineconfig.h"
#include "common/userprompts.h"

#include <QFile>
#include <QSettings>

namespace {
const QString kConfigFile = QStringLiteral("Config.ini");
const QString kMachineGroup = QStringLiteral("Vorlix");
} // namespace

void Draw::ReadMachineSettings()
{
    QSettings settings(kConfigFile, QSettings::IniFormat);
    settings.beginGroup(kMachineGroup);
    const QList<QPair<QString, QLineEdit *>> fields = {
        {QStringLiteral("laser_on"), ui->lineLaserOn},
        {QStringLiteral("laser_off"), ui->lineLaserOff},
        {QStringLiteral("cnc_on"), ui->lineCNCOn},
        {QStringLiteral("cnc_off"), ui->lineCNCOff},
        {QStringLiteral("travel_speed"), ui->lineTravel},
        {QStringLiteral("crue_speed"), ui->lineCureSpeed},
        {QStringLiteral("cnc_feed_z"), ui->lineCNCFeedZ},
        {QStringLiteral("cnc_travel_z"), ui->lineCNCTravelZ}};
    for (const auto &field : fields)
        field.second->setText(settings.value(field.first).toString());

    const QString mode = settings.value(QStringLiteral("mode")).toString();
    if (mode == QLatin1String("laser")) {
        ui->radioButtonLaser->setChecked(true);
        ui->frame_grayout->show();
    } else if (mode == QLatin1String("cnc")) {
        ui->radioButtonCNC->setChecked(true);
        ui->frame_grayout->hide();
    }
    settings.endGroup();
    ui->comboDialect->setCurrentText(MachineConfig::DialectName(MachineConfig::Load().dialect));
}

void Draw::on_comboDialect_activated(int index)
{
    MachineConfig::Store(MachineConfig::kDialect, ui->comboDialect->itemText(index));
}

void Draw::StoreSetting(const QString &key, const QString &value)
{
    MachineSettings::Store(key, value);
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
    StoreGcodeCopy(tr("Gcode Header"), QStringLiteral("./start.gm"));
}

void Draw::on_btnLoadGcodeEnd_clicked()
{
    StoreGcodeCopy(tr("Gcode Footer"), QStringLiteral("./end.gm"));
}

// The material panel of the main window: a box of named power/speed presets
// from the material store and the buttons that init, save, add and delete them.
#include "app/draw.h"
#include "ui_draw.h"

#include "materials/materialstore.h"

#include <algorithm>

QStringList Draw::MaterialNames() const
{
    QStringList names;
    for (const Material &m : MaterialStore::instance().materials)
        names << tr(m.name.toUtf8().constData());
    return names;
}

// Slider positions are whole numbers: the preset's values are truncated.
void Draw::SetSlidersFrom(const Material &m)
{
    const auto position = [](float value) { return int(std::clamp(value, 0.0f, 100.0f)); };
    ui->speedHorizontalSlider->setValue(position(m.currentSpeed));
    ui->powerHorizontalSlider->setValue(position(m.currentPower));
}

void Draw::SetMaterialPanelEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(ui->saveMaterialButton), static_cast<QWidget *>(ui->initButton),
                       static_cast<QWidget *>(ui->addMaterialButton),
                       static_cast<QWidget *>(ui->deleteMaterialButton),
                       static_cast<QWidget *>(ui->materialComboBox)})
        w->setEnabled(enabled);
}

void Draw::InitMaterialPanel()
{
    MaterialStore &store = MaterialStore::instance();
    if (!store.Load()) {
        SetMaterialPanelEnabled(false);
        return;
    }
    ui->materialComboBox->addItems(MaterialNames());
    currentMaterial = store.Find(ui->materialComboBox->currentText());
    if (currentMaterial) {
        SetSlidersFrom(*currentMaterial);
        // The labels show the preset's own values, fraction included.
        ui->labelPower->setText(tr("%1").arg(double(currentMaterial->currentPower), 0, 'g', 6));
        ui->labelSpeed->setText(tr("%1").arg(double(currentMaterial->currentSpeed), 0, 'g', 6));
    }
    QFont font = ui->materialComboBox->font();
    font.setFamily(QStringLiteral("SimHei"));
    font.setPixelSize(15);
    ui->materialComboBox->setFont(font);
    ui->materialComboBox->setEditable(true);
}

void Draw::RefreshMaterialList()
{
    ui->materialComboBox->clear();
    const QStringList names = MaterialNames();
    if (names.isEmpty()) {
        ui->materialComboBox->clear();
        ui->speedHorizontalSlider->setValue(0);
        ui->powerHorizontalSlider->setValue(0);
        SetMaterialPanelEnabled(false);
        return;
    }
    ui->materialComboBox->addItems(names);
    currentMaterial = MaterialStore::instance().Find(ui->materialComboBox->currentText());
    if (currentMaterial)
        SetSlidersFrom(*currentMaterial);
}

void Draw::on_materialComboBox_currentIndexChanged(QString name)
{
    // The box reports an empty name while it is being cleared.
    if (name.isEmpty())
        return;
    currentMaterial = MaterialStore::instance().Find(name);
    if (currentMaterial)
        SetSlidersFrom(*currentMaterial);
}

void Draw::on_saveMaterialButton_clicked()
{
    if (!currentMaterial)
        return;
    currentMaterial->currentPower = float(ui->powerHorizontalSlider->value());
    currentMaterial->currentSpeed = float(ui->speedHorizontalSlider->value());
    MaterialStore::instance().Save();
}

// Restores the preset's first values on screen and in memory; the file is
// written by the next save, add or delete.
void Draw::on_initButton_clicked()
{
    if (!currentMaterial)
        return;
    Material &m = *currentMaterial;
    ui->powerHorizontalSlider->setValue(int(std::clamp(m.initPower, 0.0f, 100.0f)));
    ui->speedHorizontalSlider->setValue(int(std::clamp(m.initSpeed, 0.0f, 100.0f)));
    m.currentPower = m.initPower;
    m.currentSpeed = m.initSpeed;
}

void Draw::on_addMaterialButton_clicked()
{
    MaterialStore &store = MaterialStore::instance();
    const int count = int(store.materials.size());
    const QString name = ui->materialComboBox->currentText();
    if (store.Find(name)) {
        AppendLog(Pick("此材料已存在!!!", "The material already exists ", "이미 있는 재료입니다!!!"));
        return;
    }
    Material m;
    m.name = name;
    m.currentPower = m.initPower = float(ui->powerHorizontalSlider->value());
    m.currentSpeed = m.initSpeed = float(ui->speedHorizontalSlider->value());
    m.thickness = 0;
    currentMaterial = nullptr; // the list is about to change
    store.Add(m);
    RefreshMaterialList();
    ui->materialComboBox->setCurrentIndex(count);
}

void Draw::on_deleteMaterialButton_clicked()
{
    MaterialStore &store = MaterialStore::instance();
    const QString name = ui->materialComboBox->currentText();
    if (!store.Find(name)) {
        AppendLog(Pick("此材料不存在!!!", "The material does not exist.", "없는 재료입니다!!!"));
        return;
    }
    currentMaterial = nullptr; // the list is about to change
    store.Remove(name);
    RefreshMaterialList();
}

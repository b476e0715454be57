// Interface languages of the main window: the language chosen at start-up from
// Config.ini, the installed translators, and retranslation of the windows.
#include "app/draw.h"
#include "ui_draw.h"

#include "app/cuttingoptionsbox.h"
#include "app/rastersettingspanel.h"
#include "app/toolpathswitch.h"
#include "imageprep/allkindpic.h"
#include "imageprep/imgbinaryedit.h"
#include "machine/cpserialport.h"
#include "materials/materialstore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTranslator>

namespace {
const char *const kTranslationResources[] = {":/bin_zh.qm", ":/bin_en.qm", ":/bin_ko.qm"};
} // namespace

void Draw::ChooseLanguage()
{
    MaterialStore &store = MaterialStore::instance();
    if (!store.FindLanguage())
        store.languageIndex = 0;
    languageIndex = static_cast<int>(store.languageIndex);
    InstallTranslation(QString::fromLatin1(kTranslationResources[languageIndex]));
}

// The translator belongs to the window, so it is removed from the application
// only when the window goes away at the end of the program.
void Draw::InstallTranslation(const QString &resource)
{
    auto *translator = new QTranslator(this);
    translator->load(resource);
    QApplication::installTranslator(translator);
}

void Draw::RetranslateAll()
{
    ui->retranslateUi(this);
    ui->timeLabel->setText(QString());
    ui->lineTravel->setText(QString());
    ui->lineEditGcodeLine->setText(QString());
    portPanel->Retranslate();
    thresholdEditor->Retranslate();
    effectsWindow->Retranslate();
    toolpathSwitch->SetToggleText(tr("路径预览"));
    toolpathSwitch->Toggle()->setToolTip(tr("用上次导出文件的刀路代替工作区显示（滚轮缩放，拖动平移）"));
    if (cuttingOptions) {
        cuttingOptions->Retranslate();
        cuttingOptions->window()->setWindowTitle(cuttingOptions->title());
        if (auto *open = findChild<QAbstractButton *>(QStringLiteral("btnCuttingOptions"))) {
            open->setText(CuttingOptionsBox::tr("Cutting…"));
            open->setToolTip(CuttingOptionsBox::tr("Passes, kerf, bridges, fill hatching and air assist of outline and CNC jobs"));
        }
    }
    RetranslateMenus();
    rasterPanel->Retranslate();
}

void Draw::on_btnEn_clicked()
{
    InstallTranslation(QStringLiteral(":/bin_en.qm"));
    RetranslateAll();
}

void Draw::on_btnZh_clicked()
{
    InstallTranslation(QStringLiteral(":/bin_zh.qm"));
    RetranslateAll();
}

#include "app/toolpathswitch.h"

#include "common/machineconfig.h"
#include "workspace/toolpathpreview.h"
#include "workspace/toolpathview.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFileInfo>
#include <QPushButton>

namespace {

// The box layout, `layout` or one nested in it, that holds `widget`.
QBoxLayout *BoxHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    if (box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *inner = BoxHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

// Puts `widget` right after `anchor` in the box layout that holds it, or
// beside it in its parent when it is in none.
void PlaceAfter(QWidget *anchor, QWidget *widget)
{
    QWidget *parent = anchor->parentWidget();
    QBoxLayout *box = parent ? BoxHolding(parent->layout(), anchor) : nullptr;
    const int at = box ? box->indexOf(anchor) : -1;
    if (at >= 0)
        box->insertWidget(at + 1, widget, box->stretch(at));
    else
        widget->setParent(parent);
}

} // namespace

ToolpathSwitch::ToolpathSwitch(QWidget *beside, QWidget *artworkView, QObject *parent)
    : QObject(parent), toggle(new QPushButton(beside->parentWidget())), artworkView(artworkView),
      view(new ToolpathView(artworkView->parentWidget()))
{
    toggle->setObjectName(QStringLiteral("btnToolpathPreview"));
    toggle->setCheckable(true);
    toggle->setEnabled(false);
    toggle->setText(QStringLiteral("Toolpath"));
    PlaceAfter(beside, toggle);
    PlaceAfter(artworkView, view);
    view->hide();
    connect(toggle, &QPushButton::toggled, this, &ToolpathSwitch::ShowPreview);
}

void ToolpathSwitch::SetToggleText(const QString &text)
{
    toggle->setText(text);
}

QAbstractButton *ToolpathSwitch::Toggle() const
{
    return toggle;
}

bool ToolpathSwitch::ShowFile(const QString &gcodeFile, const QString &estimate, ToolpathView::Reduction reduction)
{
    Toolpath::PreviewOptions options;
    options.grblMaxS = MachineConfig::Load().maxS;
    const Toolpath::PreviewResult result = Toolpath::RenderPreview(gcodeFile, options);
    if (!result.error.isEmpty()) {
        view->ShowPicture(QImage(), options.pixelMm, result.error);
        return false;
    }
    const QString separator = QStringLiteral("  |  ");
    view->ShowPicture(result.picture, options.pixelMm,
                      QFileInfo(gcodeFile).fileName() + separator + estimate + separator
                          + Toolpath::DescribeReport(result.report),
                      reduction);
    toggle->setEnabled(true);
    return true;
}

void ToolpathSwitch::Clear()
{
    if (!toggle->isEnabled())
        return;
    toggle->setChecked(false);
    toggle->setEnabled(false);
    view->ShowPicture(QImage(), 0.1, QString());
}

void ToolpathSwitch::ShowPreview(bool shown)
{
    artworkView->setVisible(!shown);
    view->setVisible(shown);
}

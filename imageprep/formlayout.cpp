#include "imageprep/formlayout.h"

#include <QLayout>
#include <QWidget>

namespace {

void LayOutTree(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->setGeometry(widget->rect());
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        LayOutTree(child);
}

} // namespace

void LayOutHiddenForm(QWidget *window)
{
    if (window->isVisible())
        return;
    window->ensurePolished();
    LayOutTree(window);
}

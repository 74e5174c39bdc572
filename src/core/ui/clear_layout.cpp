/*
 * Empties a layout from its front, deleting each item's widget, if any, then the item.
 */
#include "core/ui/clear_layout.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

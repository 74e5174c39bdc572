#include "core/ui/bring_into_view.h"

#include <QCoreApplication>
#include <QScrollArea>

void bringIntoView(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Innermost first, so each outer area then brings the inner one's new view along.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            area->ensureWidgetVisible(widget, 0, 12);
        if (parent->isWindow())
            break;
    }
}

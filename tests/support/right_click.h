#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

// Right-clicks the widget at a point as the mouse does (the context-menu request the window system sends with
// the click) and returns the popup menu that opened, or nullptr when none did.
inline QMenu *rightClickMenu(QWidget *widget, QPoint pos = QPoint(10, 10))
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

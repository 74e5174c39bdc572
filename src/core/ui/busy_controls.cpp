/*
 * Switches a group of buttons together, first moving the focus to the holder if a button being
 * disabled has it.
 */
#include "core/ui/busy_controls.h"

#include <QPushButton>
#include <QWidget>

void setButtonsEnabled(const QList<QPushButton *> &buttons, bool enabled, QWidget *holder)
{
    if (!enabled && buttons.contains(qobject_cast<QPushButton *>(holder->window()->focusWidget())))
        holder->setFocus(Qt::OtherFocusReason);
    for (QPushButton *button : buttons)
        button->setEnabled(enabled);
}

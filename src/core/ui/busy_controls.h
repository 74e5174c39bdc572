#pragma once

#include <QList>

class QPushButton;
class QWidget;

// Enables or disables the buttons of a scrolled screen while its request runs. A disabled button that holds
// the keyboard focus, or gets it back when a dialog over the window closes, hands it to the next control, and
// the scroll area around that one scrolls to it: disabling a column of buttons so walks the list to its end,
// away from the line the person acted on. The focus is left with `holder` instead, which scrolls nothing.
void setButtonsEnabled(const QList<QPushButton *> &buttons, bool enabled, QWidget *holder);

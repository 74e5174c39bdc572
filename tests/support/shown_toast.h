#pragma once

#include "core/ui/message_bars.h"

#include <QString>

// The text of the toast a screen shows now, "" for none.
inline QString shownToast(QWidget *screen)
{
    const MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

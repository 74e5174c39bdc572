/*
 * Queues an iconless message bar for the given widget; a null widget or empty text shows nothing.
 */
#include "hr/hr_snack.h"

#include "core/ui/message_bars.h"

void hrSnack(QWidget *context, const QString &text, std::chrono::milliseconds duration)
{
    if (!context || text.isEmpty())
        return;
    auto *bar = new MessageBar(text, MessageBar::Icon::None, MessageBar::Placement::Attached);
    MessageBars::of(context).enqueue(bar, duration);
}

/*
 * Builds a message bar from its look and hands it to MessageBars, which queues it or puts it in
 * place of the bars there.
 */
#include "core/ui/screen_message.h"

MessageBar *showMessage(QWidget *screen, const QString &text, const MessageLook &look)
{
    if (!screen || text.isEmpty())
        return nullptr;
    auto *bar = new MessageBar(text, look.icon, look.placement);
    // A default QColor is invalid and leaves the bar's own colour alone.
    if (look.text.isValid())
        bar->setTextColor(look.text);
    if (look.border.isValid())
        bar->setBorderColor(look.border);
    // This time is zero, so the person is given a button to end the bar.
    if (look.time == MessageTime::kUntilClosed)
        bar->addCloseButton();
    auto &bars = MessageBars::of(screen);
    if (look.arrival == MessageLook::Arrival::ReplaceAll)
        bars.replaceAll(bar, look.time);
    else
        bars.enqueue(bar, look.time);
    return bar;
}

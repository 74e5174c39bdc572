/*
 * Each public call passes its flags to one private show, which turns them into a message look:
 * success picks the icon and untilClosed the time, while placement and arrival are the same for
 * every toast.
 */
#include "core/ui/toast.h"

#include "core/ui/screen_message.h"

void QToast::ok(QWidget *screen, const QString &message)
{
    show(screen, message, true);
}

void QToast::err(QWidget *screen, const QString &message)
{
    show(screen, message, false);
}

void QToast::counted(QWidget *screen, const QString &message)
{
    show(screen, message, true, true);
}

void QToast::show(QWidget *screen, const QString &message, bool success, bool untilClosed)
{
    showMessage(screen, message,
                {.placement = MessageBar::Placement::Floating,
                 .icon = success ? MessageBar::Icon::Check : MessageBar::Icon::Error,
                 .arrival = MessageLook::Arrival::ReplaceAll,
                 .time = untilClosed ? MessageTime::kUntilClosed : MessageTime::kToast});
}

#include "core/ui/toast.h"

#include "core/ui/message_bars.h"

namespace {
constexpr auto kToastDuration = std::chrono::seconds(3);
}

void QToast::ok(QWidget *screen, const QString &message)
{
    show(screen, message, true);
}

void QToast::err(QWidget *screen, const QString &message)
{
    show(screen, message, false);
}

void QToast::show(QWidget *screen, const QString &message, bool success)
{
    if (!screen)
        return;
    const auto icon = success ? MessageBar::Icon::Check : MessageBar::Icon::Error;
    MessageBars::of(screen).replaceAll(new MessageBar(message, icon, MessageBar::Placement::Floating),
                                       kToastDuration);
}

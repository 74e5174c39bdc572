#include "core/ui/app_bell.h"

#include "core/notifications/notification_bell.h"
#include "core/session/app_session.h"

#include <QPointer>
#include <QWidget>

namespace {

RouteOpener &routeOpener()
{
    static RouteOpener opener;
    return opener;
}

} // namespace

void setRouteOpener(RouteOpener opener)
{
    routeOpener() = std::move(opener);
}

QWidget *appBell(QWidget *context)
{
    if (AppSession::email.isEmpty()) {
        auto *nothing = new QWidget(context);
        nothing->setFixedSize(0, 0);
        return nothing;
    }
    const QPointer<QWidget> guarded(context);
    return new NotificationBell(
        AppSession::email,
        [guarded](const QString &route, qint64 taskId) {
            if (guarded && routeOpener())
                routeOpener()(guarded, route, taskId);
        },
        context);
}

#include "core/ui/app_bell.h"

#include "core/notifications/notification_bell.h"
#include "core/session/app_session.h"
#include "core/ui/keys/first_stop.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

RouteOpener &routeOpener()
{
    static RouteOpener opener;
    return opener;
}

// Without fixed rights the session's are read when a notification is opened, not when the bell is made.
QWidget *bell(QWidget *context, std::optional<RouteRights> rights)
{
    if (AppSession::email.isEmpty()) {
        auto *nothing = new QWidget(context);
        nothing->setFixedSize(0, 0);
        return nothing;
    }
    const QPointer<QWidget> guarded(context);
    auto *made = new NotificationBell(
        AppSession::email,
        [guarded, rights](const QString &route, qint64 taskId) {
            if (guarded && routeOpener())
                routeOpener()(guarded, route, taskId, rights.value_or(RouteRights::ofSession()));
        },
        context);
    // The bell is navigation wherever a title bar places it: no screen opens with the focus on it.
    markChrome(made);
    return made;
}

} // namespace

RouteRights RouteRights::ofSession()
{
    return {AppSession::email,
            AppSession::canManageSupply,
            AppSession::canManageFinance,
            AppSession::canManagePayments,
            AppSession::canDeleteTasks,
            AppSession::canDeleteMessages,
            AppSession::superAdmin};
}

void setRouteOpener(RouteOpener opener)
{
    routeOpener() = std::move(opener);
}

QWidget *appBell(QWidget *context)
{
    return bell(context, std::nullopt);
}

QWidget *appBell(QWidget *context, const RouteRights &rights)
{
    return bell(context, rights);
}

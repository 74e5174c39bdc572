/*
 * Turns a notification's route code and task id into a new screen and pushes it over a widget's
 * navigation stack. The bell and a desktop notification share this path, except for a chat
 * message, which goes straight to the messenger. A super admin passes each right check made here.
 */
#include "shell/notification_routes.h"

#include "core/realtime/win_alerts.h"
#include "core/session/app_session.h"
#include "core/ui/app_bell.h"
#include "core/ui/navigator.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_memo_screen.h"
#include "hr/hr_tab_screen.h"
#include "logistics/logistics_screen.h"
#include "messenger/messenger_screen.h"
#include "procurement/supply_dept_screen.h"
#include "procurement/supply_screen.h"
#include "tasks/task_screen.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kChatRoute = "chat";

// Returns a new screen without a parent, which push must hand on or delete. The checks run in
// order, so a payment route without its right falls through to the tests below.
QWidget *routeScreen(const QString &route, qint64 taskId, const RouteRights &rights)
{
    const QString &email = rights.email;
    const bool superAdmin = rights.superAdmin;
    if (route == u"hr_hire")
        return new HrHireCardScreen(email, taskId);
    if (route == u"hr_tab")
        return new HrTabScreen(email, taskId);
    if (route == u"hr_memo")
        return new HrMemoScreen(email);
    if (route == u"logistics")
        return new LogisticsScreen(email);
    if (route == u"plan_oplat" && (rights.canManageSupply || superAdmin))
        return new SupplyScreen(email, {.canManage = true});
    if (route == u"approval" && (rights.canManageFinance || superAdmin))
        return new SupplyScreen(email, {.mode = SupplyMode::approval});
    if (route == u"payments" && (rights.canManagePayments || superAdmin))
        return new SupplyScreen(email, {.mode = SupplyMode::payments});
    const bool mayDeleteMessages = rights.canDeleteMessages || superAdmin;
    // Keeps a refused payment route away from the task card: "approval" with task 42 and no
    // finance right gives the department's list, not card 42.
    const bool paymentRoute = route == u"plan_oplat" || route == u"approval" || route == u"payments";
    if (!paymentRoute && taskId > 0)
        return new TaskScreen(taskId, email, {.canDeleteMessages = mayDeleteMessages, .allowToPlan = true});
    return new SupplyDeptScreen(email, {.mayDeleteMessages = mayDeleteMessages,
                                        .mayDeleteTasks = rights.canDeleteTasks || superAdmin});
}

// With no navigator above context nothing would own the screen, so it is deleted here.
void push(QWidget *context, QWidget *screen)
{
    if (Navigator *navigator = Navigator::of(context))
        navigator->push(screen);
    else
        delete screen;
}

} // namespace

void openNotificationRoute(QWidget *context, const QString &route, qint64 taskId, const RouteRights &rights)
{
    push(context, routeScreen(route, taskId, rights));
}

void bindToastClicks(QWidget *context)
{
    const QPointer<QWidget> guarded(context);
    WinAlerts::onClick = [guarded](const QString &route, qint64 taskId, qint64 chatId) {
        // The screen the handler was bound on may be gone (logout): then the click opens nothing.
        if (!guarded)
            return;
        if (route == QLatin1String(kChatRoute)) {
            // A chat click without a chat id opens nothing. It still returns, since routeScreen
            // has no "chat" entry and would open the task card or the supply list.
            if (chatId > 0)
                push(guarded,
                     new MessengerScreen(AppSession::email,
                                         {.rights = {.canDeleteMessages = AppSession::canDeleteMessages,
                                                     .canManageGroups = AppSession::superAdmin},
                                          .openChatId = chatId}));
            return;
        }
        // The rights are read at the click and not at binding, so a change in the session since
        // then counts.
        openNotificationRoute(guarded, route, taskId, RouteRights::ofSession());
    };
}

void installNotificationRoutes()
{
    setRouteOpener(&openNotificationRoute);
}

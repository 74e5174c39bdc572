#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a screen opened from a notification may do: the acting e-mail and the rights handed to it.
struct RouteRights
{
    QString email;
    bool canManageSupply = false;
    bool canManageFinance = false;
    bool canManagePayments = false;
    bool canDeleteTasks = false;
    bool canDeleteMessages = false;
    bool superAdmin = false;

    // The logged-in user's, as they stand now.
    static RouteRights ofSession();
};

// The notification bell that every screen's title bar places at its right end, created as a child of
// `context`: a bell for the logged-in user whose chosen notifications open through the route opener, or a
// widget of no size while no one is logged in. Notifications open with the session's rights.
QWidget *appBell(QWidget *context);
// The same for a screen that hands its own rights on to what its bell opens.
QWidget *appBell(QWidget *context, const RouteRights &rights);

// Opens the screen of a notification's route over `context`'s navigation stack with the given rights.
// The shell installs it at start-up: the screens of every area sit above this layer.
using RouteOpener =
    std::function<void(QWidget *context, const QString &route, qint64 taskId, const RouteRights &rights)>;
void setRouteOpener(RouteOpener opener);

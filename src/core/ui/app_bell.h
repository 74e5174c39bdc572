#pragma once

#include <QString>

#include <functional>

class QWidget;

// The notification bell that every screen's title bar places at its right end, created as a child of
// `context`: a bell for the logged-in user whose chosen notifications open through the route opener, or a
// widget of no size while no one is logged in.
QWidget *appBell(QWidget *context);

// Opens the screen of a notification's route over `context`'s navigation stack, with the session's rights.
// The shell installs it at start-up: the screens of every area sit above this layer.
using RouteOpener = std::function<void(QWidget *context, const QString &route, qint64 taskId)>;
void setRouteOpener(RouteOpener opener);

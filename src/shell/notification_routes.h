#pragma once

#include "core/ui/app_bell.h"

#include <QString>

class QWidget;

// Pushes the screen a notification's route names over context's navigation stack. Codes are compared
// exactly; an unknown or empty one opens the task card when a task id is given and the supply department's
// list otherwise, and a payment route without its right opens that list too.
void openNotificationRoute(QWidget *context, const QString &route, qint64 taskId, const RouteRights &rights);

// Makes a click on a desktop notification open its screen over context's stack: a new message the messenger
// at its chat, anything else its route with the session's rights. A later call replaces the handler; a click
// after context has gone opens nothing.
void bindToastClicks(QWidget *context);

// At start-up: every title bar's bell opens routes through openNotificationRoute with the rights it hands on
// (the session's, unless its screen passes its own).
void installNotificationRoutes();

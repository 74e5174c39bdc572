#pragma once

#include <QString>

#include <functional>

// What happens when the user picks a notification: the screen of its route opens.
using NotificationHandler = std::function<void(const QString &route, qint64 taskId)>;

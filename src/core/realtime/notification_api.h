#pragma once

#include "core/net/result.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One notification the server keeps for the user.
struct AppNotification
{
    qint64 id = 0;
    qint64 taskId = 0;
    QString title;
    QString body;
    QString route;
    bool isRead = false;
    qint64 createdAt = 0;

    static AppNotification fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }
};

// The latest notifications and the user's unread count beside them.
struct LatestNotifications
{
    QList<AppNotification> items;
    int unread = 0;
};

namespace ApiClient {

// GET /notifications: the latest notifications.
QCoro::Task<Api::Result<LatestNotifications>> fetchNotifications(QString email, int limit);
// GET /notifications/count: the user's unread count. Callers that show the count take a failure as 0; the
// realtime bus must not, or a blip would look like new notifications.
QCoro::Task<Api::Result<int>> fetchNotifUnreadCount(QString email);
// POST /notifications/read: the user's new unread count once the server confirmed it. An id or task id of 0
// or below is left out of the body.
QCoro::Task<Api::Result<int>> markNotificationRead(QString email, qint64 id = 0, qint64 taskId = 0);
// POST /notifications/read-all.
QCoro::Task<Api::Result<>> markAllNotificationsRead(QString email);
// The one rule by which the bell and the list mark a chosen notification: by its task id alone when it has
// one, otherwise by its own id alone.
QCoro::Task<Api::Result<int>> markChosenRead(QString email, AppNotification item);

} // namespace ApiClient

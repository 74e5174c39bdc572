#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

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
};

struct NotificationsResult
{
    QList<AppNotification> items;
    int unread = 0;
};

namespace ApiClient {

// GET /notifications: the latest notifications; any failure gives the empty result.
QCoro::Task<NotificationsResult> fetchNotifications(QString email, int limit);
// GET /notifications/count: the user's unread count, or nothing when it could not be read. Callers that show
// the count take a failure as 0; the realtime bus must not, or a blip would look like new notifications.
QCoro::Task<std::optional<int>> fetchNotifUnreadCount(QString email);
// POST /notifications/read: the user's new unread count, or nothing when the server did not confirm. An id or
// task id of 0 or below is left out of the body.
QCoro::Task<std::optional<int>> markNotificationRead(QString email, qint64 id = 0, qint64 taskId = 0);
// POST /notifications/read-all: whether the server confirmed it.
QCoro::Task<bool> markAllNotificationsRead(QString email);
// The one rule by which the bell and the list mark a chosen notification: by its task id alone when it has
// one, otherwise by its own id alone.
QCoro::Task<std::optional<int>> markChosenRead(QString email, AppNotification item);

} // namespace ApiClient

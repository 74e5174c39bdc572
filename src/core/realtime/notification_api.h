#pragma once

#include "core/net/action.h"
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
// Read marks are background actions: one out per record at a time (none taken while it is out, its answer
// being on its way), never asking or telling the person; a mark without an answer is dropped unsaid and the
// next showing marks it again, a second mark storing nothing twice.
// POST /notifications/read: the user's new unread count once the server confirmed it. An id or task id of 0
// or below is left out of the body. Key: readMarkKey(id, taskId).
QCoro::Task<Api::Result<int>> markNotificationRead(Api::Flight &flight, QString email, qint64 id = 0,
                                                   qint64 taskId = 0);
Api::ActionKey readMarkKey(qint64 id, qint64 taskId);
// POST /notifications/read-all. Key: {"notif.read-all", e-mail}.
QCoro::Task<Api::Result<>> markAllNotificationsRead(Api::Flight &flight, QString email);
// The one rule by which the bell and the list mark a chosen notification: by its task id alone when it has
// one, otherwise by its own id alone. Key: chosenReadKey(item).
QCoro::Task<Api::Result<int>> markChosenRead(Api::Flight &flight, QString email, AppNotification item);
Api::ActionKey chosenReadKey(const AppNotification &item);

} // namespace ApiClient

#include "demo.h"
#include "demo_dicts.h"

#include "support/local_server.h"

#include "core/session/avatar_api.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// What the control panel and the realtime bus read: presence and the notifications list (the chats are the
// messenger's demo). Hand controls for manual checks:
//   POST /dev/notify?to=<e-mail>&title=...&body=...&route=...&taskId=...   a notification, then its event
//   POST /dev/read?email=<e-mail>   everything read, then "chats-seen" for that user
namespace {

struct Notice
{
    qint64 id;
    QString title;
    QString body;
    QString route;
    qint64 taskId;
    bool read = false;
    qint64 at;
};

struct HomeState
{
    QSet<QString> online;
    QHash<QString, QList<Notice>> notices;
    qint64 nextNotice = 1;
};

QJsonObject onlineEvent(const HomeState &state)
{
    return QJsonObject{{u"type"_s, u"presence-updated"_s},
                       {u"online"_s, QJsonArray::fromStringList(state.online.values())}};
}

} // namespace

void Demo::installHome(LocalServer &server)
{
    auto state = std::make_shared<HomeState>();

    server.on("GET", u"/user/avatars"_s,
              Answer::json(QJsonObject{{u"ok"_s, true}, {u"versions"_s, QJsonObject{}}}));

    server.on("POST", u"/presence/ping"_s, [state, &server](const Request &request) {
        const QString email = ApiClient::emailKey(request.json().value(u"actorEmail").toString());
        if (!email.isEmpty() && !state->online.contains(email)) {
            state->online.insert(email);
            server.push(onlineEvent(*state));
        }
        return Answer::json(
            QJsonObject{{u"ok"_s, true}, {u"online"_s, QJsonArray::fromStringList(state->online.values())}});
    });
    server.on("POST", u"/presence/offline"_s, [state, &server](const Request &request) {
        if (state->online.remove(ApiClient::emailKey(request.json().value(u"actorEmail").toString())))
            server.push(onlineEvent(*state));
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });

    server.on("GET", u"/notifications/count"_s, [state](const Request &request) {
        int unread = 0;
        for (const Notice &notice : state->notices.value(ApiClient::emailKey(request.queryValue(u"email"_s))))
            unread += notice.read ? 0 : 1;
        return Answer::json(QJsonObject{{u"unread"_s, unread}});
    });
    server.on("GET", u"/notifications"_s, [state](const Request &request) {
        const QList<Notice> notices =
            state->notices.value(ApiClient::emailKey(request.queryValue(u"email"_s)));
        const int limit = request.queryValue(u"limit"_s).toInt();
        QJsonArray items;
        int unread = 0;
        for (auto it = notices.crbegin(); it != notices.crend(); ++it) {
            unread += it->read ? 0 : 1;
            if (items.size() < limit)
                items.append(QJsonObject{{u"id"_s, it->id},
                                         {u"taskId"_s, it->taskId},
                                         {u"title"_s, it->title},
                                         {u"body"_s, it->body},
                                         {u"route"_s, it->route},
                                         {u"isRead"_s, it->read},
                                         {u"createdAt"_s, it->at}});
        }
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}, {u"unread"_s, unread}});
    });

    server.on("POST", u"/dev/notify"_s, [state, &server](const Request &request) {
        const QString to = ApiClient::emailKey(request.queryValue(u"to"_s));
        state->notices[to].append({state->nextNotice++, request.queryValue(u"title"_s),
                                   request.queryValue(u"body"_s), request.queryValue(u"route"_s),
                                   request.queryValue(u"taskId"_s).toLongLong(), false,
                                   QDateTime::currentMSecsSinceEpoch()});
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    server.on("POST", u"/dev/read"_s, [state, &server](const Request &request) {
        const QString email = ApiClient::emailKey(request.queryValue(u"email"_s));
        Demo::readAllChats(email);
        for (Notice &notice : state->notices[email])
            notice.read = true;
        server.push(QJsonObject{{u"type"_s, u"chats-seen"_s}, {u"email"_s, email}});
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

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

// What the control panel and the realtime bus read: presence, unread counts, the chat list that words a new
// message. Hand controls for manual checks:
//   POST /dev/message?to=<e-mail>&from=<e-mail>&text=...   one more unread message, then "chats-updated"
//   POST /dev/read?email=<e-mail>   everything read, then "chats-seen" for that user
namespace {

struct Contact
{
    QString email;
    QString name;
    qint64 chatId;
};

const QList<Contact> &contacts()
{
    static const QList<Contact> list{
        {u"admin@quilmo.local"_s, Demo::employeeName(u"admin@quilmo.local"_s), 101},
        {u"buyer@quilmo.local"_s, Demo::employeeName(u"buyer@quilmo.local"_s), 102},
        {u"master@quilmo.local"_s, Demo::employeeName(u"master@quilmo.local"_s), 103}};
    return list;
}

struct Message
{
    QString text;
    qint64 at = 0;
    int unread = 0;
};

struct HomeState
{
    QSet<QString> online;
    // Per reader, per sender: the last message and how many of them the reader has not seen.
    QHash<QString, QHash<QString, Message>> inbox;
};

int unreadMessages(const HomeState &state, const QString &reader)
{
    int total = 0;
    for (const Message &message : state.inbox.value(reader))
        total += message.unread;
    return total;
}

QJsonObject chatList(const HomeState &state, const QString &reader)
{
    QJsonArray list;
    for (const Contact &contact : contacts()) {
        if (contact.email == reader)
            continue;
        const Message message = state.inbox.value(reader).value(contact.email);
        list.append(QJsonObject{{u"email"_s, contact.email},
                                {u"name"_s, contact.name},
                                {u"chatId"_s, contact.chatId},
                                {u"lastText"_s, message.text},
                                {u"lastAt"_s, message.at},
                                {u"unread"_s, message.unread}});
    }
    return QJsonObject{
        {u"chats"_s, QJsonArray{}}, {u"contacts"_s, list}, {u"totalUnread"_s, unreadMessages(state, reader)}};
}

QJsonObject onlineEvent(const HomeState &state)
{
    return QJsonObject{{u"type"_s, u"presence-updated"_s},
                       {u"online"_s, QJsonArray::fromStringList(state.online.values())}};
}

} // namespace

void Demo::installHome(LocalServer &server)
{
    auto state = std::make_shared<HomeState>();
    // Waiting at the administrator's first login: it primes the counts and shows on the badge, with no alert.
    state->inbox[u"admin@quilmo.local"_s][u"buyer@quilmo.local"_s] = {u"Счёт на металл согласован?"_s,
                                                                      QDateTime::currentMSecsSinceEpoch(), 1};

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

    server.on("GET", u"/chats/unread"_s, [state](const Request &request) {
        return Answer::json(QJsonObject{
            {u"totalUnread"_s, unreadMessages(*state, ApiClient::emailKey(request.queryValue(u"email"_s)))}});
    });
    server.on("GET", u"/chats"_s, [state](const Request &request) {
        return Answer::json(chatList(*state, ApiClient::emailKey(request.queryValue(u"email"_s))));
    });

    server.on("POST", u"/dev/message"_s, [state, &server](const Request &request) {
        const QString to = ApiClient::emailKey(request.queryValue(u"to"_s));
        const QString from =
            ApiClient::emailKey(request.queryValue(u"from"_s).isEmpty() ? u"buyer@quilmo.local"_s
                                                                        : request.queryValue(u"from"_s));
        Message &message = state->inbox[to][from];
        message.text = request.queryValue(u"text"_s).isEmpty() ? u"Привет! Есть минута?"_s
                                                               : request.queryValue(u"text"_s);
        message.at = QDateTime::currentMSecsSinceEpoch();
        ++message.unread;
        server.pushEvent(u"chats-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, unreadMessages(*state, to)}});
    });
    server.on("POST", u"/dev/read"_s, [state, &server](const Request &request) {
        const QString email = ApiClient::emailKey(request.queryValue(u"email"_s));
        for (Message &message : state->inbox[email])
            message.unread = 0;
        Demo::markNoticesRead(email);
        server.push(QJsonObject{{u"type"_s, u"chats-seen"_s}, {u"email"_s, email}});
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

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

// What the control panel and the realtime bus read besides the chats and the notifications, which have demos of
// their own: presence. Hand control for manual checks:
//   POST /dev/read?email=<e-mail>   every chat and notification read, then "chats-seen" for that user
namespace {

struct HomeState
{
    QSet<QString> online;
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

    server.on("POST", u"/dev/read"_s, [&server](const Request &request) {
        const QString email = ApiClient::emailKey(request.queryValue(u"email"_s));
        Demo::readAllChats(email);
        Demo::markNoticesRead(email);
        server.push(QJsonObject{{u"type"_s, u"chats-seen"_s}, {u"email"_s, email}});
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

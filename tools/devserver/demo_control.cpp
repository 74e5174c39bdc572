#include "demo.h"

#include "support/local_server.h"

#include <QJsonObject>

// Hand controls for manual checks: POST /dev/push?type=chats-updated sends that event to every /ws client,
// POST /dev/drop drops them (the client must reconnect).
void Demo::installControl(LocalServer &server)
{
    server.on("POST", QStringLiteral("/dev/push"), [&server](const LocalServer::Request &request) {
        const QString raw = request.queryValue(QStringLiteral("raw"));
        if (!raw.isEmpty())
            server.push(raw);
        else
            server.pushEvent(request.queryValue(QStringLiteral("type")));
        return LocalServer::Answer::json(
            QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("sockets"), server.socketCount()}});
    });
    // POST /dev/fail?path=/proekt/list: the next answer of that path is a 500.
    server.on("POST", QStringLiteral("/dev/fail"), [&server](const LocalServer::Request &request) {
        server.failNext(request.queryValue(QStringLiteral("path")));
        return LocalServer::Answer::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
    server.on("POST", QStringLiteral("/dev/drop"), [&server](const LocalServer::Request &) {
        server.dropSockets();
        return LocalServer::Answer::json(QJsonObject{{QStringLiteral("ok"), true}});
    });
}

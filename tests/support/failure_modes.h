#pragma once

#include "core/net/server_config.h"
#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>
#include <QTest>

// An answer {"ok": true} with the given fields.
inline LocalServer::Answer okAnswer(QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), true);
    return LocalServer::Answer::json(fields);
}

// A refusal {"ok": false, "error": code}, with any further fields.
inline LocalServer::Answer refusal(const QString &code, QJsonObject fields = {})
{
    fields.insert(QStringLiteral("ok"), false);
    fields.insert(QStringLiteral("error"), code);
    return LocalServer::Answer::json(fields);
}

// The columns (answer, words) and the rows of a read's failures, each with the sentence the program says for
// it: the server's refusal, given by the table, and the three ways a read fails on the way.
inline void addReadFailureRows(const LocalServer::Answer &refused, const QString &refusedWords)
{
    using Answer = LocalServer::Answer;
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    QTest::newRow("refused") << refused << refusedWords;
    QTest::newRow("error page") << Answer::raw("<html>", "text/html", 500)
                                << QStringLiteral("Сервер прислал ответ, который не удалось прочитать.");
    QTest::newRow("no answer") << Answer::none()
                               << QStringLiteral("Превышено время ожидания ответа сервера.");
    QTest::newRow("connection dropped") << Answer::cutShort({}) << QStringLiteral("Нет связи с сервером.");
}

// The ways a server can fail an operation, for driving each operation's failure style.
enum class Failure { Refused, Silent, HtmlPage, JsonArray };

inline const char *failureName(Failure failure)
{
    switch (failure) {
    case Failure::Refused:
        return "connection refused";
    case Failure::Silent:
        return "time-out";
    case Failure::HtmlPage:
        return "html error page";
    case Failure::JsonArray:
        return "json array";
    }
    return "";
}

// Makes method + path fail; a refused connection points the client at a port nobody
// listens on until the guard goes.
class FailingServer
{
public:
    FailingServer(LocalServer &server, const QByteArray &method, const QString &path, Failure failure)
        : m_server(server)
    {
        using Answer = LocalServer::Answer;
        Answer answer;
        switch (failure) {
        case Failure::Refused: {
            QTcpServer probe;
            probe.listen(QHostAddress::LocalHost);
            const quint16 port = probe.serverPort();
            probe.close();
            ServerConfig::overrideBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
            return;
        }
        case Failure::Silent:
            answer = Answer::none();
            break;
        case Failure::HtmlPage:
            answer = Answer::raw("<html><body>502 Bad Gateway</body></html>", "text/html", 502);
            break;
        case Failure::JsonArray:
            answer = Answer::json(QJsonArray{QJsonObject{{QStringLiteral("ok"), true}}});
            break;
        }
        server.on(method, path, answer);
    }
    ~FailingServer() { ServerConfig::overrideBaseUrl(m_server.baseUrl()); }

private:
    LocalServer &m_server;
};

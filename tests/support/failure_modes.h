#pragma once

#include "core/net/result.h"
#include "core/net/server_config.h"
#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTcpServer>
#include <QTest>

#include <functional>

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

// What a read of a list came to: failed, and then whether an answer came at all; else how many records.
struct ListOutcome
{
    bool failed = false;
    bool answered = false;
    qsizetype count = 0;
};

// What a list read came to: the failure's kind tells whether an answer came. Taken as the result's base, so a
// list mapped out of an object's read (`map` brings back the base) is taken too.
template <typename T> ListOutcome listOutcome(const tl::expected<QList<T>, Api::Failure> &read)
{
    if (!read)
        return {true, read.error().answered(), 0};
    return {false, false, read->size()};
}

// The columns (answer, fails, answered) of the answers a faulty or hostile server gives a read of a list.
inline void addBentAnswerColumns()
{
    QTest::addColumn<LocalServer::Answer>("answer");
    QTest::addColumn<bool>("fails");    // else the read is the empty list
    QTest::addColumn<bool>("answered"); // the failure came with an answer
}

// Their rows: an answer with `ok` not true, or whose list under `key` is not a list, fails the read, as does
// one that does not read or never comes; the list null beside `ok` true is the empty list. `element` is one
// element of that list; `row` begins a row by its name.
inline void addBentAnswerRows(const std::function<QTestData &(const char *name)> &row, const QString &key,
                              const QJsonValue &element)
{
    using Answer = LocalServer::Answer;
    const QJsonArray one{element};
    const QString ok = QStringLiteral("ok");
    row("ok false without error") << Answer::json(QJsonObject{{ok, false}, {key, one}}) << true << true;
    row("ok as a string") << Answer::json(QJsonObject{{ok, QStringLiteral("true")}, {key, one}}) << true
                          << true;
    row("list as a string") << okAnswer({{key, QStringLiteral("x")}}) << true << true;
    row("list null with ok true") << okAnswer({{key, QJsonValue::Null}}) << false << false;
    row("500 with an HTML body") << Answer::raw("<html><body>500</body></html>", "text/html", 500) << true
                                 << true;
    row("truncated JSON") << Answer::raw("{\"ok\":true,\"" + key.toUtf8() + "\":[{", "application/json")
                          << true << true;
    row("empty 200") << Answer::raw({}, "application/json") << true << true;
    row("no answer") << Answer::none() << true << false;
}

// The same rows for one reader of several in a table, led by `lead` (the value of the table's first column)
// and named after `prefix`.
template <typename Lead>
void addBentAnswerRows(const char *prefix, const Lead &lead, const QString &key, const QJsonValue &element)
{
    addBentAnswerRows(
        [&](const char *name) -> QTestData & { return QTest::addRow("%s: %s", prefix, name) << lead; }, key,
        element);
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

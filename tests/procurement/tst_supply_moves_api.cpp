/*
 * Checks what the supply calls of ApiClient put on the wire and how they report a failure, against
 * the local server that TestEnv holds. Tests register an answer or a failure for a path, run the
 * call to its end and look at the result, and in requests() also at the request the server
 * recorded. The data tables of the write calls carry a path, which runMove turns into the matching
 * call with fixed arguments, so the expected bodies and runMove have to change together. The
 * payment return has its own failure test, because it treats the HTTP status differently from the
 * other moves.
 */
#include "core/net/reply_failure.h"
#include "procurement/supply_chat_api.h"
#include "procurement/supply_moves_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Kind = Api::FailureKind;

// QFETCH and addColumn pass values through QVariant, so both enums have to be declared as
// metatypes, at global scope and before the first table that uses them.
Q_DECLARE_METATYPE(Failure)
Q_DECLARE_METATYPE(Api::FailureKind)

namespace {

// One id carries the quilmo_ prefix and one does not; the expected bodies hold both unchanged and
// in this order.
const QStringList kIds{u"quilmo_1"_s, u"ext-2"_s};
const auto kEmail = u"finance@quilmo.local"_s;

// Runs the move sent to path with the fixed arguments.
Api::Result<SupplyMoved> runMove(const QString &path)
{
    // The value is negative and the second number is not made of digits alone: the body has to
    // carry -3 as a bare JSON number and both nums as strings.
    if (path == u"/supply/set-ochorodnost")
        return await(
            ApiClient::setOchorodnost(testFlight(u"supply.order"_s), {u"101"_s, u"С-2"_s}, -3, kEmail));
    if (path == u"/supply/quilmo-to-approval")
        return await(ApiClient::quilmoToApproval(testFlight(u"supply.to-approval"_s), kIds, kEmail));
    // The blanks around the reason are deliberate: the expected body holds "сумма", so this row
    // fails if the call stops trimming. The reason stands before the e-mail, and both accept a
    // string, so swapped arguments would compile and show up only in the body.
    if (path == u"/supply/quilmo-rework")
        return await(ApiClient::quilmoRework(testFlight(u"supply.rework"_s), kIds, u" сумма "_s, kEmail));
    if (path == u"/supply/finance-approve")
        return await(ApiClient::financeApprove(testFlight(u"supply.finance-approve"_s), kIds, kEmail));
    if (path == u"/supply/quilmo-approval-return")
        return await(ApiClient::quilmoApprovalReturn(testFlight(u"supply.approval-return"_s), kIds,
                                                     u"реквизиты"_s, kEmail));
    if (path == u"/supply/quilmo-mark-paid")
        return await(ApiClient::markPaid(testFlight(u"supply.mark-paid"_s), kIds, kEmail));
    if (path == u"/supply/chat-send")
        return await(
            ApiClient::chatSend(testFlight(u"supply.chat-send"_s), u"quilmo_1"_s, u"Привет"_s, kEmail));
    // A path that matched no branch above ends here, so a new table row needs its own branch or it
    // would send a payment return. Here the e-mail comes before the reason, the reverse of the
    // rework and approval return calls, and the blanks around "нет" are again there to be trimmed.
    return await(ApiClient::paymentReturn(testFlight(u"supply.payment-return"_s), kIds, kEmail, u" нет "_s));
}

} // namespace

// Qt Test finds the tests as private slots and pairs each one with the slot of the same name plus
// _data, then runs the test once for each row of that table.
class TestSupplyMovesApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, not just before each test function, so lastRequest can find only
    // what the current row sent.
    void init() { env.server.clearRequests(); }
    void requests_data();
    void requests();
    void statusFails_data();
    void statusFails();
    void transportFails_data();
    void transportFails();
    void paymentReturnReadsAnyStatus_data();
    void paymentReturnReadsAnyStatus();
    void chatRead();

private:
    // QTEST_MAIN creates the application object before the test object, so a member environment
    // starts when Qt is ready. The one server serves all the rows.
    TestEnv env{1500ms};
};

// The bodies are written out as raw text and not built from JSON objects, so the order of the keys
// and the absence of spaces are part of what is checked.
void TestSupplyMovesApi::requests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("order") << u"/supply/set-ochorodnost"_s
                           << QByteArray(
                                  R"({"nums":["101","С-2"],"value":-3,"actorEmail":"finance@quilmo.local"})");
    QTest::newRow("to approval")
        << u"/supply/quilmo-to-approval"_s
        << QByteArray(R"({"taskIds":["quilmo_1","ext-2"],"actorEmail":"finance@quilmo.local"})");
    QTest::newRow("rework")
        << u"/supply/quilmo-rework"_s
        << QByteArray(
               R"({"taskIds":["quilmo_1","ext-2"],"reason":"сумма","actorEmail":"finance@quilmo.local"})");
    QTest::newRow("approve")
        << u"/supply/finance-approve"_s
        << QByteArray(R"({"taskIds":["quilmo_1","ext-2"],"actorEmail":"finance@quilmo.local"})");
    QTest::newRow("approval return")
        << u"/supply/quilmo-approval-return"_s
        << QByteArray(
               R"({"taskIds":["quilmo_1","ext-2"],"reason":"реквизиты","actorEmail":"finance@quilmo.local"})");
    QTest::newRow("mark paid")
        << u"/supply/quilmo-mark-paid"_s
        << QByteArray(R"({"taskIds":["quilmo_1","ext-2"],"actorEmail":"finance@quilmo.local"})");
    // The keys of this body stand in alphabetical order, the order in which QJsonObject writes
    // them; the other bodies put the ids, numbers or text first and the actor last.
    QTest::newRow("payment return")
        << u"/supply/quilmo-payment-return"_s
        << QByteArray(
               R"({"actorEmail":"finance@quilmo.local","reason":"нет","taskIds":["quilmo_1","ext-2"]})");
    QTest::newRow("chat send")
        << u"/supply/chat-send"_s
        << QByteArray(R"({"taskId":"quilmo_1","text":"Привет","actorEmail":"finance@quilmo.local"})");
}

void TestSupplyMovesApi::requests()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // The answer has to be registered before runMove, which waits for the call to end. The same
    // count of 2 serves every path, as the test asks only that it is read into moved.
    env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 2}}));
    const auto result = runMove(path);
    QVERIFY(result);
    QCOMPARE(result->moved, 2);
    const auto request = env.server.lastRequest(path);
    // A failed QVERIFY leaves the function, which keeps the lines below from reading a request
    // that never came.
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Both sides are turned into strings so that a mismatch in Cyrillic text is printed in a
    // readable form.
    QCOMPARE(QString::fromUtf8(request->body), QString::fromUtf8(body));
}

// The payment return has no row here: it reads the body whatever the status, so it is tested
// apart. Each other move has its own opening words, followed by the status in brackets.
void TestSupplyMovesApi::statusFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");

    QTest::newRow("order") << u"/supply/set-ochorodnost"_s << u"Ошибка записи очерёдности (500)."_s;
    QTest::newRow("to approval") << u"/supply/quilmo-to-approval"_s << u"Ошибка переноса (500)."_s;
    QTest::newRow("rework") << u"/supply/quilmo-rework"_s << u"Ошибка возврата на доработку (500)."_s;
    QTest::newRow("approve") << u"/supply/finance-approve"_s << u"Ошибка согласования (500)."_s;
    QTest::newRow("approval return") << u"/supply/quilmo-approval-return"_s << u"Ошибка возврата (500)."_s;
    QTest::newRow("mark paid") << u"/supply/quilmo-mark-paid"_s << u"Ошибка отметки оплаты (500)."_s;
    QTest::newRow("chat send") << u"/supply/chat-send"_s << u"Ошибка отправки (500)."_s;
}

void TestSupplyMovesApi::statusFails()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    // The body says ok, yet the call has to fail: for these moves the status outweighs the body.
    env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}}, 500));
    const auto result = runMove(path);
    QVERIFY(!result);
    QCOMPARE(result.error().kind, Kind::Unreadable);
    QCOMPARE(result.error().words, error);
}

// One call, the paid mark, stands for the moves here. A refused connection and a time-out share
// their words and differ in the kind, so a caller that has to tell them apart must look at the
// kind.
void TestSupplyMovesApi::transportFails_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("error");
    const auto noConnection = QString::fromUtf8(Api::kNoConnection);
    QTest::newRow("refused") << Failure::Refused << Kind::NoAnswer << noConnection;
    QTest::newRow("time-out") << Failure::Silent << Kind::TimedOut << noConnection;
    // An array is valid JSON but not the object the call expects, so it gets the general malformed
    // words and no status.
    QTest::newRow("array") << Failure::JsonArray << Kind::Unreadable << QString::fromUtf8(Api::kMalformed);
    // A status other than 200 is told with that status even when the body is no object.
    QTest::newRow("html") << Failure::HtmlPage << Kind::Unreadable << u"Ошибка отметки оплаты (502)."_s;
}

void TestSupplyMovesApi::transportFails()
{
    QFETCH(Failure, failure);
    QFETCH(Kind, kind);
    QFETCH(QString, error);
    // Named and kept to the end of the function on purpose: a temporary would be destroyed before
    // the call is made.
    const FailingServer failing(env.server, "POST", u"/supply/quilmo-mark-paid"_s, failure);
    const auto result = runMove(u"/supply/quilmo-mark-paid"_s);
    QVERIFY(!result);
    QCOMPARE(result.error().kind, kind);
    QCOMPARE(result.error().words, error);
}

// The return to approval reads its body whatever the status; an exchange that brought back none fails with
// the transport's words and its kind.
void TestSupplyMovesApi::paymentReturnReadsAnyStatus_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("refused") << Failure::Refused << Kind::NoAnswer;
    QTest::newRow("time-out") << Failure::Silent << Kind::TimedOut;
    QTest::newRow("html") << Failure::HtmlPage << Kind::Unreadable;
}

void TestSupplyMovesApi::paymentReturnReadsAnyStatus()
{
    QFETCH(Failure, failure);
    QFETCH(Kind, kind);
    {
        // The inner block destroys the failing server before the 403 answer for the same path is
        // registered below.
        const FailingServer failing(env.server, "POST", u"/supply/quilmo-payment-return"_s, failure);
        const auto answer =
            await(ApiClient::paymentReturn(testFlight(u"supply.payment-return"_s), kIds, kEmail, {}));
        QVERIFY(!answer);
        QCOMPARE(answer.error().kind, kind);
        QVERIFY(!answer.error().words.isEmpty());
    }
    // A refusal's body is read whatever its status.
    env.server.on("POST", u"/supply/quilmo-payment-return"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403));
    const auto answer =
        await(ApiClient::paymentReturn(testFlight(u"supply.payment-return"_s), kIds, kEmail, {}));
    // With ok false in a readable body, a 403 counts as a refusal and keeps the server's code. The
    // 500 in statusFails, by contrast, is told as unreadable.
    QVERIFY(answer.error().refused());
    QCOMPARE(answer.error().code, u"no_permission"_s);
}

void TestSupplyMovesApi::chatRead()
{
    // The two objects name their fields differently. The first gives its time as the number 5 in
    // createdAt, the second as the string "9" in ts, and both have to end up as numbers in ts.
    // Three elements go in and two messages come out.
    const QJsonArray messages{
        QJsonObject{{u"author"_s, u"Ира"_s}, {u"text"_s, u"Привет"_s}, {u"createdAt"_s, 5}},
        QJsonObject{{u"isFile"_s, true}, {u"fileId"_s, 7}, {u"taskId"_s, 3}, {u"ts"_s, u"9"_s}},
        7, // an odd element is passed over
    };
    // The id holds a slash and a question mark. Sent unescaped, the question mark would start the
    // query and the path would end at a/b, so this answer is found only if the id is escaped.
    env.server.on("GET", u"/supply/chat/a/b?c"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, messages}}));
    const auto chat = await(ApiClient::fetchChat(u"a/b?c"_s));
    QVERIFY(chat);
    QCOMPARE(chat->size(), 2);
    QCOMPARE(chat->at(0).ts, 5);
    QCOMPARE(chat->at(0).fileUrl(), QString());
    QCOMPARE(chat->at(1).ts, 9);
    // The file's address is put together from the server's base, the message's taskId 3 and its
    // fileId 7. The first message is no file and gives an empty address.
    QCOMPARE(chat->at(1).fileUrl(), env.server.baseUrl() + u"/desk/task/3/chat-file/7"_s);
    // Any other status is a failed read, not an empty chat.
    env.server.on("GET", u"/supply/chat/x"_s, Answer::json(QJsonObject{{u"messages"_s, QJsonArray{}}}, 500));
    QVERIFY(!await(ApiClient::fetchChat(u"x"_s)));
}

// The class is declared in this source file, so its moc output has to be included below for the
// slots to be found.
QTEST_MAIN(TestSupplyMovesApi)
#include "tst_supply_moves_api.moc"

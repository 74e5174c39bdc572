/*
 * Checks the ApiClient calls that list users, change one access flag and register a user, against
 * a local HTTP server. Each test first sets the answer for a POST path, then awaits the call and
 * looks at the parsed result or error; three of them also compare the request body that the server
 * received. The data-driven tests feed refusals, error statuses, malformed bodies and silence
 * through the same path to fix how each one is reported.
 */
#include "core/records/access_api.h"
#include "core/records/register_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Lets an Answer be stored in a QTest data column and read back with QFETCH. The macro has to
// stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The same address is written out inside the raw JSON bodies expected below, so a change here must
// be repeated in all three.
const auto kActor = u"office@quilmo.local"_s;

// Smallest useful user entry. The id is a QJsonValue so that callers can pass a number or a
// string, as the server may send either.
QJsonObject listed(const QJsonValue &id, const QString &email)
{
    return QJsonObject{{u"id"_s, id}, {u"email"_s, email}, {u"allowed"_s, true}};
}

} // namespace

class TestAccessApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listReadsUsersInOrder();
    void listFailures_data();
    void listFailures();
    void onlyTheLiteralTrueIsAFlag();
    void setAccessSendsItsBodyInOrder();
    void setAccessAnswers_data();
    void setAccessAnswers();
    void registerSendsItsBody();
    void registerAnswers_data();
    void registerAnswers();

private:
    // One server for the whole run: an answer set by one test stays until it is replaced, so each
    // test sets its own before calling.
    TestEnv env;
};

void TestAccessApi::listReadsUsersInOrder()
{
    QJsonObject second = listed(u"u-7"_s, u"b@q"_s);
    second.insert(u"real_name"_s, u"Олег"_s);
    second.insert(u"first_name"_s, u"Олег"_s);
    second.insert(u"last_name"_s, u"Петров"_s);
    second.insert(u"is_super"_s, true);
    second.insert(u"can_cash_view"_s, true);
    // The three entries differ on purpose: a numeric id that must come out as the text "42", a
    // full entry with a text id, and an empty object that is kept as a user with empty fields
    // instead of being dropped.
    env.server.on(
        "POST", u"/access/users"_s,
        Answer::json(QJsonObject{{u"ok"_s, true},
                                 {u"users"_s, QJsonArray{listed(42, u"a@q"_s), second, QJsonObject{}}}}));
    const auto users = await(ApiClient::fetchAccessUsers(kActor));
    QVERIFY(users);
    QCOMPARE(users->size(), 3);
    QCOMPARE(users->at(0).id, u"42"_s);
    // The first entry has no is_super key at all, and a missing flag reads as false.
    QCOMPARE(users->at(0).isSuper, false);
    QCOMPARE(users->at(1).id, u"u-7"_s);
    QCOMPARE(users->at(1).lastName, u"Петров"_s);
    QCOMPARE(users->at(1).isSuper, true);
    QCOMPARE(users->at(1).canCashView, true);
    QCOMPARE(users->at(2).id, QString());
    QCOMPARE(users->at(2).email, QString());
    QCOMPARE(env.server.lastRequest(u"/access/users"_s)->body, R"({"actorEmail":"office@quilmo.local"})");
    // No "users" at all is an empty list, not a failure.
    env.server.on("POST", u"/access/users"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const auto empty = await(ApiClient::fetchAccessUsers(kActor));
    QVERIFY(empty && empty->isEmpty());
}

void TestAccessApi::listFailures_data()
{
    QTest::addColumn<Answer>("answer");
    // A body that would parse well, so in the 403 and 500 rows the status alone has to cause the
    // failure.
    const QJsonObject good{{u"ok"_s, true}, {u"users"_s, QJsonArray{listed(1, u"a@q"_s)}}};
    QTest::newRow("403") << Answer::json(good, 403);
    QTest::newRow("500") << Answer::json(good, 500);
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"users"_s, QJsonArray{}}});
    // The text "true" is not accepted as success; ok must be the JSON boolean.
    QTest::newRow("ok as text") << Answer::json(
        QJsonObject{{u"ok"_s, u"true"_s}, {u"users"_s, QJsonArray{}}});
    // One entry that is not an object fails the whole list, although the first entry is good. An
    // empty object, by contrast, is accepted in listReadsUsersInOrder().
    QTest::newRow("a number among the users")
        << Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, QJsonArray{listed(1, u"a@q"_s), 5}}});
    // Leaving users out gives an empty list, but users of the wrong type is a failure.
    QTest::newRow("users an object") << Answer::json(
        QJsonObject{{u"ok"_s, true}, {u"users"_s, QJsonObject{{u"1"_s, listed(1, u"a@q"_s)}}}});
    QTest::newRow("html") << Answer::raw("<html>502</html>", "text/html", 502);
    // The status is fine here, so the failure has to come from the body not being JSON.
    QTest::newRow("html 200") << Answer::raw("<html>ok</html>", "text/html");
    QTest::newRow("no answer") << Answer::none();
}

void TestAccessApi::listFailures()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/access/users"_s, answer);
    QVERIFY(!await(ApiClient::fetchAccessUsers(kActor)));
}

void TestAccessApi::onlyTheLiteralTrueIsAFlag()
{
    QJsonObject entry = listed(1, u"a@q"_s);
    // Replaces the true that listed() put in. Wrongly typed flags turn into false one by one; they
    // do not fail the list, and can_logistics next to them is still read as true.
    entry.insert(u"allowed"_s, 1);
    entry.insert(u"can_view_supply"_s, u"true"_s);
    entry.insert(u"can_view_prod"_s, 1);
    entry.insert(u"can_logistics"_s, true);
    entry.insert(u"is_super"_s, u"true"_s);
    env.server.on("POST", u"/access/users"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, QJsonArray{entry}}}));
    // Copied out by value, because the awaited result is a temporary that is gone after this
    // statement.
    const AppUser user = await(ApiClient::fetchAccessUsers(kActor)).value().first();
    QCOMPARE(user.allowed, false);
    QCOMPARE(user.canViewSupply, false);
    QCOMPARE(user.canViewProd, false);
    QCOMPARE(user.canLogistics, true);
    QCOMPARE(user.isSuper, false);
    // fromJson alone never sets the super administrator mark.
    QCOMPARE(AppUser::fromJson(QJsonObject{{u"is_super"_s, true}}).isSuper, false);
}

void TestAccessApi::setAccessSendsItsBodyInOrder()
{
    env.server.on("POST", u"/access/set"_s, okAnswer());
    const auto answer =
        await(ApiClient::setAccess(testFlight(u"access.set"_s), kActor, u"17"_s, u"can_cash_manage"_s, true));
    QVERIFY(answer);
    // Compared as text, so key order counts. QJsonObject would sort the keys and put field before
    // userId, so the body cannot simply be built from one. The id travels as a string and the
    // value as a boolean.
    QCOMPARE(env.server.lastRequest(u"/access/set"_s)->body,
             R"({"actorEmail":"office@quilmo.local","userId":"17","field":"can_cash_manage","value":true})");
}

void TestAccessApi::setAccessAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    // True when the reply held a JSON object that could be read as a refusal, whatever its HTTP
    // status; the error column is then the code from that object. Replies without such an object
    // expect false and an empty code.
    QTest::addColumn<bool>("object");
    QTest::addColumn<QString>("error");
    QTest::newRow("refusal with 403 still read")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"cannot_edit_superadmin"_s}}, 403) << true
        << u"cannot_edit_superadmin"_s;
    QTest::newRow("error status with an object")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"x"_s}}, 500) << true << u"x"_s;
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html", 502) << false << QString();
    QTest::newRow("empty body") << Answer::raw("", "application/json") << false << QString();
    QTest::newRow("no answer") << Answer::none() << false << QString();
}

void TestAccessApi::setAccessAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, object);
    QFETCH(QString, error);
    env.server.on("POST", u"/access/set"_s, answer);
    const auto got =
        await(ApiClient::setAccess(testFlight(u"access.set"_s), kActor, u"1"_s, u"allowed"_s, false));
    // Every row is a failure; refused() is what separates an answer from the server from a broken
    // or missing one.
    QVERIFY(!got);
    QCOMPARE(got.error().refused(), object);
    QCOMPARE(got.error().code, error);
}

void TestAccessApi::registerSendsItsBody()
{
    env.server.on("POST", u"/admin/user/register"_s, okAnswer({{u"displayName"_s, u"Иван Петров"_s}}));
    // The arguments go email, first name, last name, while the body has first, last, email. The
    // password keeps the spaces at both ends, so trimming it anywhere on the way would break this
    // test.
    const Api::Result<QString> result = await(ApiClient::registerUser(
        testFlight(u"admin.user.register"_s), kActor, u"ivan@zavod.ru"_s, u"Иван"_s, u"Петров"_s, u" pw "_s));
    QVERIFY(result);
    // The result is the displayName from the reply, not a name put together from the arguments.
    QCOMPARE(*result, u"Иван Петров"_s);
    QCOMPARE(
        env.server.lastRequest(u"/admin/user/register"_s)->body,
        R"({"actorEmail":"office@quilmo.local","first":"Иван","last":"Петров","email":"ivan@zavod.ru","password":" pw "})");
}

void TestAccessApi::registerAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("no_permission") << refusal(u"no_permission"_s)
                                   << u"Заводить пользователей может только супер-админ."_s;
    // The reply has no ok key and a 400 status, yet the code in its body still selects the
    // specific message.
    QTest::newRow("bad_email 400") << Answer::json(QJsonObject{{u"error"_s, u"bad_email"_s}}, 400)
                                   << u"Почта введена неверно. Нужен вид ivan@zavod.ru, без пробелов."_s;
    QTest::newRow("exists")
        << refusal(u"exists"_s)
        << u"Пользователь с такой почтой уже есть. Пароль ему можно задать в «Настройке доступов»."_s;
    QTest::newRow("no_user")
        << refusal(u"no_user"_s)
        << u"Пользователь создан, но пароль не сохранился. Задайте его в «Настройке доступов»."_s;
    // ok true is not enough: with status 201 the call still fails, and the general message names
    // that status.
    QTest::newRow("ok true with status 201")
        << Answer::json(QJsonObject{{u"ok"_s, true}}, 201) << u"Не удалось завести пользователя (код 201)."_s;
    QTest::newRow("502 html") << Answer::raw("<html>Bad Gateway</html>", "text/html", 502)
                              << u"Не удалось завести пользователя (код 502)."_s;
    // A code without a message of its own falls back to the general text. It shows 200 because
    // refusal() answers with that status, so the number is the HTTP status and not the server's
    // code.
    QTest::newRow("unknown code") << refusal(u"odd"_s) << u"Не удалось завести пользователя (код 200)."_s;
    // Without a reply there is no status to show, so the message speaks of the connection instead.
    QTest::newRow("no answer") << Answer::none() << u"Не удалось связаться с сервером."_s;
}

void TestAccessApi::registerAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("POST", u"/admin/user/register"_s, answer);
    const Api::Result<QString> result = await(ApiClient::registerUser(
        testFlight(u"admin.user.register"_s), kActor, u"a@b.cd"_s, u"A"_s, u"B"_s, u"pwd"_s));
    QVERIFY(!result);
    // Compares the finished message for the user, whereas setAccessAnswers() compares the raw
    // code.
    QCOMPARE(result.error().words, error);
}

// The guiless main creates only a QCoreApplication, which is enough for an event loop and network
// calls.
QTEST_GUILESS_MAIN(TestAccessApi)
#include "tst_access_api.moc"

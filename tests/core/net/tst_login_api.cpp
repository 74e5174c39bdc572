/*
 * Drives ApiClient::login against a LocalServer and checks both sides: the exact bytes that are
 * sent, and how an answer becomes either a LoginGrant or the Russian words shown to the user. Most
 * tests go through the login helper, which registers one answer for /login and then runs the call
 * to its end. The server and the base address are shared by the whole class, so the log is cleared
 * before each row, and tests that change the address put it back before their first check.
 */
#include "core/net/api_client.h"
#include "core/net/server_config.h"
#include "support/test_env.h"

#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {
// Expected both when nothing listens on the port and when the server stays silent: the user reads
// the same words in either case.
const QString kCannotConnect = u"Не удалось связаться с сервером. Проверьте интернет-соединение."_s;

// Runs the login coroutine to its end. QCoro::waitFor spins an event loop meanwhile, so network
// events are still handled while the test reads as plain sequential code.
Api::Result<LoginGrant> runLogin(const QString &login, const QString &password)
{
    return QCoro::waitFor(ApiClient::login(login, password));
}
} // namespace

class TestLoginApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so the checks for the last
    // request, or for none at all, see only what their own row sent.
    void init() { env.server.clearRequests(); }
    void sendsLoginThenPassword();
    void answers_data();
    void answers();
    void flagsOnlyAsLiteralTrue_data();
    void flagsOnlyAsLiteralTrue();
    void everyFlagReadFromItsKey();
    void noConnection();
    void plainHttpToRemoteHostRefused_data();
    void plainHttpToRemoteHostRefused();
    void redirectNotFollowed_data();
    void redirectNotFollowed();

private:
    // Sets the answer for /login and logs in with fixed credentials. everyFlagReadFromItsKey calls
    // this in a loop and counts on the newest answer replacing the one before.
    Api::Result<LoginGrant> login(const Answer &answer)
    {
        env.server.on("POST", u"/login"_s, answer);
        return runLogin(u"user@plant.ru"_s, u"secret"_s);
    }

    // The short time-out ends the "no answer in time" row quickly.
    TestEnv env{300ms};
};

void TestLoginApi::sendsLoginThenPassword()
{
    env.server.on("POST", u"/login"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // The spaces around the password are part of it and must not be trimmed.
    runLogin(u"user@plant.ru"_s, u"  пароль "_s);
    const auto request = env.server.lastRequest(u"/login"_s);
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Compared as bytes: login comes first, the JSON is compact and the Cyrillic letters go as
    // UTF-8.
    QCOMPARE(request->body, u"{\"login\":\"user@plant.ru\",\"password\":\"  пароль \"}"_s.toUtf8());
    // Nothing may go into the address itself, where a password could end up in server logs.
    QVERIFY(request->query.isEmpty());
}

// For a row that succeeds only userId is compared, for one that fails only message; the other
// column is filler.
void TestLoginApi::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("userId");

    QTest::newRow("ok without flags")
        << Answer::json(QJsonObject{{u"ok"_s, true}}) << true << QString() << u""_s;
    // The id may come as a number and is kept as text, 17 as "17". Null in the next row gives the
    // same empty text as a missing id.
    QTest::newRow("userId as number")
        << Answer::json(QJsonObject{{u"ok"_s, true}, {u"userId"_s, 17}}) << true << QString() << u"17"_s;
    QTest::newRow("userId null") << Answer::json(
                                        QJsonObject{{u"ok"_s, true}, {u"userId"_s, QJsonValue::Null}})
                                 << true << QString() << u""_s;
    // Success needs both status 200 and "ok": true. A 201 is refused although the body says ok,
    // and the next row is refused although the status is 200.
    QTest::newRow("ok with status 201") << Answer::json(QJsonObject{{u"ok"_s, true}}, 201) << false
                                        << u"Ошибка входа (код 201)."_s << QString();
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false
                                << u"Ошибка входа (код 200)."_s << QString();
    // A known error code picks the words, and the status is then not mentioned.
    QTest::newRow("invalid_credentials with 401")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"invalid_credentials"_s}}, 401) << false
        << u"Неверный логин или пароль."_s << QString();
    QTest::newRow("not_allowed") << Answer::json(QJsonObject{{u"error"_s, u"not_allowed"_s}}, 403) << false
                                 << u"Вход не разрешён. Обратитесь к администратору для получения доступа."_s
                                 << QString();
    QTest::newRow("server_not_ready")
        << Answer::json(QJsonObject{{u"error"_s, u"server_not_ready"_s}}, 503) << false
        << u"Сервер ещё запускается. Попробуйте через минуту."_s << QString();
    QTest::newRow("empty") << Answer::json(QJsonObject{{u"error"_s, u"empty"_s}}, 400) << false
                           << u"Введите логин и пароль."_s << QString();
    // A code without words of its own falls back to the HTTP status, 423 here. The HTML pages and
    // the JSON array below, which carry no code at all, take the same path.
    QTest::newRow("unknown code") << Answer::json(QJsonObject{{u"error"_s, u"locked"_s}}, 423) << false
                                  << u"Ошибка входа (код 423)."_s << QString();
    QTest::newRow("HTML page 500") << Answer::raw("<html><body>Internal error</body></html>", "text/html",
                                                  500)
                                   << false << u"Ошибка входа (код 500)."_s << QString();
    QTest::newRow("HTML page 502") << Answer::raw("<html>Bad gateway</html>", "text/html", 502) << false
                                   << u"Ошибка входа (код 502)."_s << QString();
    QTest::newRow("JSON array") << Answer::json(QJsonArray{true}) << false << u"Ошибка входа (код 200)."_s
                                << QString();
    // These letters have the same bytes in windows-1251 and UTF-8, so the row shows that a
    // declared charset does not keep the error code from being found.
    QTest::newRow("code in a windows-1251 body")
        << Answer::raw("{\"ok\":false,\"error\":\"invalid_credentials\"}",
                       "application/json; charset=windows-1251", 401)
        << false << u"Неверный логин или пароль."_s << QString();
    QTest::newRow("no answer in time") << Answer::none() << false << kCannotConnect << QString();
}

void TestLoginApi::answers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QString, userId);

    const Api::Result<LoginGrant> result = login(answer);
    QCOMPARE(result.has_value(), ok);
    if (ok) {
        QCOMPARE(result->userId, userId);
        // Rights that the answer does not mention stay off.
        QVERIFY(!result->superAdmin && !result->canViewSupply && !result->canLogistics);
    } else {
        QCOMPARE(result.error().words, message);
    }
}

void TestLoginApi::flagsOnlyAsLiteralTrue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("1") << QJsonValue(1) << false;
    QTest::newRow("text true") << QJsonValue(u"true"_s) << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
}

void TestLoginApi::flagsOnlyAsLiteralTrue()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);
    QJsonObject answer{{u"ok"_s, true}};
    // "Missing" is tested by leaving the keys out; an undefined value cannot be stored in a
    // QJsonObject.
    if (!value.isUndefined()) {
        answer.insert(u"can_view_hr_pay"_s, value);
        answer.insert(u"superAdmin"_s, value);
    }
    const Api::Result<LoginGrant> result = login(Answer::json(answer));
    // A malformed right does not spoil the login itself: it succeeds, and the right stays off.
    QVERIFY(result);
    QCOMPARE(result->canViewHrPay, expected);
    QCOMPARE(result->superAdmin, expected);
}

void TestLoginApi::everyFlagReadFromItsKey()
{
    // Each key in snake case, one at a time: exactly the matching field turns true.
    const QList<std::pair<QString, bool LoginRights::*>> probes{
        {u"can_view_supply"_s, &LoginRights::canViewSupply},
        {u"can_manage_speed"_s, &LoginRights::canManageSpeed},
        {u"can_prod_asup"_s, &LoginRights::canProdAsup},
        {u"can_hr_official"_s, &LoginRights::canHrOfficial},
        {u"can_hr_skud"_s, &LoginRights::canHrSkud},
        {u"can_hr_tab_review"_s, &LoginRights::canHrTabReview},
        {u"can_hr_vac_all"_s, &LoginRights::canHrVacAll},
        {u"can_logistics_view"_s, &LoginRights::canLogisticsView},
        {u"can_logistics"_s, &LoginRights::canLogistics},
        {u"superAdmin"_s, &LoginRights::superAdmin},
    };
    for (const auto &[key, field] : probes) {
        const Api::Result<LoginGrant> result = login(Answer::json(QJsonObject{{u"ok"_s, true}, {key, true}}));
        QVERIFY(result);
        QVERIFY2((*result).*field, qPrintable(key));
        for (const auto &[otherKey, other] : probes) {
            // Comparing the member pointers skips the field under test. All the others must be
            // off, which catches a key that is wired to the wrong field or to two at once.
            if (other != field)
                QVERIFY2(!((*result).*other), qPrintable(key + u" set "_s + otherKey));
        }
    }
}

void TestLoginApi::noConnection()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ServerConfig::overrideBaseUrl(u"http://127.0.0.1:%1"_s.arg(port));
    const Api::Result<LoginGrant> result = runLogin(u"a"_s, u"b"_s);
    // Comes before the checks because a failed one returns at once and would leave the later tests
    // pointed at the closed port.
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
    QVERIFY(!result);
    QCOMPARE(result.error().words, kCannotConnect);
}

void TestLoginApi::plainHttpToRemoteHostRefused_data()
{
    QTest::addColumn<QString>("baseUrl");
    QTest::newRow("LAN address") << u"http://192.168.1.20:8080"_s;
    QTest::newRow("host name") << u"http://quilmo.example.com"_s;
}

void TestLoginApi::plainHttpToRemoteHostRefused()
{
    QFETCH(QString, baseUrl);
    ServerConfig::overrideBaseUrl(baseUrl);
    const Api::Result<LoginGrant> result = runLogin(u"user@plant.ru"_s, u"secret"_s);
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
    QVERIFY(!result);
    QVERIFY2(result.error().words.contains(u"https://"_s), qPrintable(result.error().words));
    QVERIFY(env.server.requests().isEmpty());
}

// A client that follows 307 or 308 repeats the POST with its body, so the password would travel
// along; after 302 clients commonly switch to GET.
void TestLoginApi::redirectNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("307") << 307;
    QTest::newRow("308") << 308;
    QTest::newRow("302") << 302;
}

void TestLoginApi::redirectNotFollowed()
{
    // The password must never travel on to another address, and that address's "ok" is no login.
    QFETCH(int, status);
    // A second server on a port of its own, ready to answer "ok": if the redirect were followed,
    // the login would succeed and the checks below would fail.
    LocalServer elsewhere;
    QVERIFY(elsewhere.listen());
    elsewhere.on("POST", u"/login"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const Api::Result<LoginGrant> result = login(Answer::redirect(elsewhere.baseUrl() + u"/login"_s, status));
    QVERIFY(!result);
    // The redirect is handled like any other answer without a known error code, so its own status
    // appears in the words.
    QCOMPARE(result.error().words, u"Ошибка входа (код %1)."_s.arg(status));
    QVERIFY(elsewhere.requests().isEmpty());
}

// As Q_OBJECT is used in a .cpp file, the moc output has to be included below, after the class.
QTEST_MAIN(TestLoginApi)
#include "tst_login_api.moc"

/*
 * Checks the session state of the logged-in user: which name is shown, how the name is loaded from
 * the server, and what a login fills in. AppSession keeps this state for the whole process, so it
 * is reset before each test and data row. A load runs while the session may change under it, so
 * the order of login, request and late answer matters, and one test plays out that race. An answer
 * that fails leaves the old name alone, while a good one without a name empties it.
 */
#include "core/net/api_client.h"
#include "core/session/app_session.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

class TestAppSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The fields would otherwise keep the values of the test before; emptyEmailSendsNothing()
        // relies on the email being empty after this.
        AppSession::reset();
        // The request log is shared by the tests, and one of them expects it to be empty.
        env.server.clearRequests();
    }
    void shownName_data();
    void shownName();
    void loadDisplayName_data();
    void loadDisplayName();
    void emptyEmailSendsNothing();
    void secondUserNeverGetsFirstUsersName();
    void fillForLoginTakesOnlyTheSessionRights();

private:
    TestEnv env{300ms};
};

void TestAppSession::shownName_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("shown");
    QTest::newRow("name") << u"Иван Петров"_s << u"Иван Петров"_s;
    QTest::newRow("name trimmed") << u"  Иван  "_s << u"Иван"_s;
    // A name of spaces counts as none once trimmed, so the email is shown, as it is for an empty
    // name.
    QTest::newRow("spaces only") << u"   "_s << u"ivan@plant.ru"_s;
    QTest::newRow("empty") << QString() << u"ivan@plant.ru"_s;
}

void TestAppSession::shownName()
{
    QFETCH(QString, displayName);
    QFETCH(QString, shown);
    AppSession::email = u"ivan@plant.ru"_s;
    AppSession::displayName = displayName;
    QCOMPARE(AppSession::shownName(), shown);
}

void TestAppSession::loadDisplayName_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ok") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"displayName"_s, u"Иван Петров"_s}})
                        << u"Иван Петров"_s;
    // A good answer without a name replaces the old one with an empty text; so does a null in the
    // next row.
    QTest::newRow("ok, name missing") << Answer::json(QJsonObject{{u"ok"_s, true}}) << u""_s;
    QTest::newRow("ok, name null") << Answer::json(
                                          QJsonObject{{u"ok"_s, true}, {u"displayName"_s, QJsonValue::Null}})
                                   << u""_s;
    QTest::newRow("ok false keeps old")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"displayName"_s, u"X"_s}}) << u"старое"_s;
    // The number 1 is not a JSON true, so the name "X" in the body is ignored.
    QTest::newRow("ok as 1 keeps old")
        << Answer::json(QJsonObject{{u"ok"_s, 1}, {u"displayName"_s, u"X"_s}}) << u"старое"_s;
    QTest::newRow("HTML keeps old") << Answer::raw("<html></html>", "text/html", 502) << u"старое"_s;
    QTest::newRow("no answer keeps old") << Answer::none() << u"старое"_s;
}

void TestAppSession::loadDisplayName()
{
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    env.server.on("GET", u"/me/name"_s, answer);
    AppSession::email = u"ivan petrov@plant.ru"_s;
    // An old name is set first so that the rows can tell a kept name from one that was emptied or
    // replaced.
    AppSession::displayName = u"старое"_s;
    await(AppSession::loadDisplayName());
    QCOMPARE(AppSession::displayName, expected);
    const auto request = env.server.lastRequest(u"/me/name"_s);
    // Stops the test when no request was sent, before the pointer-like result is used below.
    QVERIFY(request);
    // Form-style: the space travels as "+" and the server reads it back as the space.
    QCOMPARE(request->queryValue(u"actor"_s), u"ivan petrov@plant.ru"_s);
}

void TestAppSession::emptyEmailSendsNothing()
{
    // init() has just reset the session, so there is no email to ask for and the load has to end
    // without a request.
    await(AppSession::loadDisplayName());
    QVERIFY(env.server.requests().isEmpty());
    QCOMPARE(AppSession::shownName(), QString());
}

void TestAppSession::secondUserNeverGetsFirstUsersName()
{
    // The first user's name arrives late, after the second user has logged in; the second user's own request
    // is never answered.
    env.server.on("GET", u"/me/name"_s, [](const LocalServer::Request &request) {
        // Both users ask on the same path, so the handler tells them apart by the actor in the
        // query.
        if (request.queryValue(u"actor"_s) == u"first@plant.ru")
            return Answer::json(QJsonObject{{u"ok"_s, true}, {u"displayName"_s, u"Первый Пользователь"_s}})
                .after(150ms);
        return Answer::none();
    });
    AppSession::fillForLogin(u"first@plant.ru"_s, LoginRights{});
    // Not awaited yet: the load is still open when the second login changes the session, so its
    // answer arrives in another user's session.
    auto first = AppSession::loadDisplayName();
    AppSession::fillForLogin(u"second@plant.ru"_s, LoginRights{});
    auto second = AppSession::loadDisplayName();
    // Both loads have to end before the checks, or the late answer might not have been handled yet
    // and the test would pass for nothing.
    await(std::move(first));
    await(std::move(second));
    // The late name was dropped and the second load brought none, so the name is empty and the
    // email is shown.
    QCOMPARE(AppSession::displayName, QString());
    QCOMPARE(AppSession::shownName(), u"second@plant.ru"_s);
}

void TestAppSession::fillForLoginTakesOnlyTheSessionRights()
{
    // The name of an earlier user, there to show that a login clears it.
    AppSession::displayName = u"Прежний"_s;
    LoginRights rights;
    rights.canManageSupply = rights.canHrTabReview = rights.canLogistics = rights.superAdmin = true;
    rights.canViewSupply = rights.canHrOfficial = true; // not kept in the session
    AppSession::fillForLogin(u"ivan@plant.ru"_s, rights);
    QCOMPARE(AppSession::email, u"ivan@plant.ru"_s);
    QVERIFY(AppSession::canManageSupply && AppSession::canHrTabReview && AppSession::canLogistics);
    QVERIFY(AppSession::superAdmin);
    // Rights that were not granted have to be false after the login.
    QVERIFY(!AppSession::canManageFinance && !AppSession::canDeleteMessages && !AppSession::canViewService);
    QCOMPARE(AppSession::displayName, QString());
}

QTEST_MAIN(TestAppSession)
#include "tst_app_session.moc"

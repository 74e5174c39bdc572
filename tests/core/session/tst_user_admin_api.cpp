/*
 * Checks the calls by which one user changes another's account: setting a name, setting a password
 * and deleting the user. The first test compares the request bodies byte for byte, key order
 * included. The second sends differing answers to the delete call and checks the result, the error
 * code and the text shown.
 */
#include "core/session/user_admin_api.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

class TestUserAdminApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodiesInOrder();
    void answers_data();
    void answers();

private:
    TestEnv env;
};

void TestUserAdminApi::bodiesInOrder()
{
    for (const QString path : {u"/admin/user/name"_s, u"/account/set-password"_s, u"/admin/user/delete"_s})
        env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // The first address is the one who acts, the second the one acted on. The empty last name is
    // sent, not left out.
    QVERIFY(await(NameApi::setFor(testFlight(u"admin.user.name"_s), u"a@q"_s, u"b@q"_s, u"Иван"_s, u""_s)));
    QCOMPARE(env.server.lastRequest(u"/admin/user/name"_s)->body,
             R"({"actorEmail":"a@q","email":"b@q","first":"Иван","last":""})");
    // The password keeps its spaces. This body names the other user targetEmail, where the other
    // two calls use email.
    QVERIFY(await(NameApi::setPasswordFor(testFlight(u"admin.password"_s), u"a@q"_s, u"b@q"_s, u" pw "_s)));
    QCOMPARE(env.server.lastRequest(u"/account/set-password"_s)->body,
             R"({"actorEmail":"a@q","targetEmail":"b@q","newPassword":" pw "})");
    QVERIFY(await(NameApi::deleteUser(testFlight(u"admin.user.delete"_s), u"a@q"_s, u"b@q"_s)));
    QCOMPARE(env.server.lastRequest(u"/admin/user/delete"_s)->body, R"({"actorEmail":"a@q","email":"b@q"})");
}

void TestUserAdminApi::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    const QString general = u"Не удалось удалить пользователя."_s;
    const QString superOnly = u"Удалить пользователя может только супер-администратор."_s;
    // Status 403 decides on its own: the ok = true in the body is not believed, and the code is
    // set to no_permission without being in the answer.
    QTest::newRow("403 unread") << Answer::json(QJsonObject{{u"ok"_s, true}}, 403) << false
                                << u"no_permission"_s << superOnly;
    QTest::newRow("403 html") << Answer::raw("<html/>", "text/html", 403) << false << u"no_permission"_s
                              << superOnly;
    // With status 500 a JSON object is still read, so its code "x" reaches the caller, while the
    // text stays general because that code has none.
    QTest::newRow("500 object read") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"x"_s}}, 500)
                                     << false << u"x"_s << general;
    // With no object to read the code is empty, as it is when no answer comes at all.
    QTest::newRow("500 html") << Answer::raw("<html/>", "text/html", 500) << false << QString() << general;
    QTest::newRow("no answer") << Answer::none() << false << QString() << general;
    QTest::newRow("ok") << Answer::json(QJsonObject{{u"ok"_s, true}}) << true << QString() << QString();
}

void TestUserAdminApi::answers()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/admin/user/delete"_s, answer);
    const Api::Result<> got =
        await(NameApi::deleteUser(testFlight(u"admin.user.delete"_s), u"a@q"_s, u"b@q"_s));
    // QTEST compares with the named column of the current row, so these three columns need no
    // QFETCH.
    QTEST(got.has_value(), "ok");
    // error() is read only when there is no value; a success has to match the empty texts of its
    // row.
    QTEST(got ? QString() : got.error().code, "code");
    QTEST(got ? QString() : got.error().words, "error");
}

QTEST_GUILESS_MAIN(TestUserAdminApi)
#include "tst_user_admin_api.moc"

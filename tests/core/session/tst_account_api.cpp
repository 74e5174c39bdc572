/*
 * Checks the calls a user makes on their own account: setting the name, uploading and deleting the
 * photo, and changing the password. One test compares the request bodies, the others feed the
 * calls with server answers or failures and check the result and its text.
 * ApiClient::avatarVersions is the state they share: it maps an address to a photo version, a good
 * upload writes to it and a good delete removes from it. It is emptied before each test and each
 * data row.
 */
#include "core/session/account_api.h"
#include "core/session/avatar_api.h"
#include "core/session/name_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

class TestAccountApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init() before each data row too. The map outlives a test, so without this the
    // size check in avatarAnswers() would count entries left by earlier rows.
    void init() { ApiClient::avatarVersions.clear(); }
    void bodies();
    void avatarAnswers_data();
    void avatarAnswers();
    void avatarFailures_data();
    void avatarFailures();
    void deleteAnswers_data();
    void deleteAnswers();
    void passwordAnswers_data();
    void passwordAnswers();

private:
    TestEnv env;
};

void TestAccountApi::bodies()
{
    env.server.on("POST", u"/me/name"_s, okAnswer({{u"displayName"_s, u"Иван"_s}}));
    env.server.on("POST", u"/user/avatar"_s, okAnswer());
    env.server.on("POST", u"/user/avatar/delete"_s, okAnswer());
    env.server.on("POST", u"/account/change-password"_s, okAnswer());
    // Empty names are sent as empty strings and not left out of the body.
    QVERIFY(await(NameApi::setMine(testFlight(u"account.name"_s), u"me@q"_s, u""_s, u""_s)));
    QCOMPARE(env.server.lastRequest(u"/me/name"_s)->body, R"({"actorEmail":"me@q","first":"","last":""})");
    // Four bytes, 89 50 4E 47: the escape ends at P, which is no hex digit. In base64 the first
    // three give "iVBO" and the last one "Rw==".
    QVERIFY(await(ApiClient::uploadAvatar(testFlight(u"account.avatar"_s), u"me@q"_s, u"a.png"_s,
                                          QByteArray("\x89PNG"))));
    // The address goes out twice, as the one who acts and as the owner of the photo.
    QCOMPARE(env.server.lastRequest(u"/user/avatar"_s)->body,
             R"({"actorEmail":"me@q","email":"me@q","fileName":"a.png","base64":"iVBORw=="})");
    QVERIFY(await(ApiClient::deleteAvatar(testFlight(u"account.avatar-delete"_s), u"me@q"_s)));
    QCOMPARE(env.server.lastRequest(u"/user/avatar/delete"_s)->body,
             R"({"actorEmail":"me@q","email":"me@q"})");
    // The spaces have to survive: they may be part of a password, so neither password is trimmed.
    QVERIFY(
        await(ApiClient::changePassword(testFlight(u"account.password"_s), u"me@q"_s, u" old"_s, u"new "_s)));
    QCOMPARE(env.server.lastRequest(u"/account/change-password"_s)->body,
             R"({"email":"me@q","oldPassword":" old","newPassword":"new "})");
}

void TestAccountApi::avatarAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("version"); // 0: no entry
    // The version may come as a number or as text.
    QTest::newRow("ver number") << okAnswer({{u"ver"_s, 7}}) << true << QString() << qint64(7);
    QTest::newRow("ver text") << okAnswer({{u"ver"_s, u"12"_s}}) << true << QString() << qint64(12);
    // A missing, zero or unreadable version does not fail the upload; it just leaves no entry in
    // the map.
    QTest::newRow("ver missing") << okAnswer() << true << QString() << qint64(0);
    QTest::newRow("ver 0") << okAnswer({{u"ver"_s, 0}}) << true << QString() << qint64(0);
    QTest::newRow("ver junk") << okAnswer({{u"ver"_s, u"x"_s}}) << true << QString() << qint64(0);
    QTest::newRow("ok false no error") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false
                                       << u"Не удалось загрузить фото (код 200)."_s << qint64(0);
    // ok = true is not enough: with status 201 the upload counts as failed and the version 3 is
    // not stored.
    QTest::newRow("ok on 201") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"ver"_s, 3}}, 201) << false
                               << u"Не удалось загрузить фото (код 201)."_s << qint64(0);
    QTest::newRow("bad_format") << refusal(u"bad_format"_s) << false
                                << u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s << qint64(0);
    // The body is read for its code even though the status is an error and the ok key is missing.
    QTest::newRow("too_large 413") << Answer::json(QJsonObject{{u"error"_s, u"too_large"_s}}, 413) << false
                                   << u"Файл больше 8 МБ. Возьмите фото полегче."_s << qint64(0);
    QTest::newRow("not_own") << refusal(u"not_own_avatar"_s) << false << u"Менять можно только своё фото."_s
                             << qint64(0);
    QTest::newRow("no_user") << refusal(u"no_user"_s) << false << u"Пользователь не найден."_s << qint64(0);
    QTest::newRow("empty_file") << refusal(u"empty_file"_s) << false << u"Файл пустой."_s << qint64(0);
    QTest::newRow("disk") << refusal(u"disk_write_failed"_s) << false << u"Сервер не смог сохранить файл."_s
                          << qint64(0);
    // With no code to read, the general text names the HTTP status instead.
    QTest::newRow("html 502") << Answer::raw("<html/>", "text/html", 502) << false
                              << u"Не удалось загрузить фото (код 502)."_s << qint64(0);
}

void TestAccountApi::avatarAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(qint64, version);
    env.server.on("POST", u"/user/avatar"_s, answer);
    // The address has spaces and capitals on purpose: the map has to hold it as "me@q", the key
    // looked up below.
    const Api::Result<> got =
        await(ApiClient::uploadAvatar(testFlight(u"account.avatar"_s), u" Me@Q "_s, u"a.png"_s, "x"));
    QCOMPARE(got.has_value(), ok);
    QCOMPARE(got ? QString() : got.error().words, message);
    QCOMPARE(ApiClient::avatarVersions.value(u"me@q"_s, 0), version);
    // Catches an entry stored under another spelling of the address, which the lookup above would
    // miss.
    QCOMPARE(ApiClient::avatarVersions.size(), version > 0 ? 1 : 0);
}

void TestAccountApi::avatarFailures_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::newRow("refused") << Failure::Refused;
    QTest::newRow("time-out") << Failure::Silent;
}

void TestAccountApi::avatarFailures()
{
    QFETCH(Failure, failure);
    {
        // Each failing server lives in its own block, so it is gone before the next route is made
        // to fail.
        FailingServer failing(env.server, "POST", u"/user/avatar"_s, failure);
        QCOMPARE(await(ApiClient::uploadAvatar(testFlight(u"account.avatar"_s), u"me@q"_s, u"a.png"_s, "x"))
                     .error()
                     .words,
                 u"Не удалось связаться с сервером."_s);
    }
    {
        FailingServer failing(env.server, "POST", u"/account/change-password"_s, failure);
        QCOMPARE(
            await(ApiClient::changePassword(testFlight(u"account.password"_s), u"me@q"_s, u"a"_s, u"bcd"_s))
                .error()
                .words,
            u"Не удалось связаться с сервером."_s);
    }
    {
        FailingServer failing(env.server, "POST", u"/user/avatar/delete"_s, failure);
        // Here just the failure is checked; no text is expected from a delete.
        QVERIFY(!await(ApiClient::deleteAvatar(testFlight(u"account.avatar-delete"_s), u"me@q"_s)));
    }
}

void TestAccountApi::deleteAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::newRow("ok") << okAnswer() << true;
    QTest::newRow("ok false") << refusal(u"no_user"_s) << false;
    // Success needs both a JSON true and a good status: text "true" fails here, and a true with
    // status 500 fails in the next row.
    QTest::newRow("ok text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false;
    QTest::newRow("ok on 500") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << false;
}

void TestAccountApi::deleteAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    // init() has emptied the map, so the delete needs an entry to remove.
    ApiClient::avatarVersions.insert(u"me@q"_s, 4);
    env.server.on("POST", u"/user/avatar/delete"_s, answer);
    // "ME@q" has to find the entry stored as "me@q", so the address is lower-cased before the
    // lookup.
    QCOMPARE(await(ApiClient::deleteAvatar(testFlight(u"account.avatar-delete"_s), u"ME@q"_s)).has_value(),
             ok);
    // The entry goes only when the server has confirmed. After a refusal it stays, since the photo
    // was not deleted.
    QCOMPARE(ApiClient::avatarVersions.contains(u"me@q"_s), !ok);
}

void TestAccountApi::passwordAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::newRow("ok") << okAnswer() << true << QString();
    // Status 403 does not hide the reason: the code in the body picks the text.
    QTest::newRow("wrong_old 403") << Answer::json(
                                          QJsonObject{{u"ok"_s, false}, {u"error"_s, u"wrong_old"_s}}, 403)
                                   << false << u"Текущий пароль неверный."_s;
    QTest::newRow("too_short") << refusal(u"too_short"_s) << false
                               << u"Новый пароль слишком короткий (минимум 3 символа)."_s;
    QTest::newRow("no_user") << refusal(u"no_user"_s) << false << u"Пользователь не найден."_s;
    QTest::newRow("no_email") << refusal(u"no_email"_s) << false << u"Не указан email."_s;
    // A code without a text of its own gives the general text with the HTTP status, even when that
    // is 200.
    QTest::newRow("other") << refusal(u"boom"_s) << false << u"Не удалось сменить пароль (код 200)."_s;
    QTest::newRow("html 500") << Answer::raw("<html/>", "text/html", 500) << false
                              << u"Не удалось сменить пароль (код 500)."_s;
    // Here the status is good but the body is empty, so the text tells of an unreadable answer and
    // names no status.
    QTest::newRow("empty 200")
        << Answer::raw("", "application/json") << false
        << u"Не удалось сменить пароль. Сервер прислал ответ, который не удалось прочитать."_s;
}

void TestAccountApi::passwordAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    env.server.on("POST", u"/account/change-password"_s, answer);
    const Api::Result<> got =
        await(ApiClient::changePassword(testFlight(u"account.password"_s), u"me@q"_s, u"a"_s, u"bcd"_s));
    QCOMPARE(got.has_value(), ok);
    QCOMPARE(got ? QString() : got.error().words, message);
}

QTEST_GUILESS_MAIN(TestAccountApi)
#include "tst_account_api.moc"

/*
 * Runs the calls of ServiceApi against a local server and checks what they send and how they read
 * what comes back. Apart from errorTexts, which asks for the words directly, a test first
 * registers an answer for a path, then awaits a call, then compares the result or the request the
 * server kept. The slots ending in _data fill tables, and Qt Test runs the slot of the same name
 * once for each row. The tests share one server, so each registers the answer it needs before
 * calling.
 */
#include "service/service_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets an Answer be a column of a test's data table, whose cells are stored and fetched by meta
// type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {} // namespace

class TestServiceApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and before each data row, so that lastRequest() cannot hand back a
    // request left by an earlier one.
    void init() { env.server.clearRequests(); }
    void listReadsClients();
    void listFails_data();
    void listFails();
    void saveSendsBodyInOrder();
    void saveAnswers_data();
    void saveAnswers();
    void deleteSendsConfirmOnlyWhenTrue();
    void deleteAnswers_data();
    void deleteAnswers();
    void errorTexts_data();
    void errorTexts();

private:
    // Qt Test calls the slots on one object, so this environment and its server last from the
    // first test to the last.
    TestEnv env{500ms};
};

// Shows how lenient the reading of a list is: numbers and texts stand in for each other, null
// reads as empty, and an array entry that is no object is skipped without failing the rest.
void TestServiceApi::listReadsClients()
{
    // Of the three entries the text is dropped, which leaves two. The serial sent as the number 77
    // comes out as the text "77", and the null madeYm as an empty text.
    const QJsonArray equipment{
        QJsonObject{{u"name"_s, u"Станок"_s}, {u"serial"_s, 77}, {u"madeYm"_s, u"2024"_s}}, u"junk"_s,
        QJsonObject{{u"name"_s, u"Пресс"_s}, {u"madeYm"_s, QJsonValue()}}};
    // The inn is past the range of a 32-bit int and comes as a double, yet has to come out as
    // plain digits, with no exponent or fraction. The bare 7 is skipped, so the second client
    // lands at index 1.
    const QJsonArray items{QJsonObject{{u"id"_s, u"12"_s},
                                       {u"name"_s, u"Альфа"_s},
                                       {u"inn"_s, 5405000000.0},
                                       {u"city"_s, QJsonValue()},
                                       {u"equipment"_s, equipment},
                                       {u"updatedAt"_s, 1}},
                           7, QJsonObject{{u"id"_s, 3}, {u"name"_s, u"Бета"_s}}};
    env.server.on("GET", u"/service/clients"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}}));
    const auto result = await(ServiceApi::list(u"a+b@quilmo.local"_s));
    QVERIFY(result);
    QCOMPARE(result->size(), 2);
    const ServiceClient &alpha = result->at(0);
    QCOMPARE(alpha.id, 12);
    QCOMPARE(alpha.inn, u"5405000000"_s);
    QVERIFY(alpha.city.isEmpty());
    QCOMPARE(alpha.equipment.size(), 2);
    QCOMPARE(alpha.equipment[0].serial, u"77"_s);
    QCOMPARE(alpha.equipment[0].madeYm, u"2024"_s);
    QVERIFY(alpha.equipment[1].madeYm.isEmpty());
    QCOMPARE(result->at(1).name, u"Бета"_s);
    QVERIFY(result->at(1).equipment.isEmpty());
    const auto request = env.server.lastRequest(u"/service/clients"_s);
    QVERIFY(request);
    // Form decoding turns a bare plus into a space, so an address holding one shows that the query
    // carries it whole.
    QCOMPARE(request->queryValue(u"actor"_s), u"a+b@quilmo.local"_s);

    // A second registration for the same path takes the place of the first. An answer without
    // items is an empty list, not a failure.
    env.server.on("GET", u"/service/clients"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const auto empty = await(ServiceApi::list(u"a@b"_s));
    QVERIFY(empty);
    QVERIFY(empty->isEmpty());
}

void TestServiceApi::listFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    const QString lost = u"Нет связи с сервером."_s;
    const QString unreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("html page") << Answer::raw("<html>502</html>", "text/html", 502) << unreadable;
    QTest::newRow("json array") << Answer::json(QJsonArray{}) << unreadable;
    // Missing items read as an empty list, but items of the wrong kind fail the read.
    QTest::newRow("items an object") << Answer::json(
                                            QJsonObject{{u"ok"_s, true}, {u"items"_s, QJsonObject{}}})
                                     << unreadable;
    // One client's equipment of the wrong kind fails the whole list, while a stray entry inside a
    // proper array is only skipped.
    QTest::newRow("equipment a text")
        << Answer::json(QJsonObject{
               {u"ok"_s, true},
               {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"equipment"_s, u"станок"_s}}}}})
        << unreadable;
    // Only a JSON true counts as success. The text "true" and the number 1 are taken as a refusal
    // without a code, which gets the general words.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << u"Не получилось."_s;
    QTest::newRow("ok as 1") << Answer::json(QJsonObject{{u"ok"_s, 1}}) << u"Не получилось."_s;
    // The code in a readable body picks the words even under status 500; the status does not turn
    // it into an unreadable answer.
    QTest::newRow("refused, status 500")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 500)
        << u"Нет доступа к Сервисному отделу. Обратитесь к администратору."_s;
    QTest::newRow("no answer") << Answer::none() << lost;
}

void TestServiceApi::listFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/service/clients"_s, answer);
    const auto result = await(ServiceApi::list(u"a@b"_s));
    QVERIFY(!result);
    QCOMPARE(result.error().words, error);
}

// Fields left unset still go out, as empty texts and id 0, and the city keeps its outer spaces:
// the call sends the draft as it stands.
void TestServiceApi::saveSendsBodyInOrder()
{
    env.server.on("POST", u"/service/client/save"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, 5}}));
    ServiceClient draft;
    draft.name = u"Альфа"_s;
    draft.inn = u"12"_s;
    draft.city = u" Омск "_s;
    draft.equipment = {{u"Станок"_s, u"S-1"_s, u"2024-05"_s}, {u"Пресс"_s, {}, {}}};
    const auto result =
        await(ServiceApi::save(testFlight(QStringLiteral("service.client.save")), u"m@q"_s, draft));
    QVERIFY(result);
    QCOMPARE(result->id, 5);
    const auto request = env.server.lastRequest(u"/service/client/save"_s);
    QVERIFY(request);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Compared as bytes because QJsonObject keeps its keys sorted, so a parsed body would no
    // longer show the order of the fields.
    QCOMPARE(request->body,
             QByteArray(R"({"actorEmail":"m@q","id":0,"name":"Альфа","legalName":"","inn":"12","phone":"",)"
                        R"("email":"","lpr":"","city":" Омск ","equipment":[{"name":"Станок","serial":"S-1",)"
                        R"("madeYm":"2024-05"},{"name":"Пресс","serial":"","madeYm":""}]})"));

    // Cleared equipment is sent as an empty array, not left out. It is the last field, so the end
    // of the body is enough to check.
    draft.equipment.clear();
    draft.id = 9;
    await(ServiceApi::save(testFlight(QStringLiteral("service.client.save")), u"m@q"_s, draft));
    QVERIFY(env.server.lastRequest(u"/service/client/save"_s)->body.endsWith(R"("equipment":[]})"));
}

void TestServiceApi::saveAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<int>("tasksMoved");
    // The count sent as the text "3" is read as 3.
    QTest::newRow("renamed") << Answer::json(QJsonObject{
                                    {u"ok"_s, true}, {u"renamed"_s, true}, {u"tasksMoved"_s, u"3"_s}})
                             << true << QString() << true << 3;
    // The flag is strict where the count is lenient: "true" as text reads as false, and the save
    // still succeeds.
    QTest::newRow("renamed as text") << Answer::json(QJsonObject{
                                            {u"ok"_s, true}, {u"renamed"_s, u"true"_s}, {u"tasksMoved"_s, 2}})
                                     << true << QString() << false << 2;
    // The other client's name goes into the sentence when the refusal carries it; the next row
    // shows the sentence closing without it.
    QTest::newRow("inn duplicate names the other")
        << refusal(u"inn_duplicate"_s, {{u"otherName"_s, u"Бета"_s}}) << false
        << u"Клиент с таким ИНН уже существует: «Бета»."_s << false << 0;
    QTest::newRow("inn duplicate without name")
        << refusal(u"inn_duplicate"_s) << false << u"Клиент с таким ИНН уже существует."_s << false << 0;
    QTest::newRow("unknown code, never shown")
        << refusal(u"weird_code"_s) << false << u"Не получилось."_s << false << 0;
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 500) << false
                          << u"Сервер прислал ответ, который не удалось прочитать."_s << false << 0;
}

void TestServiceApi::saveAnswers()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/service/client/save"_s, answer);
    // An empty draft will do, since the registered answer alone decides the outcome.
    const auto result =
        await(ServiceApi::save(testFlight(QStringLiteral("service.client.save")), u"m@q"_s, {}));
    QTEST(result.has_value(), "ok");
    QTEST(result ? QString() : result.error().words, "error");
    // A row whose read fails expects the default here.
    const ServiceSaved saved = (result ? *result : ServiceSaved{});
    QTEST(saved.renamed, "renamed");
    QTEST(saved.tasksMoved, "tasksMoved");
}

// The confirm field appears only when the caller passes true; left at its default, it is absent
// from the body, not sent as false.
void TestServiceApi::deleteSendsConfirmOnlyWhenTrue()
{
    env.server.on("POST", u"/service/client/delete"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    QVERIFY(
        await(ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")), u"m@q"_s, 4)));
    QCOMPARE(env.server.lastRequest(u"/service/client/delete"_s)->body,
             QByteArray(R"({"actorEmail":"m@q","id":4})"));
    QVERIFY(await(
        ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")), u"m@q"_s, 4, true)));
    QCOMPARE(env.server.lastRequest(u"/service/client/delete"_s)->body,
             QByteArray(R"({"actorEmail":"m@q","id":4,"confirm":true})"));
}

void TestServiceApi::deleteAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("inUse"); // the answer is the question whether to delete all the same
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("error");
    // An unconfirmed in_use refusal comes back as a result, not an error: inUse is set, total is 4
    // and there are no words. Once confirmed, the same refusal is a plain failure, as the third
    // row shows.
    QTest::newRow("in use") << refusal(u"in_use"_s, {{u"total"_s, 4}}) << false << true << 4 << QString();
    QTest::newRow("in use without total") << refusal(u"in_use"_s) << false << true << 0 << QString();
    QTest::newRow("in use, confirmed") << refusal(u"in_use"_s, {{u"total"_s, 4}}) << true << false << 0
                                       << u"Не удалось удалить. Попробуйте ещё раз."_s;
    // The total is taken only from the in_use question; here the refusal carries 4 and the
    // expected total stays 0.
    QTest::newRow("super only") << refusal(u"super_only"_s, {{u"total"_s, 4}}) << false << false << 0
                                << u"Удалить клиента может только супер-админ."_s;
    QTest::newRow("no code") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false << false << 0
                             << u"Не получилось."_s;
    // Status 200 does not save a body that is no JSON.
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 200) << false << false << 0
                          << u"Сервер прислал ответ, который не удалось прочитать."_s;
}

void TestServiceApi::deleteAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, confirm);
    env.server.on("POST", u"/service/client/delete"_s, answer);
    const auto result = await(
        ServiceApi::deleteClient(testFlight(QStringLiteral("service.client.delete")), u"m@q"_s, 1, confirm));
    // A row whose read fails expects the default here.
    const ServiceDeleted deleted = (result ? *result : ServiceDeleted{});
    QTEST(deleted.inUse, "inUse");
    QTEST(deleted.total, "total");
    QTEST(result ? QString() : result.error().words, "error");
}

void TestServiceApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Both codes share one text, so a failed creation and a failed save read alike to the user.
    QTest::newRow("create failed") << u"create_failed"_s << u"Не удалось сохранить. Попробуйте ещё раз."_s;
    QTest::newRow("save failed") << u"save_failed"_s << u"Не удалось сохранить. Попробуйте ещё раз."_s;
    QTest::newRow("empty") << QString() << u"Не получилось."_s;
    QTest::newRow("eq date") << u"eq_date_bad"_s
                             << u"Дата выпуска оборудования — месяц и год, например 05.2024."_s;
}

void TestServiceApi::errorTexts()
{
    QFETCH(QString, code);
    QTEST(ServiceApi::errorText(code), "text");
}

// Runs under QCoreApplication: the awaited calls need an event loop, but no window system.
QTEST_GUILESS_MAIN(TestServiceApi)
#include "tst_service_api.moc"

/*
 * Exercises the ApiClient calls for delivery tasks, delivery percent and write-offs against a
 * local server whose answers the tests script themselves. A test first registers an answer for a
 * method and path with env.server.on, then awaits the call, and where the request matters reads it
 * back from the server afterwards. Registering the same path again swaps the answer for the next
 * call. Failure tests run once per data row, and the list calls share one table of bad answers and
 * one pair of good records.
 */
#include "procurement/delivery_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// QTest::addColumn accepts only types known to the meta-type system, and the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected request bodies below spell this address out literally, so changing it means
// changing those strings too.
const auto kActor = u"buyer@quilmo.local"_s;

// The two records mix the forms a field may arrive in: a number or a string for id, a decimal
// comma in summa. The second has nothing but an id, so missing fields must not spoil a record.
const QJsonArray kRecords{QJsonObject{{u"id"_s, 3},
                                      {u"summa"_s, u"4000,5"_s},
                                      {u"opisanie"_s, u"Лист 10 мм"_s},
                                      {u"createdAt"_s, qint64(1700000000000)}},
                          QJsonObject{{u"id"_s, u"4"_s}}};

// A failing QCOMPARE returns from this helper only: the test is marked failed, but the caller
// carries on. The size is compared first so that a short list never reaches list[1].
void checkRecords(const QList<WriteOff> &list)
{
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].id, 3);
    // Sent as the string "4000,5": the comma is read as the decimal point.
    QCOMPARE(list[0].summa, 4000.5);
    QCOMPARE(list[0].opisanie, u"Лист 10 мм"_s);
    QCOMPARE(list[0].createdAt, 1700000000000);
    QCOMPARE(list[1].id, 4);
}

// The ways a list read fails; each must read as a failure, never as a short list.
void failedListRows(const QString &key)
{
    // The column name must match the variable in QFETCH(Answer, answer). Columns come before rows,
    // so a caller may append rows of its own after this helper, but not before it.
    QTest::addColumn<Answer>("answer");
    // The list itself is well formed here and in the next row, so the missing or false ok alone
    // has to cause the failure.
    QTest::newRow("ok false") << refusal(u"no_permission"_s, {{key, QJsonArray{}}});
    QTest::newRow("ok missing") << Answer::json(QJsonObject{{key, QJsonArray{}}});
    QTest::newRow("list an object") << okAnswer({{key, QJsonObject{{u"id"_s, 1}}}});
    // One bad entry fails the whole read instead of being skipped. Adding a write-off is the
    // exception, see addOk.
    QTest::newRow("list with a non-object") << okAnswer({{key, QJsonArray{QJsonObject{}, u"x"_s}}});
    QTest::newRow("html page") << Answer::raw("<html>502</html>", "text/html", 502);
    QTest::newRow("never answers") << Answer::none();
}

} // namespace

// Qt Test runs the private slots in declaration order and calls X_data first to fill the table for
// X. One object serves the whole run, so the tests share env and each sets the answers it depends
// on.
class TestDeliveryApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deliveryTasks();
    void deliveryTasksFail_data();
    void deliveryTasksFail();
    void deliveryPercent();
    void deliveryPercentFails_data();
    void deliveryPercentFails();
    void writeoffList();
    void writeoffListFail_data();
    void writeoffListFail();
    void removeWriteoff();
    void removeWriteoffFails_data();
    void removeWriteoffFails();
    void addBodies();
    void addOk();
    void addOverSchet_data();
    void addOverSchet();
    void addErrors_data();
    void addErrors();

private:
    TestEnv env;
};

void TestDeliveryApi::deliveryTasks()
{
    // Each task leaves out fields the other has, so a partial record must still be read.
    const QJsonArray tasks{QJsonObject{{u"id"_s, 5}, {u"deliveryPercent"_s, 50}, {u"summaScheta"_s, 10000}},
                           QJsonObject{{u"id"_s, 6}, {u"status"_s, u"supply_done"_s}, {u"closedAt"_s, 99}}};
    env.server.on("GET", u"/supply/deliveries"_s, okAnswer({{u"tasks"_s, tasks}}));
    const auto read = await(ApiClient::fetchDeliveryTasks());
    QVERIFY(read);
    QCOMPARE(read->size(), 2);
    QCOMPARE(read->at(0).deliveryPercent, 50);
    QCOMPARE(read->at(0).summaScheta, 10000.0);
    QCOMPARE(read->at(1).closedAt, 99);
    const auto request = env.server.lastRequest(u"/supply/deliveries"_s);
    QVERIFY(request && request->query.isEmpty());

    // A successful answer without the tasks key is an empty list, while a tasks key of the wrong
    // type is a failure (row "list an object").
    env.server.on("GET", u"/supply/deliveries"_s, okAnswer());
    const auto none = await(ApiClient::fetchDeliveryTasks());
    QVERIFY(none && none->isEmpty());
}

void TestDeliveryApi::deliveryTasksFail_data()
{
    failedListRows(u"tasks"_s);
    // Kept out of failedListRows because the write-off list ignores the status: there a readable
    // body succeeds even with 404.
    QTest::newRow("status 500 with a list")
        << Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, QJsonArray{}}}, 500);
}

void TestDeliveryApi::deliveryTasksFail()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/supply/deliveries"_s, answer);
    QVERIFY(!await(ApiClient::fetchDeliveryTasks()));
}

void TestDeliveryApi::deliveryPercent()
{
    // A refusal is enough to check both directions at once: the error handed to the caller and the
    // request that went out before it.
    const auto refused = refusal(u"no_permission"_s);
    env.server.on("POST", u"/supply/set-delivery"_s, refused);
    const Api::Result<> answer =
        await(ApiClient::setDeliveryPercent(testFlight(u"supply.delivery"_s), 7, 75, kActor));
    QVERIFY(!answer);
    QVERIFY(answer.error().refused());
    QCOMPARE(answer.error().code, u"no_permission"_s);
    const auto request = env.server.lastRequest(u"/supply/set-delivery"_s);
    QVERIFY(request);
    QCOMPARE(request->headers.value("content-type"), "application/json");
    // Compared byte for byte, key order included. QJsonObject writes its keys sorted, which would
    // put actorEmail first and fail here.
    QCOMPARE(request->body, R"({"taskId":7,"percent":75,"actorEmail":"buyer@quilmo.local"})");
}

void TestDeliveryApi::deliveryPercentFails_data()
{
    QTest::addColumn<Answer>("answer");
    // For this call the status counts: ok true does not rescue a 500.
    QTest::newRow("status 500 with json") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500);
    // The reverse case: status 200, but a body that is not JSON.
    QTest::newRow("html page") << Answer::raw("<html/>", "text/html", 200);
    QTest::newRow("never answers") << Answer::none();
}

void TestDeliveryApi::deliveryPercentFails()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/supply/set-delivery"_s, answer);
    const Api::Result<> marked =
        await(ApiClient::setDeliveryPercent(testFlight(u"supply.delivery"_s), 7, 0, kActor));
    QVERIFY(!marked);
    // refused() is kept for a refusal the server spelled out, as in deliveryPercent; a broken or
    // absent answer must not pass for one.
    QVERIFY(!marked.error().refused());
}

void TestDeliveryApi::writeoffList()
{
    // The status is not examined: a readable body counts.
    env.server.on("GET", u"/supply/task/12/writeoffs"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"writeoffs"_s, kRecords}}, 404));
    const auto read = await(ApiClient::writeoffs(12));
    QVERIFY(read);
    checkRecords(*read);

    env.server.on("GET", u"/supply/task/12/writeoffs"_s, okAnswer());
    const auto none = await(ApiClient::writeoffs(12));
    QVERIFY(none && none->isEmpty());
}

void TestDeliveryApi::writeoffListFail_data()
{
    failedListRows(u"writeoffs"_s);
}

void TestDeliveryApi::writeoffListFail()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/supply/task/12/writeoffs"_s, answer);
    QVERIFY(!await(ApiClient::writeoffs(12)));
}

void TestDeliveryApi::removeWriteoff()
{
    // The answer still holds record 3, the one being deleted, and both records are expected back:
    // the new list is taken from the server as sent, with nothing removed locally.
    env.server.on("POST", u"/supply/writeoff/3/delete"_s, okAnswer({{u"writeoffs"_s, kRecords}}));
    const auto removal = await(ApiClient::deleteWriteoff(testFlight(u"supply.writeoff.delete"_s), 3, kActor));
    QVERIFY(removal);
    checkRecords(*removal);
    const auto request = env.server.lastRequest(u"/supply/writeoff/3/delete"_s);
    QVERIFY(request);
    QCOMPARE(request->body, R"({"actorEmail":"buyer@quilmo.local"})");
}

void TestDeliveryApi::removeWriteoffFails_data()
{
    failedListRows(u"writeoffs"_s);
}

void TestDeliveryApi::removeWriteoffFails()
{
    QFETCH(Answer, answer);
    env.server.on("POST", u"/supply/writeoff/3/delete"_s, answer);
    QVERIFY(!await(ApiClient::deleteWriteoff(testFlight(u"supply.writeoff.delete"_s), 3, kActor)));
}

void TestDeliveryApi::addBodies()
{
    // Only the bodies matter here, so the results of both calls are dropped. Each call is awaited
    // before the next, which makes sent[0] the first one.
    env.server.on("POST", u"/supply/task/12/writeoff"_s, okAnswer());
    await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"4000.50"_s, u"Лист"_s, kActor));
    // The last argument becomes confirmOverSchet; left out, as in the call above, it is sent as
    // false. The null description goes out as an empty string, not as null.
    await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"500.00"_s, QString(), kActor,
                                 true));
    const auto sent = env.server.requestsTo(u"/supply/task/12/writeoff"_s);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].headers.value("content-type"), "application/json");
    // The sum travels as a string exactly as passed in, so "4000.50" keeps its last zero, which a
    // JSON number would not.
    QCOMPARE(
        sent[0].body,
        R"({"summa":"4000.50","opisanie":"Лист","actorEmail":"buyer@quilmo.local","confirmOverSchet":false})");
    QCOMPARE(sent[1].body,
             R"({"summa":"500.00","opisanie":"","actorEmail":"buyer@quilmo.local","confirmOverSchet":true})");
}

void TestDeliveryApi::addOk()
{
    env.server.on("POST", u"/supply/task/12/writeoff"_s, okAnswer({{u"writeoffs"_s, kRecords}}));
    const auto added =
        await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"1.00"_s, {}, kActor));
    QVERIFY(added);
    QVERIFY(!added->over);
    checkRecords(added->list);

    // The record is written even when the list comes back odd: no failure that would invite a second one.
    const QJsonArray odd{kRecords[0], kRecords[1], 7};
    // The stray 7 is skipped and the two good records are kept, whereas the same kind of entry
    // fails writeoffs and deleteWriteoff.
    env.server.on("POST", u"/supply/task/12/writeoff"_s, okAnswer({{u"writeoffs"_s, odd}}));
    const auto oddList =
        await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"1.00"_s, {}, kActor));
    QVERIFY(oddList && !oddList->over);
    checkRecords(oddList->list);
}

void TestDeliveryApi::addOverSchet_data()
{
    QTest::addColumn<QJsonObject>("figures");
    // The values follow the order in which addOverSchet gathers them: schet, already, adding,
    // willBe, over.
    QTest::addColumn<QList<double>>("expected");
    // The figures are taken from the answer, not recomputed: 10500 less 10000 is 500, yet over
    // must read as the 500.5 that was sent.
    QTest::newRow("figures") << QJsonObject{{u"schet"_s, 10000},
                                            {u"already"_s, u"10000"_s},
                                            {u"adding"_s, 500},
                                            {u"willBe"_s, 10500},
                                            {u"over"_s, u"500,5"_s}}
                             << QList<double>{10000, 10000, 500, 10500, 500.5};
    // Absent figures read as zero, and the answer still counts as over_schet.
    QTest::newRow("no figures") << QJsonObject{} << QList<double>{0, 0, 0, 0, 0};
}

void TestDeliveryApi::addOverSchet()
{
    QFETCH(QJsonObject, figures);
    QFETCH(QList<double>, expected);
    env.server.on("POST", u"/supply/task/12/writeoff"_s, refusal(u"over_schet"_s, figures));
    const auto asked =
        await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"500.00"_s, {}, kActor));
    // This one refusal comes back as a value, with over set and an empty list, while the codes in
    // addErrors end up in error().
    QVERIFY(asked);
    QVERIFY(asked->list.isEmpty());
    QVERIFY(asked->over);
    const OverSchet &over = *asked->over;
    const QList<double> read{over.schet, over.already, over.adding, over.willBe, over.over};
    QCOMPARE(read, expected);
}

void TestDeliveryApi::addErrors_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("bad_sum") << refusal(u"bad_sum"_s) << u"Сумма должна быть больше нуля."_s;
    QTest::newRow("not_balance") << refusal(u"not_balance"_s)
                                 << u"Сервер устарел: обновите серверную часть."_s;
    QTest::newRow("no_permission") << refusal(u"no_permission"_s) << u"Нет права на отметку поставки."_s;
    // A code the client does not know and a refusal with no code share the general sentence.
    QTest::newRow("unknown code") << refusal(u"db_locked"_s) << u"Не удалось внести списание."_s;
    QTest::newRow("no code") << Answer::json(QJsonObject{{u"ok"_s, false}})
                             << u"Не удалось внести списание."_s;
    // The code decides the words even with status 500 and no ok field.
    QTest::newRow("status 500 with a code")
        << Answer::json(QJsonObject{{u"error"_s, u"bad_sum"_s}}, 500) << u"Сумма должна быть больше нуля."_s;
    QTest::newRow("html page") << Answer::raw("<html>502</html>", "text/html", 502)
                               << u"Сервер прислал ответ, который не удалось прочитать."_s;
    // Valid JSON that is not an object counts as unreadable, like the HTML page.
    QTest::newRow("json array") << Answer::json(QJsonArray{})
                                << u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("never answers") << Answer::none() << u"Нет связи с сервером."_s;
}

void TestDeliveryApi::addErrors()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("POST", u"/supply/task/12/writeoff"_s, answer);
    const auto failed =
        await(ApiClient::addWriteoff(testFlight(u"supply.writeoff.add"_s), 12, u"1.00"_s, {}, kActor));
    QVERIFY(!failed);
    // The full sentence is compared, so rewording a message in the client means updating its row.
    QCOMPARE(failed.error().words, error);
}

// Creates a QCoreApplication before the test object, and so before env. The moc include below is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDeliveryApi)
#include "tst_delivery_api.moc"

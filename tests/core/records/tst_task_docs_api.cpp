/*
 * Checks the task document calls of ApiClient against a local HTTP server, in both directions: how
 * an answer body becomes a DocsState or an error text, and what a call puts in its request. The
 * network tests register an answer for a method and path on env.server, await the call and compare
 * the result. The last two tests need no server: they check how a document kind and a date are
 * turned into text. One env serves the whole class, so the request log carries over from test to
 * test and has to be cleared before requests are counted.
 */
#include "core/records/task_docs_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QDateTime>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// QTest::addColumn and QFETCH handle values by meta type, so both column types are declared here.
// The macro has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

const auto kActor = u"buyer@quilmo.local"_s;
// Compared word for word with error().words, so a text reworded in the API has to be reworded here
// too.
const auto kNoConnection = u"Нет связи с сервером."_s;
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
const auto kCouldNotSave = u"Не удалось сохранить."_s;

QJsonObject okWith(QJsonObject fields = {})
{
    // insert() replaces an existing key, so the result holds ok = true whatever the caller passed.
    // Rows that need another ok value build their object by hand.
    fields.insert(u"ok"_s, true);
    return fields;
}

} // namespace

class TestTaskDocsApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnswers_data();
    void readsAnswers();
    void readsDocuments();
    void errorCodes_data();
    void errorCodes();
    void failures_data();
    void failures();
    void requests();
    void overSchetOnlyFromAddAndEdit();
    void kindLabelAndDate_data();
    void kindLabelAndDate();
    void docDates();

private:
    TestEnv env;
};

void TestTaskDocsApi::readsAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    // Rows are streamed in the order of these columns and with exactly these types: the sum needs
    // 0.0 and not 0, and an empty text needs QString().
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<double>("summaScheta");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("full");
    QTest::newRow("only ok") << Answer::json(okWith()) << true << QString() << 0.0 << 0 << false;
    // Numbers may come as text: "2536,5" with a decimal comma reads as 2536.5 and "40" as 40.
    QTest::newRow("figures, comma sum, text percent")
        << Answer::json(
               okWith({{u"summaScheta"_s, u"2536,5"_s}, {u"docsPercent"_s, u"40"_s}, {u"docsFull"_s, true}}))
        << true << QString() << 2536.5 << 40 << true;
    // A bad figure does not fail the read; it takes its default. Text "true" is not a JSON true,
    // so docsFull stays false.
    QTest::newRow("unreadable sum reads 0, docsFull as text is false")
        << Answer::json(okWith({{u"summaScheta"_s, u"много"_s}, {u"docsFull"_s, u"true"_s}})) << true
        << QString() << 0.0 << 0 << false;
    // Success needs a JSON true in ok. Text "true" here and the number 1 in the next row count as
    // a refusal without a code, which gets the general text.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false << kCouldNotSave
                                << 0.0 << 0 << false;
    QTest::newRow("ok as 1") << Answer::json(QJsonObject{{u"ok"_s, 1}}) << false << kCouldNotSave << 0.0 << 0
                             << false;
    QTest::newRow("permission refused with status 403")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403) << false
        << u"Отмечать документы может автор задачи, исполнитель или отдел поставки."_s << 0.0 << 0 << false;
    // A docs value of the wrong type fails the whole read, unlike a bad figure, so the caller does
    // not take it for an empty list.
    QTest::newRow("docs of the wrong kind")
        << Answer::json(okWith({{u"docs"_s, u"нет"_s}})) << false << kUnreadable << 0.0 << 0 << false;
    // The empty object before the 5 does not save the read: one element that is no object fails
    // the answer, it is not skipped.
    QTest::newRow("a document that is not an object")
        << Answer::json(okWith({{u"docs"_s, QJsonArray{QJsonObject{}, 5}}})) << false << kUnreadable << 0.0
        << 0 << false;
    // An answer did arrive, so the text speaks of an unreadable reply and not of a lost
    // connection, even with status 500.
    QTest::newRow("html page") << Answer::raw("<html>500</html>", "text/html", 500) << false << kUnreadable
                               << 0.0 << 0 << false;
}

void TestTaskDocsApi::readsAnswers()
{
    QFETCH(Answer, answer);
    // The 7 in the path is the task id passed to taskDocs below; the answer has to be in place
    // before the call goes out.
    env.server.on("GET", u"/supply/task/7/docs"_s, answer);
    const Api::Result<DocsState> read = await(ApiClient::taskDocs(7));
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(double, summaScheta);
    QFETCH(int, percent);
    QFETCH(bool, full);
    QCOMPARE(read.has_value(), ok);
    // error() is read only when there is no value, hence the choice before the comparison.
    QCOMPARE(read ? QString() : read.error().words, error);
    // A row whose read fails expects the default here.
    const DocsState state = (read ? *read : DocsState{});
    QCOMPARE(state.summaScheta, summaScheta);
    QCOMPARE(state.docsPercent, percent);
    QCOMPARE(state.docsFull, full);
    // A plain read carries no question about the sum; that field is filled by the add and edit
    // calls, see overSchetOnlyFromAddAndEdit().
    QVERIFY(!state.overSchet);
    if (!ok)
        QVERIFY(state.docs.isEmpty());
}

void TestTaskDocsApi::readsDocuments()
{
    // The first document has no kind, a numeric number and a sum with a comma. The second has its
    // id as text, an empty kind and a sum that cannot be read. Together they cover the defaults
    // and the conversions.
    const QJsonArray docs{
        QJsonObject{{u"id"_s, 3}, {u"number"_s, 15}, {u"summa"_s, u"2536,5"_s}, {u"docDate"_s, 1000}},
        QJsonObject{{u"id"_s, u"4"_s}, {u"kind"_s, u""_s}, {u"kindLabel"_s, u"Акт"_s}, {u"summa"_s, u"x"_s}},
    };
    env.server.on("GET", u"/supply/task/8/docs"_s,
                  Answer::json(okWith({{u"docs"_s, docs}, {u"docsSum"_s, 2536.5}})));
    const Api::Result<DocsState> read = await(ApiClient::taskDocs(8));
    // QVERIFY leaves the function when it fails, so the result is dereferenced below only when it
    // holds a value.
    QVERIFY(read);
    const DocsState &state = *read;
    QCOMPARE(state.docs.size(), 2);
    // A missing kind reads as "upd", while the second document shows that an empty one is kept as
    // it is.
    QCOMPARE(state.docs[0].kind, u"upd"_s);
    // The JSON number 15 becomes the text "15", since document numbers may hold letters, as "ТН-5"
    // does in requests().
    QCOMPARE(state.docs[0].number, u"15"_s);
    QCOMPARE(state.docs[0].summa, 2536.5);
    QCOMPARE(state.docs[1].id, 4);
    QCOMPARE(state.docs[1].kind, QString()); // present but empty stays empty
    QCOMPARE(state.docs[1].summa, 0.0);
    QCOMPARE(state.docsSum, 2536.5);
}

void TestTaskDocsApi::errorCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("no_number") << u"no_number"_s << u"Без номера документа сохранить нельзя."_s;
    QTest::newRow("no_date") << u"no_date"_s << u"Укажите дату документа."_s;
    QTest::newRow("no_summa") << u"no_summa"_s << u"Укажите сумму документа."_s;
    QTest::newRow("bad_task") << u"bad_task"_s << u"Задача не найдена."_s;
    // A code without a text of its own falls back to the general one, just as an empty code does,
    // so the raw code is not shown to the user.
    QTest::newRow("unknown") << u"db_locked"_s << kCouldNotSave;
    QTest::newRow("empty") << QString() << kCouldNotSave;
}

void TestTaskDocsApi::errorCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    env.server.on("POST", u"/supply/doc/5/delete"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}));
    // 5 is the document id and goes into the path; 9 is the task id, which travels in the body.
    QCOMPARE(await(ApiClient::deleteTaskDoc(testFlight(u"task.doc-delete"_s), 5, 9, kActor)).error().words,
             text);
}

void TestTaskDocsApi::failures_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("error");
    // No connection only when no answer came.
    QTest::newRow(failureName(Failure::Refused)) << Failure::Refused << kNoConnection;
    QTest::newRow(failureName(Failure::Silent)) << Failure::Silent << kNoConnection;
    QTest::newRow(failureName(Failure::HtmlPage)) << Failure::HtmlPage << kUnreadable;
    QTest::newRow(failureName(Failure::JsonArray)) << Failure::JsonArray << kUnreadable;
}

void TestTaskDocsApi::failures()
{
    QFETCH(Failure, failure);
    QFETCH(QString, error);
    // A named local, so that the failure stays in force until the awaited call below has ended.
    const FailingServer failing(env.server, "POST", u"/supply/task/4/docs-full"_s, failure);
    const Api::Result<DocsState> state =
        await(ApiClient::setDocsFull(testFlight(u"task.docs-full"_s), 4, true, kActor));
    QVERIFY(!state);
    QCOMPARE(state.error().words, error);
}

void TestTaskDocsApi::requests()
{
    env.server.on("POST", u"/supply/task/4/doc"_s, Answer::json(okWith()));
    env.server.on("POST", u"/supply/doc/12/edit"_s, Answer::json(okWith()));
    env.server.on("POST", u"/supply/doc/12/delete"_s, Answer::json(okWith()));
    env.server.on("POST", u"/supply/task/4/docs-full"_s, Answer::json(okWith()));
    // Earlier tests have sent requests to the same server; without this the count of 6 and the
    // indexes into sent would be wrong.
    env.server.clearRequests();

    // The spaces around the number are there to be trimmed: the body checked below holds "ТН-5".
    // The date and the sum text go out unchanged.
    QVERIFY(await(ApiClient::addTaskDoc(testFlight(u"task.doc-add"_s), 4, kActor, 1'741'294'800'000, u"tn"_s,
                                        u" ТН-5 "_s, u"2536.50"_s)));
    // The last argument is the user's consent to go over the sum. When left out it counts as
    // false.
    QVERIFY(await(ApiClient::addTaskDoc(testFlight(u"task.doc-add"_s), 4, kActor, 1, u"upd"_s, u"1"_s,
                                        u"1.00"_s, true)));
    QVERIFY(await(ApiClient::editTaskDoc(testFlight(u"task.doc-edit"_s), 12, kActor, 2, u"akt"_s, u"А-1"_s,
                                         u"10.00"_s)));
    QVERIFY(await(ApiClient::editTaskDoc(testFlight(u"task.doc-edit"_s), 12, kActor, 2, u"akt"_s, u"А-1"_s,
                                         u"10.00"_s, true)));
    QVERIFY(await(ApiClient::deleteTaskDoc(testFlight(u"task.doc-delete"_s), 12, 4, kActor)));
    QVERIFY(await(ApiClient::setDocsFull(testFlight(u"task.docs-full"_s), 4, false, kActor)));

    const auto &sent = env.server.requests();
    // The indexes follow the order of the calls above: 0 and 1 add, 2 and 3 edit, 4 delete, 5
    // docs-full. A call put in between shifts those after it.
    QCOMPARE(sent.size(), 6);
    // Compared as bytes, so the key order is checked as well. The sum stays text and keeps its
    // last zero: "2536.50", not 2536.5.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"actorEmail":"buyer@quilmo.local","kind":"tn","number":"ТН-5",)"
                        R"("docDate":1741294800000,"summa":"2536.50","confirmOverSchet":false})"));
    QCOMPARE(sent[1].json().value(u"confirmOverSchet"), QJsonValue(true));
    // Edit leaves the key out unless consent is given, whereas add sends it as false, as sent[0]
    // shows.
    QVERIFY(!sent[2].json().contains(u"confirmOverSchet"));
    QCOMPARE(sent[3].json().value(u"confirmOverSchet"), QJsonValue(true));
    QCOMPARE(sent[4].body, QByteArray(R"({"actorEmail":"buyer@quilmo.local","taskId":4})"));
    QCOMPARE(sent[5].body, QByteArray(R"({"actorEmail":"buyer@quilmo.local","value":false})"));
    QCOMPARE(sent[5].headers.value("content-type"), QByteArray("application/json"));
}

void TestTaskDocsApi::overSchetOnlyFromAddAndEdit()
{
    // The figures agree with one another: 90.5 + 20 = 110.5, which is 10.5 over 100. "already"
    // comes as text with a comma to show that it is read like the other sums.
    const QJsonObject question{
        {u"ok"_s, false},  {u"error"_s, u"over_schet"_s}, {u"schet"_s, 100}, {u"already"_s, u"90,5"_s},
        {u"adding"_s, 20}, {u"willBe"_s, 110.5},          {u"over"_s, 10.5}};
    env.server.on("POST", u"/supply/task/4/doc"_s, Answer::json(question));
    env.server.on("POST", u"/supply/doc/1/edit"_s, Answer::json(question));
    // The same answer goes to a third route, where the over_schet code has no special meaning.
    env.server.on("POST", u"/supply/task/4/docs-full"_s, Answer::json(question));

    // The question is no failure: the answer holds it, and nothing else.
    for (const Api::Result<DocsState> &state :
         {await(ApiClient::addTaskDoc(testFlight(u"task.doc-add"_s), 4, kActor, 1, u"upd"_s, u"1"_s,
                                      u"20.00"_s)),
          await(ApiClient::editTaskDoc(testFlight(u"task.doc-edit"_s), 1, kActor, 1, u"upd"_s, u"1"_s,
                                       u"20.00"_s))}) {
        QVERIFY(state);
        QVERIFY(state->docs.isEmpty());
        QVERIFY(state->overSchet);
        // 90.5 comes from the text "90,5", 10.5 from a JSON number.
        QCOMPARE(state->overSchet->already, 90.5);
        QCOMPARE(state->overSchet->over, 10.5);
    }
    const Api::Result<DocsState> closing =
        await(ApiClient::setDocsFull(testFlight(u"task.docs-full"_s), 4, true, kActor));
    QVERIFY(!closing);
    // For setDocsFull the code is an ordinary refusal and, having no text of its own, gets the
    // general one.
    QVERIFY(closing.error().refused());
    QCOMPARE(closing.error().words, kCouldNotSave);
}

void TestTaskDocsApi::kindLabelAndDate_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::newRow("upd") << u"upd"_s << u"УПД"_s;
    QTest::newRow("tn") << u"tn"_s << u"ТН"_s;
    QTest::newRow("akt") << u"akt"_s << u"Акт"_s;
    QTest::newRow("schf") << u"schf"_s << u"Счёт-фактура"_s;
    // An unknown kind is shown as its code, so a document of a new kind still has a label.
    QTest::newRow("unknown stays") << u"ttn"_s << u"ttn"_s;
}

void TestTaskDocsApi::kindLabelAndDate()
{
    QFETCH(QString, code);
    QFETCH(QString, label);
    QCOMPARE(docKindLabel(code), label);
}

void TestTaskDocsApi::docDates()
{
    // Zero and negative times count as no date and give a dash; 1 is the smallest value that is
    // shown as a day.
    QCOMPARE(docDate(0), u"—"_s);
    QCOMPARE(docDate(-5), u"—"_s);
    // The expected text is computed, because the day of this moment depends on the local time
    // zone: it is 31.12.1969 west of UTC.
    QCOMPARE(docDate(1), QDateTime::fromMSecsSinceEpoch(1).toString(u"dd.MM.yyyy"_s));
    // Built from local time and shown in local time, so the day is 7 March in whichever zone the
    // test runs.
    QCOMPARE(docDate(QDateTime(QDate(2025, 3, 7), QTime(10, 0)).toMSecsSinceEpoch()), u"07.03.2025"_s);
}

// The calls need an event loop but no windows, so a QCoreApplication is enough. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestTaskDocsApi)
#include "tst_task_docs_api.moc"

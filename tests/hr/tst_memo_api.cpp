/*
 * Checks the client side of the memo calls against a local HTTP server. One half feeds JSON
 * objects to HrMemo::fromJson() and compares the fields, titles and names derived from them. The
 * other half registers an answer for a path, awaits a MemoApi call, and then looks at the request
 * the server recorded or at the result the call gave. The server lives in the test object and is
 * shared by the tests, so its request log has to be emptied between them.
 */
#include "hr/hr_api.h"
#include "hr/memo_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

} // namespace

class TestMemoApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so
    // lastRequest() cannot find a request left by an earlier row.
    void init() { env.server.clearRequests(); }
    void readsFields();
    void derived_data();
    void derived();
    void nameOf_data();
    void nameOf();
    void errorTexts_data();
    void errorTexts();
    void bodiesSent_data();
    void bodiesSent();
    void listReads();
    void listFails_data();
    void listFails();

private:
    TestEnv env{400ms};
};

void TestMemoApi::readsFields()
{
    // The values mix JSON types to pin how lenient the reading is: empId comes as the text "12"
    // and gives 12, amount as "1500,5" with a decimal comma gives 1500.5, a null genBy gives an
    // empty text, and the number 5 among the names gives the text "5".
    const auto m =
        HrMemo::fromJson(QJsonObject{{u"id"_s, 7},
                                     {u"kind"_s, u"rate_up"_s},
                                     {u"empId"_s, u"12"_s},
                                     {u"empFio"_s, u"Петров П."_s},
                                     {u"empDept"_s, u"Сварка"_s},
                                     {u"reason"_s, u"за план"_s},
                                     {u"amount"_s, u"1500,5"_s},
                                     {u"status"_s, u"returned"_s},
                                     {u"createdAt"_s, 1700},
                                     {u"createdBy"_s, u"hr@q"_s},
                                     {u"approveBy"_s, u"a@q"_s},
                                     {u"execBy"_s, u"e@q"_s},
                                     {u"genBy"_s, QJsonValue::Null},
                                     {u"rejectReason"_s, u"мало"_s},
                                     {u"rejectBy"_s, u"d@q"_s},
                                     {u"newRate"_s, 350},
                                     {u"fromDate"_s, u"2024/01/01"_s},
                                     {u"payYear"_s, 2026},
                                     {u"payMonth"_s, 13},
                                     {u"names"_s, QJsonObject{{u"a@q"_s, u"Аня"_s}, {u"n@q"_s, 5}}}});
    QCOMPARE(m.id, 7);
    QCOMPARE(m.kind, u"rate_up"_s);
    QCOMPARE(m.empId, 12);
    QCOMPARE(m.empFio, u"Петров П."_s);
    QCOMPARE(m.empDept, u"Сварка"_s);
    QCOMPARE(m.reason, u"за план"_s);
    QCOMPARE(m.amount, 1500.5);
    QCOMPARE(m.createdAt, 1700);
    QCOMPARE(m.createdBy, u"hr@q"_s);
    QCOMPARE(m.approveBy, u"a@q"_s);
    QCOMPARE(m.execBy, u"e@q"_s);
    QCOMPARE(m.genBy, QString());
    QCOMPARE(m.rejectReason, u"мало"_s);
    QCOMPARE(m.rejectBy, u"d@q"_s);
    QCOMPARE(m.newRate, 350.0);
    QCOMPARE(m.fromDate, u"2024/01/01"_s); // kept as sent, shown as it is
    QCOMPARE(m.payYear, 2026);
    QCOMPARE(m.payMonth, 13); // kept; the form decides whether it can use it
    QCOMPARE(m.names.value(u"a@q"_s), u"Аня"_s);
    QCOMPARE(m.names.value(u"n@q"_s), u"5"_s);

    // Values that cannot be read fall back to zero or empty instead of failing the memo: the text
    // "abc" gives amount 0, "x" gives month 0, and a text in place of the names object gives no
    // names. 1e308 is a valid double and passes unclamped.
    const auto odd = HrMemo::fromJson(QJsonObject{
        {u"amount"_s, u"abc"_s}, {u"newRate"_s, 1e308}, {u"names"_s, u"many"_s}, {u"payMonth"_s, u"x"_s}});
    QCOMPARE(odd.amount, 0.0);
    QCOMPARE(odd.newRate, 1e308);
    QVERIFY(odd.names.isEmpty());
    QCOMPARE(odd.payMonth, 0);
}

void TestMemoApi::derived_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("rate");
    QTest::addColumn<bool>("deduction");
    QTest::addColumn<bool>("done");
    QTest::addColumn<bool>("returned");
    // A missing kind reads as a premium and a missing status as under approval. The four flags
    // after the texts are rate, deduction, done and returned, in the order of the columns.
    QTest::newRow("no kind, no status") << QJsonObject{} << u"Служебная записка о премировании"_s
                                        << u"На согласовании"_s << false << false << false << false;
    QTest::newRow("deduction, done") << QJsonObject{{u"kind"_s, u"deduction"_s}, {u"status"_s, u"done"_s}}
                                     << u"Служебная записка о депремировании"_s << u"Согласована"_s << false
                                     << true << true << false;
    QTest::newRow("rate up, returned") << QJsonObject{{u"kind"_s, u"rate_up"_s}, {u"status"_s, u"returned"_s}}
                                       << u"Служебная записка о повышении ставки"_s
                                       << u"Возвращена на доработку"_s << true << false << false << true;
    QTest::newRow("rate down") << QJsonObject{{u"kind"_s, u"rate_down"_s}, {u"status"_s, u"approval"_s}}
                               << u"Служебная записка о понижении ставки"_s << u"На согласовании"_s << true
                               << false << false << false;
    QTest::newRow("unknown kind and status")
        << QJsonObject{{u"kind"_s, u"bonus"_s}, {u"status"_s, u"archived"_s}}
        << u"Служебная записка о премировании"_s << u"На согласовании"_s << false << false << false << false;
    // Kind and status are compared with case, so "Deduction" gets the premium title and "Done"
    // does not count as done.
    QTest::newRow("capitals are another kind")
        << QJsonObject{{u"kind"_s, u"Deduction"_s}, {u"status"_s, u"Done"_s}}
        << u"Служебная записка о премировании"_s << u"На согласовании"_s << false << false << false << false;
}

void TestMemoApi::derived()
{
    QFETCH(QJsonObject, json);
    const auto m = HrMemo::fromJson(json);
    QTEST(m.kindTitle(), "title");
    QTEST(m.statusLabel(), "label");
    QTEST(m.isRate(), "rate");
    QTEST(m.isDeduction(), "deduction");
    QTEST(m.isDone(), "done");
    QTEST(m.isReturned(), "returned");
    // The first row has no kind, and what the field holds then is left unchecked; its effect is
    // seen only through the title.
    if (json.contains(u"kind"))
        QCOMPARE(m.kind, json.value(u"kind").toString()); // an unknown kind is kept as sent
}

void TestMemoApi::nameOf_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::newRow("found") << u"dir@quilmo.local"_s << u"Директор Д."_s;
    QTest::newRow("blanks and capitals") << u"  DIR@Quilmo.local "_s << u"Директор Д."_s;
    // The lookup trims and lower-cases the address, so " Blank@Q " finds the key blank@q. The name
    // stored there is only blanks, so the address itself is returned, trimmed but with its
    // capitals kept.
    QTest::newRow("blank stored name keeps capitals") << u" Blank@Q "_s << u"Blank@Q"_s;
    QTest::newRow("unknown") << u"who@q"_s << u"who@q"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blank") << u"   "_s << QString();
}

void TestMemoApi::nameOf()
{
    QFETCH(QString, email);
    QFETCH(QString, name);
    const auto m = HrMemo::fromJson(QJsonObject{
        {u"names"_s, QJsonObject{{u"dir@quilmo.local"_s, u"Директор Д."_s}, {u"blank@q"_s, u"  "_s}}}});
    QCOMPARE(m.nameOf(email), name);
}

void TestMemoApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    const QString general = u"Не удалось выполнить действие."_s;
    QTest::newRow("no permission") << u"no_permission"_s << u"Нет права на служебные записки."_s;
    QTest::newRow("only superadmin") << u"only_superadmin"_s
                                     << u"Удалять служебные записки может только супер-админ."_s;
    QTest::newRow("need reason") << u"need_reason"_s << u"Напишите, за что премировать или депремировать."_s;
    QTest::newRow("bad amount")
        << u"bad_amount"_s << u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s;
    QTest::newRow("no employee") << u"no_employee"_s << u"Выберите сотрудника."_s;
    QTest::newRow("bad kind") << u"bad_kind"_s << u"Выберите вид записки."_s;
    QTest::newRow("already signed") << u"already_signed"_s << u"Записка уже согласована полностью."_s;
    QTest::newRow("self twice") << u"self_twice"_s
                                << u"Сервер не разрешил вторую подпись — обновите сервер до prod71."_s;
    QTest::newRow("not found") << u"not_found"_s << u"Записку уже удалили."_s;
    QTest::newRow("not author") << u"not_author"_s << u"Править записку может только тот, кто её написал."_s;
    QTest::newRow("not returned") << u"not_returned"_s
                                  << u"Править можно только записку, возвращённую на доработку."_s;
    // From here on the rows hold codes outside the memos' table. They share one general sentence,
    // so neither a raw code nor a transport failure's own text comes back from errorText().
    QTest::newRow("empty") << QString() << general;
    QTest::newRow("placeholder") << u"error"_s << general;
    QTest::newRow("failure text") << QString::fromUtf8(Api::kUnreadable) << general;
    QTest::newRow("staff code not shown") << u"wait_depts"_s << general;
}

void TestMemoApi::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(MemoApi::errorText(code), text);
}

void TestMemoApi::bodiesSent_data()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    // Each row stores a function that starts the call, not a running task. The request is
    // therefore sent only when bodiesSent() invokes it, after the server has been given its
    // answer.
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    const QString a = kActor;
    // The fields are set by position: kind, employee, reason, amount, new rate, start date, year,
    // month. Reason through start date are texts, so swapping two of them still compiles and shows
    // up only in the compared body.
    const HrMemoDraft premium{u"premium"_s, 12, u"за план"_s, u"1 500,50"_s, QString(), QString(), 2026, 3};
    const HrMemoDraft rate{u"rate_up"_s, 5, u""_s, u""_s, u"350"_s, u"2026-04-01"_s, 2026, 4};
    // create() yields the new memo's id while the other calls yield nothing, so map() drops the id
    // to fit the common Op type. That needs a co_await, which makes this lambda a coroutine
    // itself.
    QTest::newRow("create a premium as typed")
        << Op([a, premium]() -> QCoro::Task<Api::Result<>> {
               co_return (co_await MemoApi::create(testFlight(QStringLiteral("hr.memo.create")), a, premium))
                   .map([](qint64) {});
           })
        << u"/hr/memo/create"_s
        << QByteArray(R"({"actorEmail":"hr@quilmo.local","kind":"premium","empId":12,"reason":"за план",)"
                      R"("amount":"1 500,50","newRate":"","fromDate":"","payYear":2026,"payMonth":3})");
    QTest::newRow("update a rate memo")
        << Op([a, rate] { return MemoApi::update(testFlight(QStringLiteral("hr.memo.update")), a, 9, rate); })
        << u"/hr/memo/update"_s
        << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":9,"kind":"rate_up","empId":5,"reason":"",)"
                      R"("amount":"","newRate":"350","fromDate":"2026-04-01","payYear":2026,"payMonth":4})");
    QTest::newRow("sign") << Op([a] {
        return MemoApi::sign(testFlight(QStringLiteral("hr.memo.sign")), a, 4);
    }) << u"/hr/memo/sign"_s
                          << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":4})");
    QTest::newRow("reject") << Op([a] {
        return MemoApi::reject(testFlight(QStringLiteral("hr.memo.reject")), a, 4, u"мало"_s);
    }) << u"/hr/memo/reject"_s
                            << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":4,"reason":"мало"})");
    QTest::newRow("remove") << Op([a] {
        return MemoApi::remove(testFlight(QStringLiteral("hr.memo.delete")), a, 4);
    }) << u"/hr/memo/delete"_s
                            << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":4})");
}

void TestMemoApi::bodiesSent()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    // This local copy has to outlive the await below: a coroutine lambda reads its captures from
    // the closure object, not from its own frame, and the closure for create lives inside op.
    QFETCH(Op, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // One refusal serves the five calls alike, whatever a successful answer would have to contain.
    // It also shows that the server's code reaches the caller.
    env.server.on("POST", path, refusal(u"not_author"_s));
    const Api::Result<> answer = await(op());
    QVERIFY(!answer);
    QCOMPARE(answer.error().code, u"not_author"_s);
    const auto request = env.server.lastRequest(path);
    // Checked before use, because the lines below dereference it; a call sent to another path
    // would leave nothing recorded here.
    QVERIFY(request);
    // The bytes are compared, not parsed JSON, so the order of the keys, the absence of blanks and
    // unescaped Cyrillic letters are part of what is pinned.
    QCOMPARE(request->body, body);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
}

void TestMemoApi::listReads()
{
    // A right is granted only by a JSON true. The text "true" and the number 1 both read as false,
    // so an odd answer hides a button rather than showing one.
    env.server.on("GET", u"/hr/memo/list"_s,
                  okAnswer({{u"memos"_s, QJsonArray{QJsonObject{{u"id"_s, 2}}, QJsonObject{{u"id"_s, 1}}}},
                            {u"canCreate"_s, true},
                            {u"canSign"_s, u"true"_s},
                            {u"canDelete"_s, 1}}));
    const Api::Result<HrMemoList> shown = await(MemoApi::list(kActor));
    QVERIFY(shown);
    QCOMPARE(shown->items.size(), 2);
    // The items keep the server's order, 2 before 1; they are not sorted by id.
    QCOMPARE(shown->items.at(0).id, 2);
    QVERIFY(shown->canCreate && !shown->canSign && !shown->canDelete);
    using Query = QList<std::pair<QString, QString>>;
    // The whole query is compared, so an extra parameter would fail too. The list names the caller
    // "actor", while the POST bodies use "actorEmail".
    QCOMPARE(env.server.lastRequest(u"/hr/memo/list"_s)->query, (Query{{u"actor"_s, kActor}}));

    // An accepted answer without memos is an empty list and not an error, unlike memos of the
    // wrong type in listFails_data().
    env.server.on("GET", u"/hr/memo/list"_s, okAnswer({}));
    const Api::Result<HrMemoList> empty = await(MemoApi::list(kActor));
    QVERIFY(empty && empty->items.isEmpty());
}

void TestMemoApi::listFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("html with 500") << Answer::raw("<html>oops</html>", "text/html", 500) << unreadable;
    // Only a JSON true in "ok" means success: the text "true" makes the call fail, and the error
    // field is then used.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"error"_s, u"x"_s}})
                                << u"x"_s;
    QTest::newRow("no code") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"canCreate"_s, true}})
                             << QString();
    QTest::newRow("memos an object") << okAnswer({{u"memos"_s, QJsonObject{}}, {u"canCreate"_s, true}})
                                     << unreadable;
    // One element that is not an object fails the whole list; it is not skipped, so the valid
    // first element is not returned alone.
    QTest::newRow("memos holding a text")
        << okAnswer({{u"memos"_s, QJsonArray{QJsonObject{}, u"x"_s}}, {u"canSign"_s, true}}) << unreadable;
    QTest::newRow("refusal") << refusal(u"no_permission"_s) << u"no_permission"_s;
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestMemoApi::listFails()
{
    // The column holds a bare code when the server refused and a finished sentence otherwise,
    // which is why the last comparison passes it through errorText() only for a refusal. The code
    // "no_permission" is thus expected as its sentence, while the time-out text is expected
    // unchanged.
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/memo/list"_s, answer);
    const Api::Result<HrMemoList> result = await(MemoApi::list(kActor));
    QVERIFY(!result);
    // A refusal is worded by the memos' table; an answer that did not read, or none, by what became of it.
    QCOMPARE(result.error().words, result.error().refused() ? MemoApi::errorText(error) : error);
}

QTEST_MAIN(TestMemoApi)
#include "tst_memo_api.moc"

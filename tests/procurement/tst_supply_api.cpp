/*
 * Checks how the procurement and logistics readers turn server answers into typed results, by
 * serving prepared JSON from a local server and waiting for each call. Some tests look closely at
 * one answer: field conversion, row counts, refusals, the encoding of a path. Others are tables
 * that run the same faults over many readers, which are described as data in readers() and found
 * again by name. Throughout, the line is drawn between an empty list, a refusal by the server, an
 * answer that does not read and no answer at all, because each must reach the caller as something
 * different.
 */
#include "core/records/supplier_pot.h"
#include "logistics/logi_api.h"
#include "procurement/delivery_api.h"
#include "procurement/doc_panel_api.h"
#include "procurement/pot_detail.h"
#include "procurement/supply_api.h"
#include "procurement/supply_chat_api.h"
#include "procurement/task_lists_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Both types are used as columns of test data, which pass through Qt's meta-type system. The macro
// has to stand outside any namespace, hence its place above the unnamed one.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

// Mixes the forms a field may arrive in: numbers as text, text as numbers, null, a decimal comma,
// padding spaces, a number far too large and a word that is no number. rowReadsLeniently() states
// what becomes of them.
QJsonObject sampleRow()
{
    return QJsonObject{{u"taskId"_s, u"quilmo_1201"_s},
                       {u"title"_s, u"Лист"_s},
                       {u"ochorodnost"_s, 3},
                       {u"idTaskCommon"_s, u"5001"_s},
                       {u"quilmoNum"_s, 1201},
                       {u"deadlineMs"_s, QJsonValue::Null},
                       {u"createdAtMs"_s, u"1700000000000"_s},
                       {u"nomerProekta"_s, u"  12 "_s},
                       {u"summaScheta"_s, u"1000,50"_s},
                       {u"summaKOplate"_s, 1e308},
                       {u"paidTotal"_s, u"nan"_s},
                       {u"fromApproval"_s, u"true"_s},
                       {u"isBalance"_s, true},
                       {u"deliveryPercent"_s, 100}};
}

// Puts the rows in last, so they replace any `rows` among the extra fields. It adds no `ok`, since
// the grids are read without one.
Answer rowsAnswer(const QJsonArray &rows, QJsonObject extra = {})
{
    extra.insert(u"rows"_s, rows);
    return Answer::json(extra);
}

// Runs a list operation by its path.
Api::Result<SupplyList> fetchByPath(const QString &path)
{
    if (path == u"/supply/plan-oplat")
        return await(ApiClient::fetchPlanOplat());
    if (path == u"/supply/finance")
        return await(ApiClient::fetchFinance());
    if (path == u"/supply/payments")
        return await(ApiClient::fetchPayments());
    if (path == u"/supply/rework")
        return await(ApiClient::fetchRework());
    if (path == u"/supply/sent-today")
        return await(ApiClient::fetchSentToday());
    if (path == u"/supply/paid")
        return await(ApiClient::fetchPaid());
    // Cuts off the fixed part and keeps the block name: "/supply/report-list/vPlane" gives
    // "vPlane".
    return await(ApiClient::fetchReportList(path.mid(QStringLiteral("/supply/report-list/").size())));
}

// How many records a read came to. A grid counts its header's number too: neither may stand above an empty
// column.
template <typename T> Api::Result<qsizetype> counted(const Api::Result<QList<T>> &read)
{
    // Only a successful read is turned into a number; a failure passes through with its error,
    // which bentAnswers() then examines.
    return read.map([](const QList<T> &records) { return records.size(); });
}

Api::Result<qsizetype> countedGrid(const QString &path)
{
    // The sum is 0 only when there are no rows and no count: an empty list with a header of 101
    // would come to 101 and fail the test.
    return fetchByPath(path).map([](const SupplyList &list) { return list.items.size() + list.taskCount; });
}

// One reader of procurement or logistics: where its answer is served, the list the bent rows bend, one
// element of that list, and what it read.
struct Reader
{
    QByteArray method;
    // More than one when the reader tries a second address after the first; all of them have to be
    // bent, or the other one would serve a good answer.
    QStringList paths;
    QString key;
    // A valid element of the list, from which the bent rows are made. It must be of the kind this
    // reader expects: an object for most, a number for the route plan.
    QJsonValue element;
    // Makes the call, waits for it and reduces the outcome to a count, so that readers of
    // different types fit in one table.
    std::function<Api::Result<qsizetype>()> read;
};

// The single table behind bentAnswers(). To cover a new reader, add an entry whose path matches
// the arguments used in its call, such as "k" in the chat's path.
QList<std::pair<const char *, Reader>> readers()
{
    const auto actor = u"buyer@quilmo.local"_s;
    const QJsonObject record{{u"id"_s, 1}};
    QList<std::pair<const char *, Reader>> all;
    // The names and the captured pointers refer to string literals, which live as long as the
    // program, so they stay valid after the loop.
    for (const char *path : {"/supply/plan-oplat", "/supply/finance", "/supply/payments", "/supply/rework",
                             "/supply/sent-today", "/supply/paid", "/supply/report-list/vPlane"})
        all.append({path, {"GET", {QString::fromLatin1(path)}, u"rows"_s, sampleRow(), [path] {
                               return countedGrid(QString::fromLatin1(path));
                           }}});
    all.append({"arrived unpaid", {"GET", {u"/supply/arrived-unpaid"_s}, u"rows"_s, sampleRow(), [] {
                                       return counted(await(ApiClient::fetchArrivedUnpaid()));
                                   }}});
    all.append({"chat", {"GET", {u"/supply/chat/k"_s}, u"messages"_s, record, [] {
                             return counted(await(ApiClient::fetchChat(u"k"_s)));
                         }}});
    all.append({"deliveries", {"GET", {u"/supply/deliveries"_s}, u"tasks"_s, record, [] {
                                   return counted(await(ApiClient::fetchDeliveryTasks()));
                               }}});
    all.append({"writeoffs", {"GET", {u"/supply/task/12/writeoffs"_s}, u"writeoffs"_s, record, [] {
                                  return counted(await(ApiClient::writeoffs(12)));
                              }}});
    // A change rather than a read, but its answer carries the list of what remains, so it has to
    // stand up to the same faults.
    all.append({"writeoff removal",
                {"POST", {u"/supply/writeoff/3/delete"_s}, u"writeoffs"_s, record, [actor] {
                     return counted(
                         await(ApiClient::deleteWriteoff(testFlight(u"supply.writeoff.delete"_s), 3, actor)));
                 }}});
    all.append({"department", {"GET", {u"/supply-dept/tasks"_s}, u"tasks"_s, record, [actor] {
                                   return counted(await(ApiClient::fetchSupplyDept(actor, u"assignee"_s)));
                               }}});
    all.append({"accounting", {"GET", {u"/supply/accounting"_s}, u"tasks"_s, record, [] {
                                   return counted(await(ApiClient::fetchAccountingTasks()));
                               }}});
    all.append({"report suggestions", {"GET", {u"/report/suggest"_s}, u"items"_s, record, [] {
                                           return counted(await(ApiClient::reportSuggest(u"49"_s)));
                                       }}});
    all.append({"project report", {"GET", {u"/report/tasks"_s}, u"tasks"_s, record, [actor] {
                                       return counted(await(ApiClient::reportTasks(u"490"_s, actor)));
                                   }}});
    all.append({"all tasks report", {"GET", {u"/report/all-tasks"_s}, u"tasks"_s, record, [actor] {
                                         return counted(await(ApiClient::reportAllTasks(actor)));
                                     }}});
    all.append({"files by number", {"GET", {u"/supply/files/9"_s}, u"files"_s, record, [] {
                                        return counted(await(ApiClient::fetchTaskFiles(u"9"_s)));
                                    }}});
    all.append({"files by key", {"GET", {u"/supply/files-by-id/k"_s}, u"files"_s, record, [] {
                                     return counted(await(ApiClient::fetchTaskFilesById(u"k"_s)));
                                 }}});
    all.append({"desk task files", {"GET", {u"/desk/task/5/files"_s}, u"files"_s, record, [] {
                                        return counted(await(ApiClient::fetchQuilmoTaskFiles(5)));
                                    }}});
    all.append({"balances", {"GET", {u"/supply/pots"_s}, u"pots"_s, record, [] {
                                 return counted(await(ApiClient::supplierPots()));
                             }}});
    // The statement can be served from two addresses, so both are listed. Only the inflows are
    // bent and counted here.
    all.append(
        {"balance statement", {"GET", {u"/supply/pot"_s, u"/supply/pot/k"_s}, u"inflows"_s, record, [] {
                                   return await(ApiClient::potDetail(u"k"_s)).map([](const PotDetail &d) {
                                       return d.inflows.size();
                                   });
                               }}});
    // The day holds more than this list; only the pool is bent and counted.
    all.append(
        {"logistics day", {"GET", {u"/logistics/list"_s}, u"pool"_s, record, [actor] {
                               return await(LogiApi::day(actor, QString())).map([](const LogiDay &day) {
                                   return day.pool.size();
                               });
                           }}});
    // The order is a list of numbers, not of objects, hence the plain 1 as its sample element. The
    // two points are there just to make a request.
    all.append({"route plan", {"POST", {u"/logistics/plan"_s}, u"order"_s, 1, [actor] {
                                   return await(LogiApi::plan(testFlight(u"logi.plan"_s), actor,
                                                              {{55, 82}, {55.1, 82.1}}, false))
                                       .map([](const LogiPlan &plan) { return plan.order.size(); });
                               }}});
    all.append({"address suggestions", {"GET", {u"/geo/suggest"_s}, u"items"_s, record, [actor] {
                                            return counted(await(LogiApi::suggest(actor, u"Ленина"_s)));
                                        }}});
    return all;
}

// Test rows carry only the reader's name, and this finds the rest. An unknown name gives an empty
// Reader, and calling its `read` would throw; names taken from readers() avoid that.
Reader readerNamed(const QString &name)
{
    for (const auto &[readerName, reader] : readers()) {
        if (name == QLatin1StringView(readerName))
            return reader;
    }
    return {};
}

} // namespace

class TestSupplyApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Clears only the record of requests, so that checks on the last request see those of the
    // current test. Registered answers stay, so each test sets the ones it depends on.
    void init() { env.server.clearRequests(); }
    void rowReadsLeniently();
    void counts_data();
    void counts();
    void malformedListsFail_data();
    void malformedListsFail();
    void bentAnswers_data();
    void bentAnswers();
    void noRowsCountNone();
    void transportFailures_data();
    void transportFailures();
    void reportListRefusals_data();
    void reportListRefusals();
    void reportListBlockIsOneSegment();
    void planReportBlocks();
    void arrivedUnpaid_data();
    void arrivedUnpaid();

private:
    TestEnv env{400ms};
};

void TestSupplyApi::rowReadsLeniently()
{
    // The second row is an empty object: it must be kept as a row with default values, not dropped
    // and not taken for a fault.
    env.server.on("GET", u"/supply/plan-oplat"_s,
                  rowsAnswer({sampleRow(), QJsonObject{}}, {{u"taskCount"_s, 7}}));
    const auto result = await(ApiClient::fetchPlanOplat());
    QVERIFY(result);
    QCOMPARE(result->taskCount, 7);
    const SupplyRow &row = result->items.at(0);
    // Sent as the number 3 and kept as text.
    QCOMPARE(row.ochorodnost, u"3"_s);
    QCOMPARE(row.quilmoNum, u"1201"_s);
    // Null means no deadline, which is told apart from a deadline at time 0.
    QVERIFY(!row.deadlineMs.has_value());
    QCOMPARE(row.createdAtMs, std::optional<qint64>(1'700'000'000'000));
    // The padding around "12" is trimmed, and a single project still becomes a list, of one.
    QCOMPARE(row.proektyAll, QStringList{u"12"_s});
    // The text "1000,50" is read with its decimal comma.
    QCOMPARE(row.summaScheta, 1000.5);
    // Too large to be a sum, or no number: kept unread, never a figure of 0 or 309 digits.
    QVERIFY(!row.summaKOplate.isKnown());
    QVERIFY(!row.paidTotal.isKnown());
    // The text "true" does not count as true; the flag beside it, sent as a JSON boolean, does.
    QVERIFY(!row.fromApproval);
    QVERIFY(row.isBalance);
    // No currency was sent, so the default is used, here and for the blank row.
    QCOMPARE(row.currency, u"RUB"_s);
    const SupplyRow &blank = result->items.at(1);
    QVERIFY(blank.proektyAll.isEmpty());
    QVERIFY(!blank.createdAtMs);
    QCOMPARE(blank.currency, u"RUB"_s);
    const auto request = env.server.lastRequest(u"/supply/plan-oplat"_s);
    QCOMPARE(request->method, QByteArray("GET"));
    QVERIFY(request->query.isEmpty());
}

// counts() always serves two rows, so an expected 2 means that the rows themselves were counted
// and any number in the answer was passed over.
void TestSupplyApi::counts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<int>("expected");
    const QJsonObject none;
    QTest::newRow("plan: taskCount lenient text")
        << u"/supply/plan-oplat"_s << QJsonObject{{u"taskCount"_s, u"12"_s}} << 12;
    // The plan does not fall back to its rows: two rows without `taskCount` still give 0, where
    // finance would give 2.
    QTest::newRow("plan: missing is 0") << u"/supply/plan-oplat"_s << none << 0;
    QTest::newRow("finance: count") << u"/supply/finance"_s << QJsonObject{{u"count"_s, 40}} << 40;
    QTest::newRow("finance: no count, rows") << u"/supply/finance"_s << none << 2;
    QTest::newRow("finance ignores taskCount")
        << u"/supply/finance"_s << QJsonObject{{u"taskCount"_s, 9}} << 2;
    QTest::newRow("payments: taskCount") << u"/supply/payments"_s << QJsonObject{{u"taskCount"_s, 9}} << 9;
    QTest::newRow("payments ignores count") << u"/supply/payments"_s << QJsonObject{{u"count"_s, 9}} << 2;
    QTest::newRow("rework") << u"/supply/rework"_s << QJsonObject{{u"count"_s, 5}} << 5;
    QTest::newRow("sent today") << u"/supply/sent-today"_s << none << 2;
    // A count that is present wins even when it is 0; the rows are counted only when it is
    // missing.
    QTest::newRow("paid") << u"/supply/paid"_s << QJsonObject{{u"count"_s, 0}} << 0;
    // The report list ignores the 50 it is sent and counts its two rows.
    QTest::newRow("report list: rows")
        << u"/supply/report-list/vOplate"_s << QJsonObject{{u"ok"_s, true}, {u"count"_s, 50}} << 2;
}

void TestSupplyApi::counts()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, extra);
    QFETCH(int, expected);
    QJsonObject other = sampleRow();
    // Gives the second row a task of its own, so that the two are not the same record twice.
    other.insert(u"taskId"_s, u"quilmo_2"_s);
    env.server.on("GET", path, rowsAnswer({sampleRow(), other}, extra));
    const auto result = fetchByPath(path);
    // The error may be read only when there is one, so the message is chosen by the outcome first.
    QVERIFY2(result, qPrintable(result ? QString() : result.error().words));
    QCOMPARE(result->taskCount, expected);
    QCOMPARE(result->items.size(), 2);
}

// Each faulty answer must give the words of its own section, so the expected text changes with the
// path and not with the kind of fault.
void TestSupplyApi::malformedListsFail_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    const QJsonArray two{sampleRow(), sampleRow()};
    // The body holds two good rows, so it is the status alone that fails the read.
    QTest::newRow("plan status 500") << u"/supply/plan-oplat"_s
                                     << Answer::json(QJsonObject{{u"rows"_s, two}}, 500)
                                     << u"Ошибка загрузки данных снабжения."_s;
    QTest::newRow("finance status 404")
        << u"/supply/finance"_s << Answer::json(QJsonObject{}, 404) << u"Ошибка загрузки финансов."_s;
    QTest::newRow("payments html 502")
        << u"/supply/payments"_s << Answer::raw("<html>bad gateway</html>", "text/html", 502)
        << u"Ошибка загрузки раздела «Оплаты»."_s;
    // Finance takes its count strictly: the text "12" fails the whole read, while the plan accepts
    // the same text for `taskCount`.
    QTest::newRow("finance: strict count text")
        << u"/supply/finance"_s << rowsAnswer(two, {{u"count"_s, u"12"_s}}) << u"Ошибка загрузки финансов."_s;
    QTest::newRow("paid: count a fraction") << u"/supply/paid"_s << rowsAnswer(two, {{u"count"_s, 1.5}})
                                            << u"Ошибка загрузки оплаченных счетов."_s;
    QTest::newRow("rework: rows an object")
        << u"/supply/rework"_s << Answer::json(QJsonObject{{u"rows"_s, sampleRow()}})
        << u"Ошибка загрузки заказов в работе."_s;
    // One element of the wrong kind fails the whole list; the good row beside it is not returned
    // on its own.
    QTest::newRow("sent: a row not an object")
        << u"/supply/sent-today"_s << rowsAnswer(QJsonArray{sampleRow(), 5})
        << u"Ошибка загрузки отправленных на оплату."_s;
    // The body says ok, yet status 500 still fails the read. The list of goods arrived but unpaid
    // goes by the body instead, as arrivedUnpaid_data() shows.
    QTest::newRow("report list status 500")
        << u"/supply/report-list/vPlane"_s << Answer::json(QJsonObject{{u"ok"_s, true}}, 500)
        << u"Ошибка загрузки списка задач отчёта."_s;
}

void TestSupplyApi::malformedListsFail()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", path, answer);
    const auto result = fetchByPath(path);
    QVERIFY(!result);
    // The server did reply, badly; this sets these faults apart from a lost connection.
    QVERIFY(result.error().answered());
    QCOMPARE(result.error().words, error);
}

// Every list and object reader of procurement and logistics, bent as a faulty or hostile server would: a
// refusal or an answer that does not read is a failure in words, never an empty list; a list null beside
// `ok` true is the empty list. (The grids need no `ok`, but one that is there and not true still refuses.)
void TestSupplyApi::bentAnswers_data()
{
    // Declared ahead of the shared columns because addBentAnswerRows() is given the reader's name
    // as the first value of each row.
    QTest::addColumn<QString>("reader");
    addBentAnswerColumns();
    for (const auto &[name, reader] : readers())
        addBentAnswerRows(name, QString::fromLatin1(name), reader.key, reader.element);
}

void TestSupplyApi::bentAnswers()
{
    QFETCH(QString, reader);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    const Reader named = readerNamed(reader);
    // All addresses of the reader get the same bent answer, so a second address cannot rescue the
    // read.
    for (const QString &path : named.paths)
        env.server.on(named.method, path, answer);
    const Api::Result<qsizetype> read = named.read();
    // The row says whether the read must fail. An unwanted success is as much an error as an
    // unwanted failure, since it would show a fault as an empty list.
    QCOMPARE(!read, fails);
    if (fails) {
        QCOMPARE(read.error().answered(), answered);
        QVERIFY(!read.error().words.isEmpty());
    } else {
        // A bent answer that is still accepted has to mean nothing found: no records and, for a
        // grid, no header count either.
        QCOMPARE(*read, 0);
    }
}

// The header counts what the column shows: a count beside no rows is none.
void TestSupplyApi::noRowsCountNone()
{
    env.server.on("GET", u"/supply/plan-oplat"_s,
                  okAnswer({{u"rows"_s, QJsonValue::Null}, {u"taskCount"_s, 101}}));
    // Here the rows are missing altogether, while the plan above has them as null; in both cases
    // the count sent along is set aside.
    env.server.on("GET", u"/supply/finance"_s, okAnswer({{u"count"_s, 7}}));
    for (const QString &path : {u"/supply/plan-oplat"_s, u"/supply/finance"_s}) {
        const auto read = fetchByPath(path);
        QVERIFY(read);
        QCOMPARE(read->taskCount, 0);
    }
}

// Five paths with three failures each give fifteen rows.
void TestSupplyApi::transportFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Failure>("failure");
    for (const QString &path :
         {u"/supply/plan-oplat"_s, u"/supply/finance"_s, u"/supply/report-list/vRabote"_s,
          u"/supply/plan-report"_s, u"/supply/arrived-unpaid"_s})
        for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::JsonArray})
            QTest::addRow("%s %s", qPrintable(path), failureName(failure)) << path << failure;
}

void TestSupplyApi::transportFailures()
{
    QFETCH(QString, path);
    QFETCH(Failure, failure);
    // Has to stand before the call and last until it returns, so it lives to the end of the test.
    FailingServer failing(env.server, "GET", path, failure);
    Api::Failure failed;
    // The plan report and the arrived list return types other than SupplyList, so fetchByPath()
    // cannot run them.
    if (path == u"/supply/plan-report")
        failed = await(ApiClient::fetchPlanReport()).error();
    else if (path == u"/supply/arrived-unpaid")
        failed = await(ApiClient::fetchArrivedUnpaid()).error();
    else
        failed = fetchByPath(path).error();
    QVERIFY(!failed.words.isEmpty());
    // Only the JSON array is an answer, though of the wrong shape; a refused connection and a
    // silent server are no answer at all.
    QCOMPARE(failed.answered(), failure == Failure::JsonArray);
}

void TestSupplyApi::reportListRefusals_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("ok false, no error") << QJsonObject{{u"ok"_s, false}} << u"сервер вернул отказ"_s;
    // An answer with rows but without `ok` is a refusal for these readers, unlike the grids, which
    // do not ask for it.
    QTest::newRow("ok missing") << QJsonObject{{u"rows"_s, QJsonArray{}}} << u"сервер вернул отказ"_s;
    QTest::newRow("ok false with error")
        << QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_block"_s}} << u"bad_block"_s;
}

void TestSupplyApi::reportListRefusals()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/supply/report-list/vOplate"_s, Answer::json(answer));
    env.server.on("GET", u"/supply/arrived-unpaid"_s, Answer::json(answer));
    // Both calls finish before the loop body runs, and their failures are kept for the length of
    // the loop. The two readers must word a refusal alike.
    for (const Api::Failure &failure : {await(ApiClient::fetchReportList(u"vOplate"_s)).error(),
                                        await(ApiClient::fetchArrivedUnpaid()).error()}) {
        QVERIFY(failure.refused());
        QCOMPARE(failure.words, error);
    }
}

void TestSupplyApi::reportListBlockIsOneSegment()
{
    env.server.onPrefix("GET", u"/supply/report-list/"_s, [](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, QJsonArray{}}});
    });
    // An empty block still asks for the address that ends in the slash, and an empty list with
    // `ok` counts as success.
    QVERIFY(await(ApiClient::fetchReportList(QString())));
    QCOMPARE(env.server.requests().last().path, u"/supply/report-list/"_s);
    // Left unencoded, the question mark would end the path at "a/b" and turn "c" into a query; the
    // checks below rule out both.
    QVERIFY(await(ApiClient::fetchReportList(u"a/b?c"_s)));
    QCOMPARE(env.server.requests().last().path, u"/supply/report-list/a/b?c"_s);
    QVERIFY(env.server.requests().last().query.isEmpty());
}

void TestSupplyApi::planReportBlocks()
{
    const QJsonObject answer{
        {u"vPlane"_s,
         QJsonObject{{u"count"_s, 5},
                     {u"byCurrency"_s,
                      QJsonArray{QJsonObject{{u"count"_s, 4}, {u"totalScheta"_s, 100}},
                                 QJsonObject{{u"currency"_s, u"USD"_s}, {u"totalKOplate"_s, 7.5}}}}}},
        {u"paidNoArrival"_s, QJsonObject{{u"count"_s, u"2"_s}}}};
    // Any status: the body is the report.
    env.server.on("GET", u"/supply/plan-report"_s, Answer::json(answer, 500));
    const auto result = await(ApiClient::fetchPlanReport());
    QVERIFY(result);
    // A block missing from the answer reads as zero with no currencies, not as a failure.
    QCOMPARE(result->vRabote.count, 0);
    QVERIFY(result->vRabote.byCurrency.isEmpty());
    // The block's own count is taken as sent: 5, although its currency lines add up to only 4.
    QCOMPARE(result->vPlane.count, 5);
    QCOMPARE(result->vPlane.byCurrency.size(), 2);
    QCOMPARE(result->vPlane.byCurrency[0].currency, u"RUB"_s);
    QCOMPARE(result->vPlane.byCurrency[0].totalScheta, 100.0);
    QCOMPARE(result->vPlane.byCurrency[1].currency, u"USD"_s);
    QCOMPARE(result->vPlane.byCurrency[1].totalKOplate, 7.5);
    // A count sent as text is accepted here.
    QCOMPARE(result->paidNoArrival.count, 2);
    // The report carries no `ok`; one that says false is a refusal, not a report of nothing.
    env.server.on("GET", u"/supply/plan-report"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    const auto refused = await(ApiClient::fetchPlanReport());
    // The first half guards the second: the error may be looked at only once the read is known to
    // have failed.
    QVERIFY(!refused && refused.error().refused());
}

void TestSupplyApi::arrivedUnpaid_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("rows"); // -1: fails
    // The percentage is above 100 on purpose: arrivedUnpaid() expects it back unchanged.
    const QJsonObject row{
        {u"quilmoNum"_s, 1204}, {u"deliveryPercent"_s, 150}, {u"taskId"_s, u"quilmo_1204"_s}};
    QTest::newRow("ok with rows") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, QJsonArray{row}}})
                                  << 1;
    // With `ok` true, a missing list means nothing has arrived unpaid, so the read succeeds with
    // no rows.
    QTest::newRow("ok, rows missing") << Answer::json(QJsonObject{{u"ok"_s, true}}) << 0;
    // The status does not matter when the body says ok and holds the rows.
    QTest::newRow("ok on status 500")
        << Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, QJsonArray{row}}}, 500) << 1;
    // A list of the wrong kind is a failure even beside `ok` true, unlike a missing one.
    QTest::newRow("rows an object") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, row}}) << -1;
}

void TestSupplyApi::arrivedUnpaid()
{
    QFETCH(Answer, answer);
    QFETCH(int, rows);
    env.server.on("GET", u"/supply/arrived-unpaid"_s, answer);
    const auto result = await(ApiClient::fetchArrivedUnpaid());
    QCOMPARE(result.has_value(), rows >= 0);
    // A failed result has no value, so the checks below must not run on it.
    if (rows < 0)
        return;
    QCOMPARE(result->size(), rows);
    if (rows > 0) {
        QCOMPARE(result->at(0).quilmoNum, u"1204"_s);
        // Passed on as 150, not cut down to 100.
        QCOMPARE(result->at(0).deliveryPercent, 150);
        QCOMPARE(result->at(0).currency, u"RUB"_s);
    }
}

// The test class is defined in this source file, so the moc output has to be included after it for
// its slots to be found and run.
QTEST_MAIN(TestSupplyApi)
#include "tst_supply_api.moc"

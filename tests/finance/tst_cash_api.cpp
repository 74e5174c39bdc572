/*
 * Checks the cash desk calls against a local server: what they send, how they read the answers and
 * what words they give to failures. Two helpers turn an operation name from a data row into a real
 * call and drop the value of its result, so one test body can serve operations that return
 * different types. A test first registers an answer for a path, then runs the call, then looks at
 * the result or at the request the server recorded. All tests share one server, and its recorded
 * requests are cleared before each run.
 */
#include "finance/cash_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QBuffer>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets stateFails_data() keep whole server answers in a column and QFETCH take them out again. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The capital letter and the plus show that the login is sent as typed. In a query a bare plus can
// be read as a space, so the comparisons with this value also check its encoding.
const auto kActor = u"Cash+1@quilmo.local"_s;
// What errorText() gives for a code it does not know. errorTexts() also uses it to recognise the
// rows where the three wordings differ.
const auto kFallback = u"Не удалось внести операцию."_s;
const auto kLoadFallback = u"Не удалось загрузить данные кассы."_s;

// An operation's outcome without its value.
template <typename T> Api::Result<> outcome(const Api::Result<T> &result)
{
    // The error is passed on whole, so code, words and refused() can still be checked after the
    // value is gone.
    if (!result)
        return Api::fail(result.error());
    return {};
}

// Runs the writing operation of that name with fixed arguments, which postBodies_data() repeats in
// the expected bodies. A name that matches no branch reaches the last return, rejecting with
// wipePaid true; "reject wipe" gets there this way, and so would a misspelt name.
Api::Result<> runPost(const QString &op)
{
    if (op == u"open")
        return outcome(
            await(CashApi::sheetOpen(testFlight(QStringLiteral("cash.sheet.open")), kActor, 2026, 3)));
    // The amount is typed with a space and a comma here and as "1,500.50" in the next branch; both
    // have to be sent as "1500.50". The signature bytes "PNG" travel as base64, "UE5H".
    if (op == u"add")
        return outcome(await(CashApi::add(testFlight(u"cash.add"_s), kActor, u"1 500,50"_s, 12, u"out"_s,
                                          u"Расходники"_s, "PNG")));
    // The two extra arguments are the sheet and the receiver; without them, as in the branch
    // above, both are sent as 0. The two signature bytes become "AQI=", which covers base64
    // padding.
    if (op == u"add to sheet")
        return outcome(await(CashApi::add(testFlight(u"cash.add"_s), kActor, u"1,500.50"_s, 12, u"out"_s,
                                          u"Аванс"_s, "\x01\x02", 7, 13)));
    if (op == u"close")
        return outcome(
            await(CashApi::salaryClose(testFlight(QStringLiteral("cash.salary.close")), kActor, 7, 12)));
    if (op == u"reopen")
        return outcome(await(
            CashApi::salaryClose(testFlight(QStringLiteral("cash.salary.close")), kActor, 7, 12, true)));
    if (op == u"reject")
        return outcome(await(CashApi::salaryReject(testFlight(QStringLiteral("cash.salary.reject")), kActor,
                                                   2026, 2, u"Часы"_s)));
    return outcome(await(CashApi::salaryReject(testFlight(QStringLiteral("cash.salary.reject")), kActor, 2026,
                                               2, u"Часы"_s, true)));
}

// Runs the reading operation of that name. As in runPost(), the last return takes every other
// name, and "detail" relies on that.
Api::Result<> runGet(const QString &op)
{
    if (op == u"sheet")
        return outcome(await(CashApi::sheet(kActor, 7)));
    if (op == u"salary")
        return outcome(await(CashApi::salary(kActor, 7)));
    return outcome(await(CashApi::salaryDetail(kActor, 7, 12)));
}

// A real PNG made in memory, so signature() needs no file. The sides differ, 4 by 3, so a swapped
// width and height would show in the size check.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(Qt::white);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestCashApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row as well as every plain test. Without it
    // lastRequest() could return a request left by an earlier row on the same path.
    void init() { env.server.clearRequests(); }
    void stateQuery_data();
    void stateQuery();
    void stateReadsEveryField();
    void stateFails_data();
    void stateFails();
    void postBodies_data();
    void postBodies();
    void readingPaths_data();
    void readingPaths();
    void answersComeBackAsSent();
    void requestFailures_data();
    void requestFailures();
    void nameOf_data();
    void nameOf();
    void errorTexts_data();
    void errorTexts();
    void signature();

private:
    // Lives as long as the test object, so answers and requests are shared by all tests here.
    TestEnv env{400ms};
};

// The last column lists the query keys in the order they must be sent, separated by spaces. A
// bound that is not given has to be left out, not sent empty: with both empty only "actor"
// remains.
void TestCashApi::stateQuery_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("query");
    QTest::newRow("all time") << QString() << QString() << u"actor"_s;
    QTest::newRow("only from") << u"2026-03-01"_s << QString() << u"actor from"_s;
    QTest::newRow("only to") << QString() << u"2026-03-31"_s << u"actor to"_s;
    QTest::newRow("both") << u"2026-03-01"_s << u"2026-03-31"_s << u"actor from to"_s;
}

void TestCashApi::stateQuery()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, query);
    env.server.on("GET", u"/cash/state"_s, okAnswer());
    QVERIFY(await(CashApi::state(kActor, from, to)));
    // Keys are gathered in the order of the request, so the joined text checks presence, absence
    // and order at once.
    const auto request = env.server.lastRequest(u"/cash/state"_s);
    QStringList keys;
    for (const auto &[key, value] : request->query)
        keys << key;
    QCOMPARE(keys.join(u' '), query);
    QCOMPARE(request->queryValue(u"actor"_s), kActor);
    // For a bound that was left out this compares an absent key with an empty string.
    QCOMPARE(request->queryValue(u"from"_s), from);
    QCOMPARE(request->queryValue(u"to"_s), to);
}

// Mixes numbers, numbers written as text and missing fields in one answer, to pin how tolerant the
// reader is. Text is read as a number with either separator: "1500,5" gives 1500.5, "12500.5"
// gives 12500.5 and the month "3" gives 3. Flags are stricter, as the second operation shows.
void TestCashApi::stateReadsEveryField()
{
    const QJsonArray ops{QJsonObject{{u"id"_s, 5},
                                     {u"kind"_s, u"out"_s},
                                     {u"empFio"_s, u"Иванов И. И."_s},
                                     {u"reason"_s, u"Расходники"_s},
                                     {u"amount"_s, u"1500,5"_s},
                                     {u"createdAt"_s, 1'700'000'000'000LL},
                                     {u"createdBy"_s, u"cashier@quilmo.local"_s},
                                     {u"hasSign"_s, true},
                                     {u"empId"_s, 12}},
                         QJsonObject{{u"kind"_s, u"refund"_s}, {u"hasSign"_s, u"true"_s}}};
    const QJsonArray sheets{QJsonObject{{u"id"_s, 3},
                                        {u"year"_s, 2026},
                                        {u"month"_s, u"3"_s},
                                        {u"total"_s, 20000},
                                        {u"count"_s, 2},
                                        {u"lastAt"_s, 9},
                                        {u"createdAt"_s, 8},
                                        {u"kind"_s, u"salary"_s}},
                            QJsonObject{{u"id"_s, 4}}};
    env.server.on(
        "GET", u"/cash/state"_s,
        okAnswer({{u"ops"_s, ops},
                  {u"sheets"_s, sheets},
                  {u"balance"_s, u"12500.5"_s},
                  {u"totalIn"_s, 100},
                  {u"totalOut"_s, 40.25},
                  {u"canManage"_s, true},
                  {u"names"_s, QJsonObject{{u"cashier@quilmo.local"_s, u"Кассир"_s}, {u"n"_s, 5}}}}));
    const auto read = await(CashApi::state(kActor, {}, {}));
    QVERIFY(read);
    const CashState &state = *read;
    QCOMPARE(state.ops.size(), 2);
    const CashOp &op = state.ops.first();
    QCOMPARE(op.id, 5);
    QVERIFY(op.isOut());
    QCOMPARE(op.empFio, u"Иванов И. И."_s);
    QCOMPARE(op.amount, 1500.5);
    QCOMPARE(op.createdAt, 1'700'000'000'000LL);
    QVERIFY(op.hasSign);
    QVERIFY(!state.ops.last().isOut());
    // The second operation sends hasSign as the text "true", which must not count as a signature.
    QVERIFY(!state.ops.last().hasSign);
    QCOMPARE(state.sheets.first().month, 3);
    QVERIFY(state.sheets.first().isSalary());
    QCOMPARE(state.sheets.first().lastAt, 9);
    // A sheet that names no kind is read as an advance sheet.
    QCOMPARE(state.sheets.last().kind, u"advance"_s);
    QVERIFY(!state.sheets.last().isSalary());
    QCOMPARE(state.balance, 12500.5);
    QCOMPARE(state.totalOut, 40.25);
    QVERIFY(state.canManage);
    // A name sent as a number is kept as its text.
    QCOMPARE(state.names.value(u"n"_s), u"5"_s);
}

// Either the server's own code comes through, or "error" stands in for it when the answer has no
// usable one. The rows from the text operation onwards have `ok` true but a field of the wrong
// shape.
void TestCashApi::stateFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("code");
    QTest::newRow("refused") << refusal(u"no_permission"_s) << u"no_permission"_s;
    QTest::newRow("no ok, no error") << Answer::json(QJsonObject{}) << u"error"_s;
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << u"error"_s;
    // The first element is an acceptable empty operation; the text after it must fail the whole
    // read instead of being skipped, or the list would come out short unnoticed.
    QTest::newRow("an op that is a text")
        << okAnswer({{u"ops"_s, QJsonArray{QJsonObject{}, u"op"_s}}}) << u"error"_s;
    QTest::newRow("sheets an object") << okAnswer({{u"sheets"_s, QJsonObject{}}}) << u"error"_s;
    QTest::newRow("names a list") << okAnswer({{u"names"_s, QJsonArray{}}}) << u"error"_s;
}

void TestCashApi::stateFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, code);
    env.server.on("GET", u"/cash/state"_s, answer);
    const auto state = await(CashApi::state(kActor, {}, {}));
    QVERIFY(!state);
    // An answer that is JSON but not acceptable counts as a refusal, unlike the unreadable answers
    // in requestFailures().
    QVERIFY(state.error().refused());
    QCOMPARE(state.error().code, code);
    QCOMPARE(state.error().words, CashApi::loadErrorText(code));
}

// The exact bytes of every writing operation: actor first, keys in order, defaults sent, the amount as the
// reading the signed sheet showed.
void TestCashApi::postBodies_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The common start of every body. It ends in a comma, so each row adds its own keys and the
    // closing brace.
    const QByteArray actor = R"({"actorEmail":"Cash+1@quilmo.local",)";
    QTest::newRow("open") << u"open"_s << u"/cash/sheet/open"_s << actor + R"("year":2026,"month":3})";
    QTest::newRow("add") << u"add"_s << u"/cash/add"_s
                         << actor + R"("kind":"out","empId":12,"reason":"Расходники","amount":"1500.50",)"
                                    R"("opDate":"","signPng":"UE5H","sheetId":0,"receiverId":0})";
    QTest::newRow("add to a sheet for another")
        << u"add to sheet"_s << u"/cash/add"_s
        << actor + R"("kind":"out","empId":12,"reason":"Аванс","amount":"1500.50",)"
                   R"("opDate":"","signPng":"AQI=","sheetId":7,"receiverId":13})";
    QTest::newRow("close") << u"close"_s << u"/cash/salary/close"_s
                           << actor + R"("sheetId":7,"empId":12,"reopen":false})";
    QTest::newRow("reopen") << u"reopen"_s << u"/cash/salary/close"_s
                            << actor + R"("sheetId":7,"empId":12,"reopen":true})";
    QTest::newRow("reject") << u"reject"_s << u"/cash/salary/reject"_s
                            << actor + R"("year":2026,"month":2,"reason":"Часы","wipePaid":false})";
    // "reject wipe" has no branch of its own in runPost() and takes its last return, the only
    // rejection with wipePaid true.
    QTest::newRow("reject wiping") << u"reject wipe"_s << u"/cash/salary/reject"_s
                                   << actor + R"("year":2026,"month":2,"reason":"Часы","wipePaid":true})";
}

void TestCashApi::postBodies()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, okAnswer());
    QVERIFY(runPost(op));
    const auto request = env.server.lastRequest(path);
    // Guards the lines below, which dereference the request: there is none if the call went to
    // another path.
    QVERIFY(request);
    QCOMPARE(request->method, QByteArray("POST"));
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Compares bytes, not parsed JSON, so a changed key order or number format fails as well.
    QCOMPARE(request->body, body);
}

void TestCashApi::readingPaths_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::newRow("sheet") << u"sheet"_s << u"/cash/sheet/7"_s;
    QTest::newRow("salary") << u"salary"_s << u"/cash/salary/7"_s;
    // "detail" is not matched by name in runGet(); it takes the last return, sheet 7 and employee
    // 12.
    QTest::newRow("breakdown") << u"detail"_s << u"/cash/salary/7/emp/12"_s;
}

void TestCashApi::readingPaths()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    env.server.on("GET", path, okAnswer());
    QVERIFY(runGet(op));
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    // The actor must be the only parameter, since sheet and employee are already in the path.
    QCOMPARE(request->query.size(), 1);
    QCOMPARE(request->queryValue(u"actor"_s), kActor);
}

void TestCashApi::answersComeBackAsSent()
{
    // The status is not looked at: a refusal may come with any of them, and only `ok` true is success.
    env.server.on(
        "POST", u"/cash/add"_s,
        Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_money"_s}, {u"balance"_s, 5}}, 409));
    const auto refused = await(
        CashApi::add(testFlight(u"cash.add"_s), kActor, u"1 500,50"_s, 12, u"out"_s, u"Расходники"_s, "PNG"));
    QVERIFY(!refused);
    QVERIFY(refused.error().refused());
    QCOMPARE(refused.error().code, u"no_money"_s);
    // For no_money the balance from the answer is added to the usual text: 5 is shown as "5,00 ₽"
    // after two spaces.
    QCOMPARE(refused.error().words,
             CashApi::errorText(u"no_money"_s) + u"  В кассе сейчас 5,00 ₽."_s);
    env.server.on("POST", u"/cash/add"_s, Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}));
    // The text "true" is not success, just as in stateFails_data().
    QVERIFY(!runPost(u"add"_s));
}

// The failure goes through an int column and is cast back in the test. The second column holds the
// words of a failed load; the failed posting of an operation is worded the same in every row.
void TestCashApi::requestFailures_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("loadError"); // what a failed load says
    // Only a request that reached no server is a lost connection; an answer that does not read came from it.
    const QString unreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow(failureName(Failure::Refused)) << int(Failure::Refused) << u"Нет связи с сервером."_s;
    QTest::newRow(failureName(Failure::Silent))
        << int(Failure::Silent) << u"Превышено время ожидания ответа сервера."_s;
    QTest::newRow(failureName(Failure::HtmlPage)) << int(Failure::HtmlPage) << unreadable;
    QTest::newRow(failureName(Failure::JsonArray)) << int(Failure::JsonArray) << unreadable;
}

void TestCashApi::requestFailures()
{
    QFETCH(int, failure);
    QFETCH(QString, loadError);
    FailingServer postFails(env.server, "POST", u"/cash/add"_s, Failure(failure));
    FailingServer getFails(env.server, "GET", u"/cash/state"_s, Failure(failure));
    // A failed add gives only the general text, without the cause. refused() must be false,
    // because no decision of the server was read.
    const Api::Result<> reply = runPost(u"add"_s);
    QVERIFY(!reply);
    QVERIFY(!reply.error().refused());
    QCOMPARE(reply.error().words, kFallback);
    // Opening a sheet posts nothing: its failure names the opening and the exchange's own failure.
    FailingServer openFails(env.server, "POST", u"/cash/sheet/open"_s, Failure(failure));
    // The opening text and the cause are joined by one space, for example "Не удалось открыть
    // ведомость авансов. Нет связи с сервером."
    QCOMPARE(runPost(u"open"_s).error().words, u"Не удалось открыть ведомость авансов. "_s + loadError);
    const auto state = await(CashApi::state(kActor, {}, {}));
    QVERIFY(!state);
    QVERIFY(!state.error().refused());
    QCOMPARE(state.error().words, loadError);
}

// The login is trimmed and lowercased to find the name, but what is shown keeps its case. A stored
// name comes back with its own blanks; a missing or blank one gives way to the trimmed login.
void TestCashApi::nameOf_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("name");
    QTest::newRow("stored") << u"cashier@quilmo.local"_s << u" Кассир "_s;
    QTest::newRow("capitals and blanks") << u"  Cashier@Quilmo.local "_s << u" Кассир "_s;
    QTest::newRow("blank name") << u"blank@quilmo.local"_s << u"blank@quilmo.local"_s;
    QTest::newRow("unknown keeps capitals") << u" Other@Quilmo.local"_s << u"Other@Quilmo.local"_s;
    QTest::newRow("empty") << u"   "_s << QString();
}

void TestCashApi::nameOf()
{
    QFETCH(QString, login);
    QFETCH(QString, name);
    CashState state;
    state.names = {{u"cashier@quilmo.local"_s, u" Кассир "_s}, {u"blank@quilmo.local"_s, u"  "_s}};
    QCOMPARE(state.nameOf(login), name);
}

// Codes with their own text come first, then values that are not known codes. Matching is
// case-sensitive, so "NO_MONEY" gets the general text, and so does a message passed in place of a
// code.
void TestCashApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    const auto sign = u"Нужна подпись сотрудника: без неё операция не проводится."_s;
    QTest::newRow("need_sign") << u"need_sign"_s << sign;
    QTest::newRow("bad_sign") << u"bad_sign"_s << sign;
    QTest::newRow("no_money")
        << u"no_money"_s
        << u"В кассе столько нет. Проверьте остаток: расход больше того, что в кассе, провести нельзя."_s;
    QTest::newRow("no_sheet") << u"no_sheet"_s << u"Ведомость не найдена — возможно, её удалили."_s;
    QTest::newRow("capitals") << u"NO_MONEY"_s << kFallback;
    QTest::newRow("empty") << QString() << kFallback;
    QTest::newRow("failure text") << u"Нет связи с сервером."_s << kFallback;
}

void TestCashApi::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(CashApi::errorText(code), text);
    // The column holds the wording of errorText(). Known codes read the same in all three
    // functions; only the general text differs, so a row with kFallback expects each function's
    // own.
    QCOMPARE(CashApi::loadErrorText(code), text == kFallback ? kLoadFallback : text);
    QCOMPARE(CashApi::openErrorText(code),
             text == kFallback ? u"Не удалось открыть ведомость авансов."_s : text);
}

void TestCashApi::signature()
{
    QCOMPARE(CashApi::signUrl(u"a b@q.local"_s, 5),
             env.server.baseUrl() + u"/cash/sign/5?actor=a%20b%40q.local"_s);
    env.server.on("GET", u"/cash/sign/5"_s, Answer::raw(pngBytes(), "image/png"));
    const auto image = await(CashApi::signImage(u"a b@q.local"_s, 5));
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(4, 3));
    QCOMPARE(env.server.lastRequest(u"/cash/sign/5"_s)->queryValue(u"actor"_s), u"a b@q.local"_s);
    // The content type still says PNG, so the failure has to come from decoding the bytes.
    env.server.on("GET", u"/cash/sign/6"_s, Answer::raw("not a picture", "image/png"));
    QVERIFY(!await(CashApi::signImage(kActor, 6)));
    env.server.on("GET", u"/cash/sign/7"_s, Answer::none());
    QVERIFY(!await(CashApi::signImage(kActor, 7)));
}

// Supplies main() with an application object. The moc file is included after it because the
// Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestCashApi)
#include "tst_cash_api.moc"

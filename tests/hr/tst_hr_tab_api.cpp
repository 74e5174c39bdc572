/*
 * Checks the calls of the HR interface, above all those for the monthly hours sheets, against a
 * local test server. Each test sets an answer for a path, awaits one call, then looks at the
 * result and at the request the server recorded. Reads must give either a whole result or an error
 * with the right words, and writes must send an exact JSON body. A table of list reads,
 * listReaders(), feeds one shared set of malformed answers through every reader in it.
 */
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "hr/hr_calendar_api.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_tab_api.h"
#include "hr/hr_vac_api.h"
#include "hr/memo_api.h"
#include "hr/position_levels_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets these types travel through QVariant, which is how QTest stores the columns of a data table
// and how QFETCH takes them out.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

// A read that comes to a list, or to an object holding one: failed, or the records of that list.
template <typename T, typename Count> ListOutcome outcomeOf(const Api::Result<T> &read, Count count)
{
    // A failed read has no records to count, so the count is 0 and must be read together with the
    // failed flag.
    if (!read)
        return {true, read.error().answered(), 0};
    // The caller says how to count, because each result type keeps its list in a member of its
    // own, such as employees, items or on.
    return {false, false, qsizetype(count(*read))};
}

// Every list read of the staff side: its path, the key of its list, one element of it, and the read.
struct ListReader
{
    // The path has to match the one the read function asks for, since the test sets its answer
    // there. The element is a well-formed entry of the list, for the answers that mix good entries
    // with bad ones.
    QString path;
    QString key;
    QJsonValue element;
    std::function<ListOutcome()> read;
};

// Built at the first call and kept for the whole run, so the returned reference stays valid. The
// map's keys serve twice: they start the data tags and are the value of the "reader" column by
// which bentAnswers() finds its entry. The lambdas send nothing until they are called, so the
// answer can be set first.
const QMap<QString, ListReader> &listReaders()
{
    const QJsonObject someone{{u"id"_s, 1}};
    static const QMap<QString, ListReader> readers{
        {u"tab rights"_s,
         {u"/hr/tab/rights"_s, u"depts"_s, u"Сварочный участок"_s,
          [] { return listOutcome(await(HrApi::tabRights(kActor, u"m@q.local"_s))); }}},
        {u"staff"_s,
         {u"/hr/employees"_s, u"items"_s, someone,
          [] {
              // The result here is an object around the list, so its size is picked out by hand;
              // reads that give a bare list go through listOutcome() instead.
              return outcomeOf(await(HrApi::employees(kActor)),
                               [](const HrStaff &s) { return s.items.size(); });
          }}},
        {u"departments"_s,
         {u"/hr/depts"_s, u"depts"_s, QJsonObject{{u"name"_s, u"УТО"_s}},
          [] { return listOutcome(await(HrApi::depts(kActor))); }}},
        {u"hiring list"_s,
         {u"/hr/hire/list"_s, u"items"_s, someone,
          [] { return listOutcome(await(HireApi::list(kActor, false))); }}},
        {u"calendar"_s,
         {u"/hr/calendar"_s, u"months"_s, QJsonObject{{u"month"_s, 1}},
          [] { return listOutcome(await(HrApi::calendar(kActor, 2026))); }}},
        {u"position levels"_s,
         {u"/hr/positions/levels"_s, u"positions"_s, QJsonObject{{u"position"_s, u"Маляр"_s}},
          [] { return listOutcome(await(HrApi::positionLevels(kActor))); }}},
        {u"sheet month"_s,
         {u"/hr/tab/month"_s, u"employees"_s, someone,
          [] {
              return outcomeOf(await(TabApi::month(kActor, u"УТО"_s, 2026, 3)),
                               [](const HrTabMonth &m) { return m.employees.size(); });
          }}},
        {u"review"_s,
         {u"/hr/tab/pending"_s, u"sheets"_s, someone,
          [] {
              // The list travels as "sheets" but is held as items, so the key above and the member
              // counted here differ on purpose.
              return outcomeOf(await(TabApi::pending(kActor)),
                               [](const HrTabPending &p) { return p.items.size(); });
          }}},
        {u"pay lines"_s,
         {u"/hr/tab/pay/4"_s, u"rows"_s, QJsonObject{{u"fio"_s, u"Петров"_s}},
          [] { return listOutcome(await(TabApi::payLines(kActor, 4))); }}},
        {u"planned departments"_s,
         {u"/hr/tab/plan-depts"_s, u"on"_s, u"УТО"_s,
          [] {
              // Only the "on" list is bent and counted for this read.
              return outcomeOf(await(TabApi::planDepts(kActor)),
                               [](const HrTabPlanDepts &d) { return d.on.size(); });
          }}},
        {u"vacation plan"_s,
         {u"/hr/vac-plan"_s, u"rows"_s, QJsonObject{{u"empId"_s, 1}},
          [] {
              return outcomeOf(await(VacApi::load(kActor, 2026)),
                               [](const VacPlan &p) { return p.items.size(); });
          }}},
        {u"memos"_s,
         {u"/hr/memo/list"_s, u"memos"_s, someone,
          [] {
              return outcomeOf(await(MemoApi::list(kActor)),
                               [](const HrMemoList &l) { return l.items.size(); });
          }}},
    };
    return readers;
}

} // namespace

class TestHrTabApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Several tests share paths such as /hr/tab/month, and lastRequest() would otherwise find a
    // request left by an earlier one.
    void init() { env.server.clearRequests(); }
    void monthReads();
    void monthFails_data();
    void monthFails();
    void byIdUnchanged();
    void bodiesSent_data();
    void bodiesSent();
    void postFailure();
    void rights();
    void bentAnswers_data();
    void bentAnswers();

private:
    // A short cap on waiting, because the time-out row of monthFails() has to sit through it in
    // full.
    TestEnv env{400ms};
};

// One answer that mixes exact and loose types, to fix which of them are accepted. The number sent
// as the text "159" is read as 159, but the flag sent as the text "true" does not count as true.
void TestHrTabApi::monthReads()
{
    env.server.on(
        "GET", u"/hr/tab/month"_s,
        okAnswer(
            {{u"sheet"_s, QJsonObject{{u"id"_s, 41}, {u"status"_s, u"check"_s}, {u"rejectReason"_s, u"x"_s}}},
             {u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 3}, {u"fio"_s, u"Петров"_s}}}},
             {u"days"_s,
              QJsonArray{QJsonObject{{u"empId"_s, 3}, {u"ymd"_s, u"2026-03-02"_s}, {u"hours"_s, 8}}}},
             {u"normHours"_s, u"159"_s},
             {u"canSign"_s, true},
             {u"canReject"_s, u"true"_s}}));
    const Api::Result<HrTabMonth> read = await(TabApi::month(kActor, u"Сварка"_s, 2026, 3));
    QVERIFY(read);
    const HrTabMonth &month = *read;
    QCOMPARE(month.sheet.id, 41);
    // The status is "check" and not a rejection; the sheet counts as rejected here while it
    // carries a reason for one.
    QVERIFY(month.sheet.wasRejected());
    QCOMPARE(month.employees.size(), 1);
    // Hours are looked up by employee id: the only day of employee 3 has 8 hours.
    QCOMPARE(month.hoursOf(3), 8.0);
    QCOMPARE(month.normHours, 159.0);
    QVERIFY(month.canSign);
    // A right to act is granted by a real JSON true alone, so a text in its place leaves the
    // action off.
    QVERIFY(!month.canReject);
    const auto request = env.server.lastRequest(u"/hr/tab/month"_s);
    // Compares the whole list of pairs, so their order matters and an extra parameter would fail
    // the test.
    QCOMPARE(
        request->query,
        (QList<std::pair<QString, QString>>{
            {u"actor"_s, kActor}, {u"dept"_s, u"Сварка"_s}, {u"year"_s, u"2026"_s}, {u"month"_s, u"3"_s}}));
}

void TestHrTabApi::monthFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    // What became of the read, said as such; a refusal in the words of its code, or the area's general ones.
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    // The body is not JSON, so the words say that the answer could not be read, not what the
    // server printed.
    QTest::newRow("500 html") << Answer::raw("<html>oops</html>", "text/html", 500) << unreadable;
    QTest::newRow("refusal") << refusal(u"no_permission"_s) << HrApi::errorText(u"no_permission"_s);
    // With no code to look up, the words are those for an empty code.
    QTest::newRow("not ok, no error")
        << Answer::json(QJsonObject{{u"ok"_s, false}}) << HrApi::errorText(QString());
    QTest::newRow("days an object") << okAnswer({{u"days"_s, QJsonObject{}}}) << unreadable;
    // One entry of the wrong type among good ones fails the whole read instead of being skipped,
    // since a skipped entry would be a person missing from the sheet.
    QTest::newRow("a number among employees")
        << okAnswer({{u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}, 2}}}) << unreadable;
    // The server never answers, so the call ends by the cap set in env and has words of its own.
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestHrTabApi::monthFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    env.server.on("GET", u"/hr/tab/month"_s, answer);
    // Never half a sheet: the month or its failure.
    const Api::Result<HrTabMonth> month = await(TabApi::month(kActor, u"УТО"_s, 2026, 3));
    QVERIFY(!month);
    QCOMPARE(month.error().words, words);
}

// A year sent as text becomes the number 2025, and the key "extra", which the result has no use
// for, does no harm.
void TestHrTabApi::byIdUnchanged()
{
    const QJsonObject answer{{u"ok"_s, true}, {u"dept"_s, u"УТО"_s}, {u"year"_s, u"2025"_s}, {u"extra"_s, 1}};
    env.server.on("GET", u"/hr/tab/by-id"_s, Answer::json(answer));
    const Api::Result<HrTabPlace> found = await(TabApi::byId(kActor, 77));
    QVERIFY(found);
    QCOMPARE(found->dept, u"УТО"_s);
    QCOMPARE(found->year, 2025);
    const auto request = env.server.lastRequest(u"/hr/tab/by-id"_s);
    QCOMPARE(request->query, (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}, {u"id"_s, u"77"_s}}));
}

// Each row pairs a path with the exact bytes expected there. The path also decides which call
// bodiesSent() makes, so the values in a body must match the arguments written in that branch.
void TestHrTabApi::bodiesSent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The mark is given as an empty QString and must go out as "" and not as null or a missing
    // key. The hours keep their fraction, 7.5, while 2 is written without one.
    QTest::newRow("day") << u"/hr/tab/day"_s
                         << QByteArray(R"({"actorEmail":"hr@quilmo.local","dept":"УТО","empId":3,)"
                                       R"("ymd":"2026-03-02","hours":7.5,"nightHours":2,"mark":"",)"
                                       R"("leaveAction":"keep","compLeave":true})");
    QTest::newRow("ready") << u"/hr/tab/ready"_s << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":41})");
    QTest::newRow("sign") << u"/hr/tab/sign"_s << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":41})");
    QTest::newRow("reject") << u"/hr/tab/reject"_s
                            << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":41,"reason":"Нет часов"})");
    QTest::newRow("reopen") << u"/hr/tab/reopen"_s
                            << QByteArray(R"({"actorEmail":"hr@quilmo.local","id":41,"reason":"Пересчёт"})");
    QTest::newRow("plan fill") << u"/hr/tab/plan/fill"_s
                               << QByteArray(R"({"actorEmail":"hr@quilmo.local","dept":"УТО","year":2026,)"
                                             R"("month":3})");
    // A day off still sends its hours, as 0, next to the flag.
    QTest::newRow("plan set") << u"/hr/tab/plan/set"_s
                              << QByteArray(R"({"actorEmail":"hr@quilmo.local","dept":"УТО","empId":3,)"
                                            R"("ymd":"2026-03-05","hours":0,"dayOff":true})");
    QTest::newRow("rights set") << u"/hr/tab/rights/set"_s
                                << QByteArray(R"({"actorEmail":"hr@quilmo.local","email":"m@q.local",)"
                                              R"("depts":["УТО","Сварка"]})");
}

void TestHrTabApi::bodiesSent()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, okAnswer());
    const QString dept = u"УТО"_s;
    // Generic because the calls return different result types; only success matters at this point.
    const auto done = [](const auto &result) { return result.has_value(); };
    bool answer = false;
    // Picks the call by the end of the path. Anything unmatched falls through to tabRightsSet(),
    // including /hr/tab/rights/set, which does not end in "/plan/set". A new row in the table
    // therefore needs a branch of its own before the last else.
    if (path.endsWith(u"/day"))
        answer = done(await(TabApi::setDay(testFlight(u"hr.tab.day"_s), kActor, dept,
                                           HrTabDayEdit{3, u"2026-03-02"_s, 7.5, 2, {}, u"keep"_s, true})));
    else if (path.endsWith(u"/ready"))
        answer = done(await(TabApi::ready(testFlight(QStringLiteral("hr.tab.ready")), kActor, 41)));
    else if (path.endsWith(u"/sign"))
        answer = done(await(TabApi::sign(testFlight(QStringLiteral("hr.tab.sign")), kActor, 41)));
    else if (path.endsWith(u"/reject"))
        answer = done(
            await(TabApi::reject(testFlight(QStringLiteral("hr.tab.reject")), kActor, 41, u"Нет часов"_s)));
    else if (path.endsWith(u"/reopen"))
        answer = done(
            await(TabApi::reopen(testFlight(QStringLiteral("hr.tab.reopen")), kActor, 41, u"Пересчёт"_s)));
    else if (path.endsWith(u"/fill"))
        answer = done(
            await(TabApi::planFill(testFlight(QStringLiteral("hr.tab.plan-fill")), kActor, dept, 2026, 3)));
    else if (path.endsWith(u"/plan/set"))
        answer = done(await(TabApi::planSet(testFlight(QStringLiteral("hr.tab.plan-set")), kActor, dept, 3,
                                            u"2026-03-05"_s, 0, true)));
    else
        answer = done(await(HrApi::tabRightsSet(testFlight(QStringLiteral("hr.tab.rights")), kActor,
                                                u"m@q.local"_s, {u"УТО"_s, u"Сварка"_s})));
    // Checked before the request is looked at, so a failed call shows up as such and not as a
    // wrong body.
    QVERIFY(answer);
    const auto request = env.server.lastRequest(path);
    QCOMPARE(request->body, body);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // Writes name the actor in the body, as actorEmail, where reads name it in the query.
    QVERIFY(request->query.isEmpty());
}

// A page of HTML in answer to a write is reported by kind as well as by words, so callers can tell
// an unreadable answer without comparing texts.
void TestHrTabApi::postFailure()
{
    FailingServer failing(env.server, "POST", u"/hr/tab/sign"_s, Failure::HtmlPage);
    const Api::Result<HrTabStep> answer =
        await(TabApi::sign(testFlight(QStringLiteral("hr.tab.sign")), kActor, 41));
    QVERIFY(!answer);
    QVERIFY(answer.error().kind == Api::FailureKind::Unreadable);
    QCOMPARE(answer.error().words, QString::fromUtf8(Api::kUnreadable));
}

void TestHrTabApi::rights()
{
    // The number 5 in the list is read as the text "5". A list of plain names is more lenient than
    // the list of employees, where a stray number fails the read.
    env.server.on("GET", u"/hr/tab/rights"_s, okAnswer({{u"depts"_s, QJsonArray{u"УТО"_s, 5}}}));
    const Api::Result<QStringList> read = await(HrApi::tabRights(kActor));
    QVERIFY(read);
    QCOMPARE(*read, (QStringList{u"УТО"_s, u"5"_s}));
    // Without a second argument the query holds the actor alone; the email appears only when
    // someone else's rights are asked for.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}}));
    await(HrApi::tabRights(kActor, u"m@q.local"_s));
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->queryValue(u"email"_s), u"m@q.local"_s);

    // The refusal carries a list of departments too, which must not be taken for a result.
    env.server.on("GET", u"/hr/tab/rights"_s,
                  refusal(u"no_permission"_s, {{u"depts"_s, QJsonArray{u"УТО"_s}}}));
    const Api::Result<QStringList> refused = await(HrApi::tabRights(kActor));
    QVERIFY(!refused);
    QCOMPARE(refused.error().words, HrApi::errorText(u"no_permission"_s));
    env.server.on("GET", u"/hr/tab/rights"_s, Answer::raw("<html/>", "text/html", 500));
    const Api::Result<QStringList> broken = await(HrApi::tabRights(kActor));
    QVERIFY(!broken);
    QCOMPARE(broken.error().words, QString::fromUtf8(Api::kUnreadable));
}

// A list that does not read is a failure on every read, never a short list: a person's departments read as
// none, for one, would have one tick overwrite them all.
void TestHrTabApi::bentAnswers_data()
{
    QTest::addColumn<QString>("reader");
    addBentAnswerColumns();
    for (auto it = listReaders().cbegin(); it != listReaders().cend(); ++it) {
        // Held in a variable because constData() points into it and must stay valid during the
        // call below.
        const QByteArray name = it.key().toUtf8();
        addBentAnswerRows(name.constData(), it.key(), it->key, it->element);
    }
}

void TestHrTabApi::bentAnswers()
{
    QFETCH(QString, reader);
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    // A sheet month whose people came as null did not read: shown, it would be a department of nobody whose
    // sheet could still be signed.
    const bool nullPeople =
        reader == u"sheet month" && QByteArray(QTest::currentDataTag()).endsWith("list null with ok true");
    // On a const QMap, operator[] returns a copy, and binding it to a const reference keeps that
    // copy alive to the end of the test.
    const ListReader &read = listReaders()[reader];
    env.server.on("GET", read.path, answer);
    const ListOutcome outcome = read.read();
    // For the sheet month the null list overrides what the row expects: it must count as a failure
    // that was answered, whatever the shared table says for other readers.
    QCOMPARE(outcome.failed, fails || nullPeople);
    QCOMPARE(outcome.answered, answered || nullPeople);
    // Holds for rows that do not fail as well: an answer without usable entries gives an empty
    // list, and a failed one is counted as 0.
    QCOMPARE(outcome.count, 0);
}

// The calls need an event loop but no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestHrTabApi)
#include "tst_hr_tab_api.moc"

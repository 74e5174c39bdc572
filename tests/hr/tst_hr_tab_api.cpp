#include "hr/hr_api.h"
#include "hr/hr_tab_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

} // namespace

class TestHrTabApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void monthReads();
    void monthFails_data();
    void monthFails();
    void byIdUnchanged();
    void bodiesSent_data();
    void bodiesSent();
    void postFailure();
    void rights();
    void rightsBentAnswers_data();
    void rightsBentAnswers();

private:
    TestEnv env{400ms};
};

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
    const HrTabMonth month = await(TabApi::month(kActor, u"Сварка"_s, 2026, 3));
    QVERIFY(month.ok);
    QVERIFY(month.error.isEmpty());
    QCOMPARE(month.sheet.id, 41);
    QVERIFY(month.sheet.wasRejected());
    QCOMPARE(month.employees.size(), 1);
    QCOMPARE(month.hoursOf(3), 8.0);
    QCOMPARE(month.normHours, 159.0);
    QVERIFY(month.canSign);
    QVERIFY(!month.canReject);
    const auto request = env.server.lastRequest(u"/hr/tab/month"_s);
    QCOMPARE(
        request->query,
        (QList<std::pair<QString, QString>>{
            {u"actor"_s, kActor}, {u"dept"_s, u"Сварка"_s}, {u"year"_s, u"2026"_s}, {u"month"_s, u"3"_s}}));
}

void TestHrTabApi::monthFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("500 html") << Answer::raw("<html>oops</html>", "text/html", 500) << unreadable;
    QTest::newRow("refusal") << refusal(u"no_permission"_s) << u"no_permission"_s;
    QTest::newRow("not ok, no error") << Answer::json(QJsonObject{{u"ok"_s, false}}) << QString();
    QTest::newRow("days an object") << okAnswer({{u"days"_s, QJsonObject{}}}) << unreadable;
    QTest::newRow("a number among employees")
        << okAnswer({{u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}, 2}}}) << unreadable;
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestHrTabApi::monthFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/tab/month"_s, answer);
    const HrTabMonth month = await(TabApi::month(kActor, u"УТО"_s, 2026, 3));
    QVERIFY(!month.ok);
    QCOMPARE(month.error, error);
    // Never half a sheet.
    QVERIFY(month.employees.isEmpty());
    QVERIFY(month.days.isEmpty());
    QVERIFY(!month.canEdit);
    QCOMPARE(month.sheet.id, 0);
}

void TestHrTabApi::byIdUnchanged()
{
    const QJsonObject answer{{u"ok"_s, true}, {u"dept"_s, u"УТО"_s}, {u"year"_s, u"2025"_s}, {u"extra"_s, 1}};
    env.server.on("GET", u"/hr/tab/by-id"_s, Answer::json(answer));
    const HrTabFound found = await(TabApi::byId(kActor, 77));
    QVERIFY(found.ok);
    QCOMPARE(found.place.dept, u"УТО"_s);
    QCOMPARE(found.place.year, 2025);
    const auto request = env.server.lastRequest(u"/hr/tab/by-id"_s);
    QCOMPARE(request->query, (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}, {u"id"_s, u"77"_s}}));
}

void TestHrTabApi::bodiesSent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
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
    ActionResult answer;
    if (path.endsWith(u"/day"))
        answer = await(
            TabApi::setDay(kActor, dept, HrTabDayEdit{3, u"2026-03-02"_s, 7.5, 2, {}, u"keep"_s, true}));
    else if (path.endsWith(u"/ready"))
        answer = await(TabApi::ready(kActor, 41));
    else if (path.endsWith(u"/sign"))
        answer = await(TabApi::sign(kActor, 41));
    else if (path.endsWith(u"/reject"))
        answer = await(TabApi::reject(kActor, 41, u"Нет часов"_s));
    else if (path.endsWith(u"/reopen"))
        answer = await(TabApi::reopen(kActor, 41, u"Пересчёт"_s));
    else if (path.endsWith(u"/fill"))
        answer = await(TabApi::planFill(kActor, dept, 2026, 3));
    else if (path.endsWith(u"/plan/set"))
        answer = await(TabApi::planSet(kActor, dept, 3, u"2026-03-05"_s, 0, true));
    else
        answer = await(HrApi::tabRightsSet(kActor, u"m@q.local"_s, {u"УТО"_s, u"Сварка"_s}));
    QVERIFY(answer.ok);
    const auto request = env.server.lastRequest(path);
    QCOMPARE(request->body, body);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(request->query.isEmpty());
}

void TestHrTabApi::postFailure()
{
    FailingServer failing(env.server, "POST", u"/hr/tab/sign"_s, Failure::HtmlPage);
    const HrTabStep answer = await(TabApi::sign(kActor, 41));
    QVERIFY(!answer.ok);
    QVERIFY(answer.reason == ActionResult::Reason::Unreadable);
    QCOMPARE(answer.error, QString::fromUtf8(Api::kUnreadable));
}

void TestHrTabApi::rights()
{
    env.server.on("GET", u"/hr/tab/rights"_s, okAnswer({{u"depts"_s, QJsonArray{u"УТО"_s, 5}}}));
    const ListRead<QString> read = await(HrApi::tabRights(kActor));
    QVERIFY(!read.failed);
    QCOMPARE(read.items, (QStringList{u"УТО"_s, u"5"_s}));
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}}));
    await(HrApi::tabRights(kActor, u"m@q.local"_s));
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->queryValue(u"email"_s), u"m@q.local"_s);

    env.server.on("GET", u"/hr/tab/rights"_s,
                  refusal(u"no_permission"_s, {{u"depts"_s, QJsonArray{u"УТО"_s}}}));
    const ListRead<QString> refused = await(HrApi::tabRights(kActor));
    QVERIFY(refused.failed);
    QVERIFY(refused.items.isEmpty());
    QCOMPARE(refused.error, HrApi::errorText(u"no_permission"_s));
    env.server.on("GET", u"/hr/tab/rights"_s, Answer::raw("<html/>", "text/html", 500));
    const ListRead<QString> broken = await(HrApi::tabRights(kActor));
    QVERIFY(broken.failed);
    QCOMPARE(broken.error, QString::fromUtf8(Api::kUnreadable));
}

// A person's departments that do not read are a failure: read as none, one tick would overwrite them all.
void TestHrTabApi::rightsBentAnswers_data()
{
    addBentAnswerColumns();
    addBentAnswerRows([](const char *name) -> QTestData & { return QTest::newRow(name); }, u"depts"_s,
                      u"Сварочный участок"_s);
}

void TestHrTabApi::rightsBentAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, fails);
    QFETCH(bool, answered);
    env.server.on("GET", u"/hr/tab/rights"_s, answer);
    const ListOutcome read = listOutcome(await(HrApi::tabRights(kActor, u"m@q.local"_s)));
    QCOMPARE(read.failed, fails);
    QCOMPARE(read.answered, answered);
    QCOMPARE(read.count, 0);
}

QTEST_GUILESS_MAIN(TestHrTabApi)
#include "tst_hr_tab_api.moc"

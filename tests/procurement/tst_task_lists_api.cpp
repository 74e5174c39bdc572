/*
 * Runs the task-list, suggestion and report calls of ApiClient against a local server with
 * prepared answers, and checks both the result and the query that was sent. One TestEnv lives from
 * initTestCase to cleanupTestCase, so each slot sets the routes it needs before it calls. await
 * turns a call into a plain result that is false on failure. The calls judge an answer
 * differently: lists and suggestions fail on a bad status, while reports go by the body and give
 * words for the user.
 */
#include "procurement/task_lists_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Makes Answer usable as a data table column. The macro specialises a Qt template, so it has to
// stay outside the unnamed namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The number follows from the id: 1200 + 2 gives the 1202 that listRead looks for.
QJsonObject taskJson(qint64 id)
{
    return QJsonObject{{u"id"_s, id}, {u"quilmoNum"_s, 1200 + id}, {u"title"_s, u"Задача"_s}};
}

// Takes any JSON value, so the failure rows can send an object or a broken list where an array
// belongs.
Answer tasksAnswer(const QJsonValue &tasks)
{
    return okAnswer(QJsonObject{{u"tasks"_s, tasks}});
}

// Any path other than accounting goes to the department call, so a new path in listFailures_data
// needs its own branch here; otherwise the route that was set and the call made would not match.
Api::Result<QList<DeskTask>> fetchList(const QString &path)
{
    if (path == u"/supply/accounting"_s)
        return await(ApiClient::fetchAccountingTasks());
    return await(ApiClient::fetchSupplyDept(u"buyer@quilmo.local"_s, u"assignee"_s));
}

} // namespace

class TestTaskListsApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void listRead();
    void listFailures_data();
    void listFailures();
    void queryEncoded();
    void suggestions();
    void reports_data();
    void reports();

private:
    // Shared by the slots together with the recorded requests, which is why queryEncoded clears
    // them first.
    std::unique_ptr<TestEnv> m_env;
};

void TestTaskListsApi::listRead()
{
    m_env->server.on("GET", u"/supply-dept/tasks"_s, tasksAnswer(QJsonArray{taskJson(1), taskJson(2)}));
    const auto tasks = await(ApiClient::fetchSupplyDept(u"buyer@quilmo.local"_s, u"author"_s));
    QVERIFY(tasks);
    QCOMPARE(tasks->size(), 2);
    // The second task is still second: the order of the answer is kept.
    QCOMPARE(tasks->at(1).quilmoNum, 1202);
    QCOMPARE(m_env->server.lastRequest(u"/supply-dept/tasks"_s)->queryValue(u"role"_s), u"author"_s);

    // ok with no list: an empty list, not a failure.
    m_env->server.on("GET", u"/supply/accounting"_s, okAnswer());
    const auto none = await(ApiClient::fetchAccountingTasks());
    QVERIFY(none);
    QVERIFY(none->isEmpty());
}

void TestTaskListsApi::listFailures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    // Both lists have to fail alike, so each case becomes a row for each path.
    for (const QString &path : {u"/supply-dept/tasks"_s, u"/supply/accounting"_s}) {
        const auto row = [&](const char *name, const Answer &answer) {
            QTest::addRow("%s %s", qPrintable(path), name) << path << answer;
        };
        // The body alone would read as a good empty list; only the status makes it a failure.
        row("status 500", Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, QJsonArray{}}}, 500));
        row("html", Answer::raw("<html>502</html>", "text/html", 502));
        row("ok false", refusal(u"boom"_s));
        row("tasks an object", tasksAnswer(QJsonObject{{u"a"_s, 1}}));
        // One bad element fails the whole list; the good task beside it is not returned alone.
        row("a non-object task", tasksAnswer(QJsonArray{taskJson(1), 5}));
        // No answer ever comes, so the call has to end by its own time limit.
        row("silent", Answer::none());
    }
}

void TestTaskListsApi::listFailures()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    m_env->server.on("GET", path, answer);
    QVERIFY(!fetchList(path));
}

void TestTaskListsApi::queryEncoded()
{
    m_env->server.on("GET", u"/supply-dept/tasks"_s, tasksAnswer(QJsonArray{}));
    m_env->server.on("GET", u"/report/suggest"_s, okAnswer(QJsonObject{{u"items"_s, QJsonArray{}}}));
    m_env->server.clearRequests();
    // Sent unencoded, "&role=x" would reach the server as a parameter of its own.
    await(ApiClient::fetchSupplyDept(u"a b&role=x@quilmo.local"_s, u"assignee"_s));
    const auto dept = m_env->server.lastRequest(u"/supply-dept/tasks"_s);
    QCOMPARE(dept->queryValue(u"email"_s), u"a b&role=x@quilmo.local"_s);
    // Just email and role: nothing split off from the address.
    QCOMPARE(dept->query.size(), 2);
    await(ApiClient::reportSuggest(u"49 0&"_s));
    QCOMPARE(m_env->server.lastRequest(u"/report/suggest"_s)->queryValue(u"q"_s), u"49 0&"_s);
    await(ApiClient::reportSuggest(QString()));
    const auto empty = m_env->server.lastRequest(u"/report/suggest"_s);
    // An empty search still sends q, with no value, instead of dropping the parameter.
    QCOMPARE(empty->query.size(), 1);
    QCOMPARE(empty->queryValue(u"q"_s), QString());
}

void TestTaskListsApi::suggestions()
{
    // The answer carries no "ok" here, and the items are read all the same.
    m_env->server.on("GET", u"/report/suggest"_s,
                     Answer::json(QJsonObject{
                         {u"items"_s, QJsonArray{QJsonObject{{u"num"_s, 490}, {u"label"_s, u"490 — Рама"_s}},
                                                 QJsonObject{{u"label"_s, u"без номера"_s}}}}}));
    const auto items = await(ApiClient::reportSuggest(u"49"_s));
    QVERIFY(items);
    QCOMPARE(items->size(), 2);
    // The server sends 490 as a JSON number; it is read as text.
    QCOMPARE(items->at(0).num, u"490"_s);
    // An item without a number is kept, with num left empty.
    QCOMPARE(items->at(1).num, QString());
    // The body is well formed, so this failure comes from the status alone.
    m_env->server.on("GET", u"/report/suggest"_s, Answer::json(QJsonObject{{u"items"_s, QJsonArray{}}}, 500));
    QVERIFY(!await(ApiClient::reportSuggest(u"49"_s)));
    m_env->server.on("GET", u"/report/suggest"_s, Answer::raw("<html>", "text/html"));
    QVERIFY(!await(ApiClient::reportSuggest(u"49"_s)));
}

void TestTaskListsApi::reports_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("count");
    const auto noRight = u"Нет права на отчёты. Обратитесь к администратору."_s;
    // An answer that does not read came from the server: "no connection" only when none came.
    const auto unreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
    for (const bool all : {false, true}) {
        // The general words differ between the two reports; refusals with an unknown or missing
        // error code fall back to them.
        const QString other = all ? u"Не удалось загрузить задачи."_s : u"Не удалось собрать отчёт."_s;
        const auto row = [&](const char *name, const Answer &answer, bool ok, const QString &error,
                             int count) {
            QTest::addRow("%s: %s", all ? "all" : "project", name) << all << answer << ok << error << count;
        };
        row("tasks", tasksAnswer(QJsonArray{taskJson(1)}), true, QString(), 1);
        // Unlike the lists above, a report with "ok" true succeeds even under status 500.
        row("status not examined",
            Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, QJsonArray{}}}, 500), true, QString(), 0);
        row("no right", refusal(u"no_permission"_s), false, noRight, 0);
        row("other refusal", refusal(u"db"_s), false, other, 0);
        row("no error", Answer::json(QJsonObject{{u"ok"_s, false}}), false, other, 0);
        row("html", Answer::raw("<html>", "text/html", 502), false, unreadable, 0);
        row("json array", Answer::json(QJsonArray{}), false, unreadable, 0);
        // Silence and a dropped connection get different words: the first is a wait that ran out,
        // the second a lost link.
        row("silent", Answer::none(), false, u"Превышено время ожидания ответа сервера."_s, 0);
        row("connection dropped", Answer::cutShort({}), false, u"Нет связи с сервером."_s, 0);
        // The answer itself could be read, so a bad element gives the general words and not the
        // "unreadable" ones.
        row("malformed tasks", tasksAnswer(QJsonArray{1}), false, other, 0);
    }
}

void TestTaskListsApi::reports()
{
    QFETCH(bool, all);
    QFETCH(Answer, answer);
    m_env->server.on("GET", all ? u"/report/all-tasks"_s : u"/report/tasks"_s, answer);
    // The space in "490 .1" must reach the server unchanged, which is checked at the end of the
    // test.
    const auto result = all ? await(ApiClient::reportAllTasks(u"me@quilmo.local"_s))
                            : await(ApiClient::reportTasks(u"490 .1"_s, u"me@quilmo.local"_s));
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(int, count);
    QCOMPARE(result.has_value(), ok);
    // On success there is no error to ask for, so an empty text stands in and matches the row.
    QCOMPARE(result ? QString() : result.error().words, error);
    // A row whose read fails expects the default here.
    QCOMPARE((result ? *result : QList<DeskTask>{}).size(), count);
    if (!all) {
        const auto request = m_env->server.lastRequest(u"/report/tasks"_s);
        QCOMPARE(request->queryValue(u"num"_s), u"490 .1"_s);
        QCOMPARE(request->queryValue(u"email"_s), u"me@quilmo.local"_s);
    }
}

QTEST_MAIN(TestTaskListsApi)
#include "tst_task_lists_api.moc"

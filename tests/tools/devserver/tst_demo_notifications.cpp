/*
 * Checks that the notifications the demo server lists for three users lead to records the same
 * server can produce. The test runs once per email: it fetches the list, then chooses a check by
 * the route of each notice, asking the task, hiring or time sheet API for the record it names. The
 * handlers installed in initTestCase serve every row, so notices and records come from one server.
 */
#include "core/realtime/notification_api.h"
#include "core/records/task_api.h"
#include "demo.h"
#include "hr/hire_api.h"
#include "hr/hr_tab_api.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDemoNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Demo::installNotifications(env.server);
        Demo::installTasks(env.server);
        Demo::installHr(env.server);
        Demo::installHrTab(env.server);
        Demo::installHrHire(env.server);
    }
    void everyRouteNamesARecordThatExists_data();
    void everyRouteNamesARecordThatExists();

private:
    TestEnv env;
};

void TestDemoNotifications::everyRouteNamesARecordThatExists_data()
{
    QTest::addColumn<QString>("email");
    for (const auto *user : {"admin@quilmo.local", "buyer@quilmo.local", "master@quilmo.local"})
        QTest::newRow(user) << QString::fromLatin1(user);
}

// A supply task route opens the task of that id and the stage its words speak of; a hiring request and a
// time sheet open their own cards; the rest open a list and name nothing.
void TestDemoNotifications::everyRouteNamesARecordThatExists()
{
    QFETCH(QString, email);
    // A route found here marks a supply task notice, and its value is the status that task must
    // have: a "desk_done" notice passes only while its task is in "done".
    const QHash<QString, QString> taskStage{
        {u"desk_comment"_s, u"new"_s},         {u"desk_done"_s, u"done"_s},
        {u"delivered"_s, u"supply_done"_s},    {u"plan_oplat"_s, u"in_plan"_s},
        {u"approval"_s, u"na_soglasovanii"_s}, {u"payments"_s, u"v_oplate"_s}};
    const LatestNotifications listed = await(ApiClient::fetchNotifications(email, 100)).value();
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!listed.items.isEmpty());
    for (const AppNotification &notice : listed.items) {
        const QByteArray what = (notice.route + u' ' + notice.title).toUtf8();
        if (taskStage.contains(notice.route)) {
            const Api::Result<TaskDetail> detail = await(ApiClient::fetchTask(notice.taskId));
            QVERIFY2(detail.has_value(), what.constData());
            QVERIFY2(detail->task.status == taskStage.value(notice.route), what.constData());
            // A body without the № sign is accepted as it is. One with the sign must also contain
            // the digits of the task's quilmoNum.
            QVERIFY2(notice.body.isEmpty() || !notice.body.contains(u'№') ||
                         notice.body.contains(QString::number(detail->task.quilmoNum)),
                     what.constData());
        } else if (notice.route == u"hr_hire") {
            QVERIFY2(await(HireApi::card(email, notice.taskId)), what.constData());
        } else if (notice.route == u"hr_tab") {
            QVERIFY2(notice.taskId > 0, what.constData());
            QVERIFY2(await(TabApi::byId(email, notice.taskId)), what.constData());
        } else {
            // Any other route must carry a zero id, so a new route that names a record needs a
            // branch of its own above.
            QVERIFY2(notice.taskId == 0, what.constData());
        }
    }
}

QTEST_MAIN(TestDemoNotifications)
#include "tst_demo_notifications.moc"

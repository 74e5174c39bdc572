/*
 * Drives the demo server's login, task, procurement and supply handlers through the client API and
 * checks that their answers agree. Three tests only look: at the buyer's board, the accounting
 * list, the reports and the rights granted at login. The last one changes data, taking task 1205
 * from approval to paid and reading it back through both the board and the task card. All tests
 * share one server, so the task stays paid for whatever runs later.
 */
#include "core/net/api_base.h"
#include "core/net/api_client.h"
#include "demo.h"
#include "procurement/supply_moves_api.h"
#include "procurement/task_lists_api.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDemoProcurement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Demo::installLogin(env.server);
        Demo::installTasks(env.server);
        Demo::installProcurement(env.server);
        Demo::installSupply(env.server);
    }
    void boardAndAccounting();
    void reports();
    void buyerFormsThePlan();
    void paymentRoadReachesTheTask();

private:
    TestEnv env;
};

void TestDemoProcurement::boardAndAccounting()
{
    const auto mine = await(ApiClient::fetchSupplyDept(u"buyer@quilmo.local"_s, u"assignee"_s));
    QVERIFY(mine && !mine->isEmpty());
    QSet<QString> statuses;
    for (const DeskTask &task : *mine) {
        QCOMPARE(task.assigneeEmail, u"buyer@quilmo.local"_s);
        statuses.insert(task.status);
        if (task.isArchived())
            QVERIFY(task.closedAt > 0);
    }
    // The statuses gathered above must include all three of these, so the demo board cannot shrink
    // to one kind of task unnoticed.
    QVERIFY(statuses.contains(u"cancelled"_s) && statuses.contains(u"supply_done"_s) &&
            statuses.contains(u"new"_s));
    const auto authored = await(ApiClient::fetchSupplyDept(u"buyer@quilmo.local"_s, u"author"_s));
    QVERIFY(authored && !authored->isEmpty());
    const auto all = await(ApiClient::fetchAccountingTasks());
    QVERIFY(all && all->size() >= 300);
}

void TestDemoProcurement::reports()
{
    const auto suggestions = await(ApiClient::reportSuggest(u"49"_s));
    QVERIFY(suggestions && !suggestions->isEmpty());
    QVERIFY(suggestions->first().num.startsWith(u"49"_s));

    const auto report = await(ApiClient::reportTasks(u"490"_s, u"buyer@quilmo.local"_s));
    QVERIFY(report);
    bool split = false;
    bool dollars = false;
    for (const DeskTask &task : *report) {
        QVERIFY(!task.matchedNums.isEmpty());
        // The bound sits a little under 100, so a share of 99.999 counts as whole and one of 50 as
        // split.
        split = split || task.share < 99.995;
        dollars = dollars || task.currency == u"USD"_s;
    }
    // One split task and one dollar task are enough; they need not be the same task.
    QVERIFY(split && dollars);

    const auto refused = await(ApiClient::reportAllTasks(u"finance@quilmo.local"_s));
    QVERIFY(!refused);
    QCOMPARE(refused.error().words, u"Нет права на отчёты. Обратитесь к администратору."_s);
}

// The buyer forms the payment plan: the login opens the finance section with the plan in it.
void TestDemoProcurement::buyerFormsThePlan()
{
    const Api::Result<LoginGrant> buyer =
        QCoro::waitFor(ApiClient::login(u"buyer@quilmo.local"_s, u"buyer-demo"_s));
    QVERIFY(buyer);
    QVERIFY(buyer->canViewFinance && buyer->canManageSupply);
    QVERIFY(!buyer->canManageFinance && !buyer->canManagePayments);
}

// A task moved along the payment road shows its stage on the buyer's board, and a paid one its payment.
void TestDemoProcurement::paymentRoadReachesTheTask()
{
    // Asks for the board again at each call, so the result shows the status after the latest
    // change. An empty result means the buyer has no task with that number.
    const auto statusOf = [](qint64 num) -> std::optional<DeskTask> {
        const auto mine = await(ApiClient::fetchSupplyDept(u"buyer@quilmo.local"_s, u"assignee"_s));
        for (const DeskTask &task : readValue(mine))
            if (task.quilmoNum == num)
                return task;
        return std::nullopt;
    };
    const std::optional<DeskTask> before = statusOf(1205);
    QVERIFY(before);
    QCOMPARE(before->status, u"na_soglasovanii"_s);
    // The finance calls take text ids built from the task's id, not from its quilmoNum: an id of 7
    // becomes "quilmo_7".
    const QStringList ids{u"quilmo_%1"_s.arg(before->id)};
    const auto finance = u"finance@quilmo.local"_s;
    // The order matters to the checks: approval takes the task from na_soglasovanii to v_oplate,
    // and only then does markPaid take it to paid.
    QVERIFY(await(ApiClient::financeApprove(testFlight(u"supply.finance-approve"_s), ids, finance)));
    QCOMPARE(statusOf(1205)->status, u"v_oplate"_s);
    QVERIFY(await(ApiClient::markPaid(testFlight(u"supply.mark-paid"_s), ids, finance)));
    const std::optional<DeskTask> paid = statusOf(1205);
    QCOMPARE(paid->status, u"paid"_s);
    // The payment must cover the whole sum due, not a part of it.
    QCOMPARE(paid->paid, paid->summaKOplate);
    // The card is read by a raw request, so the JSON field itself is checked against the amount
    // the board gave.
    const auto card = await(Api::get(u"/desk/task/%1"_s.arg(before->id), 2s)).object();
    QVERIFY(card);
    QCOMPARE(card->value(u"paidTotal"_s).toDouble(), paid->summaKOplate);
}

QTEST_MAIN(TestDemoProcurement)
#include "tst_demo_procurement.moc"

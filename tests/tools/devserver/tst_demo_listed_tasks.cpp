#include "core/records/task_api.h"
#include "core/records/task_docs_api.h"
#include "demo.h"
#include "procurement/task_lists_api.h"
#include "support/read_value.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "tasks/task_cancel.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kBuyer = u"buyer@quilmo.local"_s;

// The buyer's board task of that number, if the board lists it.
std::optional<DeskTask> boardTask(qint64 number)
{
    const auto board = await(ApiClient::fetchSupplyDept(kBuyer, u"assignee"_s));
    for (const DeskTask &task : readValue(board))
        if (task.quilmoNum == number)
            return task;
    return std::nullopt;
}

} // namespace

class TestDemoListedTasks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Demo::installTasks(env.server);
        Demo::installProcurement(env.server);
    }
    void everyListedTaskOpens();
    void changesShowInTheLists();

private:
    TestEnv env;
};

// Every task of the board and of accounting opens as a card with its closing documents.
void TestDemoListedTasks::everyListedTaskOpens()
{
    const auto accounting = await(ApiClient::fetchAccountingTasks());
    QVERIFY(accounting && accounting->size() > 300);
    for (const DeskTask &listed : *accounting) {
        const Api::Result<TaskDetail> detail = await(ApiClient::fetchTask(listed.id));
        QVERIFY2(detail.has_value(), qPrintable(QString::number(listed.quilmoNum)));
        QCOMPARE(detail->task.status, listed.status);
        QCOMPARE(detail->task.title, listed.title);
        const Api::Result<DocsState> docs = await(ApiClient::taskDocs(listed.id));
        QVERIFY2(docs, qPrintable(QString::number(listed.quilmoNum)));
        QCOMPARE(docs->docs.size(), listed.docsCount);
    }
}

// What is done on a generated task's card is what the lists show next.
void TestDemoListedTasks::changesShowInTheLists()
{
    const std::optional<DeskTask> open = boardTask(5001);
    QVERIFY(open && open->id >= 100'000);
    TaskEdit edit;
    edit.title = u"Труба 40×40×3, уточнено"_s;
    QVERIFY(await(ApiClient::editTask(testFlight(u"task.edit"_s), open->id, kBuyer, edit)));
    QCOMPARE(boardTask(5001)->title, u"Труба 40×40×3, уточнено"_s);
    // A paid one cannot be cancelled, as on the desk's own tasks.
    const Api::Result<> paid = await(ApiClient::cancelTask(testFlight(u"task.cancel"_s), boardTask(5000)->id,
                                                           kBuyer, u"не нужна"_s, cancelErrorText));
    QVERIFY(!paid);
    QCOMPARE(paid.error().code, u"paid"_s);

    QVERIFY(await(ApiClient::deleteTask(testFlight(u"task.delete"_s), open->id, u"admin@quilmo.local"_s)));
    QVERIFY(!boardTask(5001));
    QVERIFY(!await(ApiClient::fetchTask(open->id)).has_value());
}

QTEST_MAIN(TestDemoListedTasks)
#include "tst_demo_listed_tasks.moc"

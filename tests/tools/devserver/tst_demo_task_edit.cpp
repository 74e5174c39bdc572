#include "core/records/task_api.h"
#include "demo.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDemoTaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installTasks(env.server); }
    void historySaysWhatWasAndWhatIs();

private:
    TestEnv env;
};

// The history line of an edit names each field as the card does, with its old and its new value.
void TestDemoTaskEdit::historySaysWhatWasAndWhatIs()
{
    TaskEdit edit;
    edit.title = u"Лист 10 мм"_s;
    edit.summaScheta = u"1500.50"_s;
    const EditResult result = await(ApiClient::editTask(1, u"admin@quilmo.local"_s, edit));
    QVERIFY(result.ok);
    QVERIFY2(result.details.contains(u"Название: «Лист 09Г2С 10 мм» → «Лист 10 мм»"_s),
             qPrintable(result.details));
    QVERIFY2(result.details.contains(u"Сумма счёта: «0» → «1500.50»"_s), qPrintable(result.details));

    const std::optional<TaskDetail> detail = await(ApiClient::fetchTask(1));
    QVERIFY(detail.has_value());
    QCOMPARE(detail->history.last().details, result.details);
}

QTEST_MAIN(TestDemoTaskEdit)
#include "tst_demo_task_edit.moc"

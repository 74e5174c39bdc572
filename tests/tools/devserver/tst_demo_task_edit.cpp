/*
 * Checks the wording and order of what the demo server keeps about a task. An edit, a move to the
 * payment plan and a cancellation go through the client API, and the task's last history entry is
 * read back after each. They work on separate tasks, 1, 2 and 3, so no change adds to the history
 * another check reads. The discussion test takes the demo data directly, without a request.
 */
#include "core/records/task_api.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "tasks/task_cancel.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDemoTaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installTasks(env.server); }
    void historySaysWhatWasAndWhatIs();
    void historyLinesReadAsSentences();
    void discussionsReadInOrder();

private:
    TestEnv env;
};

// The history line of an edit names each field as the card does, with its old and its new value.
void TestDemoTaskEdit::historySaysWhatWasAndWhatIs()
{
    TaskEdit edit;
    edit.title = u"Лист 10 мм"_s;
    // The sum is sent as text and must come back in the history unchanged, trailing zero included:
    // "1500.50" against the old "0".
    edit.summaScheta = u"1500.50"_s;
    const Api::Result<QString> details =
        await(ApiClient::editTask(testFlight(u"task.edit"_s), 1, u"admin@quilmo.local"_s, edit));
    QVERIFY(details);
    QVERIFY2(details->contains(u"Название: «Лист 09Г2С 10 мм» → «Лист 10 мм»"_s), qPrintable(*details));
    QVERIFY2(details->contains(u"Сумма счёта: «0» → «1500.50»"_s), qPrintable(*details));

    const Api::Result<TaskDetail> detail = await(ApiClient::fetchTask(1));
    QVERIFY(detail.has_value());
    // The text returned by the edit and the stored history entry must be the same.
    QCOMPARE(detail->history.last().details, *details);
}

// The route's steps are told in words, not by a bare invoice number or reason.
void TestDemoTaskEdit::historyLinesReadAsSentences()
{
    const QString buyer = u"buyer@quilmo.local"_s;
    // Of these values only the invoice number is looked for afterwards: СЧ-9 has to end the
    // history line.
    TaskToPlan plan{.supplier = u"ООО «Металлснаб»"_s,
                    .summaScheta = u"1000"_s,
                    .summaKOplate = u"1000"_s,
                    .currency = u"RUB"_s,
                    .deliveryDate = u"2030-01-10"_s,
                    .nomerScheta = u"СЧ-9"_s,
                    .payer = u"ООО «КВИЛМО»"_s,
                    .withoutFile = true};
    QVERIFY(await(ApiClient::taskToPlan(testFlight(u"task.to-plan"_s), 2, buyer, plan)));
    QCOMPARE(await(ApiClient::fetchTask(2))->history.last().details, u"Отправлена в план оплат, счёт СЧ-9"_s);

    // The reason passed here must follow the word "Отменена" in the history line checked next.
    QVERIFY(
        await(ApiClient::cancelTask(testFlight(u"task.cancel"_s), 3, buyer, u"не нужна"_s, cancelErrorText)));
    QCOMPARE(await(ApiClient::fetchTask(3))->history.last().details, u"Отменена: не нужна"_s);
}

// Every task's discussion stands in the order its messages were written.
void TestDemoTaskEdit::discussionsReadInOrder()
{
    for (const QJsonObject &task : Demo::deskTasks()) {
        const QJsonArray chat = Demo::deskTaskChat(task.value(u"id").toInteger());
        // Starting at 1 compares each message with the one before it, so a discussion of one
        // message or none passes. Equal times are allowed: 5, 5, 7 passes and 5, 7, 6 fails.
        for (qsizetype i = 1; i < chat.size(); ++i)
            QVERIFY2(chat[i - 1][u"createdAt"].toInteger() <= chat[i][u"createdAt"].toInteger(),
                     qPrintable(task.value(u"title").toString()));
    }
}

QTEST_MAIN(TestDemoTaskEdit)
#include "tst_demo_task_edit.moc"

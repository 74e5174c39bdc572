/*
 * Drives FireDialog against the local server held by TestEnv, from reading the staff list to
 * sending a dismissal. A test registers its answers first, then calls open(), which shows the
 * dialog and waits until the staff read has ended, then choose(), which acts as a user picking a
 * person. What follows is checked on both sides: in the dialog's child widgets, found by object
 * name, and in the request body the server recorded. Answers must be registered before open(),
 * because the dialog reads the staff as soon as it is shown.
 */
#include "hr/hire_fire_dialog.h"
#include "hr/hire_fire_seam.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

// One officially employed person with all the fields, one fired, and one draft with neither post,
// number nor department. The fired one is not offered, so row 0 of the combo is id 3 and row 1 is
// id 5.
QJsonArray staff()
{
    return {QJsonObject{{u"id"_s, 3},
                        {u"fio"_s, u"Андреев А."_s},
                        {u"position"_s, u"Маляр"_s},
                        {u"tabNum"_s, u"17"_s},
                        {u"dept"_s, u"УТО"_s},
                        {u"official"_s, true}},
            QJsonObject{{u"id"_s, 4}, {u"fio"_s, u"Борисов Б."_s}, {u"status"_s, u"fired"_s}},
            QJsonObject{{u"id"_s, 5}, {u"fio"_s, u"Волков В."_s}, {u"status"_s, u"draft"_s}}};
}

} // namespace

class TestFireDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Requests are forgotten between tests, so lastRequest() cannot return one left by an earlier
    // test or data row.
    void init() { env.server.clearRequests(); }
    void listsWorkingPeople();
    void sendsAndCloses();
    void refusalKeepsInput_data();
    void refusalKeepsInput();
    void loadFailure();

private:
    // The dialog deletes itself on close, so the returned pointer must not be used after that.
    // QTRY_VERIFY leaves its function with a bare return, which a function returning a pointer
    // cannot hold, hence the void lambda. If the wait fails, the failure is recorded and the
    // dialog is still returned.
    FireDialog *open()
    {
        auto *dialog = new FireDialog(kActor);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        [&] { QTRY_VERIFY(!FireDialog::TestSeam::isLoading(*dialog)); }();
        return dialog;
    }
    // QComboBox emits activated() for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand after the index is set.
    static void choose(FireDialog *dialog, int index)
    {
        auto *combo = dialog->findChild<QComboBox *>(u"employee"_s);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestFireDialog::listsWorkingPeople()
{
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, staff()}}));
    auto *dialog = open();
    QCOMPARE(dialog->findChild<QLabel *>(u"title"_s)->text(), u"Уволить сотрудника"_s);
    auto *combo = dialog->findChild<QComboBox *>(u"employee"_s);
    // Three people give two rows: the fired one is left out and the draft stays. A person with no
    // post gets the bare name, without the dot separator.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), u"Андреев А.   ·   Маляр"_s);
    QCOMPARE(combo->itemText(1), u"Волков В."_s);
    QCOMPARE(combo->placeholderText(), u"Выберите сотрудника"_s);
    auto *send = dialog->findChild<QPushButton *>(u"send"_s);
    QVERIFY(!send->isEnabled());
    QVERIFY(!dialog->findChild<QWidget *>(u"info"_s)->isVisible());
    QCOMPARE(dialog->fireDate(), QDate::currentDate().toString(Qt::ISODate));

    choose(dialog, 0);
    QVERIFY(send->isEnabled());
    QCOMPARE(dialog->findChild<QLabel *>(u"infoDept"_s)->text(), u"Участок: УТО     Таб. № 17"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"infoRoute"_s)->text(),
             u"Оформлен официально — маршрут пойдёт через 1С, затем СКУД (три шага)."_s);
    // Id 5 has no number, department or official flag. The number part is dropped from the line,
    // and a missing flag counts as not official, which gives the two-step route.
    choose(dialog, 1);
    QCOMPARE(dialog->findChild<QLabel *>(u"infoDept"_s)->text(), u"Участок: не задан"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"infoRoute"_s)->text(),
             u"Без официального оформления — маршрут пойдёт сразу в СКУД (два шага)."_s);
    dialog->close();
}

void TestFireDialog::sendsAndCloses()
{
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, staff()}}));
    env.server.on("POST", u"/hr/hire/fire-create"_s, okAnswer());
    auto *dialog = open();
    // The spy must exist before sending: the dialog is gone after it finishes, so from then on
    // only the spy and the server are read.
    QSignalSpy finished(dialog, &QDialog::finished);
    choose(dialog, 1);
    dialog->findChild<QPushButton *>(u"date"_s)->click();
    QVERIFY(answerDatePicker(QDate(2026, 4, 30)));
    // The button shows the day first, while the body carries the same date in ISO form: 30.04.2026
    // is sent as 2026-04-30.
    QCOMPARE(dialog->findChild<QPushButton *>(u"date"_s)->text(), u"30.04.2026"_s);
    // A note of blanks alone is trimmed and sent as an empty string, with its key still in the
    // body.
    dialog->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"   "_s);
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
    // Compared byte for byte, so the order of the keys counts too. The 5 shows that row 1 was
    // turned into the person's id and not sent as an index.
    QCOMPARE(
        env.server.lastRequest(u"/hr/hire/fire-create"_s)->body,
        QByteArray(R"({"actorEmail":"hr@quilmo.local","employeeId":5,"fireDate":"2026-04-30","note":""})"));
}

// A known code gets its own text. A missing code and an unknown one both end in the general text,
// so a raw code does not reach the user.
void TestFireDialog::refusalKeepsInput_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("hiring text") << refusal(u"no_permission"_s) << u"Нет права на это действие."_s;
    QTest::newRow("no code") << Answer::json(QJsonObject{{u"ok"_s, false}})
                             << u"Не удалось выполнить операцию."_s;
    QTest::newRow("unknown code, never shown")
        << refusal(u"strange"_s) << u"Не удалось выполнить операцию."_s;
}

void TestFireDialog::refusalKeepsInput()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, staff()}}));
    env.server.on("POST", u"/hr/hire/fire-create"_s, answer);
    auto *dialog = open();
    choose(dialog, 0);
    dialog->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"перевод"_s);
    dialog->findChild<QPushButton *>(u"send"_s)->click();
    QTRY_COMPARE(dialog->errorText(), error);
    // After a refusal the dialog must be ready for another try: open, no longer busy, and with the
    // person and the note as they were entered.
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isBusy());
    QCOMPARE(dialog->chosen()->id, 3);
    QCOMPARE(dialog->findChild<QPlainTextEdit *>(u"note"_s)->toPlainText(), u"перевод"_s);
    QCOMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), error);
    dialog->close();
}

void TestFireDialog::loadFailure()
{
    env.server.on("GET", u"/hr/employees"_s, refusal(u"no_permission"_s));
    auto *dialog = open();
    auto *combo = dialog->findChild<QComboBox *>(u"employee"_s);
    QCOMPARE(combo->count(), 0);
    // An outage is not an empty register: nothing says the register is empty, its failure stands over the
    // fields with a retry, which reads it again.
    QVERIFY(combo->placeholderText().isEmpty());
    // The code no_permission is worded here for the whole section, while the same code on sending
    // speaks of the action.
    QCOMPARE(dialog->findChild<QLabel *>(u"readFailedText"_s)->text(), u"Нет права на раздел «Кадры»."_s);
    QVERIFY(!dialog->findChild<QPushButton *>(u"send"_s)->isEnabled());
    // The new answer replaces the refusal before the click, so the retry reads a register that is
    // truly empty. Only then may the placeholder say so.
    env.server.on("GET", u"/hr/employees"_s, okAnswer({{u"items"_s, QJsonArray{}}}));
    dialog->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE(combo->placeholderText(), u"В реестре нет работающих сотрудников"_s);
    QVERIFY(dialog->findChild<QWidget *>(u"readFailed"_s)->isHidden());
    dialog->close();
}

QTEST_MAIN(TestFireDialog)
#include "tst_hire_fire_dialog.moc"

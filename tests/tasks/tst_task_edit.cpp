/*
 * Drives the task edit dialog against a local HTTP server and checks what it posts, which error it
 * shows and when it closes. A case opens the dialog through open(), changes widgets found by
 * object name and presses save. It then reads the requests the server recorded and the optional
 * result that the dialog's coroutine fills in at its end. The dictionary answers are registered
 * once for the run, while init() renews the host window, the request log, the result and the
 * answer to the edit. A case with an answer of its own therefore registers it in its body, before
 * saving.
 */
#include "core/net/action.h"
#include "core/ui/message_bars.h"
#include "core/ui/theme.h"
#include "support/date_picker_driver.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/typing.h"
#include "tasks/proekt_shares.h"
#include "tasks/task_detail_fixture.h"
#include "tasks/task_edit.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Goes out as actorEmail in each body the cases expect, even when no field was changed.
const auto kActor = u"admin@quilmo.local"_s;
// The 5 has to agree with taskId in sampleTask(). With another id the post would go to a different
// path and requestsTo(kEditPath) would stay empty.
const auto kEditPath = u"/desk/task/5/edit"_s;

// Several cases lean on details here: the author's address has a capital M that the user list
// lacks, the single share is 37 rather than 100, and the supplier, payer and priority are absent
// from the server's dictionaries.
TaskEditFields sampleTask()
{
    return TaskEditFields{.taskId = 5,
                          .actorEmail = kActor,
                          .supplier = u"ООО «Сталь»"_s,
                          .nomerScheta = u"С-1"_s,
                          .summaScheta = 12500.5,
                          .summaKOplate = 12500.5,
                          .currency = u"RUB"_s,
                          .title = u"Лист 09Г2С"_s,
                          .zakazchik = u"Производство"_s,
                          .authorEmail = u"Master@quilmo.local"_s,
                          .assigneeEmail = u"buyer@quilmo.local"_s,
                          .payer = u"ООО «КВИЛМО»"_s,
                          .deliveryPercent = 40,
                          .deliveryDate = u"2026-03-05"_s,
                          .proekty = {ProektShare{.proekt = u"24-101"_s, .percent = 37}},
                          .proekt = u"24-101"_s,
                          .prioritet = u"Срочно"_s,
                          .deadline = QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch(),
                          .taskText = u"Лист 10 мм"_s,
                          .otk = u"Не требует ОТК"_s};
}

// Gives the first visible top-level widget of the type, or null. The visibility test matters
// because topLevelWidgets() also lists hidden windows, so a closed dialog not yet deleted would
// otherwise be found.
template <typename T> T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// Picks an entry by its item data, not by the text on screen. A value that is not in the box fails
// the running case, but the macro returns from this helper only, so the caller goes on to its next
// line.
void choose(QComboBox *box, const QString &value)
{
    const int index = box->findData(value);
    QVERIFY2(index >= 0, qPrintable(value));
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // a slot listening to it would miss the change without this line.
    emit box->activated(index);
}

} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each data row. A slot ending in
// _data fills the table for the case of the same name.
class TestTaskEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sendsOnlyChanges_data();
    void sendsOnlyChanges();
    void sharesChangedAndLoaded();
    void checksInOrder_data();
    void checksInOrder();
    void inputError_data();
    void inputError();
    void sumsPastTheCeiling();
    void answers_data();
    void answers();
    void savingIgnoresClicksBeside();

private:
    TaskEditDialog *open(TaskEditFields fields = sampleTask());
    QJsonObject saveAndTakeBody(TaskEditDialog *dialog);

    TestEnv env{2s};
    // Parent of the dialog and owner of the message bars that answers() reads. It must outlive the
    // dialog, which is why cleanup() resets it last.
    std::unique_ptr<QWidget> host;
    // Empty while the dialog is open. Once it closes after a save, true means that something was
    // recorded and false that there was nothing to record, so "no value" and false must not be
    // mixed up.
    std::optional<bool> result;
};

void TestTaskEdit::initTestCase()
{
    Theme::apply(*qApp);
    // The address of the second user differs from the sample's author in the first letter's case
    // alone, which the "authorCase" edit needs. The first user's name is what open() waits for.
    const QJsonArray users{
        QJsonObject{{u"id"_s, u"2"_s}, {u"name"_s, u"Олег Петров"_s}, {u"email"_s, u"buyer@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"3"_s}, {u"name"_s, u"Иван Мастер"_s}, {u"email"_s, u"master@quilmo.local"_s}},
        QJsonObject{{u"id"_s, u"4"_s}, {u"name"_s, u"Без почты"_s}, {u"email"_s, u""_s}},
    };
    env.server.on("GET", u"/supply/users"_s, Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, users}}));
    env.server.on(
        "GET", u"/dict/supplier"_s,
        Answer::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"name"_s, u"ООО «Металл»"_s}}}}}));
    env.server.on(
        "GET", u"/dict/payer"_s,
        Answer::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"name"_s, u"ИП Иванов"_s}}}}}));
    env.server.on("GET", u"/supply/dicts"_s,
                  Answer::json(QJsonObject{{u"prioritety"_s, QJsonArray{u"Высокий"_s, u"Обычный"_s}}}));
    // The sample task already holds 24-101, so 24-115 is the one project left for a second share
    // row. Another entry here would change the menu size that sharesChangedAndLoaded() expects.
    env.server.on("GET", u"/proekt/list"_s,
                  Answer::json(QJsonObject{
                      {u"items"_s, QJsonArray{
                                       QJsonObject{{u"num"_s, u"24-101"_s}, {u"label"_s, u"24-101 Рама"_s}},
                                       QJsonObject{{u"num"_s, u"24-115"_s}, {u"label"_s, u"24-115 Стенд"_s}},
                                   }}}));
}

void TestTaskEdit::init()
{
    // A window of its own per case: message bars of one case never show in the next.
    host = std::make_unique<QWidget>();
    host->resize(1000, 800);
    host->show();
    // Registered anew for each case because answers() and savingIgnoresClicksBeside() put their
    // own answer on the same path. The non-empty details make a plain save end with true.
    env.server.on("POST", kEditPath,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u"Изменено"_s}}));
    // Cases count the posts or require that there are none, so those of the previous data row must
    // be gone.
    env.server.clearRequests();
    result.reset();
}

void TestTaskEdit::cleanup()
{
    // A case that ends in a refusal or a failed check leaves its dialog open. Leaving through its
    // own cancel button closes it before the next case looks for a visible dialog.
    if (auto *dialog = shown<TaskEditDialog>())
        dialog->findChild<QPushButton *>(u"cancel"_s)->click();
    // The host may go only after the dialog has closed, since the dialog was opened with it as
    // parent.
    QTRY_VERIFY(!shown<TaskEditDialog>());
    host.reset();
}

// Starts the dialog without waiting for it to end. The coroutine runs at once up to its co_await,
// so the dialog is already visible to shown(), and the result is written later, when the dialog
// closes. The outcome of the wait below is dropped: if a load never answers, the dialog is
// returned all the same and the checks of the case have to catch it.
TaskEditDialog *TestTaskEdit::open(TaskEditFields fields)
{
    // The lambda captures nothing and takes what it needs as parameters. Parameters are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, long before the dialog closes.
    [](TestTaskEdit *self, TaskEditFields given) -> QCoro::Task<> {
        self->result = co_await showTaskEditDialog(self->host.get(), given);
    }(this, std::move(fields));
    TaskEditDialog *dialog = shown<TaskEditDialog>();
    // All five loads have answered once the shares editor stands and the employees are in.
    (void)QTest::qWaitFor(
        [&] {
            // The counts tell a loaded list from one still waiting. The server sends one payer, so
            // more than 2 entries means that it stands beside at least two others, one of them the
            // empty choice that "payerNone" picks. Likewise two priorities come from the server,
            // and a third entry has to be there besides them.
            return dialog->findChild<ProektSharesField *>() &&
                   dialog->findChild<QComboBox *>(u"assignee"_s)->findText(u"Олег Петров"_s) >= 0 &&
                   dialog->findChild<QComboBox *>(u"supplier"_s)->count() > 1 &&
                   dialog->findChild<QComboBox *>(u"payer"_s)->count() > 2 &&
                   dialog->findChild<QComboBox *>(u"prioritet"_s)->count() > 2;
        },
        TestTime::ceilingMs());
    return dialog;
}

// Presses save and returns the body of the latest post. If none arrives in time it returns an
// empty object, which cannot equal an expected body because those carry at least actorEmail. It is
// meant for input that passes the checks: a refused save would cost the full wait.
QJsonObject TestTaskEdit::saveAndTakeBody(TaskEditDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !env.server.requestsTo(kEditPath).isEmpty(); }, TestTime::ceilingMs()))
        return {};
    return env.server.requestsTo(kEditPath).constLast().json();
}

// The first column names a branch of sendsOnlyChanges(), the second the exact keys that branch
// must send. A key left out of the body stands for an unchanged field.
void TestTaskEdit::sendsOnlyChanges_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QJsonObject>("sent"); // besides actorEmail
    // Saving an untouched dialog still posts, with actorEmail alone.
    QTest::newRow("nothing") << u"nothing"_s << QJsonObject{};
    QTest::newRow("title trimmed") << u"title"_s << QJsonObject{{u"title"_s, u"Лист 12 мм"_s}};
    QTest::newRow("delivery '100 %'") << u"percent100"_s << QJsonObject{{u"deliveryPercent"_s, 100}};
    // The sample has 40 and the case types " 40% ". Spaces and the sign are dropped before
    // comparing, so 40 equals 40 and no key is sent.
    QTest::newRow("delivery given again with %") << u"percentSame"_s << QJsonObject{};
    QTest::newRow("author differing only in case") << u"authorCase"_s << QJsonObject{};
    QTest::newRow("another assignee")
        << u"assignee"_s << QJsonObject{{u"assigneeEmail"_s, u"master@quilmo.local"_s}};
    // Clearing has to be sent as an empty string: with the key missing, the body would look the
    // same as for an unchanged payer. The delivery date below follows the same rule.
    QTest::newRow("payer cleared") << u"payerNone"_s << QJsonObject{{u"payer"_s, u""_s}};
    QTest::newRow("delivery date cleared") << u"dateCleared"_s << QJsonObject{{u"deliveryDate"_s, u""_s}};
    // Sums travel as text with a dot and two decimals, and an emptied field counts as zero, hence
    // "0.00" rather than an empty string.
    QTest::newRow("invoice cleared") << u"invoiceCleared"_s << QJsonObject{{u"summaScheta"_s, u"0.00"_s}};
    // The stored 12500.5 and the typed 12500.50 are both 1 250 050 kopecks, so the different
    // spelling is no change.
    QTest::newRow("sum to pay same kopecks") << u"sumSame"_s << QJsonObject{};
    QTest::newRow("currency and priority")
        << u"currency"_s << QJsonObject{{u"currency"_s, u"USD"_s}, {u"prioritet"_s, u"Высокий"_s}};
    // The stored deadline is 10:00 on 1 March. Picking that same day gives 18:00, eight hours
    // later, so the value differs and is sent as milliseconds since the epoch.
    QTest::newRow("deadline's own day at 18:00")
        << u"deadline"_s
        << QJsonObject{
               {u"deadline"_s, double(QDateTime(QDate(2026, 3, 1), QTime(18, 0)).toMSecsSinceEpoch())}};
}

// Makes one edit and compares the whole body, so a key too many fails just as a missing one does.
// The edit "nothing" matches no branch and goes straight to saving.
void TestTaskEdit::sendsOnlyChanges()
{
    QFETCH(QString, edit);
    QFETCH(QJsonObject, sent);
    TaskEditDialog *dialog = open();
    QVERIFY(dialog);
    const auto line = [&](const QString &name) { return dialog->findChild<QLineEdit *>(name); };
    if (edit == u"title") {
        line(u"title"_s)->setText(u"  Лист 12 мм "_s);
    } else if (edit == u"percent100") {
        line(u"deliveryPercent"_s)->setText(u"100 %"_s);
    } else if (edit == u"percentSame") {
        line(u"deliveryPercent"_s)->setText(u" 40% "_s);
    } else if (edit == u"authorCase") {
        auto *author = dialog->findChild<QComboBox *>(u"author"_s);
        // The box keeps the address as stored, with its capital letter. findData() in choose() is
        // case sensitive, so the next line moves to a different entry and the selection really
        // changes.
        QCOMPARE(author->currentData().toString(), u"Master@quilmo.local"_s);
        choose(author, u"master@quilmo.local"_s);
    } else if (edit == u"assignee") {
        choose(dialog->findChild<QComboBox *>(u"assignee"_s), u"master@quilmo.local"_s);
    } else if (edit == u"payerNone") {
        choose(dialog->findChild<QComboBox *>(u"payer"_s), QString());
    } else if (edit == u"dateCleared") {
        QTest::mouseClick(dialog->findChild<QToolButton *>(u"clearDeliveryDate"_s), Qt::LeftButton);
        QCOMPARE(dialog->findChild<QPushButton *>(u"deliveryDate"_s)->text(), u"Не указана — выбрать"_s);
    } else if (edit == u"invoiceCleared") {
        line(u"summaScheta"_s)->clear();
    } else if (edit == u"sumSame") {
        line(u"summaKOplate"_s)->setText(u"12500.50"_s);
    } else if (edit == u"currency") {
        choose(dialog->findChild<QComboBox *>(u"currency"_s), u"USD"_s);
        choose(dialog->findChild<QComboBox *>(u"prioritet"_s), u"Высокий"_s);
    } else if (edit == u"deadline") {
        // The button shows the day without the hour, so choosing 1 March again leaves its text as
        // it was although the stored time moves.
        QCOMPARE(dialog->findChild<QPushButton *>(u"deadline"_s)->text(), u"01.03.2026"_s);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"deadline"_s), Qt::LeftButton);
        QVERIFY(answerDatePicker(QDate(2026, 3, 1)));
    }
    sent.insert(u"actorEmail"_s, kActor);
    QCOMPARE(saveAndTakeBody(dialog), sent);
    // The server has the body before the dialog has the answer, so the result needs a wait of its
    // own.
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, true);
}

void TestTaskEdit::sharesChangedAndLoaded()
{
    TaskEditDialog *dialog = open();
    // One stored share at 37 shows at 100 and counts as unchanged.
    QCOMPARE(dialog->findChild<QPushButton *>(u"picker"_s)->findChild<QLabel *>()->text(), u"24-101 Рама"_s);
    QTest::mouseClick(dialog->findChild<ProektSharesField *>()->findChild<QPushButton *>(u"add"_s),
                      Qt::LeftButton);
    QTRY_COMPARE(dialog->findChildren<QPushButton *>(u"picker"_s).size(), 2);
    // The index relies on findChildren() listing the new row after the first one.
    QTest::mouseClick(dialog->findChildren<QPushButton *>(u"picker"_s).at(1), Qt::LeftButton);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Two projects are known and the first row holds 24-101, so the second row offers 24-115
    // alone. This is how a repeated project is kept out of the choice.
    QCOMPARE(menu->actions().size(), 1);
    menu->actions().first()->trigger();
    // A click on an entry would close the menu, but trigger() does not.
    menu->close();
    const auto percents = dialog->findChildren<QLineEdit *>(u"percent"_s);
    percents[0]->setText(u"60"_s);
    // setText() emits textChanged but not textEdited, which Qt keeps for typing. The signal is
    // sent by hand so that a slot waiting for typed input sees the new share.
    emit percents[0]->textEdited(u"60"_s);
    percents[1]->setText(u"40"_s);
    emit percents[1]->textEdited(u"40"_s);
    const QJsonObject body = saveAndTakeBody(dialog);
    // One changed share sends the complete list in row order, with percentages as numbers. The
    // typed 60 and 40 make exactly 100, which a task with several projects needs to pass the
    // checks.
    QCOMPARE(body.value(u"proekty").toArray(),
             (QJsonArray{QJsonObject{{u"proekt"_s, u"24-101"_s}, {u"percent"_s, 60}},
                         QJsonObject{{u"proekt"_s, u"24-115"_s}, {u"percent"_s, 40}}}));
}

// The expected error is that of the first check to fail. Where a row has two faults, its place in
// the order is what is tested.
void TestTaskEdit::checksInOrder_data()
{
    QTest::addColumn<QString>("invoice");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<bool>("noProekt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    const QString textError = u"Текст задачи не может быть пустым."_s;
    const QString invoiceError =
        u"Сумма счёта набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    const QString percentError = u"Приход товара — целое число от 0 до 100."_s;
    QTest::newRow("bad invoice before empty text") << u"abc"_s << u"40"_s << false << u"  "_s << invoiceError;
    // A plain conversion to double would read this as 100000. Typed sums refuse the exponent form.
    QTest::newRow("invoice with an exponent") << u"1e5"_s << u"40"_s << false << u"x"_s << invoiceError;
    // This is 9 007 199 254 740 992 kopecks, or 2 to the power 53, beyond which a double no longer
    // holds every whole number.
    QTest::newRow("invoice past the ceiling")
        << u"90 071 992 547 409,92"_s << u"40"_s << false << u"x"_s << invoiceError;
    // Zero is a valid sum, which shows in the check moving on to the text. The single space there
    // counts as empty.
    QTest::newRow("invoice 0,00 passes") << u"0,00"_s << u"40"_s << false << u" "_s << textError;
    QTest::newRow("101") << u""_s << u"101"_s << false << u"x"_s << percentError;
    QTest::newRow("negative") << u""_s << u"-1"_s << false << u"x"_s << percentError;
    QTest::newRow("50,5") << u""_s << u"50,5"_s << false << u"x"_s << percentError;
    // An emptied percentage is an error, while the emptied invoice in the same row passes.
    QTest::newRow("emptied") << u""_s << u""_s << false << u"x"_s << percentError;
    QTest::newRow("no project") << u""_s << u"40"_s << true << u"x"_s << u"Выберите проект."_s;
}

void TestTaskEdit::checksInOrder()
{
    QFETCH(QString, invoice);
    QFETCH(QString, percent);
    QFETCH(bool, noProekt);
    QFETCH(QString, text);
    QFETCH(QString, error);
    TaskEditFields fields = sampleTask();
    // The project stands in both the share list and the single field, so both are cleared to get a
    // task without any.
    if (noProekt) {
        fields.proekty.clear();
        fields.proekt.clear();
    }
    TaskEditDialog *dialog = open(fields);
    dialog->findChild<QLineEdit *>(u"summaScheta"_s)->setText(invoice);
    dialog->findChild<QLineEdit *>(u"deliveryPercent"_s)->setText(percent);
    dialog->findChild<QPlainTextEdit *>(u"taskText"_s)->setPlainText(text);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    // Read without a wait: the checks run within the click itself, before anything could be sent.
    QCOMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), error);
    QVERIFY(env.server.requestsTo(kEditPath).isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestTaskEdit::inputError_data()
{
    QTest::addColumn<TaskEditInput>("input");
    QTest::addColumn<QString>("error");
    // Fields not named here keep their defaults, which have to pass on their own for the row
    // "fine" to hold. Other rows take a copy through with() and spoil just what they test.
    const TaskEditInput fine{.summaScheta = u"2 536,50"_s, .taskText = u"Подшипники"_s};
    const auto with = [&](auto change) {
        TaskEditInput input = fine;
        change(input);
        return input;
    };
    QTest::newRow("fine") << fine << QString();
    QTest::newRow("empty sums pass") << with([](TaskEditInput &i) { i.summaScheta.clear(); }) << QString();
    QTest::newRow("payment sum") << with([](TaskEditInput &i) {
        i.summaKOplate = u"две"_s;
    }) << u"Сумма к оплате набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    QTest::newRow("paid total") << with([](TaskEditInput &i) {
        i.paidTotal = u"1e5"_s;
    }) << u"Оплачено всего набрано непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
    QTest::newRow("percent 100 passes")
        << with([](TaskEditInput &i) { i.deliveryPercent = u"100"_s; }) << QString();
    // With two rows the message speaks of repeats and of shares making 100 %, unlike the short
    // request to choose a project in checksInOrder_data().
    QTest::newRow("two projects unfinished") << with([](TaskEditInput &i) {
        i.proektyValid = false;
        i.proektRows = 2;
    }) << u"Проекты: выберите каждый, без повторов, доли — ровно 100 %."_s;
    QTest::newRow("sum before percent") << with([](TaskEditInput &i) {
        i.summaScheta = u"abc"_s;
        i.deliveryPercent = u"101"_s;
    }) << u"Сумма счёта набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s;
}

void TestTaskEdit::inputError()
{
    QFETCH(TaskEditInput, input);
    QFETCH(QString, error);
    QCOMPARE(taskEditInputError(input), error);
}

// Given sums of 1e20 and 2e20 are no count of kopecks: a typed sum always differs from them, and a paid total
// typed past the ceiling is refused rather than sent as zero.
void TestTaskEdit::sumsPastTheCeiling()
{
    TaskEditFields fields = sampleTask();
    fields.summaScheta = 1e20;
    fields.hasPayments = true;
    fields.paidTotal = 2e20;
    TaskEditDialog *dialog = open(fields);
    const auto line = [&](const QString &name) { return dialog->findChild<QLineEdit *>(name); };
    line(u"summaScheta"_s)->setText(u"1500"_s);
    // The text spells the very number the task holds, yet it is refused: what counts is whether
    // the typed text is a valid sum, not whether it matches.
    line(u"paidTotal"_s)->setText(u"2e20"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    QCOMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(),
             u"Оплачено всего набрано непонятно. Можно с пробелами и с копейками: 2 536,50"_s);
    QVERIFY(env.server.requestsTo(kEditPath).isEmpty());
    // The same dialog goes on after the refusal. With this one field corrected, the save passes
    // and the invoice typed earlier is still there.
    line(u"paidTotal"_s)->setText(u"1 000 000"_s);
    // The spaces between thousands are dropped and two decimals added. The sum to pay was not
    // touched and stays out.
    const QJsonObject sent{
        {u"actorEmail"_s, kActor}, {u"summaScheta"_s, u"1500.00"_s}, {u"paidTotal"_s, u"1000000.00"_s}};
    QCOMPARE(saveAndTakeBody(dialog), sent);
}

// If "closed" is true, "shown" is the text of the message bar and "recorded" the dialog's result.
// Otherwise "shown" is the error line and "recorded" is not looked at.
void TestTaskEdit::answers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<QString>("shown"); // error line or message bar
    QTest::addColumn<bool>("stored");   // the task read after an answer that did not come shows the edit
    QTest::newRow("recorded") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u"Название"_s}})
                              << true << true << u"Записано в историю задачи. Название"_s << false;
    // An accepted edit with empty details means that nothing changed: the dialog closes with false
    // and no bar appears.
    QTest::newRow("nothing to record") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u""_s}})
                                       << true << false << QString() << false;
    // The server's code no_text turns into the same sentence that the dialog's own check gives for
    // an empty text.
    QTest::newRow("refused keeps the input")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_text"_s}}) << false << false
        << u"Текст задачи не может быть пустым."_s << false;
    // No answer: the task is read again; an edit it does not show keeps the input to be sent again.
    QTest::newRow("unread, not stored") << Answer::raw("<html/>", "text/html", 502) << false << false
                                        << QString::fromUtf8(Api::kActionNotDone) << false;
    // The connection dropped after the server stored it: the read shows the edit, the dialog closes as saved.
    QTest::newRow("dropped, stored") << Answer::cutShort({}) << true << true << QString() << true;
}

void TestTaskEdit::answers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closed);
    QFETCH(bool, recorded);
    QFETCH(QString, shown);
    QFETCH(bool, stored);
    env.server.on("POST", kEditPath, answer);
    // This is the title the task shows when it is read again. "Новое" equals what the case types,
    // so the edit is found there; the old title means it never arrived.
    const QString title = stored ? u"Новое"_s : u"Лист 09Г2С"_s;
    env.server.on("GET", u"/desk/task/5"_s, Answer::json(TaskFixture::detail(5, {{u"title"_s, title}})));
    TaskEditDialog *dialog = open();
    dialog->findChild<QLineEdit *>(u"title"_s)->setText(u"Новое"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    if (closed) {
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, recorded);
        MessageBar *bar = MessageBars::of(host.get()).current();
        // No bar reads as an empty string, so rows that expect silence and rows that expect a text
        // share this check.
        QCOMPARE(bar ? bar->message() : QString(), shown);
        if (bar)
            QCOMPARE(MessageBars::of(host.get()).durationMs(), 6000);
    } else {
        QTRY_COMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), shown);
        QCOMPARE(dialog->findChild<QLineEdit *>(u"title"_s)->text(), u"Новое"_s);
        // The typed title is still there and the button works again, so the user can send the same
        // edit once more.
        QVERIFY(dialog->findChild<QPushButton *>(u"save"_s)->isEnabled());
        QVERIFY(!result.has_value());
    }
    // Holds for the rows without a usable answer too: the dialog reads the task again but must not
    // post the edit a second time by itself.
    QCOMPARE(env.server.requestsTo(kEditPath).size(), 1);
}

void TestTaskEdit::savingIgnoresClicksBeside()
{
    // The delay of 300 ms keeps the dialog in its saving state while the clicks and keys below are
    // tried.
    env.server.on("POST", kEditPath,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"details"_s, u"Название"_s}}).after(300ms));
    TaskEditDialog *dialog = open();
    dialog->findChild<QLineEdit *>(u"title"_s)->setText(u"Новое"_s);
    auto *save = dialog->findChild<QPushButton *>(u"save"_s);
    QTest::mouseClick(save, Qt::LeftButton);
    // Emits the signal directly. A mouse click on a disabled button would be swallowed by Qt and
    // would not reach the slot that has to ignore the second press.
    QMetaObject::invokeMethod(save, "clicked"); // a second quick press
    QCOMPARE(save->text(), u"Сохранение…"_s);
    QVERIFY(!save->isEnabled());
    // A click beside the dialog and the Escape key are both tried while the post is under way.
    // Neither may close the dialog before its answer is in.
    QTest::mouseClick(host->findChild<QWidget *>(u"outsideClickScrim"_s), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, true);
    QCOMPARE(env.server.requestsTo(kEditPath).size(), 1);
}

// Creates the QApplication that widgets need and runs the slots. The .moc include below it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTaskEdit)
#include "tst_task_edit.moc"

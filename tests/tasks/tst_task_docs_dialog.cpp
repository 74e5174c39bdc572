/*
 * Drives the dialog that lists a task's documents against a local server whose answers are fixed
 * by each test, and checks its figures, input checks, questions and closing result. state() builds
 * the server's answers, open() starts the dialog's coroutine and waits for the first reading, and
 * typeDocument() fills the form; the tests then click real buttons and poll, because every
 * operation ends asynchronously. The server, the parent window and the stored result are shared by
 * all tests, so init() clears the request log and the result. Answers stay registered between
 * tests, which is why each test that opens the dialog sets its own.
 */
#include "core/ui/theme.h"
#include "support/date_picker_driver.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "support/typing.h"
#include "tasks/task_docs_dialog.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The rule by which the dialog offers to close the documents at 100 %.
struct TaskDocsDialog::TestSeam
{
    // A nested type may reach the private members of its enclosing class, so this forwards to the
    // rule whatever its access, without opening a dialog.
    static bool withinTolerance(double summaScheta, double docsSum)
    {
        return TaskDocsDialog::withinTolerance(summaScheta, docsSum);
    }
};

namespace {

// Passed to openTaskDocs() and expected back as actorEmail in the body that
// offerOnceUntilRemoval() compares byte by byte.
const auto kActor = u"buyer@quilmo.local"_s;
// The request paths in the tests spell this id out, so they change along with it.
constexpr qint64 kTask = 7;

// Builds a successful answer. The totals are taken as given and not worked out from each other, so
// a test must pass figures that agree: state(1000, 1200, 100, false, 2) makes documents 1 and 2 of
// 600 each, with a percentage of 100. With no documents the loop does not run, so the division by
// docs never meets zero.
QJsonObject state(double schet, double sum, int percent, bool full = false, int docs = 0)
{
    QJsonArray list;
    for (int i = 1; i <= docs; ++i)
        list << QJsonObject{{u"id"_s, i},
                            {u"kind"_s, u"upd"_s},
                            {u"number"_s, u"N%1"_s.arg(i)},
                            {u"summa"_s, sum / docs},
                            {u"docDate"_s, qint64(1'741'294'800'000)}};
    return QJsonObject{{u"ok"_s, true},     {u"docs"_s, list},           {u"summaScheta"_s, schet},
                       {u"docsSum"_s, sum}, {u"docsPercent"_s, percent}, {u"docsFull"_s, full}};
}

// Returns the first visible top-level widget of the type, or null. Closed dialogs that have not
// been deleted yet are passed over, so a reopened dialog is not mistaken for the previous one.
template <typename T> T *shown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<T *>(widget); found && found->isVisible())
            return found;
    }
    return nullptr;
}

// A question dialog other than the documents dialog itself.
QDialog *shownQuestion()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The over-invoice question and the offer to close the documents carry the same object
        // name, so a test tells them apart by their labels. The cast relies on only dialogs having
        // this name.
        if (widget->objectName() == u"docsQuestion" && widget->isVisible())
            return static_cast<QDialog *>(widget);
    }
    return nullptr;
}

QString figure(QWidget *dialog, const QString &name)
{
    const QLabel *label = dialog ? dialog->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : u"<none>"_s;
}

} // namespace

// The slots ending in _data feed the tests of the same name, and init() and cleanup() run around
// each row.
class TestTaskDocsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void summary_data();
    void summary();
    void failedReadDrawsNothing();
    void readOnly();
    void keepsItsPlaceWhenLoaded();
    void addChecksThenSends();
    void overInvoiceConfirmedRepeatsWithFlag();
    void offerOnceUntilRemoval();
    void tolerance_data();
    void tolerance();
    void editSendsOnlyAfterConfirmation();
    void closingDuringAnOperationCountsAsChange();
    void droppedAdditionEndsTheCheckWords();

private:
    // Returns null if no dialog appeared. With canEdit false the dialog opens for reading only.
    TaskDocsDialog *open(bool canEdit = true);
    void typeDocument(TaskDocsDialog *dialog, const QString &number, const QString &sum);

    // The answers are small, and the longest fixed delay, 300 ms in keepsItsPlaceWhenLoaded(),
    // stays well below this cap.
    TestEnv env{2s};
    // Parent of every dialog opened here. It is shown once in initTestCase() and stays up, as
    // closingDuringAnOperationCountsAsChange() clicks inside it beside the dialog.
    QWidget window;
    // Empty while the dialog is open; the coroutine fills it when openTaskDocs() ends, with true
    // if the documents may have changed.
    std::optional<bool> result;
};

void TestTaskDocsDialog::initTestCase()
{
    Theme::apply(*qApp);
    window.resize(900, 700);
    window.show();
}

void TestTaskDocsDialog::init()
{
    // Tests compare absolute request counts, so the log has to start empty.
    env.server.clearRequests();
    result.reset();
}

void TestTaskDocsDialog::cleanup()
{
    // Questions go first, since the dialog behind them is still waiting for their answer.
    // Rejecting hides a question, which is what ends the loop.
    while (QDialog *question = shownQuestion())
        question->reject();
    if (auto *dialog = shown<TaskDocsDialog>())
        dialog->reject();
    // The next test looks for a visible dialog of this type and must not find the old one.
    QTRY_VERIFY(!shown<TaskDocsDialog>());
}

TaskDocsDialog *TestTaskDocsDialog::open(bool canEdit)
{
    // The lambda captures nothing and takes its values as parameters: a coroutine copies those
    // into its frame, while captures would vanish with the temporary lambda at its first
    // suspension. It runs at once up to that suspension, so the dialog can be looked up on the
    // next line. Dropping the returned task does not stop the coroutine.
    [](TestTaskDocsDialog *self, bool edit) -> QCoro::Task<> {
        self->result = co_await openTaskDocs(&self->window, kTask, u"Лист 09Г2С"_s, kActor, 1205, edit);
    }(this, canEdit);
    TaskDocsDialog *dialog = shown<TaskDocsDialog>();
    if (dialog)
        (void)QTest::qWaitFor([&] { return !dialog->findChild<QProgressBar *>()->isVisible(); },
                              TestTime::ceilingMs());
    return dialog;
}

// Replaces what the fields hold, since a declined question leaves the earlier input in place. The
// kind is not touched and stays as the combo box has it.
void TestTaskDocsDialog::typeDocument(TaskDocsDialog *dialog, const QString &number, const QString &sum)
{
    auto *numberInput = dialog->findChild<QLineEdit *>(u"number"_s);
    numberInput->clear();
    typeText(numberInput, number);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"date"_s), Qt::LeftButton);
    // The picker has to be opened by the click above before it can be answered. The day is the
    // same for every document typed by this helper.
    QVERIFY(answerDatePicker(QDate(2025, 3, 7)));
    auto *sumInput = dialog->findChild<QLineEdit *>(u"sum"_s);
    sumInput->clear();
    typeText(sumInput, sum);
}

// The rest is the invoice sum minus the documents: 1000 - 400 leaves 600, while 1000 - 1200 turns
// the caption into the overrun one with 200 and no minus sign. An invoice sum of zero means that
// there is none: both it and the rest become dashes, and a note appears.
void TestTaskDocsDialog::summary_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QStringList>("figures"); // schet, docsSum, rest caption, rest, percent
    QTest::addColumn<bool>("restRed");
    QTest::addColumn<bool>("noSumNote");
    QTest::newRow("no invoice sum") << state(0, 1000, 0, false, 1)
                                    << QStringList{u"—"_s, u"1 000,00"_s, u"Остаток"_s, u"—"_s, u"0%"_s}
                                    << true << true;
    QTest::newRow("over the invoice")
        << state(1000, 1200, 100, false, 2)
        << QStringList{u"1 000,00"_s, u"1 200,00"_s, u"ПЕРЕБОР"_s, u"200,00"_s, u"100%"_s} << true << false;
    QTest::newRow("partly closed") << state(1000, 400, 40, false, 1)
                                   << QStringList{u"1 000,00"_s, u"400,00"_s, u"Остаток"_s, u"600,00"_s,
                                                  u"40%"_s}
                                   << false << false;
}

void TestTaskDocsDialog::summary()
{
    QFETCH(QJsonObject, answer);
    QFETCH(QStringList, figures);
    QFETCH(bool, restRed);
    QFETCH(bool, noSumNote);
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(answer));
    TaskDocsDialog *dialog = open();
    QVERIFY(dialog);
    QCOMPARE(figure(dialog, u"dialogTitle"_s), u"Документы по задаче № 1205"_s);
    QCOMPARE(figure(dialog, u"schet"_s), figures[0]);
    QCOMPARE(figure(dialog, u"docsSum"_s), figures[1]);
    QCOMPARE(figure(dialog, u"restCaption"_s), figures[2]);
    QCOMPARE(figure(dialog, u"rest"_s), figures[3]);
    QCOMPARE(figure(dialog, u"percent"_s), figures[4]);
    // Comparing the colour with Theme::kAccent gives a bool, so the same line checks that the rest
    // is red where expected and is not red elsewhere.
    QCOMPARE(dialog->findChild<QLabel *>(u"rest"_s)->palette().color(QPalette::WindowText) == Theme::kAccent,
             restRed);
    // Without a reason for the note the label must not exist at all; a hidden one would fail here.
    QCOMPARE(dialog->findChild<QLabel *>(u"noSumNote"_s) != nullptr, noSumNote);
    QCOMPARE(figure(dialog, u"listCaption"_s), u"ВНЕСЕНО (%1)"_s.arg(answer[u"docs"].toArray().size()));
}

// Documents that did not read show no sums, no empty list and no way to close them: the failure's words and
// «Повторить», which reads them again.
void TestTaskDocsDialog::failedReadDrawsNothing()
{
    env.server.on("GET", u"/supply/task/7/docs"_s,
                  Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_task"_s}}));
    TaskDocsDialog *dialog = open();
    QVERIFY(dialog);
    QTRY_COMPARE(figure(dialog, u"readFailedText"_s), u"Задача не найдена."_s);
    // Counts a widget that was never created as not shown. isVisibleTo() also takes in hidden
    // parents below the dialog, so it suffices for the dialog to hide a whole section. The name
    // hides the template function shown() within this test.
    const auto shown = [dialog](const QString &name) {
        auto *widget = dialog->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(dialog);
    };
    for (const QString &name : {u"schet"_s, u"docsSum"_s, u"percent"_s, u"noDocs"_s, u"full"_s, u"unfull"_s})
        QVERIFY2(!shown(name), qPrintable(name));
    // Replaces the failing answer, so the click on the retry button below gets readable documents.
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 400, 40, false, 1)));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    QTRY_COMPARE(figure(dialog, u"percent"_s), u"40%"_s);
    QVERIFY(shown(u"percent"_s));
    QVERIFY(!shown(u"readFailed"_s));
}

// The window opens at the size it has once the documents are in, so it stays where it was centred.
void TestTaskDocsDialog::keepsItsPlaceWhenLoaded()
{
    // The delay leaves time to measure the dialog while it is still loading.
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 400, 40, true, 1)).after(300ms));
    // Started by hand because open() returns only after the progress bar is gone, when the loading
    // geometry could no longer be read.
    [](TestTaskDocsDialog *self) -> QCoro::Task<> {
        self->result = co_await openTaskDocs(&self->window, kTask, u"Лист 09Г2С"_s, kActor, 1205, true);
    }(this);
    TaskDocsDialog *dialog = shown<TaskDocsDialog>();
    QVERIFY(dialog && dialog->findChild<QProgressBar *>()->isVisible());
    const QRect whileLoading = dialog->geometry();
    QTRY_VERIFY(!dialog->findChild<QProgressBar *>()->isVisible());
    QTRY_VERIFY(dialog->findChild<QLabel *>(u"listCaption"_s));
    // Lets pending layout and resize events run first; otherwise a late change of size would go
    // unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(dialog->geometry(), whileLoading);
}

void TestTaskDocsDialog::readOnly()
{
    // The documents are marked as complete, the state in which an editor would see the button that
    // takes the mark back. Its absence below therefore comes from the missing right to edit.
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 400, 40, true, 1)));
    TaskDocsDialog *dialog = open(false);
    QTRY_VERIFY(dialog->findChild<QLabel *>(u"listCaption"_s));
    // The form and the row buttons must not be created at all, while the two buttons for the mark
    // exist and are only hidden.
    QVERIFY(!dialog->findChild<QWidget *>(u"form"_s));
    QVERIFY(!dialog->findChild<QToolButton *>(u"editDoc"_s));
    QVERIFY(!dialog->findChild<QToolButton *>(u"removeDoc"_s));
    QVERIFY(!dialog->findChild<QPushButton *>(u"full"_s)->isVisible());
    QVERIFY(!dialog->findChild<QPushButton *>(u"unfull"_s)->isVisible());
    QVERIFY(dialog->findChild<QPushButton *>(u"close"_s)->isVisible());
    QVERIFY(dialog->findChild<QLabel *>(u"fullNote"_s));
}

void TestTaskDocsDialog::addChecksThenSends()
{
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(10000, 0, 0)));
    env.server.on("POST", u"/supply/task/7/doc"_s, Answer::json(state(10000, 2536.5, 25, false, 1)));
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QWidget *>(u"form"_s)->isVisible());
    auto *add = dialog->findChild<QPushButton *>(u"add"_s);
    auto *error = dialog->findChild<QLabel *>(u"error"_s);

    // The checks run in the order number, date, sum, and stop at the first failure, so each
    // message appears only once the field before it is in order.
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(error->text(), u"Впишите номер документа."_s);
    // The spaces around the number are typed on purpose: the request below must carry it trimmed.
    typeText(dialog->findChild<QLineEdit *>(u"number"_s), u" ТН-5 "_s);
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(error->text(), u"Укажите дату документа."_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"date"_s), Qt::LeftButton);
    QVERIFY(answerDatePicker(QDate(2025, 3, 7)));
    // Empty, zero and non-numeric input all get the same words, and none of them is sent.
    for (const QString &unclear : {u""_s, u"0"_s, u"сто"_s}) {
        dialog->findChild<QLineEdit *>(u"sum"_s)->setText(unclear);
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(error->text(),
                 u"Сумма документа набрана непонятно. Можно с пробелами и с копейками: 2 536,50"_s);
    }
    QVERIFY(env.server.requestsTo(u"/supply/task/7/doc"_s).isEmpty());

    auto *kind = dialog->findChild<QComboBox *>(u"kind"_s);
    kind->setCurrentIndex(kind->findData(u"tn"_s));
    auto *sum = dialog->findChild<QLineEdit *>(u"sum"_s);
    // A space between thousands and a single digit of kopecks are accepted; the request carries
    // this sum as the text "2536.50", with a point and two decimals.
    sum->setText(u"2 536,5"_s);
    // As a person does: the cursor is in the field that takes the Enter.
    sum->setFocus();
    QTest::keyClick(sum, Qt::Key_Return);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/task/7/doc"_s).size(), 1);
    const QJsonObject body = env.server.requestsTo(u"/supply/task/7/doc"_s).first().json();
    QCOMPARE(body[u"kind"].toString(), u"tn"_s);
    QCOMPARE(body[u"number"].toString(), u"ТН-5"_s);
    QCOMPARE(body[u"summa"].toString(), u"2536.50"_s);
    // The day is sent as its midnight in local time, in milliseconds, so the expected value is
    // computed in the time zone of the machine.
    QCOMPARE(body[u"docDate"].toInteger(), QDateTime(QDate(2025, 3, 7), QTime(0, 0)).toMSecsSinceEpoch());
    // Compared as a JSON value, so the flag has to be present and false; a missing one would be
    // undefined and fail.
    QCOMPARE(body[u"confirmOverSchet"], QJsonValue(false));
    QTRY_COMPARE(figure(dialog, u"docsSum"_s), u"2 536,50"_s);
    QVERIFY(error->isHidden());
    // After a saved document the number, sum and date are cleared for the next one.
    QCOMPARE(dialog->findChild<QLineEdit *>(u"number"_s)->text(), QString());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"sum"_s)->text(), QString());
    QCOMPARE(dialog->findChild<QPushButton *>(u"date"_s)->text(), u"Дата"_s);
    QCOMPARE(kind->currentData().toString(), u"tn"_s); // the kind stays
}

void TestTaskDocsDialog::overInvoiceConfirmedRepeatsWithFlag()
{
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 900, 90, false, 1)));
    // The answer depends on the flag alone: without it the sum is refused with the figures for the
    // question, 900 + 300 = 1200 against 1000, which is 200 over; with it the document counts as
    // saved.
    env.server.on("POST", u"/supply/task/7/doc"_s, [](const LocalServer::Request &request) {
        if (request.json().value(u"confirmOverSchet").toBool())
            return Answer::json(state(1000, 1200, 100, false, 2));
        return Answer::json(QJsonObject{{u"ok"_s, false},
                                        {u"error"_s, u"over_schet"_s},
                                        {u"schet"_s, 1000},
                                        {u"already"_s, 900},
                                        {u"adding"_s, 300},
                                        {u"willBe"_s, 1200},
                                        {u"over"_s, 200}});
    });
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QWidget *>(u"form"_s)->isVisible());
    typeDocument(dialog, u"У-1"_s, u"300"_s);

    // Declined: nothing saved, inputs kept.
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownQuestion()));
    // The overrun from the refusal, formatted as money, is in this row of the question.
    QCOMPARE(figure(question, u"over_5"_s), u"200,00 ₽"_s);
    QTest::mouseClick(question->findChild<QPushButton *>(u"no"_s), Qt::LeftButton);
    QTRY_VERIFY(!shownQuestion());
    QCOMPARE(dialog->findChild<QLineEdit *>(u"number"_s)->text(), u"У-1"_s);
    // Declining sends nothing further; the one request is the refused attempt.
    QCOMPARE(env.server.requestsTo(u"/supply/task/7/doc"_s).size(), 1);

    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QTRY_VERIFY((question = shownQuestion()));
    QTest::mouseClick(question->findChild<QPushButton *>(u"yes"_s), Qt::LeftButton);
    // The second click tries again without the flag and is refused, then the confirmation repeats
    // it: one request from before plus two makes three.
    QTRY_COMPARE(env.server.requestsTo(u"/supply/task/7/doc"_s).size(), 3);
    const auto sent = env.server.requestsTo(u"/supply/task/7/doc"_s);
    QCOMPARE(sent[1].json().value(u"confirmOverSchet"), QJsonValue(false));
    QCOMPARE(sent[2].json().value(u"confirmOverSchet"), QJsonValue(true));
    QTRY_COMPARE(figure(dialog, u"restCaption"_s), u"ПЕРЕБОР"_s);
    // Even a rejected dialog must report a change, because a document was saved while it was open.
    dialog->reject();
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, true);
}

void TestTaskDocsDialog::offerOnceUntilRemoval()
{
    // The answers are fixed, so the sums typed below do not affect the totals: every addition ends
    // at 97 000 of 100 000, just within the tolerance for the offer, and the removal goes back to
    // 47 000.
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(100000, 50000, 50, false, 1)));
    env.server.on("POST", u"/supply/task/7/doc"_s, Answer::json(state(100000, 97000, 97, false, 2)));
    env.server.on("POST", u"/supply/doc/1/delete"_s, Answer::json(state(100000, 47000, 47, false, 1)));
    env.server.on("POST", u"/supply/task/7/docs-full"_s, Answer::json(state(100000, 97000, 100, true, 2)));
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QWidget *>(u"form"_s)->isVisible());

    typeDocument(dialog, u"У-2"_s, u"47000"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QDialog *offer = nullptr;
    QTRY_VERIFY((offer = shownQuestion()));
    QCOMPARE(figure(offer, u"questionTitle"_s), u"Кажется, документы получены все"_s);
    QVERIFY(figure(offer, u"offerText"_s)
                .startsWith(u"Документов на 97 000,00 при счёте 100 000,00 — не хватает 3 000,00."_s));
    QTest::mouseClick(offer->findChild<QPushButton *>(u"no"_s), Qt::LeftButton);
    QTRY_VERIFY(!shownQuestion());

    // Any valid document will do: the answer again lies within the tolerance, and only the earlier
    // refusal keeps the offer away.
    typeDocument(dialog, u"У-3"_s, u"1"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/task/7/doc"_s).size(), 2);
    // The button is enabled again when the addition is over; looking for a question earlier would
    // prove nothing.
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"add"_s)->isEnabled());
    QVERIFY(!shownQuestion()); // once is enough

    QTRY_VERIFY(dialog->findChild<QToolButton *>(u"removeDoc"_s));
    // The removal goes through without a question. It also makes the offer possible again, which
    // the next addition shows.
    QTest::mouseClick(dialog->findChild<QToolButton *>(u"removeDoc"_s), Qt::LeftButton);
    QTRY_COMPARE(figure(dialog, u"docsSum"_s), u"47 000,00"_s);
    typeDocument(dialog, u"У-4"_s, u"50000"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    QTRY_VERIFY((offer = shownQuestion()));
    QTest::mouseClick(offer->findChild<QPushButton *>(u"yes"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/task/7/docs-full"_s).size(), 1);
    // Compared as bytes, so the order of the keys and the compact form count as well as the
    // values.
    QCOMPARE(env.server.requestsTo(u"/supply/task/7/docs-full"_s).first().body,
             QByteArray(R"({"actorEmail":"buyer@quilmo.local","value":true})"));
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"unfull"_s)->isVisible());
    QVERIFY(!dialog->findChild<QPushButton *>(u"full"_s)->isVisible());
}

// The offer needs an invoice sum and a difference that is neither negligible nor above 3 % of it.
// For 100 000 the bound is 3000: 97 000 is exactly on it and passes, 96 999,99 misses by a kopeck.
// For 100, a difference of 0.004 is too small to count, while 102 is 2 over and within the bound
// of 3, so an overrun can be offered too.
void TestTaskDocsDialog::tolerance_data()
{
    QTest::addColumn<double>("schet");
    QTest::addColumn<double>("docs");
    QTest::addColumn<bool>("offered");
    QTest::newRow("97 000 of 100 000: exactly 3 %") << 100000.0 << 97000.0 << true;
    QTest::newRow("96 999,99: beyond 3 %") << 100000.0 << 96999.99 << false;
    QTest::newRow("100,004 of 100: below half a kopeck") << 100.0 << 100.004 << false;
    QTest::newRow("exact match") << 100.0 << 100.0 << false;
    QTest::newRow("a little over") << 100.0 << 102.0 << true;
    QTest::newRow("no invoice sum") << 0.0 << 1000.0 << false;
}

void TestTaskDocsDialog::tolerance()
{
    QFETCH(double, schet);
    QFETCH(double, docs);
    QFETCH(bool, offered);
    QCOMPARE(TaskDocsDialog::TestSeam::withinTolerance(schet, docs), offered);
}

void TestTaskDocsDialog::editSendsOnlyAfterConfirmation()
{
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 500, 50, false, 1)));
    env.server.on("POST", u"/supply/doc/1/edit"_s, [](const LocalServer::Request &request) {
        // Tests for the key, not its value: a first edit has to leave the flag out entirely,
        // unlike an addition, which sends it as false.
        if (request.json().contains(u"confirmOverSchet"))
            return Answer::json(state(1000, 1500, 100, false, 1));
        return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"over_schet"_s}, {u"over"_s, 500}});
    });
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QToolButton *>(u"editDoc"_s));
    QTest::mouseClick(dialog->findChild<QToolButton *>(u"editDoc"_s), Qt::LeftButton);
    DocEditDialog *editor = nullptr;
    QTRY_VERIFY((editor = shown<DocEditDialog>()));
    auto *sum = editor->findChild<QLineEdit *>(u"sum"_s);
    // The editor opens with the stored values, the single document carrying the whole 500.
    QCOMPARE(sum->text(), u"500,00"_s);
    // Formatted in local time from the same number that state() puts into docDate, so the expected
    // text follows the time zone of the machine.
    QCOMPARE(editor->findChild<QPushButton *>(u"date"_s)->text(),
             QDateTime::fromMSecsSinceEpoch(1'741'294'800'000).toString(u"dd.MM.yyyy"_s));
    editor->findChild<QLineEdit *>(u"number"_s)->clear();
    // An empty number is stopped in the editor; the total of two requests checked further down
    // shows that this click sent nothing.
    QTest::mouseClick(editor->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
    QCOMPARE(editor->findChild<QLabel *>(u"error"_s)->text(), u"Впишите номер документа."_s);
    typeText(editor->findChild<QLineEdit *>(u"number"_s), u"Н-1"_s);
    sum->setText(u"1500"_s);
    // Enter in the sum field saves just as the button does. 1500 against an invoice of 1000 is 500
    // over, so the first request is refused and the question follows.
    QTest::keyClick(sum, Qt::Key_Return);
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownQuestion()));
    QTest::mouseClick(question->findChild<QPushButton *>(u"yes"_s), Qt::LeftButton);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/doc/1/edit"_s).size(), 2);
    const auto sent = env.server.requestsTo(u"/supply/doc/1/edit"_s);
    QVERIFY(!sent[0].json().contains(u"confirmOverSchet"));
    QCOMPARE(sent[1].json().value(u"confirmOverSchet"), QJsonValue(true));
    QCOMPARE(sent[1].json().value(u"summa").toString(), u"1500.00"_s);
    QTRY_COMPARE(figure(dialog, u"docsSum"_s), u"1 500,00"_s);
}

void TestTaskDocsDialog::closingDuringAnOperationCountsAsChange()
{
    env.server.on("GET", u"/supply/task/7/docs"_s, Answer::json(state(1000, 0, 0)));
    // Held so that the dialog can be closed while the server still owes its answer.
    env.server.on("POST", u"/supply/task/7/docs-full"_s,
                  Answer::json(state(1000, 0, 100, true)).held(u"full"_s));
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"full"_s)->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"full"_s), Qt::LeftButton);
    // Waits until the request has arrived; closing before that would not test an operation under
    // way.
    QTRY_COMPARE(env.server.heldCount(u"full"_s), 1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"close"_s), Qt::LeftButton);
    env.server.release(u"full"_s);
    QTRY_VERIFY(result.has_value());
    // The operation was already with the server when the dialog closed, so the caller has to be
    // told to expect a change.
    QCOMPARE(*result, true);

    // Nothing done and closed by a click beside it: no change.
    result.reset();
    // The result was emptied first, as the old true would satisfy the wait below at once.
    dialog = open();
    QTRY_VERIFY(dialog->findChild<QPushButton *>(u"full"_s)->isVisible());
    QWidget *scrim = window.findChild<QWidget *>(u"outsideClickScrim"_s);
    QVERIFY(scrim);
    // The point lies near the corner of the scrim, away from the centred dialog, so the click
    // counts as one outside it.
    QTest::mouseClick(scrim, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, false);
}

// The server stores the document and the connection drops before its answer: the documents read again show
// it, and from then on the dialog no longer says it is checking.
void TestTaskDocsDialog::droppedAdditionEndsTheCheckWords()
{
    // Shared by both answers and owned by them: they stay registered with the server after this
    // function has returned, when a reference to a local variable would dangle.
    const auto stored = std::make_shared<bool>(false);
    env.server.on("GET", u"/supply/task/7/docs"_s, [stored](const LocalServer::Request &) {
        QJsonObject answer = state(10000, 0, 0);
        if (*stored) {
            // The stored document has the kind, number, sum and day that the test types below; 500
            // of 10 000 makes the 5 percent.
            const qint64 day = QDateTime(QDate(2025, 3, 7), QTime(0, 0)).toMSecsSinceEpoch();
            answer.insert(u"docs"_s, QJsonArray{QJsonObject{{u"id"_s, 1},
                                                            {u"kind"_s, u"upd"_s},
                                                            {u"number"_s, u"ТН-9"_s},
                                                            {u"summa"_s, 500},
                                                            {u"docDate"_s, day}}});
            answer.insert(u"docsSum"_s, 500);
            answer.insert(u"docsPercent"_s, 5);
        }
        return Answer::json(answer);
    });
    env.server.on("POST", u"/supply/task/7/doc"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        // The document is stored first and only then is the connection cut, so the dialog sees a
        // failure although the addition took effect.
        return Answer::cutShort({});
    });
    TaskDocsDialog *dialog = open();
    QTRY_VERIFY(dialog->findChild<QWidget *>(u"form"_s)->isVisible());
    auto *kind = dialog->findChild<QComboBox *>(u"kind"_s);
    // Chosen explicitly so that the typed document matches the stored one whatever kind the combo
    // box starts with.
    kind->setCurrentIndex(kind->findData(u"upd"_s));
    typeDocument(dialog, u"ТН-9"_s, u"500"_s);
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"add"_s), Qt::LeftButton);
    // The sum can only come from reading the documents again, since the addition itself got no
    // answer. The wait uses the test ceiling in place of the default time-out of QTRY_COMPARE.
    QTRY_COMPARE_WITH_TIMEOUT(figure(dialog, u"docsSum"_s), u"500,00"_s, TestTime::ceilingMs());
    QVERIFY2(dialog->findChild<QLabel *>(u"error"_s)->isHidden(),
             qPrintable(dialog->findChild<QLabel *>(u"error"_s)->text()));
    // The addition must not be repeated after the lost answer, as the server already has the
    // document.
    QCOMPARE(env.server.requestsTo(u"/supply/task/7/doc"_s).size(), 1);
}

// Creates the QApplication before the test object, which the QWidget member of the class requires.
QTEST_MAIN(TestTaskDocsDialog)
#include "tst_task_docs_dialog.moc"

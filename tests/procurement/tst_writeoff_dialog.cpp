/*
 * Drives the write-off dialog against a local server and compares what was posted, what the dialog
 * shows and holds, and how often its callback ran. init gives each test a fresh parent window, a
 * zero counter and an empty request log; cleanup closes what is left before that window goes. A
 * dialog starts from the records it is given and takes over the list that a later answer brings.
 * When a change gets no readable answer, the records are fetched again to learn what came of it,
 * so such tests also set the GET route.
 */
#include "core/net/action.h"
#include "procurement/delivery_api.h"
#include "procurement/writeoff_dialog.h"
#include "shared/money.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/stamped_clicks.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Needed for the Answer columns of the data tables; it stands at global scope because it
// specialises a Qt template.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// Looks the field up by object name and gives null if the dialog does not have it; the tests use
// the result unchecked.
QLineEdit *amountField(WriteoffDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"amount"_s);
}

QLineEdit *descriptionField(WriteoffDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(u"description"_s);
}

const auto kMe = u"buyer@quilmo.local"_s;
// Tied to the id 7 that task() gives; a test on another task has to make its own paths.
const auto kAdd = u"/supply/task/7/writeoff"_s;
const auto kList = u"/supply/task/7/writeoffs"_s;

// Takes the two things the dialog's texts depend on here: the invoice sum, and whether the task is
// paid from the balance.
DeskTask task(double schet, bool balance = false)
{
    DeskTask t;
    t.id = 7;
    t.quilmoNum = 1203;
    t.title = u"Лист 09Г2С"_s;
    t.summaScheta = schet;
    t.isBalance = balance;
    return t;
}

// In the server's own form, so the same record can go into an answer or, through records(), into a
// dialog as it opens.
QJsonObject record(qint64 id, double summa, const QString &what = {})
{
    return QJsonObject{{u"id"_s, id}, {u"summa"_s, summa}, {u"opisanie"_s, what}, {u"createdAt"_s, 0}};
}

QList<WriteOff> records(const QJsonArray &array)
{
    QList<WriteOff> list;
    for (const QJsonValue value : array)
        list << WriteOff::fromJson(value.toObject());
    return list;
}

// The question is a window of its own, so it is searched for among the top-level widgets.
// Visibility counts because a closed one may still exist for a while before it is deleted.
QDialog *shownQuestion()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"docsQuestion" && widget->isVisible())
            return static_cast<QDialog *>(widget);
    return nullptr;
}

// Joins captions and sums in child order, so one comparison covers the texts and their sequence.
QString statTexts(WriteoffDialog *dialog)
{
    QStringList texts;
    for (QLabel *label : dialog->findChild<QWidget *>(u"totals"_s)->findChildren<QLabel *>())
        texts << label->text();
    return texts.join(u'|');
}

} // namespace

class TestWriteoffDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void upToAndPastTheInvoice();
    void doubleClickBooksOnce_data();
    void doubleClickBooksOnce();
    void declinedExcessWritesNothing();
    void noAmount_data();
    void noAmount();
    void fillIn_data();
    void fillIn();
    void balanceWording();
    void refusalsShowInTheErrorLine_data();
    void refusalsShowInTheErrorLine();
    void removeAsksNothing();
    void removalWithoutAnAnswer();
    void closingWhileBusy();
    void openedWhileOutShowsWhatItCameTo();
    void failedFetchOpensNothing_data();
    void failedFetchOpensNothing();

private:
    // The dialog deletes itself on close, so a test that looks at the pointer after closing has to
    // hold it in a QPointer.
    WriteoffDialog *open(const DeskTask &t, const QJsonArray &list);

    std::unique_ptr<TestEnv> m_env;
    // Parent of the dialogs and the place where toasts are looked for; made anew for each test.
    std::unique_ptr<QWidget> m_screen;
    // Counts runs of the callback given to the dialog in open().
    int m_added = 0;
};

void TestWriteoffDialog::init()
{
    m_screen = std::make_unique<QWidget>();
    m_screen->resize(900, 700);
    m_screen->show();
    m_added = 0;
    // The tests compare exact request counts, so requests of an earlier test must not be counted
    // in.
    m_env->server.clearRequests();
}

void TestWriteoffDialog::cleanup()
{
    // Questions go first, because a dialog may still be waiting for the reply to one. The loop
    // ends since reject() hides a question at once.
    while (QDialog *question = shownQuestion())
        question->reject();
    // Closed in the ordinary way instead of being destroyed with its parent in the next step.
    if (auto *dialog = shownDialog<WriteoffDialog>())
        dialog->reject();
    m_screen.reset();
}

WriteoffDialog *TestWriteoffDialog::open(const DeskTask &t, const QJsonArray &list)
{
    auto *dialog = new WriteoffDialog(t, records(list), {kMe, true, [this] { ++m_added; }}, m_screen.get());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Follows one booking past the invoice. The records 4000 + 6000 already fill the 10000, so another
// 500 is refused first, asked about, and sent again with the confirmation.
void TestWriteoffDialog::upToAndPastTheInvoice()
{
    QJsonArray list{record(1, 4000, u"Лист"_s), record(2, 6000)};
    // The handler changes the test's own list by reference, so the answer after the confirmation
    // holds all three records.
    m_env->server.on("POST", kAdd, [&list](const LocalServer::Request &request) {
        if (!request.json().value(u"confirmOverSchet").toBool())
            return refusal(u"over_schet"_s, {{u"schet"_s, 10000},
                                             {u"already"_s, 10000},
                                             {u"adding"_s, 500},
                                             {u"willBe"_s, 10500},
                                             {u"over"_s, 500}});
        list << record(3, 500, request.json().value(u"opisanie").toString());
        return okAnswer({{u"writeoffs"_s, list}});
    });
    WriteoffDialog *dialog = open(task(10000), list);
    QCOMPARE(dialog->findChild<QLabel *>(u"title"_s)->text(), u"Поступления по задаче · № 1203"_s);
    QCOMPARE(statTexts(dialog),
             u"Счёт|%1|Пришло|%2|Остаток|%3"_s.arg(rubFull(10000), rubFull(10000), rubFull(0)));
    // Nothing remains of the invoice, so there is no sum to offer.
    QVERIFY(dialog->fillButton()->isHidden());
    // Exactly reaching the invoice is no excess yet.
    QVERIFY(dialog->findChild<QLabel *>(u"warning"_s)->isHidden());
    QCOMPARE(dialog->findChildren<QToolButton *>(u"remove"_s).size(), 2);

    amountField(dialog)->setText(u"500"_s);
    descriptionField(dialog)->setText(u"  Доставка  "_s);
    // Return in the description field books just as the button does.
    QTest::keyClick(descriptionField(dialog), Qt::Key_Return);
    QDialog *question = nullptr;
    // The inner parentheses keep the assignment one expression; it is repeated until the question
    // shows up.
    QTRY_VERIFY((question = shownQuestion()));
    QCOMPARE(question->findChild<QLabel *>(u"questionTitle"_s)->text(), u"Сумма превышает счёт"_s);
    // Taken from the refusal: 10000 + 500 = 10500 in all, and 500 too much.
    QCOMPARE(question->findChild<QLabel *>(u"over_4"_s)->text(), rubFull(10500));
    QCOMPARE(question->findChild<QLabel *>(u"over_5"_s)->text(), rubFull(500));
    // While the question is open no request is out, so the dialog does not count as busy.
    QVERIFY(!dialog->isBusy());
    QTest::mouseClick(question->findChild<QPushButton *>(u"yes"_s), Qt::LeftButton);
    QTRY_COMPARE(dialog->records().size(), 3);

    const auto sent = m_env->server.requestsTo(kAdd);
    // One post that was refused and one that was confirmed.
    QCOMPARE(sent.size(), 2);
    // The body's keys in the order the server documents them.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"summa":"500.00","opisanie":"Доставка","actorEmail":"buyer@quilmo.local",)"
                        R"("confirmOverSchet":false})"));
    // The second request differs in this flag, and the handler accepts it only because of that.
    QCOMPARE(sent[1].json().value(u"confirmOverSchet"), QJsonValue(true));
    QCOMPARE(amountField(dialog)->text(), QString());
    QCOMPARE(descriptionField(dialog)->text(), QString());
    // Once for the stored record, not once for each request.
    QCOMPARE(m_added, 1);
    // The third figure changes its caption along with its meaning: from what remains to the 500
    // spent over.
    QVERIFY(statTexts(dialog).endsWith(u"ПЕРЕРАСХОД|"_s + rubFull(500)));
    QVERIFY(!dialog->findChild<QLabel *>(u"warning"_s)->isHidden());
    QCOMPARE(dialog->findChild<QLabel *>(u"warning"_s)->text(),
             u"Пришло больше, чем на счёте. Записать это можно — но стоит сверить суммы."_s);
}

void TestWriteoffDialog::doubleClickBooksOnce_data()
{
    QTest::addColumn<int>("gapMs"); // from the booking press to the next click on "ВНЕСТИ"
    QTest::addColumn<int>("sent");
    QTest::addColumn<QString>("error");
    // Taken from the platform, so the rows stay on either side of the limit: with 400 ms the gaps
    // would be 399 and 401.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QTest::newRow("second click of a double-click") << interval - 1 << 1 << QString();
    // Counts as a new attempt on the emptied form: an error appears, but still nothing more is
    // sent.
    QTest::newRow("a click after the interval") << interval + 1 << 1 << u"Введите сумму списания."_s;
}

// The form empties once a record went in; the second click of a double-click on "ВНЕСТИ" must not try the
// empty form, and the form says what it took in.
void TestWriteoffDialog::doubleClickBooksOnce()
{
    QFETCH(int, gapMs);
    QFETCH(int, sent);
    QFETCH(QString, error);
    m_env->server.on("POST", kAdd, okAnswer({{u"writeoffs"_s, QJsonArray{record(1, 500)}}}));
    WriteoffDialog *dialog = open(task(1000), {});
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    amountField(dialog)->setText(u"500"_s);
    // The clicks carry set times, so the gap between them is exact, however slowly the test runs.
    const quint64 stamp = StampedClicks::freshStamp();
    StampedClicks::click(dialog->addButton(), stamp);
    // The second click may only come once the record is in and the form is empty; that is the
    // state it tests.
    QTRY_COMPARE(dialog->records().size(), 1);
    const auto *line = dialog->findChild<QLabel *>(u"error"_s);
    QCOMPARE(line->text(), u"Внесено: "_s + rubFull(500));
    StampedClicks::secondClick(dialog->addButton(), stamp + quint64(gapMs));
    // Gives a wrongly started request the chance to go out before the requests are counted.
    QCoreApplication::processEvents();
    QCOMPARE(m_env->server.requestsTo(kAdd).size(), sent);
    // The same label shows success and failure, but errorText() stays empty as long as it only
    // says what was booked.
    QCOMPARE(dialog->errorText(), error);
    QCOMPARE(line->text(), error.isEmpty() ? u"Внесено: "_s + rubFull(500) : error);
}

void TestWriteoffDialog::declinedExcessWritesNothing()
{
    // The invoice figure is text instead of a number and the rest is absent, so the question has
    // to be built without usable figures.
    m_env->server.on("POST", kAdd, refusal(u"over_schet"_s, {{u"schet"_s, u"abc"_s}}));
    WriteoffDialog *dialog = open(task(100), {});
    amountField(dialog)->setText(u"150"_s);
    dialog->addButton()->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownQuestion()));
    // Figures the answer lacks read 0.
    QCOMPARE(question->findChild<QLabel *>(u"over_0"_s)->text(), rubFull(0));
    // Saying no leaves things as they were: the amount stays typed, no error shows, and no second
    // request goes out.
    QTest::mouseClick(question->findChild<QPushButton *>(u"no"_s), Qt::LeftButton);
    QTRY_VERIFY(!shownQuestion());
    QCOMPARE(amountField(dialog)->text(), u"150"_s);
    QCOMPARE(dialog->errorText(), QString());
    QVERIFY(dialog->records().isEmpty());
    QCOMPARE(m_env->server.requestsTo(kAdd).size(), 1);
    QCOMPARE(m_added, 0);
}

void TestWriteoffDialog::noAmount_data()
{
    QTest::addColumn<QString>("amount");
    QTest::newRow("zero") << u"0"_s;
    QTest::newRow("empty") << u""_s;
    QTest::newRow("letters") << u"abc"_s;
    QTest::newRow("negative") << u"-5"_s;
    // Less than a kopeck is no sum, as at the cash desk: never sent as "0.00".
    QTest::newRow("below a kopeck") << u"0,004"_s;
}

void TestWriteoffDialog::noAmount()
{
    QFETCH(QString, amount);
    WriteoffDialog *dialog = open(task(100), {});
    amountField(dialog)->setText(amount);
    // Called directly and awaited, so the check of the amount is over when the next line runs.
    await(dialog->add());
    QCOMPARE(dialog->errorText(), u"Введите сумму списания."_s);
    QVERIFY(!dialog->findChild<QLabel *>(u"error"_s)->isHidden());
    // The sum is refused in the dialog itself, before the server is asked.
    QVERIFY(m_env->server.requestsTo(kAdd).isEmpty());
}

void TestWriteoffDialog::fillIn_data()
{
    QTest::addColumn<double>("schet");
    QTest::addColumn<QString>("filled"); // empty: no button
    // Written as the program writes amounts, with the decimal comma.
    QTest::newRow("remainder") << 8500.5 << u"7 500,50"_s;
    // The 0.006 that remains rounds up to one kopeck, which is enough to offer.
    QTest::newRow("just above the cent") << 1000.006 << u"0,01"_s;
    // 0.004 rounds to nothing, so there is no button although the difference is above zero.
    QTest::newRow("below half a cent") << 1000.004 << QString();
    QTest::newRow("nothing left") << 1000.0 << QString();
}

void TestWriteoffDialog::fillIn()
{
    QFETCH(double, schet);
    QFETCH(QString, filled);
    WriteoffDialog *dialog = open(task(schet), {record(1, 1000)});
    QCOMPARE(dialog->fillButton()->isHidden(), filled.isEmpty());
    // Without a button there is nothing to click, so the row ends here.
    if (filled.isEmpty())
        return;
    QCOMPARE(dialog->fillButton()->text(), u"Пришло всё — подставить остаток "_s + rubFull(schet - 1000));
    // Only fills the field; booking remains a separate step, as the empty request list shows.
    dialog->fillButton()->click();
    QCOMPARE(amountField(dialog)->text(), filled);
    QVERIFY(m_env->server.requestsTo(kAdd).isEmpty());
    // The field reads the filled remainder back to the kopeck.
    QVERIFY(typedKopecks(filled) == kopecksOf(schet - 1000));
}

void TestWriteoffDialog::balanceWording()
{
    // 25000 against 20000 is over, so the warning shows too, in the wording for the balance.
    WriteoffDialog *dialog = open(task(20000, true), {record(1, 25000)});
    QCOMPARE(dialog->findChild<QLabel *>(u"title"_s)->text(), u"Списания с баланса · № 1203"_s);
    QVERIFY(statTexts(dialog).contains(u"|Выбрано|"_s));
    QCOMPARE(dialog->findChild<QLabel *>(u"warning"_s)->text(),
             u"Списано больше, чем на счёте. Записать это можно — но баланс пора пополнять."_s);
    // Here 5000 remains, so the button appears; its text is the same as for an ordinary task.
    WriteoffDialog *under = open(task(30000, true), {record(1, 25000)});
    QVERIFY(under->fillButton()->text().startsWith(u"Пришло всё"_s));
    // cleanup closes only one dialog of this kind, and the first one is still open.
    under->reject();
}

void TestWriteoffDialog::refusalsShowInTheErrorLine_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("bad sum") << refusal(u"bad_sum"_s) << u"Сумма должна быть больше нуля."_s;
    QTest::newRow("old server") << refusal(u"not_balance"_s)
                                << u"Сервер устарел: обновите серверную часть."_s;
    QTest::newRow("no right") << refusal(u"no_permission"_s) << u"Нет права на отметку поставки."_s;
    // The body can be read, so despite status 500 this counts as a refusal and not as a lost
    // answer.
    QTest::newRow("other, status 500")
        << Answer::json(QJsonObject{{u"ok"_s, false}}, 500) << u"Не удалось внести списание."_s;
    // An answer that does not read may hide a stored record: the records are read again, and still lack it.
    QTest::newRow("error page") << Answer::raw("<html>", "text/html", 502)
                                << QString::fromUtf8(Api::kActionNotDone);
}

void TestWriteoffDialog::refusalsShowInTheErrorLine()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    m_env->server.on("POST", kAdd, answer);
    // Needed by the "error page" row, where the dialog reads the records again before it says the
    // action was not done.
    m_env->server.on("GET", kList, okAnswer({{u"writeoffs"_s, QJsonArray{}}}));
    WriteoffDialog *dialog = open(task(100), {});
    amountField(dialog)->setText(u"1 500,5"_s);
    await(dialog->add());
    QCOMPARE(dialog->errorText(), error);
    QCOMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), error);
    // After a failure the typed text stays as it was, so the user can try again.
    QCOMPARE(amountField(dialog)->text(), u"1 500,5"_s);
    QVERIFY(!dialog->isBusy());
    // Sent in one fixed form whatever was typed: no space, a decimal point and two places, so "1
    // 500,5" becomes "1500.50".
    QCOMPARE(m_env->server.lastRequest(kAdd)->json().value(u"summa").toString(), u"1500.50"_s);
}

void TestWriteoffDialog::removeAsksNothing()
{
    m_env->server.on("POST", u"/supply/writeoff/2/delete"_s,
                     okAnswer({{u"writeoffs"_s, QJsonArray{record(1, 10)}}}));
    m_env->server.on("POST", u"/supply/writeoff/1/delete"_s, Answer::raw("<html>", "text/html", 500));
    WriteoffDialog *dialog = open(task(100), {record(1, 10), record(2, 20)});
    // Position 1 in the list is record 2, the one whose delete route answers with a list.
    dialog->findChildren<QToolButton *>(u"remove"_s).at(1)->click();
    QVERIFY(!shownQuestion());
    QTRY_COMPARE(dialog->records().size(), 1);
    // A removal without a readable answer is looked for in the records: still there, it is kept and said
    // not done.
    m_env->server.on("GET", kList, okAnswer({{u"writeoffs"_s, QJsonArray{record(1, 10)}}}));
    // Takes the record's id, not its position. The delete route for 1 answers with a page that
    // cannot be read.
    await(dialog->remove(1));
    QCOMPARE(dialog->records().size(), 1);
    QCOMPARE(dialog->errorText(), QString::fromUtf8(Api::kActionNotDone));
    QCOMPARE(m_added, 0); // a removal reloads nothing until the dialog closes
}

// The server removes the record and drops the connection: the records read after show it gone, and nothing
// is said failed; a removal out is not sent again from a dialog opened after it.
void TestWriteoffDialog::removalWithoutAnAnswer()
{
    // Plays the server's storage: both handlers refer to it, so a read after the removal sees the
    // change.
    QJsonArray held{record(1, 10), record(2, 20)};
    m_env->server.on("GET", kList, [&held](const LocalServer::Request &) {
        return okAnswer({{u"writeoffs"_s, held}});
    });
    m_env->server.on("POST", u"/supply/writeoff/2/delete"_s, [&held](const LocalServer::Request &) {
        // The record goes before the connection is cut, so the removal has happened although the
        // dialog gets no answer.
        held = QJsonArray{record(1, 10)};
        return Answer::cutShort({});
    });
    WriteoffDialog *dialog = open(task(100), held);
    await(dialog->remove(2));
    QCOMPARE(dialog->records().size(), 1);
    QCOMPARE(dialog->errorText(), QString());
    // The outcome was found by reading the list; the removal itself was not repeated.
    QCOMPARE(m_env->server.requestsTo(u"/supply/writeoff/2/delete"_s).size(), 1);
    dialog->reject();

    // The answer waits on the server under the name "delete" until it is released, which keeps the
    // removal out for as long as the test needs.
    m_env->server.on("POST", u"/supply/writeoff/1/delete"_s,
                     okAnswer({{u"writeoffs"_s, QJsonArray{}}}).held(u"delete"_s));
    dialog = open(task(100), held);
    dialog->findChildren<QToolButton *>(u"remove"_s).at(0)->click();
    // The removal must have reached the server before the second dialog opens, or it might not be
    // under way yet.
    QTRY_COMPARE(m_env->server.heldCount(u"delete"_s), 1);
    QPointer<WriteoffDialog> again = open(task(100), held);
    // Ends at once with the "under way" words: the removal is known across dialogs, not just in
    // the one that sent it.
    await(again->remove(1));
    QCOMPARE(again->errorText(), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(m_env->server.release(u"delete"_s), 1);
    // Waits for the released answer to be dealt with, so the count below is final and nothing runs
    // on into the next test.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(m_env->server.requestsTo(u"/supply/writeoff/1/delete"_s).size(), 1);
    again->reject();
}

void TestWriteoffDialog::closingWhileBusy()
{
    // The delay of 150 ms leaves time to close the dialog while its addition is still out.
    m_env->server.on(
        "POST", kAdd,
        okAnswer({{u"writeoffs"_s, QJsonArray{record(1, 5)}}}).after(std::chrono::milliseconds(150)));
    // Listened to from the start: the server can take the request while the dialog is still closing.
    bool answered = false;
    QObject listening; // ends the connection with this test, before `answered` goes
    connect(&m_env->server, &LocalServer::answered, &listening,
            [&answered](const QString &path) { answered |= path == kAdd; });
    // Turns null when the dialog is deleted, which is how the test sees that it is gone.
    QPointer<WriteoffDialog> dialog = open(task(100), {});
    amountField(dialog)->setText(u"5"_s);
    dialog->addButton()->click();
    // Busy from the click itself, without waiting for the event loop, so there is no gap in which
    // a second press could book again.
    QVERIFY(dialog->isBusy());
    QVERIFY(!dialog->addButton()->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>(u"docs"_s)->isEnabled());
    dialog->reject(); // closing stays possible
    QTRY_VERIFY(!dialog);
    QTRY_VERIFY(answered);
    // Runs events still pending, so a callback that came late would be counted by the check below.
    QTest::qWait(0);
    // The record was stored, but the callback does not run for a dialog that is already gone.
    QCOMPARE(m_added, 0);
}

// A dialog opened while an addition from one closed before it is out shows it out; once it is over, it shows
// the records as the server holds them, not the ones read when it opened.
void TestWriteoffDialog::openedWhileOutShowsWhatItCameTo()
{
    // A task of its own: an addition closed while out on task 7 stays out past the server's window.
    DeskTask other = task(100);
    other.id = 8;
    const auto list = u"/supply/task/8/writeoffs"_s;
    const auto add = u"/supply/task/8/writeoff"_s;
    QJsonArray held{record(1, 10)};
    m_env->server.on("GET", list, [&held](const LocalServer::Request &) {
        return okAnswer({{u"writeoffs"_s, held}});
    });
    // Stores the record at once and holds back only the answer: the server is already ahead of
    // what the client knows.
    m_env->server.on("POST", add, [&held](const LocalServer::Request &) {
        held.append(record(2, 20));
        return okAnswer({{u"writeoffs"_s, held}}).held(u"add"_s);
    });
    QPointer<WriteoffDialog> first = open(other, held);
    amountField(first)->setText(u"20"_s);
    first->addButton()->click();
    // Makes sure the addition is out before the dialog is closed; closing does not call it back.
    QTRY_COMPARE(m_env->server.heldCount(u"add"_s), 1);
    first->reject();
    QTRY_VERIFY(!first);

    // Opened with the old single record on purpose, so a second one can only come from the server.
    QPointer<WriteoffDialog> again = open(other, QJsonArray{record(1, 10)});
    // Busy without having sent anything itself: the addition of the closed dialog counts for this
    // task.
    QVERIFY(again->isBusy());
    QVERIFY(!again->addButton()->isEnabled());
    QCOMPARE(m_env->server.release(u"add"_s), 1);
    QTRY_COMPARE(again->records().size(), 2);
    QVERIFY(!again->isBusy());
    // 10 + 20 = 30: the totals follow the new list as well, not just the records.
    QVERIFY2(statTexts(again).contains(u"30"_s), qPrintable(statTexts(again)));
    // The second dialog waited for the addition and did not send one of its own.
    QCOMPARE(m_env->server.requestsTo(add).size(), 1);
    again->reject();
}

void TestWriteoffDialog::failedFetchOpensNothing_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    // Shared by the rows where something did arrive: an error status, an unreadable body, a
    // refusal or a malformed list.
    const auto answered = u"Не удалось загрузить записи по задаче. Сервер ответил ошибкой."_s;
    QTest::newRow("status 500") << Answer::raw("oops", "text/plain", 500) << answered;
    QTest::newRow("html") << Answer::raw("<html>", "text/html") << answered;
    QTest::newRow("not ok") << Answer::json(QJsonObject{{u"ok"_s, false}}) << answered;
    QTest::newRow("records not a list") << okAnswer({{u"writeoffs"_s, QJsonObject{}}}) << answered;
    // A single bad record is enough to fail the whole fetch.
    QTest::newRow("a record not an object") << okAnswer({{u"writeoffs"_s, QJsonArray{1}}}) << answered;
    // Nothing came back, so the words point to the connection instead of a server error.
    QTest::newRow("connection dropped")
        << Answer::cutShort({}) << u"Не удалось загрузить записи по задаче. Проверьте связь с сервером."_s;
}

void TestWriteoffDialog::failedFetchOpensNothing()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    m_env->server.on("GET", kList, answer);
    // Fetches the records first and opens the dialog only if they could be read; the empty
    // callback is enough because nothing gets booked.
    await(_openWriteoffs(m_screen.get(), task(100), {kMe, true, {}}));
    QVERIFY(!shownDialog<WriteoffDialog>());
    // With no dialog to hold an error line, the message appears as a toast on the parent window.
    QCOMPARE(shownToast(m_screen.get()), words);
}

QTEST_MAIN(TestWriteoffDialog)
#include "tst_writeoff_dialog.moc"

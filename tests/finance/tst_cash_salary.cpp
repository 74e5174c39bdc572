/*
 * Drives the salary screen of the cash desk in a real window against a local test server, and
 * compares labels, toasts and request bodies with fixed texts. A test stages the server's answers
 * first, opens sheet 8, finds widgets by object name, acts on them and then waits for a toast or a
 * request count. The payout path runs from the card's button through the amount dialog and the
 * signature pad to the POST, and ends with the sheet being read again. One server serves the whole
 * run while the window is built anew for each test, so the request counts hold only within a
 * single test.
 */
#include "cash_fixture.h"
#include "core/ui/theme.h"
#include "finance/cash_salary.h"
#include "finance/cash_salary_dialogs.h"
#include "support/failure_modes.h"
#include "support/signature_driver.h"
#include "support/test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace CashFixture;
using Answer = LocalServer::Answer;

// The row type travels through QVariant in the table of texts_data(), which requires it to be a
// known metatype.
Q_DECLARE_METATYPE(CashSalaryRow)

namespace {

// Builds the JSON of one salary line. The six standard keys go in after the caller's extras, and
// insert() replaces an existing value, so the arguments win over extras of the same name.
QJsonObject line(int empId, const QString &fio, double toPay, double paid, bool closed = false,
                 QJsonObject more = {})
{
    more.insert(u"empId"_s, empId);
    more.insert(u"fio"_s, fio);
    more.insert(u"toPay"_s, toPay);
    more.insert(u"paid"_s, paid);
    // Derived, not passed: 1000 due with 1300 paid gives −300, the overpaid case, and 1000 with
    // 800 paid gives 200 still owed.
    more.insert(u"left"_s, toPay - paid);
    more.insert(u"closed"_s, closed);
    return more;
}

// Wraps lines into a readable sheet. The id 8 must match the path that open() stages, and the
// default month 2 is what makes the payout tests expect "февраль 2026".
QJsonObject salaryAnswer(const QJsonArray &rows, int month = 2)
{
    return QJsonObject{
        {u"ok"_s, true},
        {u"sheet"_s,
         QJsonObject{{u"id"_s, 8}, {u"year"_s, 2026}, {u"month"_s, month}, {u"kind"_s, u"salary"_s}}},
        {u"rows"_s, rows},
        {u"allClosed"_s, false}};
}

// Goes through the same parser as a server answer, so the table in texts_data() exercises the
// reading of the JSON as well as the wording.
CashSalaryRow row(QJsonObject json)
{
    return CashSalaryRow::fromJson(json);
}

} // namespace

// Qt Test runs init() and cleanup() around each test, and around each row of a table-driven one. A
// slot ending in _data fills the table for the slot of the same name without the ending, so the
// two must be renamed together.
class TestCashSalary : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void headerAndCards();
    void emptyAndFailed();
    void payPrefillAndSign();
    void halfKopeckPayout();
    void actedOnLineStaysInView_data();
    void actedOnLineStaysInView();
    void zeroNeverReachesThePad_data();
    void zeroNeverReachesThePad();
    void lostSignatureIsTold();
    void closeAndReopen();
    void returnFlow();
    void returnWipeCancelled();
    void returnRefusedTwice();
    void breakdownWhileBusy();

private:
    CashSalaryScreen *open(const QJsonObject &answer);
    QString label(const QString &name) const;
    QPushButton *button(const QString &name, int card = 0) const;
    QDialog *dialog();

    // Shared by the tests of this class, unlike the window: what one test leaves under way can
    // show up in the next one's counts.
    TestEnv env{1500ms};
    std::unique_ptr<Navigator> navigator;
    // Set by open(), or by a test that builds the screen itself. It is not reset between tests, so
    // it may be used only after the current test has assigned it.
    CashSalaryScreen *screen = nullptr;
};

void TestCashSalary::init()
{
    // The tests compare absolute counts: 2 reads of the sheet mean the first load plus exactly one
    // reload.
    env.server.clearRequests();
    navigator = window();
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
}

void TestCashSalary::cleanup()
{
    // Gone before init() builds the next window. The assignment there evaluates window() first, so
    // without this reset the old and the new window would exist side by side for a moment.
    navigator.reset();
}

// Stages the sheet before the screen exists, because the screen makes its first read without being
// told to. A visible "sumToPay" is the sign that the read succeeded, since a failed sheet draws no
// sum.
CashSalaryScreen *TestCashSalary::open(const QJsonObject &answer)
{
    env.server.on("GET", u"/cash/salary/8"_s, Answer::json(answer));
    screen = new CashSalaryScreen(kActor, 8);
    navigator->push(screen);
    // QTRY_VERIFY leaves its function with a bare return, which does not compile in one that
    // returns a value. The lambda takes that return, so a timeout is recorded as a failure while
    // open() itself still runs on.
    [&] { QTRY_VERIFY(screen->findChild<QLabel *>(u"sumToPay"_s)->isVisibleTo(screen)); }();
    return screen;
}

// Labels sharing a name come back joined by "|", as the two carryIn lines in headerAndCards()
// show. An empty result means that nothing of that name is on view.
QString TestCashSalary::label(const QString &name) const
{
    return visibleTexts(screen, name);
}

// Looks the cards up at the moment of the call, because a reload replaces them and a pointer kept
// from before would dangle. The card index must exist, while a missing button gives null, which
// headerAndCards() uses to prove that a closed line offers no payout.
QPushButton *TestCashSalary::button(const QString &name, int card) const
{
    const auto cards = screen->findChildren<QWidget *>(u"salaryRow"_s);
    return cards.at(card)->findChild<QPushButton *>(name);
}

QDialog *TestCashSalary::dialog()
{
    QDialog *shown = nullptr;
    [&] { QTRY_VERIFY((shown = shownDialog())); }();
    return shown;
}

// An empty closeText tells texts() to leave that comparison out. The other two texts are compared
// for every row.
void TestCashSalary::texts_data()
{
    QTest::addColumn<CashSalaryRow>("row");
    QTest::addColumn<QString>("closeText");
    QTest::addColumn<QString>("closedText");
    QTest::addColumn<QString>("prefill");
    // Overpaid by 300: left is −300, so there is nothing to prefill, and the negative carryOut is
    // worded as money to be withheld, with its sign dropped.
    QTest::newRow("paid out, withheld next month")
        << row(line(1, u"А"_s, 1000, 1300, true, {{u"closedBy"_s, u"Кассир"_s}, {u"carryOut"_s, -300}}))
        << u"Выдано больше причитающегося на 300,00 ₽. Эта сумма будет удержана из зарплаты следующего месяца."_s
        << u"Выплачено · Кассир · удержим в следующем месяце 300,00 ₽"_s
        << QString();
    // Without closedBy the closer's part disappears from the closed text together with its
    // separator.
    QTest::newRow("no closer, carried on")
        << row(line(1, u"А"_s, 1000, 800, true, {{u"carryOut"_s, 200}}))
        << u"Выдано 800,00 ₽ из 1 000,00 ₽. Остаток 200,00 ₽ перейдёт "
           u"человеку "
           u"на "
           u"следующий "
           u"месяц "
           u"и "
           u"будет показан "
           u"там как долг предприятия."_s
        << u"Выплачено · перенесено на следующий месяц 200,00 ₽"_s
        << u"200.00"_s;
    // Amounts under half a kopeck count as nothing in the wording: 0.004 left reads as paid in
    // full and a carry of 0.003 is not mentioned. The prefill still appears, as "0.00", because
    // left is above zero.
    QTest::newRow("crumbs") << row(line(1, u"А"_s, 0.004, 0, true,
                                        {{u"closedBy"_s, u"Кассир"_s}, {u"carryOut"_s, 0.003}}))
                            << u"Выплачено полностью. Строка закроется."_s << u"Выплачено · Кассир"_s
                            << u"0.00"_s;
    // The prefill is meant for an input field: a dot, two decimals and no grouping, so 1234.5
    // becomes "1234.50" where a label would show "1 234,50 ₽".
    QTest::newRow("left 1234.5") << row(line(1, u"А"_s, 1234.5, 0)) << QString() << u"Выплачено"_s
                                 << u"1234.50"_s;
}

void TestCashSalary::texts()
{
    QFETCH(CashSalaryRow, row);
    QFETCH(QString, closeText);
    QFETCH(QString, closedText);
    QFETCH(QString, prefill);
    if (!closeText.isEmpty())
        QCOMPARE(salaryCloseText(row), closeText);
    QCOMPARE(salaryClosedText(row), closedText);
    QCOMPARE(salaryPrefill(row.left), prefill);
}

// Reads one sheet of three lines and checks the totals, the optional labels and the buttons. The
// lines are open with a carried sum, closed with a withheld debt, and open with nothing due.
void TestCashSalary::headerAndCards()
{
    const QJsonArray rows{
        line(12, u"Иванов Иван"_s, 0.1, 0, false, {{u"dept"_s, u"Сборка"_s}, {u"carryIn"_s, 2500}}),
        line(13, u"Петров Пётр"_s, 0.2, 0.004, true, {{u"carryIn"_s, -300}, {u"note"_s, u"Записка"_s}}),
        line(14, u"Сидоров Сидор"_s, 0, 0, false, {{u"left"_s, 0.004}})};
    // A month number past the calendar still gets a name: 13 is titled as December.
    open(salaryAnswer(rows, 13));
    QCOMPARE(screen->findChild<QLabel *>(u"title"_s)->text(), u"Зарплата · декабрь 2026"_s);
    // Sums added in kopecks: 0.1 + 0.2 is 0.30, not float residue.
    QCOMPARE(label(u"sumToPay"_s), u"0,30 ₽"_s);
    // The second line's 0.004 paid rounds to no kopeck, so nothing counts as paid.
    QCOMPARE(label(u"sumPaid"_s), u"0,00 ₽"_s);
    // The lines round before they are added: 0.1 is 10 kopecks and 0.2 − 0.004 = 0.196 is 20,
    // together 0,30.
    QCOMPARE(label(u"sumLeft"_s), u"0,30 ₽"_s);
    QCOMPARE(label(u"closedCount"_s), u"Закрыто: 1 из 3"_s);
    QVERIFY(label(u"allClosed"_s).isEmpty());
    QCOMPARE(label(u"dept"_s), u"Сборка"_s);
    // The sign of carryIn picks the sentence: 2500 is added to the person's pay, −300 is a debt
    // already withheld and is shown without its minus. The third line has no carryIn and adds no
    // text.
    QCOMPARE(
        label(u"carryIn"_s),
        u"Перенос с прошлого месяца: +2 500,00 ₽|Удержан долг сотрудника: 300,00 ₽"_s);
    QCOMPARE(label(u"note"_s), u"Записка"_s);
    QCOMPARE(label(u"closedLine"_s), u"Выплачено"_s);
    // A closed line loses its payout button, and its mark button turns into the one that takes the
    // mark off.
    QVERIFY(!button(u"pay"_s, 1));
    QCOMPARE(button(u"mark"_s, 1)->text(), u"Снять отметку"_s);
    QCOMPARE(button(u"mark"_s, 0)->text(), u"Зарплата выплачена"_s);
    const auto lefts = screen->findChildren<QLabel *>(u"left"_s);
    QCOMPARE(lefts.at(2)->text(), u"0,00 ₽"_s);
    // A zero remainder is drawn in the secondary colour and an outstanding one in the accent, so
    // the lines still to be paid stand out.
    QCOMPARE(lefts.at(2)->palette().color(QPalette::WindowText), Theme::kTextSecondary);
    QCOMPARE(lefts.at(0)->palette().color(QPalette::WindowText), Theme::kAccent);
}

void TestCashSalary::emptyAndFailed()
{
    {
        // The braces limit the staged failure to the first read. The retry below needs a server
        // that answers again.
        FailingServer down(env.server, "GET", u"/cash/salary/8"_s, Failure::Refused);
        // Built by hand because open() waits for a sum, which a failed sheet does not draw.
        screen = new CashSalaryScreen(kActor, 8);
        navigator->push(screen);
        QTRY_COMPARE(label(u"failed"_s), u"Нет связи с сервером."_s);
    }
    // A sheet that did not read is not named and draws no sum or count; «Повторить» reads it again.
    QVERIFY(screen->findChild<QLabel *>(u"title"_s)->text().isEmpty());
    QVERIFY(label(u"sumToPay"_s).isEmpty());
    QVERIFY(label(u"closedCount"_s).isEmpty());
    env.server.on("GET", u"/cash/salary/8"_s,
                  Answer::json(salaryAnswer({line(12, u"Иванов Иван"_s, 100, 0)})));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    QTRY_COMPARE(label(u"closedCount"_s), u"Закрыто: 0 из 1"_s);
    QVERIFY(label(u"error"_s).isEmpty());
    // Lines that are not a list keep the last good cards and say why.
    env.server.on("GET", u"/cash/salary/8"_s, okAnswer({{u"rows"_s, QJsonObject{}}}));
    // Called from the screen's own thread, so the lambda runs at once and load() has started
    // before the next line waits for its result.
    QMetaObject::invokeMethod(screen, [this] { screen->load(); });
    QTRY_COMPARE(label(u"error"_s), u"Не удалось загрузить данные кассы."_s);
    QCOMPARE(label(u"fio"_s), u"Иванов Иван"_s);
}

// Follows a payout from prefill to request body, with an amount typed over the prefill.
void TestCashSalary::payPrefillAndSign()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1500, 0, false, {{u"carryIn"_s, 200}})}));
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    button(u"pay"_s)->click();
    QDialog *pay = dialog();
    QCOMPARE(pay->findChild<QLabel *>(u"title"_s)->text(), u"Выдать: Иванов Иван"_s);
    auto *amount = pay->findChild<QLineEdit *>(u"amount"_s);
    // The prefill is what is left, 1500 − 0. The carried 200 is shown on the card but not added
    // here.
    QCOMPARE(amount->text(), u"1500.00"_s);
    // A grouping space is accepted, and so is a sum far above the 1500 left.
    amount->setText(u"50 000"_s);
    pay->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    QCOMPARE(SignatureDriver::texts(pad),
             (QStringList{u"Зарплата за февраль 2026"_s, u"Получает: Иванов Иван"_s,
                          u"Сумма: 50 000,00 ₽"_s}));
    SignatureDriver::sign(pad);
    QTRY_COMPARE(toast(screen), u"Выдано 50 000,00 ₽"_s);
    const QJsonObject body = env.server.lastRequest(u"/cash/add"_s)->json();
    // The amount travels as a string with a dot, so no binary fraction gets between the signed sum
    // and the sent one.
    QCOMPARE(body.value(u"amount"_s).toString(), u"50000.00"_s);
    QCOMPARE(body.value(u"reason"_s).toString(), u"Зарплата за февраль 2026"_s);
    QCOMPARE(body.value(u"sheetId"_s).toInt(), 8);
    // toInt() gives 0 for a missing key as well, so this holds whether the receiver is sent as 0
    // or left out.
    QCOMPARE(body.value(u"receiverId"_s).toInt(), 0);
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
}

// The pad, the toast and the request name the kopecks of the typed text: 1000,015 is 1 000,02.
void TestCashSalary::halfKopeckPayout()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1500, 0)}));
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    button(u"pay"_s)->click();
    QDialog *pay = dialog();
    pay->findChild<QLineEdit *>(u"amount"_s)->setText(u"1000,015"_s);
    pay->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    // The sum is the last line of the pad. 1000,015 is 100 001.5 kopecks, and the half goes up to
    // 100 002.
    QCOMPARE(SignatureDriver::texts(pad).constLast(), u"Сумма: 1 000,02 ₽"_s);
    SignatureDriver::sign(pad);
    QTRY_COMPARE(toast(screen), u"Выдано 1 000,02 ₽"_s);
    QCOMPARE(env.server.lastRequest(u"/cash/add"_s)->json().value(u"amount"_s).toString(), u"1000.02"_s);
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
}

namespace {

// The salary line of that person, as built now.
QWidget *lineOf(QWidget *screen, const QString &fio)
{
    // The name must match exactly and the first such card wins; null means that no card bears it.
    for (QWidget *card : screen->findChildren<QWidget *>(u"salaryRow"_s)) {
        if (card->findChild<QLabel *>(u"fio"_s)->text() == fio)
            return card;
    }
    return nullptr;
}

} // namespace

// The value is the object name of the button, and actedOnLineStaysInView() also uses it to choose
// which dialog to answer.
void TestCashSalary::actedOnLineStaysInView_data()
{
    QTest::addColumn<QString>("action"); // the line's button pressed
    QTest::newRow("paid against a signature") << u"pay"_s;
    QTest::newRow("marked as paid") << u"mark"_s;
}

// A line in the middle of a long list is acted on with the mouse, as a person does (the button takes the
// keyboard focus and is disabled while the request runs): after the reload builds the lines anew, the line is
// where it was in the view.
void TestCashSalary::actedOnLineStaysInView()
{
    QFETCH(QString, action);
    QJsonArray rows;
    for (int n = 1; n <= 30; ++n)
        rows.append(line(n, u"Сотрудник %1"_s.arg(n), 1000, 0));
    open(salaryAnswer(rows));
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    env.server.on("POST", u"/cash/salary/close"_s, okAnswer());
    auto *scroll = screen->findChild<QScrollArea *>();
    // A QPointer turns null when the card is destroyed, which later tells that the old lines are
    // really gone.
    QPointer<QWidget> acted = lineOf(screen, u"Сотрудник 13"_s);
    QVERIFY(acted);
    // The scroll range grows with the layout. Until it exceeds the card's position, setValue()
    // would clamp and the card would not land at 120.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > acted->y());
    scroll->verticalScrollBar()->setValue(acted->y() - 120);
    const auto top = [scroll](QWidget *card) { return card->mapTo(scroll->viewport(), QPoint()).y(); };
    QCOMPARE(top(acted), 120);

    QTest::mouseClick(acted->findChild<QPushButton *>(action), Qt::LeftButton);
    QDialog *shown = dialog();
    if (action == u"pay") {
        shown->findChild<QPushButton *>(u"next"_s)->click();
        QWidget *pad = nullptr;
        QTRY_VERIFY((pad = SignatureDriver::openPad()));
        SignatureDriver::sign(pad);
    } else {
        QVERIFY(pressDialogButton(shown, u"Да"_s));
    }
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
    // Without this wait lineOf() could find the old card, still in place, and the check would pass
    // before the rebuild.
    QTRY_VERIFY(!acted);
    QWidget *again = lineOf(screen, u"Сотрудник 13"_s);
    QVERIFY(again);
    // Retried, because the new cards get their positions only once they are laid out.
    QTRY_COMPARE(top(again), 120);
    // Nothing later moves it either: every pending layout and focus change has been handled.
    QCoreApplication::processEvents();
    QCOMPARE(top(again), 120);
}

void TestCashSalary::zeroNeverReachesThePad_data()
{
    // Null and empty differ here: a null value leaves the field as the dialog filled it, while the
    // others are typed over it.
    QTest::addColumn<QString>("typed"); // null: the empty prefill of a line with nothing left
    QTest::newRow("empty prefill") << QString();
    QTest::newRow("exponent") << u"5e4"_s;
    // One kopeck more than the largest accepted sum: 9 007 199 254 740 992 kopecks, which is 2 to
    // the power of 53.
    QTest::newRow("one kopeck past the ceiling") << u"90071992547409,92"_s;
    QTest::newRow("below half a kopeck") << u"0,004"_s;
}

void TestCashSalary::zeroNeverReachesThePad()
{
    QFETCH(QString, typed);
    // Nothing due and nothing paid leaves 0, for which the prefill is empty, yet the payout button
    // still works.
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 0, 0)}));
    button(u"pay"_s)->click();
    QDialog *pay = dialog();
    QVERIFY(pay->findChild<QLineEdit *>(u"amount"_s)->text().isEmpty());
    if (!typed.isNull())
        pay->findChild<QLineEdit *>(u"amount"_s)->setText(typed);
    pay->findChild<QPushButton *>(u"next"_s)->click();
    // The toast is awaited first, so the two checks after it look at a refusal that has already
    // happened.
    QTRY_COMPARE(toast(screen), u"Введите сумму больше нуля"_s);
    QVERIFY(!SignatureDriver::openPad());
    QVERIFY(env.server.requestsTo(u"/cash/add"_s).isEmpty());
}

// The server took the payout but reports the picture as lost. The money has left the desk, so the
// toast still names the sum and the sheet is read again as after a full success.
void TestCashSalary::lostSignatureIsTold()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1500, 0)}));
    env.server.on("POST", u"/cash/add"_s, okAnswer({{u"signFailed"_s, true}}));
    button(u"pay"_s)->click();
    dialog()->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    SignatureDriver::sign(pad);
    QTRY_COMPARE(
        toast(screen),
        u"Выдано 1 500,00 ₽, но ПОДПИСЬ НЕ СОХРАНИЛАСЬ. Сообщите об этом."_s);
    // The reload after the payout must reach the server here, not among the next test's requests.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
}

void TestCashSalary::closeAndReopen()
{
    // The first line is paid in full but still open, the second is closed, which gives one button
    // for each direction.
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1000, 1000), line(13, u"Петров Пётр"_s, 500, 500, true)}));
    env.server.on("POST", u"/cash/salary/close"_s, okAnswer({{u"allClosed"_s, true}}));
    button(u"mark"_s, 0)->click();
    QDialog *ask = dialog();
    QCOMPARE(questionText(ask),
             u"Зарплата выплачена: Иванов Иван?\nВыплачено полностью. Строка закроется."_s);
    QVERIFY(pressDialogButton(ask, u"Да"_s));
    QTRY_COMPARE(toast(screen), u"Все выплачены — зарплата за месяц закрыта"_s);
    // Compared byte for byte, so the order of the keys and the form of the numbers count too.
    QCOMPARE(env.server.lastRequest(u"/cash/salary/close"_s)->body,
             QByteArray(R"({"actorEmail":"cashier@quilmo.local","sheetId":8,"empId":12,"reopen":false})"));
    // The reload rebuilds the cards. Pressing a button before it has come would act on a line
    // about to be replaced.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);

    env.server.on("POST", u"/cash/salary/close"_s, refusal(u"already"_s));
    button(u"mark"_s, 1)->click();
    ask = dialog();
    QCOMPARE(questionText(ask).section(u'\n', 0, 0), u"Снять отметку о выплате?"_s);
    QVERIFY(pressDialogButton(ask, u"Да"_s));
    QTRY_COMPARE(toast(screen), u"По этому человеку выплата уже закрыта."_s);
    QVERIFY(env.server.lastRequest(u"/cash/salary/close"_s)->json().value(u"reopen"_s).toBool());
    // A refused mark changes nothing on the server, so the sheet is not read again and the button
    // comes back at once.
    QCOMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
    QVERIFY(button(u"mark"_s, 1)->isEnabled());
}

// Returning a month takes two requests when money was already paid: the first is refused with the
// payouts at stake, the second repeats it with the consent to wipe them.
void TestCashSalary::returnFlow()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1000, 0)}));
    int calls = 0;
    // The counter is captured by reference and tells the two requests apart. The stray 5 among the
    // refused rows is no object, and the wipe dialog must open in spite of it.
    env.server.on("POST", u"/cash/salary/reject"_s, [&calls](const LocalServer::Request &) {
        return ++calls == 1
                   ? refusal(u"confirm_wipe"_s,
                             {{u"rows"_s,
                               QJsonArray{QJsonObject{{u"fio"_s, u"Иванов Иван"_s}, {u"amount"_s, 700}}, 5}},
                              {u"paid"_s, 700}})
                   : okAnswer({{u"count"_s, 3}, {u"wiped"_s, 700}});
    });
    screen->findChild<QPushButton *>(u"reject"_s)->click();
    QDialog *ask = dialog();
    // Trimmed, this is two characters, too short for a reason. The complaint appears inside the
    // dialog, which stays open for another try.
    ask->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"  аб "_s);
    QVERIFY(pressDialogButton(ask, u"Вернуть"_s));
    QCOMPARE(ask->findChild<QLabel *>(u"error"_s)->text(), u"Напишите, что исправить"_s);
    QVERIFY(ask->isVisible());
    ask->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"Неверные часы"_s);
    QVERIFY(pressDialogButton(ask, u"Вернуть"_s));
    QDialog *wipe = nullptr;
    // The reason dialog may still be the one on view while this polls, so the object name is
    // checked as well.
    QTRY_VERIFY((wipe = shownDialog()) && wipe->objectName() == u"salaryWipeDialog");
    QCOMPARE(wipe->findChild<QLabel *>(u"paid"_s)->text(),
             u"Всего будет стёрто: 700,00 ₽"_s);
    QVERIFY(pressDialogButton(wipe, u"Стереть выдачи и вернуть"_s));
    // Looked for on the navigator, because the salary screen leaves the stack after a successful
    // return.
    QTRY_COMPARE(toast(navigator.get()),
                 u"Возвращено участков: 3, стёрто выдач на 700,00 ₽"_s);
    QTRY_VERIFY(!qobject_cast<CashSalaryScreen *>(navigator->top()));
    const auto requests = env.server.requestsTo(u"/cash/salary/reject"_s);
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.last().body, QByteArray(R"({"actorEmail":"cashier@quilmo.local","year":2026,"month":2,)"
                                              R"("reason":"Неверные часы","wipePaid":true})"));
}

// Declining the wipe must leave things as they were: one request sent, no reload, and the screen
// on top with its buttons enabled.
void TestCashSalary::returnWipeCancelled()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1000, 0)}));
    env.server.on("POST", u"/cash/salary/reject"_s, refusal(u"confirm_wipe"_s, {{u"rows"_s, QJsonArray{}}}));
    screen->findChild<QPushButton *>(u"reject"_s)->click();
    QDialog *ask = dialog();
    ask->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"Неверные часы"_s);
    QVERIFY(pressDialogButton(ask, u"Вернуть"_s));
    QDialog *wipe = nullptr;
    QTRY_VERIFY((wipe = shownDialog()) && wipe->objectName() == u"salaryWipeDialog");
    QVERIFY(pressDialogButton(wipe, u"Отмена"_s));
    QTRY_VERIFY(!shownDialog());
    QCOMPARE(env.server.requestsTo(u"/cash/salary/reject"_s).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 1);
    QVERIFY(screen->findChild<QPushButton *>(u"reject"_s)->isEnabled());
    QVERIFY(button(u"pay"_s)->isEnabled());
    QCOMPARE(navigator->top(), screen);
}

// The same refusal meets both requests. The second one, sent with consent, ends in a toast and a
// reload instead of asking again, which could go on without end.
void TestCashSalary::returnRefusedTwice()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1000, 0)}));
    env.server.on("POST", u"/cash/salary/reject"_s, refusal(u"confirm_wipe"_s));
    screen->findChild<QPushButton *>(u"reject"_s)->click();
    QDialog *ask = dialog();
    ask->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"Неверные часы"_s);
    QVERIFY(pressDialogButton(ask, u"Вернуть"_s));
    QDialog *wipe = nullptr;
    QTRY_VERIFY((wipe = shownDialog()) && wipe->objectName() == u"salaryWipeDialog");
    QVERIFY(pressDialogButton(wipe, u"Стереть выдачи и вернуть"_s));
    QTRY_COMPARE(toast(screen), u"По этому месяцу уже выдавали деньги — нужно подтверждение."_s);
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
    QCOMPARE(navigator->top(), screen);
}

void TestCashSalary::breakdownWhileBusy()
{
    open(salaryAnswer({line(12, u"Иванов Иван"_s, 1000, 0)}));
    // A payout still being posted while the breakdown comes and goes keeps "Выдать" disabled.
    env.server.on("POST", u"/cash/add"_s, okAnswer().held(u"payout"_s));
    env.server.on("GET", u"/cash/salary/8/emp/12"_s,
                  okAnswer({{u"detail"_s, QJsonObject{{u"fio"_s, u"Иванов Иван"_s}}}}));
    button(u"pay"_s)->click();
    dialog()->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    SignatureDriver::sign(pad);
    QTRY_VERIFY(!button(u"pay"_s)->isEnabled());
    // The breakdown opens from a plain widget, not a button, hence a mouse click at a point inside
    // it.
    auto *detail = screen->findChildren<QWidget *>(u"detail"_s).first();
    QTest::mouseClick(detail, Qt::LeftButton, {}, QPoint(10, 10));
    QDialog *shown = nullptr;
    QTRY_VERIFY((shown = shownDialog()) && shown->objectName() == u"salaryDetailDialog");
    // Opening the breakdown makes a request of its own, and its end must not lift the block that
    // the payout still holds.
    QVERIFY(!button(u"pay"_s)->isEnabled());
    shown->reject();
    // One held answer proves that the payout reached the server. Releasing earlier would find
    // nothing to let go.
    QTRY_COMPARE(env.server.heldCount(u"payout"_s), 1);
    env.server.release(u"payout"_s);
    QTRY_COMPARE(toast(screen), u"Выдано 1 000,00 ₽"_s);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its meta-object
// code has to be included after it.
QTEST_MAIN(TestCashSalary)
#include "tst_cash_salary.moc"

/*
 * Drives a CashSheetScreen through its widgets against a test server whose answers are scripted,
 * then checks the texts shown and the requests sent. A test usually scripts the sheet, pushes the
 * screen with open(), and may go on through the payout dialog and the signature pad to the POST.
 * The server in env is shared by the tests, while the window is rebuilt around each one. An answer
 * has to be registered before the step that asks for it.
 */
#include "cash_fixture.h"
#include "core/ui/message_bars.h"
#include "finance/cash_sheet_screen.h"
#include "support/failure_modes.h"
#include "support/signature_driver.h"
#include "support/test_env.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace CashFixture;
using Answer = LocalServer::Answer;

// Lets an Answer travel through a QtTest data column, from which failedStaffRead() fetches it.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The month is a raw QJsonValue so that a test can send it as text, as a number or out of range.
// The second row leaves out receiver, time, payer and signature and has an unreadable amount, so
// one answer covers both a full card and the fallbacks.
QJsonObject sheetAnswer(const QJsonValue &month, bool canManage)
{
    // The payer's address differs in letter case from its key in "names", so showing the name
    // needs a lookup that ignores case. The time is built from local time, which keeps the
    // expected 10:05 true in any time zone.
    const QJsonArray rows{
        QJsonObject{{u"id"_s, 31},
                    {u"empFio"_s, u"Иванов Иван"_s},
                    {u"receiverFio"_s, u"Петров Пётр"_s},
                    {u"amount"_s, 15000},
                    {u"createdAt"_s, QDateTime(QDate(2026, 3, 16), QTime(10, 5)).toMSecsSinceEpoch()},
                    {u"createdBy"_s, u"CASHIER@quilmo.local"_s},
                    {u"hasSign"_s, true}},
        QJsonObject{{u"id"_s, 32}, {u"empFio"_s, u"Петров Пётр"_s}, {u"amount"_s, u"abc"_s}}};
    return QJsonObject{
        {u"ok"_s, true},     {u"sheet"_s, QJsonObject{{u"month"_s, month}, {u"year"_s, 2026}}},
        {u"rows"_s, rows},   {u"names"_s, QJsonObject{{u"cashier@quilmo.local"_s, u"Кассир"_s}}},
        {u"total"_s, 15000}, {u"canManage"_s, canManage}};
}

} // namespace

class TestCashSheetScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsThePayouts_data();
    void showsThePayouts();
    void failedFirstLoad();
    void failedStaffRead_data();
    void failedStaffRead();
    void payDialogChecks();
    void takers_data();
    void takers();
    void halfKopeckAdvance();
    void noMoney();

private:
    CashSheetScreen *open(const QJsonObject &answer);
    QString label(const QString &name) const;
    QDialog *openPayDialog();

    // Lives as long as the test object, so recorded requests carry over from one test to the next
    // unless init() clears them.
    TestEnv env{1500ms};
    std::unique_ptr<Navigator> navigator;
    // Set by the current test and not reset in cleanup(); label() and openPayDialog() use it
    // unchecked, so a test must push its screen first.
    CashSheetScreen *screen = nullptr;
};

void TestCashSheetScreen::init()
{
    // Tests count requests from zero, for example two sheet reads after one retry.
    env.server.clearRequests();
    serveStaff(env.server);
    navigator = window();
    // A failure here makes QtTest skip the test function, so no test clicks in a window that never
    // appeared.
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
}

void TestCashSheetScreen::cleanup()
{
    // Without this the old window would still stand while init() builds the next, since the
    // assignment destroys it only after window() has returned.
    navigator.reset();
}

CashSheetScreen *TestCashSheetScreen::open(const QJsonObject &answer)
{
    env.server.on("GET", u"/cash/sheet/7"_s, Answer::json(answer));
    screen = new CashSheetScreen(kActor, 7);
    navigator->push(screen);
    // QTRY_VERIFY leaves by a plain return on failure, which does not compile in a function that
    // returns a pointer; the lambda gives it a void scope. After a timeout the failure is
    // recorded, but open() still carries on and returns.
    [&] { QTRY_VERIFY(screen->findChild<QLabel *>(u"total"_s)->isVisibleTo(screen)); }();
    return screen;
}

QString TestCashSheetScreen::label(const QString &name) const
{
    // Several visible labels of one name come back joined by "|", one part per payout card; with
    // none visible the result is empty.
    return visibleTexts(screen, name);
}

QDialog *TestCashSheetScreen::openPayDialog()
{
    screen->findChild<QPushButton *>(u"pay"_s)->click();
    QDialog *dialog = nullptr;
    // The assignment is repeated on each poll until a dialog is shown. After a timeout the result
    // is null.
    [&] { QTRY_VERIFY((dialog = shownDialog())); }();
    return dialog;
}

void TestCashSheetScreen::showsThePayouts_data()
{
    QTest::addColumn<QJsonValue>("month");
    QTest::addColumn<QString>("title");
    // A month sent as the text "3" must still read as March. Month 13 has no name, so the title
    // keeps its year with an empty place before it, hence the two spaces.
    QTest::newRow("digits") << QJsonValue(u"3"_s) << u"Ведомость авансов · март 2026"_s;
    QTest::newRow("thirteen") << QJsonValue(13) << u"Ведомость авансов ·  2026"_s;
}

void TestCashSheetScreen::showsThePayouts()
{
    QFETCH(QJsonValue, month);
    QFETCH(QString, title);
    open(sheetAnswer(month, false));
    QCOMPARE(screen->findChild<QLabel *>(u"title"_s)->text(), title);
    QCOMPARE(label(u"total"_s), u"15 000,00 ₽"_s);
    // The count includes the payout whose amount did not read.
    QCOMPARE(label(u"count"_s), u"Выдач: 2"_s);
    // The sheet was served with canManage false, which hides the payout button.
    QVERIFY(!screen->findChild<QPushButton *>(u"pay"_s)->isVisibleTo(screen));
    // The payout cards are shown by their layout on the next turn of the event loop, after the total.
    QTRY_COMPARE(label(u"empFio"_s), u"Иванов Иван|Петров Пётр"_s);
    QCOMPARE(label(u"receiver"_s), u"получил за него: Петров Пётр"_s);
    // The second card has neither time nor payer, yet keeps its separator and the payer's caption
    // with nothing after them.
    QCOMPARE(label(u"when"_s), u"16.03.2026  10:05   ·   выдал: Кассир|   ·   выдал: "_s);
    // A payout whose amount did not read ("abc") is shown as unread, not as a payout of nothing.
    QCOMPARE(label(u"amount"_s), u"− 15 000,00 ₽|—"_s);
    // One mark for two cards: the first has hasSign true, and the second lacks the key, which
    // counts as unsigned.
    QCOMPARE(label(u"noSign"_s), u"без подписи"_s);
}

void TestCashSheetScreen::failedFirstLoad()
{
    // open() is not used here because it waits for the total, which a failed first load never
    // shows.
    env.server.on("GET", u"/cash/sheet/7"_s, refusal(u"no_sheet"_s));
    screen = new CashSheetScreen(kActor, 7);
    navigator->push(screen);
    // A sheet that did not read draws nothing (no total, no count, no empty list): its failure stands alone.
    QTRY_COMPARE(label(u"failed"_s), u"Ведомость не найдена — возможно, её удалили."_s);
    QVERIFY(screen->findChild<QLabel *>(u"title"_s)->text().isEmpty());
    QVERIFY(label(u"total"_s).isEmpty());
    QVERIFY(label(u"count"_s).isEmpty());
    QVERIFY(label(u"empty"_s).isEmpty());
    // A list that is not a list of payouts is no half-shown sheet; «Повторить» reads it again.
    env.server.on("GET", u"/cash/sheet/7"_s, okAnswer({{u"rows"_s, QJsonObject{}}}));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    // The first load and the retry make two. Waiting for the second request shows that the button
    // really read again.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/sheet/7"_s).size(), 2);
    QTRY_COMPARE(label(u"failed"_s), u"Не удалось загрузить данные кассы."_s);
    QVERIFY(label(u"total"_s).isEmpty());
}

void TestCashSheetScreen::failedStaffRead_data()
{
    // The columns "answer" and "words" come from this helper too, as none are added here.
    addReadFailureRows(refusal(u"no_permission"_s), u"Нет права на раздел «Кадры»."_s);
}

// A failed staff read is told and keeps the last good people for the payout, unless the sheet failed too.
void TestCashSheetScreen::failedStaffRead()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    // The first load succeeds, so there are good people to keep when the next staff read fails.
    open(sheetAnswer(3, true));
    QVERIFY(label(u"staffFailedText"_s).isEmpty());
    env.server.on("GET", u"/hr/employees"_s, answer);
    QMetaObject::invokeMethod(screen, [this] { screen->load(); });
    QTRY_COMPARE(label(u"staffFailedText"_s), u"Список сотрудников не загрузился. "_s + words);
    QCOMPARE(label(u"total"_s), u"15 000,00 ₽"_s);
    QDialog *dialog = openPayDialog();
    QVERIFY(pickThrough(dialog->findChild<QPushButton *>(u"employee"_s), u"Иванов Иван"_s));
    dialog->reject();

    // A refresh of the sheet that fails keeps it shown and says so.
    env.server.on("GET", u"/cash/sheet/7"_s, refusal(u"no_sheet"_s));
    QMetaObject::invokeMethod(screen, [this] { screen->load(); });
    // current() is null until a message bar appears, so it has to be awaited before the next line
    // dereferences it.
    QTRY_VERIFY(MessageBars::of(navigator.get()).current());
    // The same refusal that reads as "not found" on a first load gives these general words on a
    // refresh, because the old sheet is still shown.
    QCOMPARE(MessageBars::of(navigator.get()).current()->message(),
             u"Не удалось обновить: сервер ответил ошибкой."_s);
    QCOMPARE(label(u"total"_s), u"15 000,00 ₽"_s);

    // «Повторить» beside the people's failure reads again.
    serveStaff(env.server);
    // Both answers are good again before the click, since load() reads the staff and the sheet
    // alike.
    env.server.on("GET", u"/cash/sheet/7"_s, Answer::json(sheetAnswer(3, true)));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"staffRetry"_s), Qt::LeftButton);
    QTRY_VERIFY(label(u"staffFailedText"_s).isEmpty());
}

// One dialog is taken through its checks in their order: employee, then taker, then amount. Each
// step mends only the fault just reported, so the next message proves which check follows.
void TestCashSheetScreen::payDialogChecks()
{
    open(sheetAnswer(3, true));
    QDialog *dialog = openPayDialog();
    auto *next = dialog->findChild<QPushButton *>(u"next"_s);
    auto *message = dialog->findChild<QLabel *>(u"message"_s);
    next->click();
    QCOMPARE(message->text(), u"Выберите, кому начислен аванс."_s);
    dialog->findChild<QPushButton *>(u"employee"_s)->click();
    QDialog *pickDialog = nullptr;
    QTRY_VERIFY((pickDialog = picker()));
    QVERIFY(pick(pickDialog, u"Иванов Иван"_s));
    dialog->findChild<QCheckBox *>(u"otherTaker"_s)->setChecked(true);
    // The amount is still empty here, yet the message is about the taker, so the taker is checked
    // first.
    next->click();
    QCOMPARE(message->text(), u"Выберите, кто получает деньги."_s);
    // Clearing the box lifts the need for a taker and lets the amount check be reached.
    dialog->findChild<QCheckBox *>(u"otherTaker"_s)->setChecked(false);
    // Exponents, amounts past 90 071 992 547 409,91 and ones that round to no kopeck are refused as typed.
    for (const auto *amount : {"1e999", "2e4", "90071992547409,92", "0,004"}) {
        // Clears the words of the previous pass, which would otherwise satisfy the comparison. As
        // for the bounds, 90071992547409,92 is exactly 2^53 kopecks, and 0,004 is 0.4 of a kopeck,
        // which rounds to zero.
        message->clear();
        dialog->findChild<QLineEdit *>(u"amount"_s)->setText(QString::fromLatin1(amount));
        next->click();
        QCOMPARE(message->text(),
                 u"Сумма набрана непонятно. Можно с пробелами и копейками: 20 000 или 20000,50"_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(!SignatureDriver::openPad());
    }
    dialog->reject();
}

// An empty taker leaves the box untouched. The pad texts are compared as a whole list, so their
// order counts and an extra line fails the row.
void TestCashSheetScreen::takers_data()
{
    QTest::addColumn<QString>("taker");
    QTest::addColumn<bool>("keepTicked");
    QTest::addColumn<int>("receiverId");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("pad");
    const auto title = u"Аванс за март 2026"_s;
    QTest::newRow("himself") << QString() << false << 0 << u"Аванс за март 2026"_s
                             << QStringList{title, u"Аванс за: Иванов Иван"_s,
                                            u"Сумма: 20 000,00 ₽"_s};
    QTest::newRow("another") << u"Петров Пётр"_s << true << 13 << u"Аванс за март 2026, получил Петров Пётр"_s
                             << QStringList{title, u"Аванс за: Иванов Иван"_s,
                                            u"Получает за него: Петров Пётр"_s,
                                            u"Сумма: 20 000,00 ₽"_s};
    // Clearing the box drops a taker already picked: no receiver is sent, and neither the reason
    // nor the pad mentions him.
    QTest::newRow("another, then the box cleared")
        << u"Петров Пётр"_s << false << 0 << u"Аванс за март 2026"_s
        << QStringList{title, u"Аванс за: Иванов Иван"_s, u"Сумма: 20 000,00 ₽"_s};
    // Picking the employee himself sends his own id, 12, but the pad and the reason read as if no
    // taker had been chosen.
    QTest::newRow("himself as his own taker")
        << u"Иванов Иван"_s << true << 12 << u"Аванс за март 2026"_s
        << QStringList{title, u"Аванс за: Иванов Иван"_s, u"Сумма: 20 000,00 ₽"_s};
}

void TestCashSheetScreen::takers()
{
    QFETCH(QString, taker);
    QFETCH(bool, keepTicked);
    QFETCH(int, receiverId);
    QFETCH(QString, reason);
    QFETCH(QStringList, pad);
    open(sheetAnswer(3, true));
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    QDialog *dialog = openPayDialog();
    QVERIFY(pickThrough(dialog->findChild<QPushButton *>(u"employee"_s), u"Иванов Иван"_s));
    if (!taker.isEmpty()) {
        dialog->findChild<QCheckBox *>(u"otherTaker"_s)->setChecked(true);
        QVERIFY(pickThrough(dialog->findChild<QPushButton *>(u"taker"_s), taker));
        dialog->findChild<QCheckBox *>(u"otherTaker"_s)->setChecked(keepTicked);
    }
    dialog->findChild<QLineEdit *>(u"amount"_s)->setText(u"20 000"_s);
    dialog->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *padWidget = nullptr;
    QTRY_VERIFY((padWidget = SignatureDriver::openPad()));
    QCOMPARE(SignatureDriver::texts(padWidget), pad);
    SignatureDriver::sign(padWidget);
    // The toast follows the server's answer, so once it shows, the request read on the next line
    // has been recorded.
    QTRY_COMPARE(toast(screen), u"Аванс выдан"_s);
    const QJsonObject body = env.server.lastRequest(u"/cash/add"_s)->json();
    QCOMPARE(body.value(u"empId"_s).toInt(), 12);
    // toInt() also gives 0 for an absent key, so rows expecting 0 accept either form.
    QCOMPARE(body.value(u"receiverId"_s).toInt(), receiverId);
    QCOMPARE(body.value(u"sheetId"_s).toInt(), 7);
    QCOMPARE(body.value(u"reason"_s).toString(), reason);
    // The typed "20 000" travels as text with a dot and two decimals, not as a JSON number.
    QCOMPARE(body.value(u"amount"_s).toString(), u"20000.00"_s);
    // One read came from open(); the second shows that the sheet is read again after a payout.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/sheet/7"_s).size(), 2);
}

// The taker signs for the kopecks the request carries: 2,675 is 2,68 on the pad and "2.68" on the wire.
void TestCashSheetScreen::halfKopeckAdvance()
{
    open(sheetAnswer(3, true));
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    QDialog *dialog = openPayDialog();
    QVERIFY(pickThrough(dialog->findChild<QPushButton *>(u"employee"_s), u"Иванов Иван"_s));
    // The nearest double to 2.675 lies slightly below it, so rounding that double to two places
    // would give 2.67. The expected 2,68 needs the half kopeck, 267.5, rounded up from the decimal
    // value.
    dialog->findChild<QLineEdit *>(u"amount"_s)->setText(u"2,675"_s);
    dialog->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    QCOMPARE(SignatureDriver::texts(pad).constLast(), u"Сумма: 2,68 ₽"_s);
    SignatureDriver::sign(pad);
    QTRY_COMPARE(toast(screen), u"Аванс выдан"_s);
    QCOMPARE(env.server.lastRequest(u"/cash/add"_s)->json().value(u"amount"_s).toString(), u"2.68"_s);
}

void TestCashSheetScreen::noMoney()
{
    open(sheetAnswer(3, true));
    // The refusal carries the balance, 700, which must reappear in the message as 700,00. The 900
    // typed below is well formed, so it passes the dialog's own checks and is refused only after
    // signing.
    env.server.on("POST", u"/cash/add"_s, refusal(u"no_money"_s, {{u"balance"_s, 700}}));
    QDialog *dialog = openPayDialog();
    dialog->findChild<QPushButton *>(u"employee"_s)->click();
    QDialog *pickDialog = nullptr;
    QTRY_VERIFY((pickDialog = picker()));
    QVERIFY(pick(pickDialog, u"Петров Пётр"_s));
    dialog->findChild<QLineEdit *>(u"amount"_s)->setText(u"900"_s);
    dialog->findChild<QPushButton *>(u"next"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    SignatureDriver::sign(pad);
    QTRY_COMPARE(
        label(u"message"_s),
        u"В кассе столько нет. Проверьте остаток: расход больше того, что в кассе, провести нельзя.  В кассе "
        u"сейчас 700,00 ₽."_s);
    // Checked once the refusal is on screen, so the answer has been handled and a success toast
    // would already be wrong.
    QVERIFY(toast(screen).isEmpty());
}

// The .moc include below is needed because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(TestCashSheetScreen)
#include "tst_cash_sheet_screen.moc"

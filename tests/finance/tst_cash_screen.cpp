/*
 * Exercises the cash desk screen in a real window against a local test server: its figures, the
 * feed, the period bar, the posting form and the reloads. The desk state, the staff list and the
 * answers to postings are staged per path, and a test then reads visible labels, feed rows and
 * recorded requests. A posting goes through the form's checks, the signature pad and the POST, and
 * ends either in a toast with an emptied form or in a message beside the kept input. Bumping the
 * cash revision or pushing a server event makes the open screens read again, which is how the
 * tests swap one answer for another under a living screen.
 */
#include "cash_fixture.h"
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/accent_frame.h"
#include "finance/cash_feed.h"
#include "finance/cash_salary.h"
#include "finance/cash_screen.h"
#include "finance/cash_sheet_screen.h"
#include "support/failure_modes.h"
#include "support/signature_driver.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace CashFixture;
using Answer = LocalServer::Answer;

// Defined here as a nested type of the delegate, which gives it access to the delegate's private
// members. The tests thereby use the same button geometry as the delegate and need no copy of its
// numbers.
struct CashFeedDelegate::TestSeam
{
    // Where a card's "Подпись" button lies within the row's rectangle.
    static QRect signButtonRect(const QRect &row) { return CashFeedDelegate::signButtonRect(row); }
};

// The tables of refused postings and failed staff reads keep whole server answers in a column,
// which needs a metatype.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// Built from local time, so the feed shows 14:07 whatever time zone the tests run in.
const qint64 kMarch5 = QDateTime(QDate(2026, 3, 5), QTime(14, 7)).toMSecsSinceEpoch();

// One entry of the feed. The author's address starts with a capital while the names table of
// desk() has it in lower case, so showing the name requires a lookup that ignores case.
QJsonObject op(int id, const QString &kind, const QString &fio, double amount, qint64 at, bool sign)
{
    return QJsonObject{{u"id"_s, id},
                       {u"kind"_s, kind},
                       {u"empFio"_s, fio},
                       {u"reason"_s, u"Расходники"_s},
                       {u"amount"_s, amount},
                       {u"createdAt"_s, at},
                       {u"createdBy"_s, u"Cashier@quilmo.local"_s},
                       {u"hasSign"_s, sign}};
}

// A desk whose times fix the order of the feed, newest first: the salary sheet at 14:08, the
// expense at 14:07, the income at 13:07, and last the advance sheet, which has no payout time.
// Tests address feed rows by these positions, so a changed time here moves them.
QJsonObject desk(bool canManage, double balance = 12500.5)
{
    const QJsonArray ops{op(1, u"in"_s, u"Иванов Иван"_s, 500, kMarch5 - 3600'000, true),
                         op(2, u"out"_s, QString(), 1500.5, kMarch5, false)};
    const QJsonArray sheets{
        QJsonObject{{u"id"_s, 7}, {u"year"_s, 2026}, {u"month"_s, 3}, {u"kind"_s, u"advance"_s}},
        QJsonObject{{u"id"_s, 8},
                    {u"year"_s, 2026},
                    {u"month"_s, 2},
                    {u"kind"_s, u"salary"_s},
                    {u"count"_s, 2},
                    {u"lastAt"_s, kMarch5 + 60'000},
                    {u"total"_s, 90000}}};
    // The two totals are equal as money but not as doubles: 0.1 + 0.2 is slightly more than 0.3,
    // which showsTheDesk() uses to check the rounding of the result.
    return QJsonObject{{u"ok"_s, true},
                       {u"ops"_s, ops},
                       {u"sheets"_s, sheets},
                       {u"balance"_s, balance},
                       {u"totalIn"_s, 0.3},
                       {u"totalOut"_s, 0.1 + 0.2},
                       {u"canManage"_s, canManage},
                       {u"names"_s, QJsonObject{{u"cashier@quilmo.local"_s, u"Кассир"_s}}}};
}

} // namespace

class TestCashScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsTheDesk();
    void readOnlyDesk();
    void everythingReadsInANarrowWindow_data();
    void everythingReadsInANarrowWindow();
    void quickPeriods_data();
    void quickPeriods();
    void setPeriodReadsWhole_data();
    void setPeriodReadsWhole();
    void newPeriodStartsAtTheTop();
    void checksNeverOpenThePad_data();
    void checksNeverOpenThePad();
    void postsWhatWasSigned();
    void padAndBodyAgree_data();
    void padAndBodyAgree();
    void postingRefused_data();
    void postingRefused();
    void lostSignatureIsTold();
    void olderAnswerIsDropped();
    void failedLoads();
    void failedStaffRead_data();
    void failedStaffRead();
    void pushedEventReloadsOnce();
    void sheetCardsOpenTheirScreens();

private:
    CashScreen *open(const QJsonObject &state);
    QString text(const QString &name) const;
    QStringList feed() const;
    void fillForm(const QString &fio, const QString &reason, const QString &amount);

    // Holds the one server for the whole run; the window and the screen are new for each test.
    TestEnv env{1500ms};
    std::unique_ptr<Navigator> navigator;
    // Assigned by open() or by the test itself, and stale once cleanup() has destroyed the window.
    CashScreen *screen = nullptr;
};

void TestCashScreen::init()
{
    env.server.clearRequests();
    // The desk reads the staff list beside its own state, so the list is put back before each
    // test; failedStaffRead() replaces it with failures.
    serveStaff(env.server);
    navigator = window();
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
}

void TestCashScreen::cleanup()
{
    // The window goes first, so that no screen is left to start another read while the wait below
    // runs.
    navigator.reset();
    // A read a test started last (a period just picked) would otherwise reach the server in the next test
    // and be counted there.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
}

// Stages the state before the screen is pushed, since pushing it leads to the first read, and
// returns once the balance is on view. Tests where that first read fails or is held back build the
// screen themselves.
CashScreen *TestCashScreen::open(const QJsonObject &state)
{
    env.server.on("GET", u"/cash/state"_s, Answer::json(state));
    screen = new CashScreen(kActor);
    navigator->push(screen);
    const auto loaded = [this] { return screen->findChild<QLabel *>(u"balance"_s)->isVisibleTo(screen); };
    // The retry macro ends its function with a bare return, so it sits in a lambda inside this
    // function, which returns a pointer.
    [&] { QTRY_VERIFY(loaded()); }();
    return screen;
}

// A hidden label reads as empty, just like a missing one. Visibility is asked relative to the
// screen, so the answer does not depend on the screen itself being on view.
QString TestCashScreen::text(const QString &name) const
{
    const auto *label = screen->findChild<QLabel *>(name);
    return label && label->isVisibleTo(screen) ? label->text() : QString();
}

// The cards are painted, not built from widgets. Their wording is read from the model's display
// text, one string per row with the card's lines separated by line breaks.
QStringList TestCashScreen::feed() const
{
    auto *view = screen->findChild<QListView *>(u"feed"_s);
    QStringList rows;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        rows << view->model()->index(row, 0).data().toString();
    return rows;
}

// Chooses the employee through the real picker, since the button takes no text, and sets the two
// fields directly. An empty name leaves the employee unchosen, which is what the first row of
// checksNeverOpenThePad_data() needs.
void TestCashScreen::fillForm(const QString &fio, const QString &reason, const QString &amount)
{
    if (!fio.isEmpty()) {
        screen->findChild<QPushButton *>(u"employee"_s)->click();
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = picker()));
        QVERIFY(pick(dialog, fio));
        // The picker must be gone before the form is used, or a later search for an open dialog
        // could find it.
        QTRY_VERIFY(!picker());
    }
    screen->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(reason);
    screen->findChild<QLineEdit *>(u"amount"_s)->setText(amount);
}

// Reads the all-time desk as someone who may manage it: captions, form and the wording of the four
// feed cards.
void TestCashScreen::showsTheDesk()
{
    open(desk(true));
    QCOMPARE(text(u"balance"_s), u"12 500,50 ₽"_s);
    QCOMPARE(text(u"totalInCaption"_s), u"Приход всего"_s);
    QCOMPARE(text(u"resultCaption"_s), u"Итого"_s);
    // 0.3 − (0.1 + 0.2) is float residue, not a loss: the sum reads zero, in the ordinary colour.
    QCOMPARE(text(u"result"_s), u"0,00 ₽"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"advances"_s)->isVisibleTo(screen));
    QVERIFY(!screen->findChild<QLabel *>(u"readOnly"_s)->isVisibleTo(screen));
    QVERIFY(screen->findChild<QWidget *>(u"cashForm"_s)->isVisibleTo(screen));
    // The count of shown entries belongs to a chosen period; for all time it stays hidden.
    QVERIFY(text(u"shownCount"_s).isEmpty());
    const QStringList rows = feed();
    // Two operations and two sheets share one feed.
    QCOMPARE(rows.size(), 4);
    // 60 000 ms after 14:07 is 14:08, which makes this sheet the newest entry.
    QVERIFY(rows.at(0).startsWith(u"Зарплата · февраль 2026\nвыдач: 2   ·   последняя 05.03.2026  14:08"_s));
    // An entry without an employee shows a dash in place of the name, and an expense carries its
    // minus. An unsigned one says so where a signed one offers the button.
    QCOMPARE(
        rows.at(1),
        u"—\nРасходники\n05.03.2026  14:07   ·   внёс: Кассир\n− 1 500,50 ₽\nбез подписи"_s);
    QVERIFY(rows.at(2).startsWith(u"Иванов Иван\n"_s));
    QVERIFY(rows.at(2).endsWith(u"+ 500,00 ₽\nПодпись"_s));
    // This sheet came without count, time and total, and has to read as one with no payouts yet.
    QVERIFY(rows.at(3).startsWith(u"Ведомость авансов · март 2026\nвыдач ещё не было\n"_s));
}

void TestCashScreen::readOnlyDesk()
{
    open(desk(false));
    QVERIFY(!screen->findChild<QPushButton *>(u"advances"_s)->isVisibleTo(screen));
    QCOMPARE(text(u"readOnly"_s), u"Только просмотр"_s);
    QVERIFY(!screen->findChild<QWidget *>(u"cashForm"_s)->isVisibleTo(screen));
    // The signature viewer is open to every reader.
    auto *view = screen->findChild<QListView *>(u"feed"_s);
    // Row 2 is the income with id 1, the signed one, hence the path of the signature staged below.
    const QRect row = view->visualRect(view->model()->index(2, 0));
    // The answer claims to be a PNG but its bytes are no picture, so the viewer has to fall back
    // to words.
    env.server.on("GET", u"/cash/sign/1"_s, Answer::raw("no picture", "image/png"));
    // The button exists only as paint inside the card. The click therefore goes to the viewport,
    // at the point where the delegate places it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      CashFeedDelegate::TestSeam::signButtonRect(row).center());
    QDialog *viewer = nullptr;
    QTRY_VERIFY((viewer = shownDialog()));
    QCOMPARE(viewer->findChild<QLabel *>(u"title"_s)->text(),
             u"Приход · Иванов Иван · 500,00 ₽"_s);
    QTRY_COMPARE(viewer->findChild<QLabel *>(u"signature"_s)->text(), u"Подпись не загрузилась."_s);
    QCOMPARE(env.server.lastRequest(u"/cash/sign/1"_s)->queryValue(u"actor"_s), kActor);
    viewer->reject();
}

void TestCashScreen::everythingReadsInANarrowWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("formWidth");
    QTest::newRow("as the program opens") << QSize(1280, 800) << 480;
    QTest::newRow("small laptop") << QSize(800, 600) << 340;
}

// A narrow, low window gives no sum cut and no field drawn over another: the bar wraps, the form gives up
// width to the feed and scrolls.
void TestCashScreen::everythingReadsInANarrowWindow()
{
    QFETCH(QSize, size);
    QFETCH(int, formWidth);
    // Resized before the screen is pushed, so its very first layout already happens at the size
    // under test.
    navigator->resize(size);
    // A balance in the millions makes the sums wide enough to press on the bar.
    open(desk(true, 6740979.7));
    auto *form = screen->findChild<QWidget *>(u"cashForm"_s);
    // The form has a narrower width for the small window, 340 instead of 480, which leaves more to
    // the feed.
    QTRY_COMPARE(screen->findChild<QWidget *>(u"formColumn"_s)->width(), formWidth);
    for (const QString &name : {u"balance"_s, u"totalIn"_s, u"totalOut"_s, u"result"_s}) {
        // A label cuts text wider than its contents. Comparing with the advance of the very string
        // on view catches that in whatever font the machine has.
        const auto *sum = screen->findChild<QLabel *>(name);
        // The sums arrive with the answer and are laid out after it: wait for that layout, not the first one.
        QTRY_VERIFY2(sum->contentsRect().width() >= sum->fontMetrics().horizontalAdvance(sum->text()),
                     qPrintable(name + u": "_s + sum->text()));
    }
    QList<QWidget *> fields{form->findChild<QPlainTextEdit *>(u"reason"_s)};
    // The caption is found by its text. The list is built from top to bottom, and the size check
    // below ensures that exactly one caption matched.
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (label->text() == u"Сумма, ₽"_s)
            fields << label;
    }
    fields << form->findChild<QLineEdit *>(u"amount"_s) << form->findChild<QPushButton *>(u"submit"_s);
    QCOMPARE(fields.size(), 4);
    // QRect::bottom() is the last row of pixels inside the widget, so a strictly greater y means
    // no shared pixel. Both values are relative to the parent, so the four fields must have the
    // same one.
    for (qsizetype i = 1; i < fields.size(); ++i)
        QVERIFY2(fields.at(i)->y() > fields.at(i - 1)->geometry().bottom(),
                 qPrintable(fields.at(i)->objectName()));
}

// Days are counted back from today and −1 stands for no bound. Seven days reach back 6, because
// today is one of them.
void TestCashScreen::quickPeriods_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("fromDaysBack");
    QTest::addColumn<int>("toDaysBack");
    QTest::newRow("today") << u"Сегодня"_s << 0 << 0;
    QTest::newRow("seven days") << u"7 дней"_s << 6 << 0;
    QTest::newRow("all time") << u"Всё время"_s << -1 << -1;
}

void TestCashScreen::quickPeriods()
{
    QFETCH(QString, button);
    QFETCH(int, fromDaysBack);
    QFETCH(int, toDaysBack);
    open(desk(true));
    for (auto *quick : screen->findChildren<QPushButton *>(u"quick"_s)) {
        if (quick->text() == button)
            quick->click();
    }
    // The opening read plus one for the button. "Всё время" reads again too, although the desk
    // starts without a period.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 2);
    const auto request = env.server.requestsTo(u"/cash/state"_s).last();
    const QDate today = QDate::currentDate();
    // A query without a bound gives an empty value, so the −1 of the table maps to an empty
    // string.
    const auto day = [&](int back) {
        return back < 0 ? QString() : today.addDays(-back).toString(u"yyyy-MM-dd"_s);
    };
    QCOMPARE(request.queryValue(u"from"_s), day(fromDaysBack));
    QCOMPARE(request.queryValue(u"to"_s), day(toDaysBack));
    // The actor goes with each of these reads. A period adds two more items, from and to, which
    // makes 3.
    QCOMPARE(request.query.size(), fromDaysBack < 0 ? 1 : 3);
    QTRY_COMPARE(text(u"totalInCaption"_s), fromDaysBack < 0 ? u"Приход всего"_s : u"Приход за период"_s);
    // The staged answer is the same for any period, so the 4 counts the two sheets along with the
    // two operations.
    QCOMPARE(text(u"shownCount"_s), fromDaysBack < 0 ? QString() : u"Показано операций: 4"_s);
}

void TestCashScreen::setPeriodReadsWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("as the program opens") << QSize(1280, 800);
    QTest::newRow("narrow window") << QSize(800, 600);
}

// Once a period is set, the period bar still shows every text whole inside the window, and the set bounds
// keep the program's own button look, only framed in the accent.
void TestCashScreen::setPeriodReadsWhole()
{
    QFETCH(QSize, size);
    navigator->resize(size);
    open(desk(true));
    // Collects the controls of the period bar, to be measured together after the period has been
    // set.
    QList<QWidget *> bar;
    for (auto *quick : screen->findChildren<QPushButton *>(u"quick"_s)) {
        bar << quick;
        if (quick->text() == u"Прошлый месяц"_s)
            quick->click();
    }
    // The count appears with the answer for the period. Measuring earlier would miss the label
    // that makes the bar longest.
    QTRY_VERIFY(text(u"shownCount"_s).startsWith(u"Показано операций: "_s));
    auto *from = screen->findChild<QPushButton *>(u"fromBox"_s);
    auto *to = screen->findChild<QPushButton *>(u"toBox"_s);
    // addMonths() clamps the day where the month is shorter, so 31 March gives the end of February
    // and the month below is still the previous one.
    const QDate first = QDate::currentDate().addMonths(-1);
    QCOMPARE(from->text(), u"с 01."_s + first.toString(u"MM.yyyy"_s));
    for (QPushButton *box : {from, to}) {
        QVERIFY2(hasAccentFrame(box), qPrintable(box->objectName()));
        // A style sheet on the button would replace its native look, so the accent has to come
        // from a frame beside it.
        QVERIFY2(box->styleSheet().isEmpty(), qPrintable(box->objectName()));
        bar << box;
    }
    bar << screen->findChild<QLabel *>(u"shownCount"_s);
    for (QWidget *control : std::as_const(bar)) {
        // Buttons and a label share this list, and the text property can be read from both without
        // a cast; it serves to name the culprit in a failure.
        const QString name = control->objectName() + u' ' + control->property("text").toString();
        // A control narrower than its size hint has its text cut. Together with the bounds check
        // below, the bar must wrap instead of squeezing or running out of the window.
        QTRY_VERIFY2(control->width() >= control->sizeHint().width(), qPrintable(name));
        QVERIFY2(screen->rect().contains(QRect(control->mapTo(screen, QPoint()), control->size())),
                 qPrintable(name));
    }
}

// The feed of a new period starts at its newest entry, whatever was scrolled to in the period before; a
// reload of the same period keeps the place.
void TestCashScreen::newPeriodStartsAtTheTop()
{
    // Takes the standard desk and replaces its two operations with eighty, a minute apart, so the
    // feed is long enough to scroll.
    QJsonObject state = desk(true);
    QJsonArray ops;
    for (int n = 1; n <= 80; ++n)
        ops.append(op(n, u"in"_s, u"Иванов Иван"_s, n, kMarch5 - n * 60'000, false));
    state.insert(u"ops"_s, ops);
    open(state);
    auto *view = screen->findChild<QListView *>(u"feed"_s);
    QScrollBar *bar = view->verticalScrollBar();
    // The range must be real before it is halved: half of a zero range is the top, and both halves
    // of this test would then pass without proving anything.
    QTRY_VERIFY(bar->maximum() > 200);
    bar->setValue(bar->maximum() / 2);
    const int middle = bar->value();

    // Reloads with the period unchanged, which is the case that must keep the place.
    Realtime::cashRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 2);
    // The check that nothing moved cannot be retried into truth, so the answer and the events it
    // posted are handled first.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCoreApplication::processEvents();
    QCOMPARE(bar->value(), middle);

    for (auto *quick : screen->findChildren<QPushButton *>(u"quick"_s))
        if (quick->text() == u"7 дней"_s)
            quick->click();
    QTRY_COMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 3);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QTRY_COMPARE(bar->value(), 0);
}

void TestCashScreen::checksNeverOpenThePad_data()
{
    QTest::addColumn<QString>("fio");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    // One sentence covers the bad amounts, and it shows two forms that would be accepted.
    const auto badAmount = u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s;
    QTest::newRow("no employee") << QString() << u"Расходники"_s << u"100"_s << u"Выберите сотрудника."_s;
    // Trimmed, the reason has two characters; the spaces around it do not count towards its
    // length.
    QTest::newRow("short reason") << u"Иванов Иван"_s << u"  аб  "_s << u"100"_s << u"Напишите, за что."_s;
    // Exponents, amounts past 90 071 992 547 409,91 and ones that round to no kopeck are refused as typed.
    for (const auto *amount : {"", "0", "-5", "abc", "1e999", "1e3", "2,5E2", "90071992547409,92",
                               "12345678901234567,89", "0,004"})
        QTest::newRow(amount) << u"Иванов Иван"_s << u"Расходники"_s << QString::fromLatin1(amount)
                              << badAmount;
}

void TestCashScreen::checksNeverOpenThePad()
{
    QFETCH(QString, fio);
    QFETCH(QString, reason);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    open(desk(true));
    fillForm(fio, reason, amount);
    screen->findChild<QPushButton *>(u"submit"_s)->click();
    // Compared without waiting: the checks run within the click, and their message stands in the
    // form and not in a toast.
    QCOMPARE(text(u"message"_s), message);
    QVERIFY(!SignatureDriver::openPad());
    QVERIFY(env.server.requestsTo(u"/cash/add"_s).isEmpty());
}

// The full path of an expense, from the form to the pad, the request body and the emptied form.
void TestCashScreen::postsWhatWasSigned()
{
    open(desk(true));
    // A new form stands on income, as lostSignatureIsTold() shows, so an expense has to be chosen
    // first.
    screen->findChild<QPushButton *>(u"kindOut"_s)->click();
    fillForm(u"Иванов Иван"_s, u"  На закупку  "_s, u"1 500,50"_s);
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    screen->findChild<QPushButton *>(u"submit"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    // The pad shows the cleaned values: the reason without its outer spaces and the sum with two
    // decimals. These are the same ones the body carries below.
    QCOMPARE(SignatureDriver::texts(pad),
             (QStringList{u"Расход из кассы — подпись получателя"_s, u"Сотрудник: Иванов Иван"_s,
                          u"За что: На закупку"_s, u"Сумма: 1 500,50 ₽"_s}));
    SignatureDriver::sign(pad);
    QTRY_COMPARE(toast(screen), u"Расход проведён"_s);
    const QJsonObject body = env.server.lastRequest(u"/cash/add"_s)->json();
    QCOMPARE(body.value(u"amount"_s).toString(), u"1500.50"_s);
    QCOMPARE(body.value(u"empId"_s).toInt(), 12);
    QCOMPARE(body.value(u"kind"_s).toString(), u"out"_s);
    QCOMPARE(body.value(u"reason"_s).toString(), u"На закупку"_s);
    // The signature travels as base64 text. Decoded, it must begin with the byte 0x89 and the
    // letters PNG, the start of each PNG file.
    QVERIFY(QByteArray::fromBase64(body.value(u"signPng"_s).toString().toLatin1()).startsWith("\x89PNG"));
    // The form is emptied but keeps the kind; the desk loads again.
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Выбрать сотрудника"_s);
    QVERIFY(screen->findChild<QPlainTextEdit *>(u"reason"_s)->toPlainText().isEmpty());
    QVERIFY(screen->findChild<QLineEdit *>(u"amount"_s)->text().isEmpty());
    QCOMPARE(screen->findChild<QPushButton *>(u"submit"_s)->text(), u"Провести расход"_s);
    // The opening read and one more after the posting, which brings the new balance.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 2);
}

void TestCashScreen::padAndBodyAgree_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("padLine");
    QTest::addColumn<QString>("wire");
    QTest::newRow("half kopeck of a thousand")
        << u"1000,015"_s << u"Сумма: 1 000,02 ₽"_s << u"1000.02"_s;
    // As a double 2.675 lies just below the half and would round to 2.67. The expected 2.68
    // demands rounding by the typed digits.
    QTest::newRow("half kopeck of an advance") << u"2,675"_s << u"Сумма: 2,68 ₽"_s << u"2.68"_s;
    // The largest accepted sum, 9 007 199 254 740 991 kopecks, has to come through grouping, pad
    // and request without losing its last digit.
    QTest::newRow("the ceiling") << u"90 071 992 547 409,91"_s << u"Сумма: 90 071 992 547 409,91 ₽"_s
                                 << u"90071992547409.91"_s;
}

// The employee signs for the very kopecks the request carries, however the amount was typed.
void TestCashScreen::padAndBodyAgree()
{
    QFETCH(QString, amount);
    QFETCH(QString, padLine);
    QFETCH(QString, wire);
    open(desk(true));
    screen->findChild<QPushButton *>(u"kindOut"_s)->click();
    fillForm(u"Иванов Иван"_s, u"На закупку"_s, amount);
    env.server.on("POST", u"/cash/add"_s, okAnswer());
    screen->findChild<QPushButton *>(u"submit"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    QCOMPARE(SignatureDriver::texts(pad).constLast(), padLine);
    SignatureDriver::sign(pad);
    QTRY_COMPARE(toast(screen), u"Расход проведён"_s);
    QCOMPARE(env.server.lastRequest(u"/cash/add"_s)->json().value(u"amount"_s).toString(), wire);
}

// Pairs a server answer with the words the form must show for it.
void TestCashScreen::postingRefused_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    // The balance comes as a string here and must still be formatted like a number: "12500.5"
    // reads 12 500,50 ₽.
    QTest::newRow("no money, balance as text") << refusal(u"no_money"_s, {{u"balance"_s, u"12500.5"_s}})
                                               << u"В кассе столько нет. Проверьте остаток: расход больше "
                                                  u"того, что в кассе, провести нельзя.  В кассе "
                                                  u"сейчас 12 500,50 ₽."_s;
    QTest::newRow("need sign") << refusal(u"need_sign"_s)
                               << u"Нужна подпись сотрудника: без неё операция не проводится."_s;
    // An error page reads as no answer: the desk is read again, and the posting, missing there, is offered
    // again in the one sentence for that.
    QTest::newRow("server down") << Answer::raw("<html>", "text/html", 502)
                                 << QString::fromUtf8(Api::kActionNotDone);
}

void TestCashScreen::postingRefused()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    open(desk(true));
    fillForm(u"Иванов Иван"_s, u"Расходники"_s, u"100"_s);
    env.server.on("POST", u"/cash/add"_s, answer);
    auto *submit = screen->findChild<QPushButton *>(u"submit"_s);
    // The place is taken once the desk's reads have come and its figures have been laid out: on a slow run a
    // read still under way leaves the form where it stands while loading.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // The screen gives the focus to its first field once the desk shows, and its page scrolls to it.
    QTRY_VERIFY(screen->isAncestorOf(QApplication::focusWidget()));
    // Carries out the layouts still queued for any widget, so the position measured next is a
    // settled one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Measured within the page's content: where the page stands scrolled (it may still move to the first
    // field on a slow run) is not the form's doing.
    QWidget *content = submit;
    // A scroll area holds a viewport and the viewport holds the content, so the climb stops at the
    // widget whose grandparent is the scroll area.
    while (content->parentWidget() && !qobject_cast<QScrollArea *>(content->parentWidget()->parentWidget()))
        content = content->parentWidget();
    // The climb also ends at a window without finding a scroll area; the content then has no
    // parent and the measurement would mean something else.
    QVERIFY(content->parentWidget());
    const QPoint place = submit->mapTo(content, QPoint(0, 0));
    submit->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    SignatureDriver::sign(pad);
    QTRY_COMPARE(text(u"message"_s), message);
    // The refusal fills the room kept for it above the button: the button stays under the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(submit->mapTo(content, QPoint(0, 0)), place);
    QVERIFY(toast(screen).isEmpty());
    // What was entered survives the refusal and the button is enabled again, so the posting can be
    // repeated without typing it anew.
    QCOMPARE(screen->findChild<QLineEdit *>(u"amount"_s)->text(), u"100"_s);
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Иванов Иван"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"submit"_s)->isEnabled());
}

// Uses the form's initial kind, income, so the pad asks for the signature of the person handing
// the money in. The posting itself counts as done, hence a toast and not a message in the form.
void TestCashScreen::lostSignatureIsTold()
{
    open(desk(true));
    fillForm(u"Петров Пётр"_s, u"Возврат аванса"_s, u"300"_s);
    env.server.on("POST", u"/cash/add"_s, okAnswer({{u"signFailed"_s, true}}));
    screen->findChild<QPushButton *>(u"submit"_s)->click();
    QWidget *pad = nullptr;
    QTRY_VERIFY((pad = SignatureDriver::openPad()));
    QCOMPARE(SignatureDriver::texts(pad).first(), u"Приход в кассу — подпись сдающего"_s);
    SignatureDriver::sign(pad);
    QTRY_COMPARE(
        toast(screen),
        u"Операция проведена, но ПОДПИСЬ НЕ СОХРАНИЛАСЬ. Сообщите об этом — в журнале сервера есть запись."_s);
}

void TestCashScreen::olderAnswerIsDropped()
{
    int calls = 0;
    // The balance marks which answer is on view: 1 comes from the held first read, 2 from a later
    // one.
    env.server.on("GET", u"/cash/state"_s, [&calls](const LocalServer::Request &) {
        ++calls;
        // The first (all-time) answer arrives after the second (a period's) one.
        return calls == 1 ? Answer::json(desk(true, 1)).held(u"allTime"_s) : Answer::json(desk(true, 2));
    });
    // Built by hand, because open() would wait for a balance that the held answer keeps back.
    screen = new CashScreen(kActor);
    navigator->push(screen);
    // On a starved machine a realtime reload may ask again before the test looks; every answer after the
    // first is a period's, so the check below holds either way.
    QTRY_VERIFY(calls >= 1);
    screen->findChildren<QPushButton *>(u"quick"_s).at(1)->click();
    QTRY_COMPARE(text(u"balance"_s), u"2,00 ₽"_s);
    // The 1 says that the late answer was really still waiting and goes out now, after the newer
    // one has been drawn.
    QCOMPARE(env.server.release(u"allTime"_s), 1);
    // Once the late answer has come and gone, the newer figures still stand.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCoreApplication::processEvents();
    QCOMPARE(text(u"balance"_s), u"2,00 ₽"_s);
}

// Walks one screen through a failed first read, a retry and three kinds of failed reload. A first
// failure leaves the screen blank, while later ones add a line above figures that stay.
void TestCashScreen::failedLoads()
{
    {
        FailingServer down(env.server, "GET", u"/cash/state"_s, Failure::Refused);
        // open() cannot be used here, as it waits for the balance that a failed desk does not
        // show.
        screen = new CashScreen(kActor);
        navigator->push(screen);
        QTRY_COMPARE(text(u"failed"_s), u"Нет связи с сервером."_s);
    }
    // A desk that did not load draws nothing: no figure, no read-only mark, no empty feed.
    QVERIFY(text(u"balance"_s).isEmpty());
    QVERIFY(text(u"result"_s).isEmpty());
    QVERIFY(text(u"readOnly"_s).isEmpty());
    QVERIFY(!screen->findChild<QLabel *>(u"empty"_s)->isVisible());

    // «Повторить» reads it again.
    env.server.on("GET", u"/cash/state"_s, Answer::json(desk(true)));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    QTRY_COMPARE(text(u"balance"_s), u"12 500,50 ₽"_s);
    QVERIFY(text(u"loadErrorLineText"_s).isEmpty());

    // A failed read keeps the figures and says why: an error page came from the server (no lost connection),
    // and a refusal is no desk with nothing in it.
    env.server.on("GET", u"/cash/state"_s, Answer::raw("<html>", "text/html", 500));
    // Makes the open screen read again, this time meeting the answer staged just above.
    Realtime::cashRev.bump();
    QTRY_COMPARE(text(u"loadErrorLineText"_s), u"Сервер прислал ответ, который не удалось прочитать."_s);
    QCOMPARE(text(u"balance"_s), u"12 500,50 ₽"_s);
    QCOMPARE(feed().size(), 4);
    env.server.on("GET", u"/cash/state"_s, refusal(u"no_permission"_s));
    Realtime::cashRev.bump();
    QTRY_COMPARE(text(u"loadErrorLineText"_s), u"Нет права вести кассу."_s);
    QCOMPARE(text(u"balance"_s), u"12 500,50 ₽"_s);
    QCOMPARE(feed().size(), 4);
    // A refusal the table does not know says the load failed, not that a posting did.
    env.server.on("GET", u"/cash/state"_s, refusal(u"db_busy"_s));
    Realtime::cashRev.bump();
    QTRY_COMPARE(text(u"loadErrorLineText"_s), u"Не удалось загрузить данные кассы."_s);
}

void TestCashScreen::failedStaffRead_data()
{
    // The shared helper fills the table; failedStaffRead() fetches its columns as "answer" and
    // "words". The arguments add the refusal particular to this read and the sentence expected for
    // it.
    addReadFailureRows(refusal(u"no_permission"_s), u"Нет права на раздел «Кадры»."_s);
}

// A failed staff read is told and keeps the last good people in the picker, unless the desk failed too.
void TestCashScreen::failedStaffRead()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    open(desk(true));
    // Staged after the desk has opened, so there is an earlier good list to fall back on.
    env.server.on("GET", u"/hr/employees"_s, answer);
    Realtime::cashRev.bump();
    QTRY_COMPARE(text(u"loadErrorLineText"_s), u"Список сотрудников не загрузился. "_s + words);
    QCOMPARE(text(u"balance"_s), u"12 500,50 ₽"_s);
    // Choosing a person now proves that the picker still offers the people read before the
    // failure.
    fillForm(u"Петров Пётр"_s, u"Расходники"_s, u"10"_s);
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Петров Пётр"_s);

    // Both reads fail from here on. The desk's own error takes the line and the staff one gives
    // way.
    env.server.on("GET", u"/cash/state"_s, refusal(u"no_permission"_s));
    Realtime::cashRev.bump();
    QTRY_COMPARE(text(u"loadErrorLineText"_s), u"Нет права вести кассу."_s);

    // With both answers good again, one reload has to clear the line.
    serveStaff(env.server);
    env.server.on("GET", u"/cash/state"_s, Answer::json(desk(true)));
    Realtime::cashRev.bump();
    QTRY_VERIFY(text(u"loadErrorLineText"_s).isEmpty());
}

// Stacks three cash screens and pushes one event. The exact counts prove that the open screens
// reload once each and that no read is doubled.
void TestCashScreen::pushedEventReloadsOnce()
{
    // The spy has to exist before the connection starts, or the signal could pass unseen.
    QSignalSpy connected(&env.server, &LocalServer::socketConnected);
    Realtime::start(kActor);
    QVERIFY(connected.wait(TestTime::ceilingMs()));
    open(desk(true));
    env.server.on("GET", u"/cash/sheet/7"_s,
                  okAnswer({{u"sheet"_s, QJsonObject{{u"month"_s, 3}, {u"year"_s, 2026}}}}));
    env.server.on("GET", u"/cash/salary/8"_s, okAnswer());
    navigator->push(new CashSheetScreen(kActor, 7));
    navigator->push(new CashSalaryScreen(kActor, 8));
    // Waits for the opening reads of the stack to settle. An event pushed earlier would mix its
    // reloads with them and blur the counts.
    QTRY_COMPARE(env.server.requestsTo(u"/hr/employees"_s).size(), 2);
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 1);
    env.server.pushEvent(u"cash-updated"_s);
    // From 2 to 4 staff reads is one more round of the opening reads; a double reload would go
    // past 4.
    QTRY_COMPARE(env.server.requestsTo(u"/hr/employees"_s).size(), 4);
    QTRY_COMPARE(env.server.requestsTo(u"/cash/salary/8"_s).size(), 2);
    QCOMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 2);
    QCOMPARE(env.server.requestsTo(u"/cash/sheet/7"_s).size(), 2);
    // The connection is shared beyond this test, so it is stopped before another one can receive
    // its events.
    await(Realtime::stop());
}

// Opens both kinds of sheet from the feed as a reader without the right to manage. Row 0 is the
// salary sheet and row 3 the advance one, by the times in desk().
void TestCashScreen::sheetCardsOpenTheirScreens()
{
    open(desk(false));
    auto *view = screen->findChild<QListView *>(u"feed"_s);
    // A refusal is enough of an answer: the test asks which screen opens, not what it shows.
    env.server.on("GET", u"/cash/salary/8"_s, refusal(u"no_sheet"_s));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    QTRY_VERIFY(qobject_cast<CashSalaryScreen *>(navigator->top()));
    navigator->pop();
    // Coming back to the desk reads it again. The second click waits for that request, so it is
    // not made while the return is still in progress.
    QTRY_COMPARE(env.server.requestsTo(u"/cash/state"_s).size(), 2);
    env.server.on("GET", u"/cash/sheet/7"_s, refusal(u"no_sheet"_s));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(3, 0)).center());
    QTRY_VERIFY(qobject_cast<CashSheetScreen *>(navigator->top()));
}

QTEST_MAIN(TestCashScreen)
#include "tst_cash_screen.moc"

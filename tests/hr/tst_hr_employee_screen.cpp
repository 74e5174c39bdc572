/*
 * Drives the employee card against a local test server and checks what it shows and what it sends.
 * Most tests register the server's answers, open the card in a Navigator through open(), which
 * waits for the first read to end, then read labels and buttons by object name. Further reads are
 * set off by bumping Realtime::hrRev, so an answer has to be replaced before the bump. Held
 * answers stay on the server until a test releases them by tag, which fixes the order in which
 * overlapping requests finish. The server environment and the hiring right outlive a single test,
 * so init() resets the recorded requests and that right.
 */
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "hr/hr_employee_screen.h"
#include "hr/hr_oform_dialog.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// A nested struct may read the private members of the class around it, so defining it here gives
// the tests m_read without a public getter on the screen.
struct HrEmployeeScreen::TestSeam
{
    static bool isLoading(const HrEmployeeScreen &screen)
    {
        return screen.m_read.stage() == ReadStatus::Stage::Reading;
    }
};

namespace {

const auto kActor = u"admin@quilmo.local"_s;
// The number at the end must match the id that cardOf() puts in and the one open() passes to the
// screen. With another number the card would ask for a path that has no answer registered.
const auto kPath = u"/hr/employee/21"_s;

// Builds the server's answer for one employee. The id is overwritten whatever the caller passed,
// while the name is filled in only when absent. The two rights travel beside the employee object,
// not inside it, so a test can change them without touching the fields.
Answer cardOf(QJsonObject e, bool pay = true, bool edit = true)
{
    e.insert(u"id"_s, 21);
    if (!e.contains(u"fio"))
        e.insert(u"fio"_s, u"Орлов Илья"_s);
    return okAnswer({{u"employee"_s, e}, {u"canSeePay"_s, pay}, {u"canEdit"_s, edit}});
}

// Gives an empty string both when no bar is up and when the bar has no text, so a test that
// expects a message waits for a non-empty result or for the exact wording.
QString snack(QWidget *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

// Collects the non-empty label texts under a panel in the order findChildren() returns them, which
// payBlock() relies on when it compares whole lists. Hidden labels are collected too. A null panel
// gives an empty list, so lines() can ask for a notice that a card may not have.
QStringList texts(QWidget *panel)
{
    QStringList out;
    if (!panel)
        return out;
    for (const QLabel *label : panel->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            out << label->text();
    return out;
}

// A missing button and a hidden one both count as not visible. Qt reports a widget as visible only
// when its parents are shown as well, so this is meaningful only after open() has shown the
// navigator.
bool visible(QWidget *screen, const QString &name)
{
    auto *button = screen->findChild<QToolButton *>(name);
    return button && button->isVisible();
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the test of the same name.
class TestHrEmployeeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Called before each test and again before each data row. Without the clearing, the request
    // counts would include those of earlier tests; without the second line, the false that
    // actionsByRights() writes to this static would reach the tests after it.
    void init()
    {
        env.server.clearRequests();
        AppSession::canHrHire = true;
    }
    void lines_data();
    void lines();
    void payBlock_data();
    void payBlock();
    void actionsByRights_data();
    void actionsByRights();
    void fireAndRestore();
    void anActionOutHoldsTheOthers();
    void deleteClosesTheCard();
    void readOfADeletionOutSaysNothing();
    void oformFlow();
    void olderAnswerDropped();
    void loadFailure();

private:
    // Shows a new card and returns once its read is over, whether it succeeded or failed. The GET
    // answer for kPath has to be registered before the call.
    HrEmployeeScreen *open(Navigator &navigator)
    {
        auto *screen = new HrEmployeeScreen(kActor, 21);
        navigator.push(screen);
        navigator.resize(1000, 900);
        navigator.show();
        // QTRY_VERIFY returns without a value when it fails, which does not compile in a function
        // returning a pointer, hence the lambda. On a time-out the failure is recorded, but only
        // the lambda is left and the screen is still returned.
        [&] { QTRY_VERIFY(!HrEmployeeScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    // Presses the bin: the question it asks, or none.
    static QDialog *askToDelete(HrEmployeeScreen *screen)
    {
        screen->findChild<QToolButton *>(u"delete"_s)->click();
        QDialog *question = nullptr;
        // The condition stores the dialog while it polls, so the pointer returned is the one that
        // ended the wait. After a time-out it is still null, which is why callers check it before
        // use.
        QTest::qWaitFor([&question] { return (question = shownDialog()) != nullptr; }, TestTime::ceilingMs());
        return question;
    }

    // olderAnswerDropped() raises the Api time-out cap and then puts back this same 1500 ms,
    // scaled. A change here has to be made there too.
    TestEnv env{1500ms};
};

// Each row gives the fields the server sends, the texts that must each be a whole label, and the
// fragments that may not occur in any label.
void TestHrEmployeeScreen::lines_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    // The schedule is sent with spaces around it and is still expected to be recognised, quoted
    // without them. A hiring date is given, so the missing-date text cannot be what explains the
    // absent balance.
    QTest::newRow("casual")
        << QJsonObject{{u"schedule"_s, u" Приходящий "_s}, {u"hireDate"_s, u"2020-01-01"_s}}
        << QStringList{u"не положен — график «Приходящий»"_s,
                       u"Такому сотруднику отпуск не начисляется, отметку «О» и компенсацию "
                       u"отпуска в табеле ему поставить нельзя."_s}
        << QStringList{u"Отпуск взят авансом — человек отгулял больше, чем накопил."_s};
    // With almost nothing filled in, some lines fall back to a wording of their own, while the
    // captions for grade and note are expected not to appear at all.
    QTest::newRow("no hiring date") << QJsonObject{{u"schedule"_s, u"5/2"_s}}
                                    << QStringList{u"нельзя посчитать — не указана дата приёма"_s,
                                                   u"не задан"_s, u"нет — в приложение не заходит"_s,
                                                   u"—   не трудоустроен официально"_s}
                                    << QStringList{u"Разряд"_s, u"Примечание"_s};
    // The numbers agree with each other: 2 at the start plus 12.5 earned minus 19 used gives -4.5.
    // A balance below zero also brings the line about leave taken in advance, which the first row
    // expects to be absent.
    QTest::newRow("negative balance")
        << QJsonObject{{u"hireDate"_s, u"2024-05-01"_s}, {u"vacationLeft"_s, -4.5}, {u"vacationStart"_s, 2},
                       {u"vacationEarned"_s, 12.5},      {u"vacationMonths"_s, 6},  {u"vacationUsed"_s, 19}}
        << QStringList{u"-4,5 дн."_s, u"начальный остаток 2 + накоплено 12,5 за 6 мес. − отгуляно 19"_s,
                       u"Отпуск взят авансом — человек отгулял больше, чем накопил."_s}
        << QStringList{};
    // The sign of debtStart chooses the caption: above zero the company owes the employee, below
    // zero the employee owes the company. The next row sends -300 and expects 300,00 without the
    // minus, since the caption already tells the direction.
    QTest::newRow("company owes")
        << QJsonObject{{u"debtStart"_s, 1250.5}}
        << QStringList{u"Долг предприятия перед сотрудником"_s,
                       u"1 250,50 ₽  ·  учитывается один раз, в расчёте за месяц приёма"_s}
        << QStringList{u"Долг сотрудника перед предприятием"_s};
    QTest::newRow("employee owes")
        << QJsonObject{{u"debtStart"_s, -300}}
        << QStringList{u"Долг сотрудника перед предприятием"_s,
                       u"300,00 ₽  ·  учитывается один раз, в расчёте за месяц приёма"_s}
        << QStringList{u"Долг предприятия перед сотрудником"_s};
    // A chief's position is sent without any person holding it, so the card names the position and
    // says that it is vacant.
    QTest::newRow("vacant chief") << QJsonObject{{u"chiefPosition"_s, u"Главный инженер"_s}}
                                  << QStringList{u"Главный инженер"_s,
                                                 u"Должность руководителя сейчас никем не занята"_s}
                                  << QStringList{};
    QTest::newRow("dismissed")
        << QJsonObject{{u"status"_s, u"fired"_s}, {u"fireDate"_s, u"2026-01-15"_s}, {u"official"_s, true}}
        << QStringList{u"Сотрудник уволен 15.01.2026. Карточка сохранена: она нужна для "
                       u"расчётов за прошлые месяцы."_s,
                       u"да"_s}
        << QStringList{};
    // The date is counted from today, so it stays in the future whenever the test is run. The
    // birth date line must still be there, but without an age after it.
    QTest::newRow("birth in the future")
        << QJsonObject{{u"birthDate"_s, QDate::currentDate().addYears(1).toString(Qt::ISODate)}}
        << QStringList{u"Дата рождения"_s} << QStringList{u" лет)"_s};
}

void TestHrEmployeeScreen::lines()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    env.server.on("GET", kPath, cardOf(fields));
    Navigator navigator;
    auto *screen = open(navigator);
    // Both panels go into one list, so a row need not say where its text stands. For a card
    // without the dismissal notice the second call adds nothing.
    QStringList shown = texts(screen->findChild<QWidget *>(u"card"_s));
    shown += texts(screen->findChild<QWidget *>(u"firedNotice"_s));
    for (const QString &text : present)
        QVERIFY2(shown.contains(text), qPrintable(text));
    // Stricter than the check above: a fragment anywhere inside a label fails the row, whereas an
    // expected text has to equal a label in full.
    for (const QString &text : absent)
        QVERIFY2(
            std::none_of(shown.cbegin(), shown.cend(), [&](const QString &s) { return s.contains(text); }),
            qPrintable(text));
}

// The last column is the complete list of labels in order, so an extra line in the block fails a
// row just as a missing one does.
void TestHrEmployeeScreen::payBlock_data()
{
    QTest::addColumn<bool>("pay");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QStringList>("shown");
    const QString note =
        u"Начисления, отработанные часы и расчёт к выплате — в отдельном блоке расчёта зарплаты. "
        u"Здесь только условия оплаты."_s;
    QTest::newRow("salary, official") << true
                                      << QJsonObject{{u"payMode"_s, u"calendar"_s},
                                                     {u"rate"_s, 45000},
                                                     {u"official"_s, true},
                                                     {u"officialSalary"_s, 30000}}
                                      << QStringList{u"ОПЛАТА ТРУДА"_s,  u"Способ"_s,
                                                     u"Оклад"_s,         u"Оклад за месяц"_s,
                                                     u"45 000,00 ₽"_s, u"Официальная заработная плата"_s,
                                                     u"30 000,00 ₽"_s, note};
    QTest::newRow("no mode") << true << QJsonObject{}
                             << QStringList{u"ОПЛАТА ТРУДА"_s, u"Способ оплаты не задан."_s, note};
    // The server still sends a pay mode here, yet canSeePay is false, so the panel must hold the
    // explanation and nothing of the pay itself.
    QTest::newRow("hidden") << false << QJsonObject{{u"payMode"_s, u"hour"_s}}
                            << QStringList{u"Оплата труда скрыта. Нужно право «Кадры: оплата труда» — выдаёт "
                                           u"администратор в Настройках → Доступы."_s};
}

void TestHrEmployeeScreen::payBlock()
{
    QFETCH(bool, pay);
    QFETCH(QJsonObject, fields);
    QFETCH(QStringList, shown);
    env.server.on("GET", kPath, cardOf(fields, pay));
    Navigator navigator;
    auto *screen = open(navigator);
    // The right decides which panel is read. If the screen built the other one, findChild() would
    // give null, texts() an empty list, and the comparison would fail.
    QCOMPARE(texts(screen->findChild<QWidget *>(pay ? u"payBlock"_s : u"payHidden"_s)), shown);
}

// The first row has everything allowed, and each later row changes one condition. The edit right
// comes with the server's answer, the hiring right from the session, and hiring affects only the
// "oform" button.
void TestHrEmployeeScreen::actionsByRights_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("hire");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("editor, working, not official")
        << true << true << QJsonObject{} << QStringList{u"edit"_s, u"oform"_s, u"fire"_s, u"delete"_s};
    QTest::newRow("without the hiring right")
        << true << false << QJsonObject{} << QStringList{u"edit"_s, u"fire"_s, u"delete"_s};
    QTest::newRow("official") << true << true << QJsonObject{{u"official"_s, true}}
                              << QStringList{u"edit"_s, u"fire"_s, u"delete"_s};
    QTest::newRow("fired") << true << true << QJsonObject{{u"status"_s, u"fired"_s}}
                           << QStringList{u"edit"_s, u"restore"_s, u"delete"_s};
    QTest::newRow("no edit right") << false << true << QJsonObject{} << QStringList{};
}

void TestHrEmployeeScreen::actionsByRights()
{
    QFETCH(bool, edit);
    QFETCH(bool, hire);
    QFETCH(QJsonObject, fields);
    QFETCH(QStringList, buttons);
    // Has to be set before the card is opened, so that the card is built and loaded under the
    // right being tested.
    AppSession::canHrHire = hire;
    env.server.on("GET", kPath, cardOf(fields, true, edit));
    Navigator navigator;
    auto *screen = open(navigator);
    QStringList shown;
    // The names are tried in a fixed order, and the lists in the data rows must follow it:
    // "restore" comes before "fire".
    for (const QString &name : {u"edit"_s, u"oform"_s, u"restore"_s, u"fire"_s, u"delete"_s})
        if (visible(screen, name))
            shown << name;
    QCOMPARE(shown, buttons);
}

void TestHrEmployeeScreen::fireAndRestore()
{
    env.server.on("GET", kPath, cardOf({}));
    // The dismissal is refused, so the card must stay as it was. The dismissed state used further
    // down comes from a changed GET answer, not from this request.
    env.server.on("POST", u"/hr/employee/fire"_s, refusal(u"already_fired"_s));
    env.server.on("POST", u"/hr/employee/restore"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QToolButton *>(u"fire"_s)->click();
    QTRY_VERIFY(shownDatePicker());
    QVERIFY(answerDatePicker(QDate(2026, 3, 31)));
    QTRY_VERIFY(env.server.lastRequest(u"/hr/employee/fire"_s));
    // The body is compared as bytes, so the order of the keys and the absence of spaces are part
    // of what is checked.
    QCOMPARE(env.server.lastRequest(u"/hr/employee/fire"_s)->body,
             QByteArray(R"({"id":21,"fireDate":"2026-03-31","actorEmail":"admin@quilmo.local"})"));
    QTRY_VERIFY(!snack(screen).isEmpty());
    QCOMPARE(MessageBars::of(screen).durationMs(), 4000);
    QCOMPARE(env.server.requestsTo(kPath).size(), 1); // a refusal keeps the card as it is

    // The new answer is registered before the bump, because the bump makes the card read again and
    // it must find the person dismissed.
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"fired"_s}}));
    Realtime::hrRev.bump();
    QTRY_VERIFY(visible(screen, u"restore"_s));
    screen->findChild<QToolButton *>(u"restore"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/hr/employee/restore"_s));
    // Three reads in all: the opening one, the one after the bump, and the one that follows a
    // successful return to work.
    QTRY_COMPARE(env.server.requestsTo(kPath).size(), 3);
}

// A dismissal out, its answer not in: the card shows the person dismissed once the server says so, and
// neither it nor one opened again starts a return or a deletion meanwhile.
void TestHrEmployeeScreen::anActionOutHoldsTheOthers()
{
    env.server.on("GET", kPath, cardOf({}));
    // The request reaches the server but its answer waits under the tag "fire" until released,
    // which keeps the action under way for the checks below.
    env.server.on("POST", u"/hr/employee/fire"_s, okAnswer().held(u"fire"_s));
    env.server.on("POST", u"/hr/employee/restore"_s, okAnswer());
    env.server.on("POST", u"/hr/employee/delete"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QToolButton *>(u"fire"_s)->click();
    QVERIFY(answerDatePicker(QDate(2026, 3, 31)));
    QTRY_COMPARE(env.server.heldCount(u"fire"_s), 1);
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"fired"_s}}));
    Realtime::hrRev.bump();
    // A second card for the same person, opened while the dismissal is out. It never sent the
    // request itself, so its buttons are held only if the hold is shared between screens.
    Navigator other;
    auto *again = open(other);
    for (HrEmployeeScreen *card : {screen, again}) {
        QTRY_VERIFY(visible(card, u"restore"_s));
        for (const QString &name : {u"restore"_s, u"delete"_s, u"edit"_s}) {
            auto *button = card->findChild<QToolButton *>(name);
            QTRY_VERIFY(!button->isEnabled());
            QCOMPARE(button->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
        }
        // click() does nothing on a disabled button. Emitting the signal runs the handler
        // directly, which must refuse by itself and say why.
        emit card->findChild<QToolButton *>(u"restore"_s)->clicked(); // past the held icon too
        QTRY_COMPARE(snack(card), QString::fromUtf8(Api::kActionUnderWay));
    }
    QCOMPARE(env.server.release(u"fire"_s), 1);
    // Once the answer is in, the hold has to end on the other card as well, not only on the one
    // that sent the dismissal.
    QTRY_VERIFY(again->findChild<QToolButton *>(u"restore"_s)->isEnabled());
    QVERIFY(env.server.requestsTo(u"/hr/employee/restore"_s).isEmpty());
    QVERIFY(env.server.requestsTo(u"/hr/employee/delete"_s).isEmpty());
    QCOMPARE(env.server.requestsTo(u"/hr/employee/fire"_s).size(), 1);
}

void TestHrEmployeeScreen::deleteClosesTheCard()
{
    env.server.on("GET", kPath, cardOf({}));
    env.server.on("POST", u"/hr/employee/delete"_s, okAnswer());
    Navigator navigator;
    // Something has to lie under the card, so that closing it leaves the navigator another widget
    // on top.
    navigator.push(new QWidget);
    auto *screen = open(navigator);
    QDialog *question = askToDelete(screen);
    QVERIFY(question);
    QVERIFY(questionText(question).startsWith(
        u"Удалить сотрудника насовсем?\nКарточка «Орлов Илья» и вся история оплаты труда будут стёрты."_s));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    // Only the pointer is compared. The screen may already be destroyed by then, so nothing after
    // this line may use it.
    QTRY_VERIFY(navigator.top() != screen);
    QCOMPARE(env.server.lastRequest(u"/hr/employee/delete"_s)->body,
             QByteArray(R"({"id":21,"actorEmail":"admin@quilmo.local"})"));
}

// The deletion stored and its answer still out: the card read again on the server's news finds the person
// gone, and says no failed refresh beside a deletion that went through; it closes when the answer comes.
void TestHrEmployeeScreen::readOfADeletionOutSaysNothing()
{
    env.server.on("GET", kPath, cardOf({}));
    env.server.on("POST", u"/hr/employee/delete"_s, okAnswer().held(u"delete"_s));
    Navigator navigator;
    navigator.push(new QWidget);
    auto *screen = open(navigator);
    QDialog *question = askToDelete(screen);
    QVERIFY(question && pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(env.server.heldCount(u"delete"_s), 1);
    env.server.on("GET", kPath, refusal(u"not_found"_s));
    Realtime::hrRev.bump();
    // Waiting for the second request first matters: right after the bump the read may not have
    // begun, and the loading check below would pass at once.
    QTRY_COMPARE(env.server.requestsTo(kPath).size(), 2);
    QTRY_VERIFY(!HrEmployeeScreen::TestSeam::isLoading(*screen));
    QVERIFY2(!snack(screen).startsWith(u"Не удалось обновить"_s), qPrintable(snack(screen)));
    env.server.release(u"delete"_s);
    QTRY_VERIFY(navigator.top() != screen);
}

void TestHrEmployeeScreen::oformFlow()
{
    // The position is filled in and the name comes from cardOf(), so the dialog opens with its
    // form and without the "missing" label.
    env.server.on("GET", kPath, cardOf({{u"position"_s, u"Маляр"_s}, {u"payMode"_s, u"calendar"_s}}));
    env.server.on("POST", u"/hr/hire/oform-create"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QToolButton *>(u"oform"_s)->click();
    HrOformDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<HrOformDialog>()));
    QVERIFY(!dialog->findChild<QLabel *>(u"missing"_s));
    QVERIFY(pressDialogButton(dialog, u"Назад"_s));
    // The dialog must be gone before the next line looks for a request, otherwise the check would
    // run while going back is still in progress.
    QTRY_VERIFY(!shownDialog<HrOformDialog>());
    QVERIFY(!env.server.lastRequest(u"/hr/hire/oform-create"_s));

    screen->findChild<QToolButton *>(u"oform"_s)->click();
    QTRY_VERIFY((dialog = shownDialog<HrOformDialog>()));
    // The spaces around the note are there to be trimmed: the body below carries "с марта" alone.
    dialog->findChild<QPlainTextEdit *>(u"note"_s)->setPlainText(u"  с марта "_s);
    QVERIFY(pressDialogButton(dialog, u"Отправить заявку"_s));
    QTRY_COMPARE(snack(screen), u"Заявка отправлена на согласование"_s);
    QCOMPARE(env.server.lastRequest(u"/hr/hire/oform-create"_s)->body,
             QByteArray(R"({"actorEmail":"admin@quilmo.local","employeeId":21,"note":"с марта"})"));

    // A card without a position can only go back.
    HrEmployee blank;
    // A name made only of spaces counts as not filled in, so it is listed together with the
    // position.
    blank.fio = u"  "_s;
    QCOMPARE(HrOformDialog::missing(blank), (QStringList{u"ФИО"_s, u"должность"_s}));
    HrOformDialog lacking(blank);
    QCOMPARE(lacking.findChild<QLabel *>(u"missing"_s)->text(),
             u"Не заполнено: ФИО, должность. Впишите в карточку и повторите."_s);
    QVERIFY(!lacking.findChild<QPlainTextEdit *>(u"note"_s));
}

void TestHrEmployeeScreen::olderAnswerDropped()
{
    // The first realtime load is slow; the reload after the dismissal answers first and must win. The held
    // load must outlast the whole dismissal, however long a busy machine takes over it, or its time-out
    // would show the failure before the card could be dismissed.
    Api::setTimeoutCap(TestTime::scaled(60s));
    // A failed check returns from the test at once. The guard still lowers the cap then, so the
    // tests that follow keep their short time-out.
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(1500ms)); });
    env.server.on("GET", kPath, cardOf({}));
    env.server.on("POST", u"/hr/employee/fire"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    // Only now is the slow load set up: a reload the card of the test before had on its way may reach the
    // server while this card opens, and must not be the one held.
    bool held = false;
    // std::exchange returns the old value and sets the flag, so only the first read is held, with
    // the person still employed. Every later read is answered at once with the person dismissed.
    env.server.on("GET", kPath, [&held](const LocalServer::Request &) {
        if (!std::exchange(held, true))
            return cardOf({}).held(u"slow"_s);
        return cardOf({{u"status"_s, u"fired"_s}});
    });
    // Created after open(), so the opening read is not counted. It counts every finished request
    // of the shared network manager.
    QSignalSpy answered(&Api::network(), &QNetworkAccessManager::finished);
    Realtime::hrRev.bump();
    // The slow read must have reached the server before the dismissal starts, or the reload after
    // the dismissal would be the one held.
    QTRY_VERIFY(held);
    screen->findChild<QToolButton *>(u"fire"_s)->click();
    QVERIFY(answerDatePicker(QDate(2026, 3, 31)));
    // The dismissal, the reload after it and, last, the slow realtime load.
    QTRY_COMPARE(answered.size(), 2);
    QCOMPARE(env.server.release(u"slow"_s), 1);
    QTRY_COMPARE(answered.size(), 3);
    // Lets whatever the older answer has queued run first. Without it the check below could pass
    // before that answer had a chance to overwrite the newer one.
    QCoreApplication::processEvents();
    QVERIFY(screen->employee() && screen->employee()->isFired());
}

void TestHrEmployeeScreen::loadFailure()
{
    env.server.on("GET", kPath, refusal(u"not_found"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *message = screen->findChild<QLabel *>(u"message"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), u"Запись не найдена — возможно, её удалили только что."_s);
    // No employee was read, so no right to edit is known and the button stays hidden.
    QVERIFY(!visible(screen, u"edit"_s));
}

// Supplies main() for this test program. The moc file is included below because a class with
// Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestHrEmployeeScreen)
#include "tst_hr_employee_screen.moc"

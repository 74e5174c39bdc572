/*
 * Drives the card of a hiring request against a local test server and checks what it shows, what
 * it sends and when it loads again. A test registers the server's answers, opens the card through
 * open(), which waits out the first load, and then reads or clicks widgets found by object name.
 * The server environment is shared by the tests and its request log is cleared before each one, so
 * a request still on its way at the end of a test could be counted in the next. Bumping
 * Realtime::hrRev plays the server's news: it starts a delayed reload, which a card busy with a
 * step puts off until the step has ended.
 */
#include "core/net/action.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "hr/hire_card_texts.h"
#include "hr/hire_log_rows.h"
#include "hr/hire_salary_dialog.h"
#include "hr/hire_stages_row.h"
#include "hr/hr_hire_card_screen.h"
#include "hr/hr_hire_card_seam.h"
#include "hr/hr_hire_dialog.h"
#include "hr/reason_dialog.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kActor = u"director@quilmo.local"_s;
// The number has to match the id in cardOf() and the one open() gives the screen, or the card
// would ask for a path that has no answer.
const auto kPath = u"/hr/hire/15"_s;

// Builds the server's answer for a card: the rights lie at the top level beside the request and
// the log. Rights passed by a test replace the default instead of adding to it, so canAct is then
// absent unless it is given again.
Answer cardOf(QJsonObject request, QJsonObject rights = {{u"canAct"_s, true}}, QJsonArray log = {})
{
    request.insert(u"id"_s, 15);
    // The name is filled in only when the test gave none, so a test can make the card show another
    // person.
    if (!request.contains(u"fio"))
        request.insert(u"fio"_s, u"Гусев Пётр"_s);
    QJsonObject answer = rights;
    answer.insert(u"request"_s, request);
    answer.insert(u"log"_s, log);
    return okAnswer(answer);
}

// Gives the message bar's current text, or an empty string when no bar is up, so that it can be
// polled from the start.
QString snack(QWidget *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

// Collects the non-empty label texts at any depth below the panel, hidden labels included. A
// missing panel gives an empty list, so a comparison fails with a readable difference instead of a
// crash.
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

// The log panel's caption and, entry by entry, who and what, as its painted rows read.
QStringList logTexts(QWidget *screen)
{
    QStringList out = texts(screen->findChild<QWidget *>(u"log"_s));
    // The entries are painted by one widget and are not labels, so texts() cannot see them and
    // they are read from its lines.
    if (const auto *rows = screen->findChild<HireLogRows *>()) {
        for (const HireLogRows::Line &line : rows->lines())
            out << line.who << line.details;
    }
    // An entry without an author or details would otherwise leave an empty string in the list to
    // compare.
    out.removeAll(QString());
    return out;
}

} // namespace

// The helpers in the private part are not slots, so QtTest does not run them as tests.
class TestHrHireCardScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test and each data row, so loads() starts from zero every
    // time.
    void init() { env.server.clearRequests(); }
    void mainButton_data();
    void mainButton();
    void stages_data();
    void stages();
    void bannersSignaturesLog();
    void doneBannerByKind_data();
    void doneBannerByKind();
    void payPanel_data();
    void payPanel();
    void approvalAsksSalaryOnlyWhenDue_data();
    void approvalAsksSalaryOnlyWhenDue();
    void officialStepDate();
    void refusedStepReloadsRefusedReturnDoesNot();
    void eventWhileBusyWaits();
    void stepStoredThenDropped();
    void stepOutOnce();
    void stepOfALeftCardReadWhenItEnds();
    void titleActionsAndWithdrawal();
    void loadFailureIsRed();

private:
    // Shows a card for request 15 and returns once its first load has ended, whether it succeeded
    // or failed. The navigator must be shown, since the tests check isVisible() on the card's
    // widgets.
    HrHireCardScreen *open(Navigator &navigator)
    {
        auto *screen = new HrHireCardScreen(kActor, 15);
        navigator.push(screen);
        navigator.resize(1000, 800);
        navigator.show();
        // On failure QTRY_VERIFY expands to a plain return, which does not compile in a function
        // that returns a pointer. The lambda takes that return, so after a timeout the failure is
        // recorded and the screen is still handed back.
        [&] { QTRY_VERIFY(!HrHireCardScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }
    // Counts the card requests that reached the server, from whichever card they came. Where a
    // load must be noticed as soon as it starts, the tests read the screen's own loadsStarted()
    // instead.
    int loads() const { return int(env.server.requestsTo(kPath).size()); }

    TestEnv env{1500ms};
};

// The stage picks the action, and the kind of request picks the wording of the label and hint. An
// empty label stands for a card without an action block.
void TestHrHireCardScreen::mainButton_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("canAct");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");
    QTest::newRow("approval hire") << u"approval"_s << u"hire"_s << true << u"Согласовать приём"_s
                                   << u"Проверьте условия приёма."_s;
    QTest::newRow("approval oform") << u"approval"_s << u"oform"_s << true
                                    << u"Согласовать официальное трудоустройство"_s
                                    << u"Проверьте условия приёма."_s;
    QTest::newRow("approval fire") << u"approval"_s << u"fire"_s << true << u"Согласовать увольнение"_s
                                   << u"Проверьте условия увольнения."_s;
    QTest::newRow("exec fire") << u"exec"_s << u"fire"_s << true
                               << u"Согласовать как исполнительный директор"_s
                               << u"Проверьте условия увольнения."_s;
    QTest::newRow("gen oform") << u"gen"_s << u"oform"_s << true << u"Согласовать как генеральный директор"_s
                               << u"Проверьте условия приёма."_s;
    QTest::newRow("official fire") << u"official"_s << u"fire"_s << true << u"Увольнение в 1С оформлено"_s
                                   << u"Оформите увольнение в 1С и отметьте здесь."_s;
    // An unknown kind at a known stage falls back to the hiring texts.
    QTest::newRow("official of an unknown kind")
        << u"official"_s << u"transfer"_s << true << u"Официальное трудоустройство выполнено"_s
        << u"Выполните процедуру трудоустройства и отметьте здесь."_s;
    QTest::newRow("skud hire") << u"skud"_s << u"hire"_s << true << u"Заведение в СКУД выполнено"_s
                               << u"Заведите сотрудника в СКУД и отметьте здесь."_s;
    QTest::newRow("skud fire")
        << u"skud"_s << u"fire"_s << true << u"Доступ в СКУД закрыт"_s
        << u"Закройте сотруднику доступ и отметьте здесь. Это последний шаг: человек станет уволенным."_s;
    QTest::newRow("skud oform: no block") << u"skud"_s << u"oform"_s << true << QString() << QString();
    QTest::newRow("done: no block") << u"done"_s << u"hire"_s << true << QString() << QString();
    // An unknown stage offers no action, unlike an unknown kind, since there is no step to send.
    QTest::newRow("unknown status: no block") << u"archived"_s << u"hire"_s << true << QString() << QString();
    // The stage alone is not enough: without canAct the same request shows no buttons.
    QTest::newRow("not the user's step") << u"approval"_s << u"hire"_s << false << QString() << QString();
}

void TestHrHireCardScreen::mainButton()
{
    QFETCH(QString, status);
    QFETCH(QString, kind);
    QFETCH(bool, canAct);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    env.server.on(
        "GET", kPath,
        cardOf({{u"status"_s, status}, {u"kind"_s, kind}, {u"official"_s, true}}, {{u"canAct"_s, canAct}}));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *step = screen->findChild<QPushButton *>(u"step"_s);
    if (label.isEmpty()) {
        // The whole block is missing here, not just hidden, so the lookup itself must return null.
        QVERIFY(!screen->findChild<QWidget *>(u"actions"_s));
        return;
    }
    // The null check comes first because step was looked up before it was known whether the block
    // exists.
    QVERIFY(step && step->isVisible() && step->isEnabled());
    QCOMPARE(step->text(), label);
    QCOMPARE(screen->findChild<QLabel *>(u"stageHint"_s)->text(), hint);
    QVERIFY(screen->findChild<QPushButton *>(u"reject"_s)->isVisible());
}

// "present" is the index of the current stage, with -1 for none, and "passed" counts the finished
// stages from the left. For instance, an official request at "skud" has three dots, the last one
// current and two passed.
void TestHrHireCardScreen::stages_data()
{
    QTest::addColumn<bool>("official");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QJsonObject>("signatures");
    QTest::addColumn<int>("dots");
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("passed");
    const QJsonObject none;
    QTest::newRow("two dots, approval") << false << u"approval"_s << none << 2 << 0 << 0;
    QTest::newRow("two dots, gen") << false << u"gen"_s << none << 2 << 0 << 0;
    QTest::newRow("two dots, skud") << false << u"skud"_s << none << 2 << 1 << 1;
    // A finished request has no current stage and has passed as many stages as there are dots.
    QTest::newRow("two dots, done") << false << u"done"_s << none << 2 << -1 << 2;
    // A cancelled request has no current stage either, but it counts nothing as passed.
    QTest::newRow("two dots, cancelled") << false << u"cancelled"_s << none << 2 << -1 << 0;
    QTest::newRow("three dots, exec") << true << u"exec"_s << none << 3 << 0 << 0;
    QTest::newRow("three dots, official") << true << u"official"_s << none << 3 << 1 << 1;
    QTest::newRow("three dots, skud") << true << u"skud"_s << none << 3 << 2 << 2;
    QTest::newRow("unknown, nothing signed") << true << u"archived"_s << none << 3 << -1 << 0;
    // With an unknown status the signatures decide: the approval and the official step are signed,
    // which makes two passed stages.
    QTest::newRow("unknown, two stages signed")
        << true << u"archived"_s << QJsonObject{{u"approvedBy"_s, u"a@q"_s}, {u"officialBy"_s, u"c@q"_s}} << 3
        << -1 << 2;
    // Counting stops at the first unsigned stage. The approval and the last stage are signed but
    // the official one is not, so one stage is passed, not two.
    QTest::newRow("unknown, a gap in the signatures")
        << true << u"archived"_s << QJsonObject{{u"approvedBy"_s, u"a@q"_s}, {u"skudBy"_s, u"c@q"_s}} << 3
        << -1 << 1;
}

// The card's dots: the approvals as one stage, official employment only when it is required.
void TestHrHireCardScreen::stages()
{
    QFETCH(bool, official);
    QFETCH(QString, status);
    QFETCH(QJsonObject, signatures);
    QFETCH(int, dots);
    QFETCH(int, present);
    QFETCH(int, passed);
    // The signatures are fields of the request itself, so they are the base to which the status
    // and the official flag are added.
    QJsonObject fields = signatures;
    fields.insert(u"status"_s, status);
    fields.insert(u"official"_s, official);
    env.server.on("GET", kPath, cardOf(fields));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *row = screen->findChild<HireStagesRow *>();
    QVERIFY(row);
    QCOMPARE(row->stages().labels.size(), dots);
    QCOMPARE(row->stages().labels.first(), u"Согласование"_s);
    QCOMPARE(row->stages().labels.last(), u"Заведение\nв СКУД"_s);
    QCOMPARE(row->stages().present, present);
    QCOMPARE(row->stages().passed, passed);
}

// People are looked up by address without regard to letter case or surrounding spaces: the
// rejecting and creating addresses differ from the keys in "names" and are still found. An address
// without a name is shown as it is.
void TestHrHireCardScreen::bannersSignaturesLog()
{
    // The moment is built in local time, and the log prints local time, so the expected text does
    // not depend on the machine's time zone.
    const qint64 at = QDateTime(QDate(2026, 3, 5), QTime(9, 7)).toMSecsSinceEpoch();
    env.server.on(
        "GET", kPath,
        cardOf({{u"status"_s, u"skud"_s},
                {u"rejectReason"_s, u"Уточните ставку"_s},
                {u"rejectBy"_s, u"Director@quilmo.local"_s},
                {u"createdBy"_s, u" HR@quilmo.local "_s},
                {u"approvedBy"_s, u"   "_s},
                {u"genBy"_s, u"gen@quilmo.local"_s}},
               {{u"canAct"_s, false},
                {u"names"_s, QJsonObject{{u"hr@quilmo.local"_s, u"Ирина Кадрова"_s},
                                         {u"director@quilmo.local"_s, u"Виктор Директоров"_s}}}},
               {QJsonObject{{u"at"_s, 0}, {u"actor"_s, u"hr@quilmo.local"_s}, {u"details"_s, u"Создана"_s}},
                QJsonObject{{u"at"_s, at}, {u"actor"_s, u"x@q"_s}, {u"details"_s, u"Согласовано"_s}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    QVERIFY(texts(screen->findChild<QWidget *>(u"rejectBanner"_s))
                .contains(u"Возвращена на предыдущий этап · Виктор Директоров"_s));
    // The approval signature holds only spaces and counts as unsigned, so neither its caption nor
    // a name may appear in the exact list.
    QCOMPARE(texts(screen->findChild<QWidget *>(u"signatures"_s)),
             (QStringList{u"ПОДПИСИ"_s, u"Написал"_s, u"Ирина Кадрова"_s, u"Генеральный директор"_s,
                          u"gen@quilmo.local"_s}));
    // The first entry has the time 0 and shows only the name. The second shows date, time and
    // address in one line.
    QCOMPARE(logTexts(screen), (QStringList{u"ХОД СОГЛАСОВАНИЯ"_s, u"Ирина Кадрова"_s, u"Создана"_s,
                                            u"05.03.2026  09:07  x@q"_s, u"Согласовано"_s}));
    // A negative time gives no text, just like the zero time above.
    QCOMPARE(hireLogTime(-5), QString());
}

void TestHrHireCardScreen::doneBannerByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("hire") << u"hire"_s << u"Приём завершён. Сотрудник добавлен в реестр «Сотрудники»."_s;
    // An unknown kind is announced as a hire, the same fallback that the action button uses.
    QTest::newRow("unknown kind") << u"transfer"_s
                                  << u"Приём завершён. Сотрудник добавлен в реестр «Сотрудники»."_s;
    QTest::newRow("dismissal")
        << u"fire"_s << u"Увольнение завершено. Сотрудник отмечен в реестре «Сотрудники» как уволенный."_s;
    QTest::newRow("official employment") << u"oform"_s << u"Официальное трудоустройство оформлено."_s;
}

// Only a hire adds a person to the register; the banner of a finished request says what did happen.
void TestHrHireCardScreen::doneBannerByKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"done"_s}, {u"kind"_s, kind}}));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *banner = screen->findChild<QLabel *>(u"doneBanner"_s);
    QVERIFY(banner);
    QCOMPARE(banner->text(), text);
}

void TestHrHireCardScreen::payPanel_data()
{
    QTest::addColumn<bool>("seesPay");
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QStringList>("shown");
    // The official salary is due but absent from the answer, so its row stays and shows a dash.
    QTest::newRow("hourly") << true
                            << QJsonObject{{u"payMode"_s, u"hour"_s},
                                           {u"rate"_s, 350.5},
                                           {u"official"_s, true}}
                            << QStringList{u"ОПЛАТА ТРУДА"_s,
                                           u"Способ"_s,
                                           u"Почасово"_s,
                                           u"Ставка за час"_s,
                                           u"350,50 ₽"_s,
                                           u"Официальная заработная плата"_s,
                                           u"—"_s};
    // Without a pay mode the rate is not shown, however large, and one sentence takes the place of
    // the rows.
    QTest::newRow("no mode") << true << QJsonObject{{u"rate"_s, 1e308}}
                             << QStringList{u"ОПЛАТА ТРУДА"_s, u"Способ оплаты не указан."_s};
    // The answer still contains a pay mode, so this checks that the missing right alone is enough
    // to hide it.
    QTest::newRow("hidden") << false << QJsonObject{{u"payMode"_s, u"hour"_s}}
                            << QStringList{
                                   u"Оплата труда по этой заявке скрыта. Её видят согласующий и тот, кто "
                                   u"оформляет официальное трудоустройство."_s};
}

void TestHrHireCardScreen::payPanel()
{
    QFETCH(bool, seesPay);
    QFETCH(QJsonObject, fields);
    QFETCH(QStringList, shown);
    env.server.on("GET", kPath, cardOf(fields, {{u"seesPay"_s, seesPay}}));
    Navigator navigator;
    auto *screen = open(navigator);
    // The two panels have different object names, so finding the expected one also tells which
    // branch the card took. The exact comparison below then shows that nothing else is printed in
    // it.
    QWidget *panel = screen->findChild<QWidget *>(seesPay ? u"payCard"_s : u"payHidden"_s);
    QVERIFY(panel);
    QCOMPARE(texts(panel), shown);
}

// The salary is asked for only when three things hold: the stage is "approval", the employment is
// official and the request is not a dismissal. Each row after the first two breaks one of them.
void TestHrHireCardScreen::approvalAsksSalaryOnlyWhenDue_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("official");
    QTest::addColumn<bool>("asks");
    QTest::newRow("official hire at approval") << u"approval"_s << u"hire"_s << true << true;
    QTest::newRow("official oform at approval") << u"approval"_s << u"oform"_s << true << true;
    QTest::newRow("hire without official") << u"approval"_s << u"hire"_s << false << false;
    QTest::newRow("dismissal") << u"approval"_s << u"fire"_s << true << false;
    QTest::newRow("exec") << u"exec"_s << u"hire"_s << true << false;
}

void TestHrHireCardScreen::approvalAsksSalaryOnlyWhenDue()
{
    QFETCH(QString, status);
    QFETCH(QString, kind);
    QFETCH(bool, official);
    QFETCH(bool, asks);
    env.server.on("GET", kPath,
                  cardOf({{u"status"_s, status}, {u"kind"_s, kind}, {u"official"_s, official}}));
    env.server.on("POST", u"/hr/hire/approve"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    // Taken before the click, so that exactly one further load can be expected after the step.
    const int before = loads();
    screen->findChild<QPushButton *>(u"step"_s)->click();
    // A step that asks for nothing still sends the field, with a zero in it.
    QByteArray salary = "0";
    if (asks) {
        OfficialSalaryDialog *dialog = nullptr;
        // The dialog is polled for instead of expected right after the click. Assigning inside the
        // condition keeps the pointer for the lines that follow.
        QTRY_VERIFY((dialog = shownDialog<OfficialSalaryDialog>()));
        QCOMPARE(dialog->width(), 420);
        auto *field = dialog->findChild<QLineEdit *>(u"amount"_s);
        // An empty field, zero, a negative sum and letters get the same message, and the dialog
        // must stay open so that the user can correct the entry.
        for (const QString &refused : {u""_s, u"0"_s, u"-500"_s, u"абв"_s}) {
            field->setText(refused);
            QVERIFY(pressDialogButton(dialog, u"Согласовать"_s));
            QCOMPARE(dialog->message(), u"Сумма должна быть больше нуля."_s);
            QVERIFY(dialog->isVisible());
        }
        // A space between the thousands and a decimal comma are accepted, and the request carries
        // the plain number 40000.5.
        field->setText(u"40 000,5"_s);
        QVERIFY(pressDialogButton(dialog, u"Согласовать"_s));
        salary = "40000.5";
    }
    QTRY_VERIFY(env.server.lastRequest(u"/hr/hire/approve"_s));
    // The body also names the stage that the card was showing. The comparison is by bytes, so the
    // order of the fields matters too.
    QCOMPARE(env.server.lastRequest(u"/hr/hire/approve"_s)->body,
             R"({"id":15,"actorEmail":"director@quilmo.local","officialSalary":)" + salary + R"(,"stage":")" +
                 status.toUtf8() + R"("})");
    QTRY_COMPARE(loads(), before + 1);
    // By the time the reload has reached the server the card must have let go of its busy state.
    QVERIFY(!screen->isBusy());
}

// Only an official employment request asks for a date. Closing the picker must send nothing, and a
// chosen date goes out in ISO form.
void TestHrHireCardScreen::officialStepDate()
{
    env.server.on("GET", kPath,
                  cardOf({{u"status"_s, u"official"_s}, {u"kind"_s, u"oform"_s}, {u"official"_s, true}}));
    env.server.on("POST", u"/hr/hire/official-done"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    auto *step = screen->findChild<QPushButton *>(u"step"_s);
    step->click();
    QTRY_VERIFY(shownDatePicker());
    shownDatePicker()->reject();
    QTRY_VERIFY(!shownDatePicker());
    // Checked after the picker is gone, so the refusal has already been dealt with.
    QVERIFY(!env.server.lastRequest(u"/hr/hire/official-done"_s));

    screen->findChild<QPushButton *>(u"step"_s)->click();
    QVERIFY(answerDatePicker(QDate(2026, 2, 3)));
    QTRY_VERIFY(env.server.lastRequest(u"/hr/hire/official-done"_s));
    QCOMPARE(env.server.lastRequest(u"/hr/hire/official-done"_s)->body,
             QByteArray(R"({"id":15,"actorEmail":"director@quilmo.local","officialDate":"2026-02-03"})"));
    // The step's own reload is in before the count starts again, so that only the event's reload is counted.
    QTRY_COMPARE(loads(), 2);

    // A hire's official step carries no date. The hire is another person, so that its card is known to be in:
    // the step's own reload may be answered after the event's request was counted, and rebuild the old card.
    env.server.clearRequests();
    // No kind is given, and the card treats the request as a hire.
    env.server.on(
        "GET", kPath,
        cardOf({{u"status"_s, u"official"_s}, {u"official"_s, true}, {u"fio"_s, u"Орлова Вера"_s}}));
    // The old card's button goes only once the reloaded card is in.
    QPointer<QPushButton> oldStep = screen->findChild<QPushButton *>(u"step"_s);
    Realtime::hrRev.bump();
    // One load, because the log was cleared above. It shows only that the request arrived, not
    // that the card has been redrawn.
    QTRY_COMPARE(loads(), 1);
    // The QPointer turns null when the button is destroyed, where a plain pointer would keep
    // pointing at freed memory.
    QTRY_VERIFY(!oldStep);
    QTRY_VERIFY(texts(screen).contains(u"Орлова Вера"_s));
    screen->findChild<QPushButton *>(u"step"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/hr/hire/official-done"_s));
    // The date field must be absent altogether, not sent empty.
    QCOMPARE(env.server.lastRequest(u"/hr/hire/official-done"_s)->body,
             QByteArray(R"({"id":15,"actorEmail":"director@quilmo.local"})"));
    // The step's reload is waited for: on a slow machine it would otherwise reach the server during the next
    // test.
    QTRY_COMPARE(loads(), 2);
}

// A refused step loads the card again, as its stage may be out of date. A refused return to the
// previous stage leaves the card as it is. Both refusals are reported in the message bar.
void TestHrHireCardScreen::refusedStepReloadsRefusedReturnDoesNot()
{
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"skud"_s}}));
    env.server.on("POST", u"/hr/hire/skud-done"_s, refusal(u"wrong_stage"_s));
    // The answer gives no reason, so the card has to fall back on its general failure text.
    env.server.on("POST", u"/hr/hire/reject"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"step"_s)->click();
    QTRY_COMPARE(snack(screen), u"Заявка сейчас на другом этапе — обновите список."_s);
    QCOMPARE(MessageBars::of(screen).durationMs(), 5000);
    // The opening and the reload after the refused step.
    QTRY_COMPARE(loads(), 2);

    screen->findChild<QPushButton *>(u"reject"_s)->click();
    ReasonDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<ReasonDialog>()));
    QCOMPARE(dialog->windowTitle(), u"Отклонить заявку"_s);
    auto *field = dialog->findChild<QPlainTextEdit *>(u"reason"_s);
    QCOMPARE(field->placeholderText(), u"Например: завышена ставка, согласуйте с директором"_s);
    // Two letters are too short to count as a reason, so the dialog answers with its own message.
    field->setPlainText(u"аб"_s);
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    QCOMPARE(dialog->message(), u"Напишите причину — хотя бы коротко."_s);
    // The spaces around the word are trimmed before sending, as the body below shows.
    field->setPlainText(u"  дорого  "_s);
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    QTRY_VERIFY(env.server.lastRequest(u"/hr/hire/reject"_s));
    QCOMPARE(env.server.lastRequest(u"/hr/hire/reject"_s)->body,
             QByteArray(R"({"id":15,"actorEmail":"director@quilmo.local","reason":"дорого"})"));
    // Queued behind the refusal's 5 s bar.
    QTRY_COMPARE(snack(screen), u"Не удалось выполнить операцию."_s);
    // Still the two loads from before. The screen's own counter is read because a third load would
    // show there before its request reached the server.
    QCOMPARE(screen->loadsStarted(), 2);
}

// News that arrives during a step must not reload the card under it. The reload comes due, is held
// back, and is made once the step has ended.
void TestHrHireCardScreen::eventWhileBusyWaits()
{
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"gen"_s}}));
    // The held answer keeps the step under way until the test releases it, so the busy state can
    // be examined without a race.
    env.server.on("POST", u"/hr/hire/approve"_s, okAnswer().held(u"approve"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"step"_s)->click();
    // The card is busy as soon as click() returns, which leaves no gap for a second press.
    QVERIFY(screen->isBusy());
    auto *step = screen->findChild<QPushButton *>(u"step"_s);
    QCOMPARE(step->text(), u"Отправляю…"_s);
    QVERIFY(!step->isEnabled());
    QVERIFY(!screen->findChild<QPushButton *>(u"reject"_s)->isEnabled());
    auto *reload = screen->findChild<DelayedReload *>();
    Realtime::hrRev.bump();
    // The event only starts the delay. The next line waits for it to run out, which is the moment
    // when an idle card would load.
    QVERIFY(DelayedReload::TestSeam::isPending(*reload));
    QTRY_VERIFY(!DelayedReload::TestSeam::isPending(*reload));
    QVERIFY(screen->isBusy()); // the event came due while the step was on its way
    QCOMPARE(screen->loadsStarted(), 1);
    // The request has to be at the server before the release, so that there is an answer to let
    // go.
    QTRY_COMPARE(env.server.heldCount(u"approve"_s), 1);
    env.server.release(u"approve"_s);
    QTRY_VERIFY(!screen->isBusy());
    // Two and not three: the reload after the step also covers the event that was held back.
    QCOMPARE(screen->loadsStarted(), 2);
    QTRY_COMPARE(loads(), 2);
}

// Stored, then the connection dropped: the card read shows the request moved on, so nothing is said failed
// and nothing is sent again.
void TestHrHireCardScreen::stepStoredThenDropped()
{
    // The server keeps the handlers after this function returns, so the flag is shared with them.
    // A reference to a local variable would dangle.
    auto stored = std::make_shared<bool>(false);
    env.server.on("GET", kPath, [stored](const LocalServer::Request &) {
        return cardOf({{u"status"_s, *stored ? u"skud"_s : u"gen"_s}});
    });
    env.server.on("POST", u"/hr/hire/approve"_s, [stored](const LocalServer::Request &) {
        *stored = true;
        // The flag is set before the connection is cut, so the next read of the card already shows
        // the later stage.
        return Answer::cutShort({});
    });
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"step"_s)->click();
    // The card stays busy until it has found out what became of the step, which is given a longer
    // limit than the usual wait.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isBusy(), TestTime::ceilingMs());
    QTRY_COMPARE(screen->request()->status, u"skud"_s);
    QCOMPARE(env.server.requestsTo(u"/hr/hire/approve"_s).size(), 1);
    QVERIFY(snack(screen) != QString::fromUtf8(Api::kActionNotDone));
}

// A step out holds the buttons of its card and of a card opened again on the request; neither sends it twice.
void TestHrHireCardScreen::stepOutOnce()
{
    env.server.on("GET", kPath, cardOf({{u"status"_s, u"gen"_s}}));
    env.server.on("POST", u"/hr/hire/approve"_s, okAnswer().held(u"approve"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"step"_s)->click();
    // The second card is opened only once the step is known to be out, otherwise it might load
    // before there is anything to hold it.
    QTRY_COMPARE(env.server.heldCount(u"approve"_s), 1);
    Navigator other;
    auto *again = open(other);
    // Nothing was clicked on this card: the busy state belongs to the request and is shared by the
    // cards open on it.
    QVERIFY(again->isBusy());
    auto *step = again->findChild<QPushButton *>(u"step"_s);
    QVERIFY(!step->isEnabled());
    QCOMPARE(step->text(), u"Отправляю…"_s);
    // release() returns how many answers it let go, so one means that a single step was waiting.
    QCOMPARE(env.server.release(u"approve"_s), 1);
    QTRY_VERIFY(!screen->isBusy());
    QTRY_VERIFY(!again->isBusy());
    QCOMPARE(env.server.requestsTo(u"/hr/hire/approve"_s).size(), 1);
    QTRY_COMPARE(loads(), 3); // the two openings and the step's own reload
}

// A step from a card left since ends with no one there to read it: a card opened again meanwhile held the
// server's news back while the step was out, and reads it when the step ends.
void TestHrHireCardScreen::stepOfALeftCardReadWhenItEnds()
{
    // Read by the card's handler below and set by the test itself, at a moment when the answer to
    // the step is still held.
    auto stored = std::make_shared<bool>(false);
    env.server.on("GET", kPath, [stored](const LocalServer::Request &) {
        return cardOf({{u"status"_s, *stored ? u"skud"_s : u"gen"_s}});
    });
    env.server.on("POST", u"/hr/hire/approve"_s, okAnswer().held(u"approve"_s));
    auto first = std::make_unique<Navigator>();
    open(*first)->findChild<QPushButton *>(u"step"_s)->click();
    QTRY_COMPARE(env.server.heldCount(u"approve"_s), 1);
    Navigator other;
    auto *again = open(other);
    // The server stores the step and says so while its answer is still on the way.
    *stored = true;
    Realtime::hrRev.bump();
    // The delay has run out while the step is still out, so the second card has passed over the
    // news and has to remember it.
    QTRY_VERIFY(!DelayedReload::TestSeam::isPending(*again->findChild<DelayedReload *>()));
    // The first card goes before the answer arrives, so it cannot be the one that reads the
    // result.
    first.reset();
    QCOMPARE(env.server.release(u"approve"_s), 1);
    // Only the second card is left, and its new status shows that it loaded again when the step
    // ended.
    QTRY_COMPARE(again->request()->status, u"skud"_s);
    QCOMPARE(env.server.requestsTo(u"/hr/hire/approve"_s).size(), 1);
}

void TestHrHireCardScreen::titleActionsAndWithdrawal()
{
    // These rights replace the default ones, so the card may be edited and withdrawn but has no
    // step to take.
    env.server.on("GET", kPath,
                  cardOf({{u"kind"_s, u"fire"_s}}, {{u"canEdit"_s, true}, {u"canCancel"_s, true}}));
    env.server.on("POST", u"/hr/hire/cancel"_s, okAnswer());
    Navigator navigator;
    // A page below the card gives the navigator something to return to once the withdrawal closes
    // the card.
    navigator.push(new QWidget);
    auto *screen = open(navigator);
    // The right to edit is granted, so it is the kind of request that hides the button.
    QVERIFY(!screen->findChild<QToolButton *>(u"edit"_s)->isVisible()); // never for a dismissal
    auto *withdraw = screen->findChild<QToolButton *>(u"withdraw"_s);
    QVERIFY(withdraw->isVisible());
    QCOMPARE(withdraw->toolTip(), u"Отозвать заявку"_s);
    withdraw->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Нет"_s));
    QTRY_VERIFY(!shownDialog());
    // The dialog has already closed, so declining is known to send nothing.
    QVERIFY(!env.server.lastRequest(u"/hr/hire/cancel"_s));
    withdraw->click();
    // The question is fetched anew, because the pointer from the first round belongs to a dialog
    // that has been closed.
    QTRY_VERIFY((question = shownDialog()));
    QCOMPARE(questionText(question), u"Отозвать заявку?\nЗаявка будет закрыта, согласование прекратится. "
                                     u"Восстановить её нельзя — придётся "
                                     u"создавать заново."_s);
    QVERIFY(pressDialogButton(question, u"Отозвать"_s));
    // A withdrawn request leaves nothing to do on its card, so the card must leave the top of the
    // navigator by itself.
    QTRY_VERIFY(navigator.top() != screen);
    QCOMPARE(env.server.lastRequest(u"/hr/hire/cancel"_s)->body,
             QByteArray(R"({"id":15,"actorEmail":"director@quilmo.local"})"));
}

// The failed answer is an HTML page with status 500, not JSON, so the card has to produce a
// message of its own. open() still returns, because a failed load ends the loading state too.
void TestHrHireCardScreen::loadFailureIsRed()
{
    env.server.on("GET", kPath, Answer::raw("<html>500</html>", "text/html", 500));
    Navigator navigator;
    auto *screen = open(navigator);
    auto *message = screen->findChild<QLabel *>(u"message"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), screen->errorText());
    QVERIFY(!screen->errorText().isEmpty());
    // With no request loaded there are no rights either, so the withdrawal button must stay
    // hidden.
    QVERIFY(!screen->findChild<QToolButton *>(u"withdraw"_s)->isVisible());
}

QTEST_MAIN(TestHrHireCardScreen)
#include "tst_hr_hire_card_screen.moc"

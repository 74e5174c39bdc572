/*
 * Drives HrTabScreen through its own widgets while a scripted LocalServer answers its requests,
 * then checks both what the screen shows and what it sent. init() puts default answers on the read
 * routes; a test replaces the ones it cares about, opens the screen inside a Navigator and clicks,
 * types or picks as a person would. Reloads are told apart by counting requests for the month
 * against a number taken earlier, so that number has to be taken before the action under test.
 * Answers held on the server and flags shared with its handlers fix the order of events where
 * timing matters.
 */
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tab_day_view.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_grid_view.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tab_plan_model.h"
#include "hr/hr_tab_screen.h"
#include "hr/hr_tab_screen_seam.h"
#include "hr_tab_grid_seam.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QComboBox>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets an Answer be a column of a QTest data table, as boot_data() and signMessages_data() need.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The same address is written out in the exact request bodies that signMessages() and
// rejectNeedsAReason() expect, so a change here has to be made there too.
const auto kActor = u"master@quilmo.local"_s;

// Builds the answer to the department list. Each named department gets two people, so an empty
// list of names is how a test says that there is nobody to keep a sheet for.
Answer depts(const QStringList &names)
{
    QJsonArray list;
    for (const QString &name : names)
        list.append(QJsonObject{{u"name"_s, name}, {u"people"_s, 2}});
    return okAnswer({{u"depts"_s, list}});
}

// Builds the JSON of one month. The "sheet" and "ok" keys are written over whatever extra holds,
// while other keys of extra pass through. A test that needs more fields in the sheet has to insert
// its own "sheet" into the result, as chipBannerNorms() does.
QJsonObject monthOf(qint64 sheetId, const QString &status, QJsonObject extra = {})
{
    extra.insert(u"sheet"_s, QJsonObject{{u"id"_s, sheetId}, {u"status"_s, status}});
    // One default employee with id 1 keeps the month from being empty; a caller that passes its
    // own "employees" keeps them untouched.
    if (!extra.contains(u"employees"))
        extra.insert(u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"fio"_s, u"Иванов И. И."_s}}});
    extra.insert(u"ok"_s, true);
    return extra;
}

QString bodyText(HrTabScreen *screen)
{
    return screen->findChild<QLabel *>(u"bodyText"_s)->text();
}

// Gives the text of the message bar now shown, or an empty string when there is none. Tests can
// therefore wait for a message with QTRY_COMPARE and also check that nothing was said.
QString snack(HrTabScreen *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

// The screen's day mode and grid mode, found as a person finds them on the screen.
HrTabDayView *dayView(const QWidget *screen)
{
    return screen->findChild<HrTabDayView *>();
}

HrTabGridView *gridView(const QWidget *screen)
{
    return screen->findChild<HrTabGridView *>();
}

} // namespace

// Qt Test runs the private slots in the order they are declared and pairs each name() with its
// name_data(). One object serves all of them, so what a test leaves on the server stays there
// until init() or a later test replaces it.
class TestHrTabScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void boot_data();
    void boot();
    void bootReadFails_data();
    void bootReadFails();
    void monthArrowsCrossTheYear();
    void signMessages_data();
    void signMessages();
    void rejectNeedsAReason();
    void stepStoredWithoutAnswer_data();
    void stepStoredWithoutAnswer();
    void signOutOnAReopenedScreen();
    void stepOfALeftScreenReadWhenItEnds();
    void planMissingListsPeople();
    void pushDuringSignWaits();
    void olderAnswerDropped();
    void chipBannerNorms();
    void viewSwitch();
    void gridCellsOpenTheirDialogs();
    void keysFillADay_data();
    void keysFillADay();
    void planButtonThenReload();
    void planMissingOpensThePlan();

private:
    // Shows a new screen and returns once its first load has ended, so answers meant for that load
    // have to be set before the call. The navigator belongs to the caller and has to outlive the
    // use of the returned pointer. A test that holds back the first month answer cannot use this,
    // since the wait would not end.
    HrTabScreen *open(Navigator &navigator, qint64 sheetId = 0)
    {
        auto *screen = new HrTabScreen(kActor, sheetId);
        navigator.push(screen);
        navigator.resize(1200, 700);
        navigator.show();
        // QTRY_VERIFY leaves its function with a bare return on failure, which does not compile in
        // a function returning a pointer; the lambda gives it a void function to leave. After a
        // timeout the failure is recorded, but open() still goes on and returns the screen.
        [&] { QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }
    // Counts the month requests recorded since the requests were last cleared. Callers take the
    // count before an action and compare the difference, so the number of loads made while opening
    // does not matter.
    int monthRequests() const
    {
        return int(std::count_if(env.server.requests().cbegin(), env.server.requests().cend(),
                                 [](const auto &r) { return r.path == u"/hr/tab/month"; }));
    }

    TestEnv env;
};

// Qt Test calls this before each test function and before each row of a data table.
// bootReadFails() also calls it by hand to bring the working answers back halfway through.
void TestHrTabScreen::init()
{
    env.server.clearRequests();
    env.server.on("GET", u"/hr/depts"_s, depts({u"Сварка"_s, u"Сборка"_s}));
    // The person's own department is the second in the list above, so a default screen opens on it
    // and not simply on the first entry.
    env.server.on("GET", u"/hr/tab/rights"_s, okAnswer({{u"depts"_s, QJsonArray{u"Сборка"_s}}}));
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(5, u"draft"_s)));
    // Year and month come as strings here and as numbers in monthArrowsCrossTheYear(); the screen
    // has to read both forms.
    env.server.on("GET", u"/hr/tab/by-id"_s,
                  okAnswer({{u"dept"_s, u"Покраска"_s}, {u"year"_s, u"2025"_s}, {u"month"_s, u"3"_s}}));
}

// An empty dept means that no department gets picked: the month is then not requested, and body
// holds the text shown in its place. Rows that do load a month leave body empty, and boot() does
// not look at it for them. byId matters where sheetId is not 0.
void TestHrTabScreen::boot_data()
{
    QTest::addColumn<QStringList>("depts");
    QTest::addColumn<QStringList>("mine");
    QTest::addColumn<qint64>("sheetId");
    QTest::addColumn<Answer>("byId");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("body");
    const QDate today = QDate::currentDate();
    const Answer byId = okAnswer({{u"dept"_s, u"Покраска"_s}, {u"year"_s, u"2025"_s}, {u"month"_s, u"3"_s}});
    QTest::newRow("nobody to keep")
        << QStringList{} << QStringList{} << qint64(0) << byId << QString() << today.year() << today.month()
        << u"Табель вести не на кого.\n\nНи за одним участком не числится ни одного работающего сотрудника. "
           u"Заведите людей: Кадры → Сотрудники, либо через «Приём и увольнение "
           u"сотрудников».\n\nПроизводственный "
           u"календарь при этом трогать не нужно — норма часов подтянется сама, как только появятся люди."_s;
    QTest::newRow("own department first")
        << QStringList{u"Сварка"_s, u"Сборка"_s} << QStringList{u"Сборка"_s} << qint64(0) << byId
        << u"Сборка"_s << today.year() << today.month() << QString();
    QTest::newRow("first with people") << QStringList{u"Сварка"_s, u"Сборка"_s} << QStringList{} << qint64(0)
                                       << byId << u"Сварка"_s << today.year() << today.month() << QString();
    // The sheet wins over the person's own department and over today: id 77 leads to a department
    // missing from the list, and to March 2025.
    QTest::newRow("another's sheet by id") << QStringList{u"Сварка"_s} << QStringList{u"Сварка"_s}
                                           << qint64(77) << byId << u"Покраска"_s << 2025 << 3 << QString();
    // A department of the person's own is there to fall back on, yet it must stay unpicked, as
    // showing it would pass off another sheet as the one asked for. Year and month stay at
    // today's.
    QTest::newRow("refused by id: nothing substituted")
        << QStringList{u"Сварка"_s} << QStringList{u"Сварка"_s} << qint64(77) << refusal(u"not_found"_s)
        << QString() << today.year() << today.month()
        << u"Табель не открылся: Запись не найдена — возможно, её удалили только что.\n\nУчасток не выбран. "
           u"Выберите его вверху слева."_s;
    // Month 13 is outside 1 to 12 and the answer has no year either, so it counts as unreadable
    // and leads to the same unpicked state as a refusal.
    QTest::newRow("month 13 by id") << QStringList{u"Сварка"_s} << QStringList{u"Сварка"_s} << qint64(77)
                                    << okAnswer({{u"dept"_s, u"Покраска"_s}, {u"month"_s, u"13"_s}})
                                    << QString() << today.year() << today.month()
                                    << u"Табель не открылся: "_s + QString::fromUtf8(Api::kUnreadable) +
                                           u"\n\nУчасток не выбран. Выберите его вверху слева."_s;
}

void TestHrTabScreen::boot()
{
    QFETCH(QStringList, depts);
    QFETCH(QStringList, mine);
    QFETCH(qint64, sheetId);
    QFETCH(Answer, byId);
    QFETCH(QString, dept);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, body);
    // The leading :: is needed because the fetched variable depts hides the helper function of the
    // same name.
    env.server.on("GET", u"/hr/depts"_s, ::depts(depts));
    env.server.on("GET", u"/hr/tab/rights"_s, okAnswer({{u"depts"_s, QJsonArray::fromStringList(mine)}}));
    env.server.on("GET", u"/hr/tab/by-id"_s, byId);
    Navigator navigator;
    auto *screen = open(navigator, sheetId);
    QCOMPARE(screen->dept(), dept);
    QCOMPARE(screen->year(), year);
    QCOMPARE(screen->month(), month);
    QCOMPARE(env.server.lastRequest(u"/hr/depts"_s)->queryValue(u"actor"_s), kActor);
    // The request for rights carries a single query parameter; one more would fail here.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->query.size(), 1);
    const auto monthRequest = env.server.lastRequest(u"/hr/tab/month"_s);
    // The month is asked for exactly when a department was picked. With none picked there must be
    // no request at all, not one with an empty department.
    QCOMPARE(monthRequest.has_value(), !dept.isEmpty());
    if (monthRequest) {
        QCOMPARE(monthRequest->queryValue(u"dept"_s), dept);
        QCOMPARE(monthRequest->queryValue(u"year"_s), QString::number(year));
        QCOMPARE(monthRequest->queryValue(u"month"_s), QString::number(month));
        QCOMPARE(screen->findChild<QComboBox *>(u"dept"_s)->currentText(), dept);
    } else {
        QCOMPARE(bodyText(screen), body);
        // An index of -1 is how QComboBox says that nothing is selected, so the picker does not
        // show a department the screen is not on.
        QCOMPARE(screen->findChild<QComboBox *>(u"dept"_s)->currentIndex(), -1);
        // No status is guessed for a sheet that was not read.
        QVERIFY(!screen->findChild<QToolButton *>(u"chip"_s)->isVisible());
    }
}

// A department list that could not be read is said as the failure it is, never as a sheet with nobody to
// keep it for; no department is picked blindly. A month arrow or the server's event reads them again.
void TestHrTabScreen::bootReadFails_data()
{
    // Each row breaks one of the two reads the screen needs before it can pick a department. An
    // HTML page with status 500 ends in the general unreadable text, while a refusal with a code
    // ends in the text HrApi gives for that code.
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("noConnection");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("byEvent"); // read again by the server's event, else by a month arrow
    const Answer broken = Answer::raw("<html>oops</html>", "text/html", 500);
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    const QString closed = HrApi::errorText(u"no_permission"_s);
    QTest::newRow("departments: 500") << u"/hr/depts"_s << broken << false << unreadable << false;
    QTest::newRow("departments: refused")
        << u"/hr/depts"_s << refusal(u"no_permission"_s) << false << closed << true;
    QTest::newRow("own departments: 500") << u"/hr/tab/rights"_s << broken << false << unreadable << true;
    QTest::newRow("own departments: refused")
        << u"/hr/tab/rights"_s << refusal(u"no_permission"_s) << false << closed << false;
    // The empty Answer only fills its column: with noConnection set, the test uses FailingServer
    // and does not put the answer on the route.
    QTest::newRow("no connection") << u"/hr/depts"_s << Answer() << true
                                   << QString::fromUtf8(Api::kNoConnection) << false;
}

void TestHrTabScreen::bootReadFails()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(bool, noConnection);
    QFETCH(QString, said);
    // Held in an optional so that the failure can be ended in the middle of the test, before the
    // screen reads again.
    std::optional<FailingServer> failing;
    if (noConnection)
        failing.emplace(env.server, "GET", path, Failure::Refused);
    else
        env.server.on("GET", path, answer);
    Navigator navigator;
    auto *screen = open(navigator);
    QCOMPARE(bodyText(screen), u"Список участков не загрузился. "_s + said);
    // The accent colour sets a failure apart from the ordinary body texts, so the colour is
    // checked as well as the words.
    QCOMPARE(screen->findChild<QLabel *>(u"bodyText"_s)->palette().color(QPalette::WindowText),
             Theme::kAccent);
    QVERIFY(screen->dept().isEmpty());
    // With no department known there is nothing to ask a month for, and the export button below
    // has nothing to export.
    QVERIFY(!env.server.lastRequest(u"/hr/tab/month"_s));
    QVERIFY(!screen->findChild<QPushButton *>(u"export"_s)->isEnabled());

    QFETCH(bool, byEvent);
    // The connection failure has to end before the second read starts. init() then puts back the
    // default answers and clears the recorded requests, so what is checked below comes from that
    // second read.
    failing.reset();
    init();
    if (byEvent)
        Realtime::hrRev.bump();
    else
        screen->findChild<QToolButton *>(u"nextMonth"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(screen->dept(), u"Сборка"_s, TestTime::ceilingMs());
    QTRY_VERIFY_WITH_TIMEOUT(!HrTabScreen::TestSeam::isLoading(*screen), TestTime::ceilingMs());
    // Compared with the screen's own month and not with today's, because in half of the rows a
    // click on the month arrow started the read.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/month"_s)->queryValue(u"month"_s),
             QString::number(screen->month()));
    QVERIFY(screen->findChild<QPushButton *>(u"export"_s)->isEnabled());
}

void TestHrTabScreen::monthArrowsCrossTheYear()
{
    // Opening on January 2025 makes a single step back cross the year, whatever the date of the
    // run.
    env.server.on("GET", u"/hr/tab/by-id"_s,
                  okAnswer({{u"dept"_s, u"Сварка"_s}, {u"year"_s, 2025}, {u"month"_s, 1}}));
    Navigator navigator;
    auto *screen = open(navigator, 9);
    QCOMPARE(screen->findChild<QLabel *>(u"monthLabel"_s)->text(), u"Январь 2025"_s);
    screen->findChild<QToolButton *>(u"prevMonth"_s)->click();
    QCOMPARE(screen->year(), 2024);
    QCOMPARE(screen->month(), 12);
    QTRY_COMPARE(env.server.lastRequest(u"/hr/tab/month"_s)->queryValue(u"month"_s), u"12"_s);
    QCOMPARE(screen->findChild<QLabel *>(u"monthLabel"_s)->text(), u"Декабрь 2024"_s);
    // Two clicks with no wait between them: from December 2024 the first gives January 2025 and
    // the second February 2025. The screen's year and month have to follow at once, without
    // waiting for the server.
    screen->findChild<QToolButton *>(u"nextMonth"_s)->click();
    screen->findChild<QToolButton *>(u"nextMonth"_s)->click();
    QCOMPARE(screen->year(), 2025);
    QCOMPARE(screen->month(), 2);
    // February 2025 has 28 days, so the selected day has to fit that range even when the test runs
    // on the 31st.
    QVERIFY(screen->day() >= 1 && screen->day() <= 28);
}

// The status inside a successful answer picks the message: "closed" ends the route, while "dir"
// means that the sheet moved on to a further stage.
void TestHrTabScreen::signMessages_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("closed") << okAnswer({{u"status"_s, u"closed"_s}}) << u"Табель закрыт."_s;
    QTest::newRow("dir") << okAnswer({{u"status"_s, u"dir"_s}})
                         << u"Подписано. Табель ушёл дальше по маршруту."_s;
    QTest::newRow("wrong stage")
        << refusal(u"wrong_stage"_s)
        << u"Табель сейчас на другом этапе — возможно, его уже подписали. Обновите экран."_s;
    // An error page is no answer: the sheet is read again, and a stage that did not move is offered again.
    QTest::newRow("failure text") << Answer::raw("<html/>", "text/html", 502)
                                  << QString::fromUtf8(Api::kActionNotDone);
}

void TestHrTabScreen::signMessages()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    // The month allows signing and nothing else, so the sign button has to show and the ready
    // button has to stay hidden.
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"prod"_s, {{u"canSign"_s, true}})));
    env.server.on("POST", u"/hr/tab/sign"_s, answer);
    Navigator navigator;
    auto *screen = open(navigator);
    const int loads = monthRequests();
    auto *sign = screen->findChild<QPushButton *>(u"sign"_s);
    QVERIFY(sign->isVisible());
    QVERIFY(!screen->findChild<QPushButton *>(u"ready"_s)->isVisible());
    sign->click();
    // Checked straight after the click, before the event loop runs again: the screen has to lock
    // itself at once, or a second click could send a second signing.
    QVERIFY(screen->isBusy());
    QVERIFY(!sign->isEnabled());
    QTRY_COMPARE(snack(screen), message);
    // The two success texts stay for 4 seconds and the others for 5. The letter after "Табель "
    // matters: "Табель з" matches the closed sheet but not "Табель сейчас на другом этапе", which
    // is a refusal.
    QCOMPARE(MessageBars::of(screen).durationMs(),
             message.startsWith(u"Под") || message.startsWith(u"Табель з") ? 4000 : 5000);
    QVERIFY(!screen->isBusy());
    // The body can be compared byte by byte because QJsonObject writes its keys in sorted order,
    // so actorEmail comes before id.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/sign"_s)->body,
             QByteArray(R"({"actorEmail":"master@quilmo.local","id":41})"));
    // The month is reloaded whatever the answer; one that did not come is read for first as well.
    if (message == QString::fromUtf8(Api::kActionNotDone))
        QTRY_VERIFY(monthRequests() > loads + 1);
    else
        QTRY_COMPARE(monthRequests(), loads + 1);
}

void TestHrTabScreen::rejectNeedsAReason()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"check"_s, {{u"canReject"_s, true}})));
    env.server.on("POST", u"/hr/tab/reject"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"reject"_s)->click();
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog()));
    QCOMPARE(dialog->windowTitle(), u"Отклонить табель"_s);
    auto *field = dialog->findChild<QPlainTextEdit *>(u"reason"_s);
    QCOMPARE(field->placeholderText(), u"Что исправить"_s);
    // Seven characters with the spaces but two without them. The dialog has to stay open, which
    // shows that the length is taken after trimming; the three letters of the next try are enough.
    field->setPlainText(u"  аб   "_s);
    pressDialogButton(dialog, u"Подтвердить"_s);
    QVERIFY(dialog->isVisible());
    field->setPlainText(u"  абв "_s);
    pressDialogButton(dialog, u"Подтвердить"_s);
    QTRY_VERIFY(env.server.lastRequest(u"/hr/tab/reject"_s));
    // The reason goes out trimmed: "  абв " was typed and "абв" is sent.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/reject"_s)->body,
             QByteArray(R"({"actorEmail":"master@quilmo.local","id":41,"reason":"абв"})"));
    QTRY_VERIFY(!screen->isBusy());
    // A rejection that went through shows no message, unlike a signing.
    QVERIFY(snack(screen).isEmpty());
}

// The stored column says whether the server keeps the step before it drops the connection; the
// screen can learn this only by reading the month again.
void TestHrTabScreen::stepStoredWithoutAnswer_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("sign stored") << u"sign"_s << u"/hr/tab/sign"_s << true
                                 << QString::fromUtf8(Api::kActionDone);
    QTest::newRow("sign lost") << u"sign"_s << u"/hr/tab/sign"_s << false
                               << QString::fromUtf8(Api::kActionNotDone);
    QTest::newRow("reject stored") << u"reject"_s << u"/hr/tab/reject"_s << true
                                   << QString::fromUtf8(Api::kActionDone);
}

// The connection drops after the server took the step: the sheet read after a pause shows whether its stage
// moved, and a step made is said done, never failed.
void TestHrTabScreen::stepStoredWithoutAnswer()
{
    QFETCH(QString, button);
    QFETCH(QString, path);
    QFETCH(bool, stored);
    QFETCH(QString, message);
    // Both handlers hold a copy of this pointer, so the flag lives as long as they do, even after
    // the test function has returned.
    auto moved = std::make_shared<bool>(false);
    env.server.on("GET", u"/hr/tab/month"_s, [moved](const LocalServer::Request &) {
        // Once the step is stored, the sheet comes back as a draft for signing and rejecting
        // alike. What counts is that its stage is no longer "prod".
        return Answer::json(*moved ? monthOf(41, u"draft"_s)
                                   : monthOf(41, u"prod"_s, {{u"canSign"_s, true}, {u"canReject"_s, true}}));
    });
    // The flag is set before the answer is cut, so any month read after the drop already sees the
    // final state.
    env.server.on("POST", path, [moved, stored](const LocalServer::Request &) {
        *moved = stored;
        return Answer::cutShort({});
    });
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(button)->click();
    if (button == u"reject") {
        QDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog()));
        dialog->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"часы"_s);
        pressDialogButton(dialog, u"Подтвердить"_s);
    }
    QTRY_COMPARE(snack(screen), message);
    QTRY_VERIFY(!screen->isBusy());
    // A dropped answer must not make the screen send the step again, since the server may already
    // have stored it.
    QCOMPARE(env.server.requestsTo(path).size(), 1);
}

// A signing still out is started by no screen: the sheet opened again shows it out, sends nothing and says
// so.
void TestHrTabScreen::signOutOnAReopenedScreen()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"prod"_s, {{u"canSign"_s, true}})));
    // The held answer stays on the server until release() is called with the same name, which
    // keeps the signing under way for as long as the test needs.
    env.server.on("POST", u"/hr/tab/sign"_s, okAnswer({{u"status"_s, u"dir"_s}}).held(u"sign"_s));
    Navigator first;
    auto *screen = open(first);
    screen->findChild<QPushButton *>(u"sign"_s)->click();
    // Waits until the server has the request, so the second screen surely opens while the signing
    // is out.
    QTRY_COMPARE(env.server.heldCount(u"sign"_s), 1);
    Navigator second;
    // The second screen is a separate object in a separate navigator and has the same sheet id,
    // 41. It can know of the signing only from state kept outside the screen that started it.
    auto *again = open(second);
    auto *sign = again->findChild<QPushButton *>(u"sign"_s);
    QVERIFY(!sign->isEnabled());
    QCOMPARE(sign->toolTip(), QString::fromUtf8(Api::kActionUnderWay));
    // click() does nothing on a disabled button, so the signal is emitted directly; this shows
    // that the code behind the button refuses as well, not just the button's look.
    emit sign->clicked(); // past the disabled button too
    QTRY_COMPARE(snack(again), QString::fromUtf8(Api::kActionUnderWay));
    env.server.release(u"sign"_s);
    // The screen that started the signing still gets its answer and reports it as usual.
    QTRY_COMPARE(snack(screen), u"Подписано. Табель ушёл дальше по маршруту."_s);
    QCOMPARE(env.server.requestsTo(u"/hr/tab/sign"_s).size(), 1);
}

// The sheet opened again while a signing from a screen left since was out held the server's news back; the
// left screen reads nothing when the signing ends, so the one open does, and offers no signing already made.
void TestHrTabScreen::stepOfALeftScreenReadWhenItEnds()
{
    auto signedNow = std::make_shared<bool>(false);
    env.server.on("GET", u"/hr/tab/month"_s, [signedNow](const LocalServer::Request &) {
        return Answer::json(*signedNow ? monthOf(41, u"dir"_s)
                                       : monthOf(41, u"prod"_s, {{u"canSign"_s, true}}));
    });
    env.server.on("POST", u"/hr/tab/sign"_s, okAnswer({{u"status"_s, u"dir"_s}}).held(u"sign"_s));
    // Owned by a unique_ptr so that the first screen can be destroyed in the middle of the test,
    // while its signing is still out.
    auto first = std::make_unique<Navigator>();
    auto *screen = open(*first);
    screen->findChild<QPushButton *>(u"sign"_s)->click();
    QTRY_COMPARE(env.server.heldCount(u"sign"_s), 1);
    Navigator second;
    auto *again = open(second);
    // The server stores the signing and says so while its answer is still on the way.
    *signedNow = true;
    Realtime::hrRev.bump();
    // Waits for the delay on the push to run out while the signing is still held. The reload is
    // thus already due and held back before the first screen goes away.
    QTRY_VERIFY(!DelayedReload::TestSeam::isPending(*again->findChild<DelayedReload *>()));
    // The first screen has to be gone before the answer is released, or it would be there to
    // receive the end of its own signing.
    first.reset();
    env.server.release(u"sign"_s);
    auto *sign = again->findChild<QPushButton *>(u"sign"_s);
    // The stored month no longer carries canSign, so the button disappears only if the remaining
    // screen has read the month again.
    QTRY_VERIFY(!sign->isVisible());
    QCOMPARE(env.server.requestsTo(u"/hr/tab/sign"_s).size(), 1);
}

void TestHrTabScreen::planMissingListsPeople()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"draft"_s, {{u"canReady"_s, true}})));
    env.server.on("POST", u"/hr/tab/ready"_s,
                  refusal(u"plan_missing"_s, {{u"missing"_s, QJsonArray{u"Петров П."_s, u"Сидоров С."_s}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    // Taken before the click, so both later counts measure what handing in the sheet causes.
    const int loads = monthRequests();
    screen->findChild<QPushButton *>(u"ready"_s)->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    // The question comes before the request: the sheet is handed in only after its button is
    // pressed.
    QCOMPARE(
        questionText(question),
        u"Сдать табель на проверку?\nПосле сдачи месяц закроется для правок и уйдёт на техническую проверку. "
        u"Вернуть его сможет только проверяющий."_s);
    pressDialogButton(question, u"Сдать табель"_s);
    QDialog *missing = nullptr;
    // Looked up by object name, which tells this dialog from the question that came before it. The
    // macro repeats the whole expression, so the pointer is looked up anew on each try.
    QTRY_VERIFY((missing = screen->window()->findChild<QDialog *>(u"planMissingDialog"_s)) &&
                missing->isVisible());
    QStringList lines;
    for (auto *label : missing->findChildren<QLabel *>())
        lines << label->text();
    QVERIFY(lines.contains(u"·  Петров П."_s));
    QVERIFY(lines.contains(u"·  Сидоров С."_s));
    QVERIFY(snack(screen).isEmpty());
    // The reload waits for the dialog.
    QCOMPARE(monthRequests(), loads);
    pressDialogButton(missing, u"Закрыть"_s);
    QTRY_COMPARE(monthRequests(), loads + 1);
}

// A push from the server that arrives during a signing must not start a load in the middle of it,
// and must not add a second load after it.
void TestHrTabScreen::pushDuringSignWaits()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"dir"_s, {{u"canSign"_s, true}})));
    env.server.on("POST", u"/hr/tab/sign"_s, okAnswer({{u"status"_s, u"closed"_s}}).held(u"sign"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    const int loads = monthRequests();
    screen->findChild<QPushButton *>(u"sign"_s)->click();
    // Sent straight after the click, so the delay of the push runs out while the answer to the
    // signing is still held.
    Realtime::hrRev.bump();
    // The push comes due while the sign is on its way.
    QTRY_COMPARE(env.server.heldCount(u"sign"_s), 1);
    QTRY_VERIFY(!DelayedReload::TestSeam::isPending(*screen->findChild<DelayedReload *>()));
    env.server.release(u"sign"_s);
    QTRY_COMPARE(snack(screen), u"Табель закрыт."_s);
    // Two things ask for a reload here, the push and the end of the signing, and together they
    // have to cost one month request.
    QTRY_COMPARE(monthRequests(), loads + 1);
    // The push came and went while the sign ran: nothing further is waiting to reload.
    QVERIFY(!DelayedReload::TestSeam::isPending(*screen->findChild<DelayedReload *>()));
    QCOMPARE(monthRequests(), loads + 1);
}

void TestHrTabScreen::olderAnswerDropped()
{
    // Answers each department with its own sheet id, 1 or 2, so that the data on the screen shows
    // whose answer was used. The one for the department opened first is held back to arrive last.
    env.server.on("GET", u"/hr/tab/month"_s, [](const LocalServer::Request &request) {
        const QString dept = request.queryValue(u"dept"_s);
        const Answer answer = Answer::json(monthOf(dept == u"Сборка" ? 1 : 2, u"draft"_s));
        return dept == u"Сборка" ? answer.held(u"older"_s) : answer;
    });
    Navigator navigator;
    // Built by hand because open() waits for loading to end, and the first answer is being held.
    auto *screen = new HrTabScreen(kActor, 0);
    navigator.push(screen);
    navigator.show();
    QTRY_COMPARE(env.server.heldCount(u"older"_s), 1);
    // Created once the first month request is already out, so it counts the ends of two replies:
    // the newer month and then the older one.
    QSignalSpy answered(&Api::network(), &QNetworkAccessManager::finished);
    auto *picker = screen->findChild<QComboBox *>(u"dept"_s);
    const int index = picker->findText(u"Сварка"_s);
    picker->setCurrentIndex(index);
    // QComboBox emits activated only for a choice made by the user. setCurrentIndex() does not do
    // so, and the signal is sent by hand to stand for the pick.
    emit picker->activated(index);
    // The newer sheet has to be in place before the older answer is released, or the order under
    // test would not be certain.
    QTRY_COMPARE(screen->data().sheet.id, 2);
    QCOMPARE(env.server.release(u"older"_s), 1);
    // Both answers are in, the newer one first.
    QTRY_COMPARE(answered.size(), 2);
    // Lets work queued by the last reply run before the checks; a late overwrite by the older
    // sheet would otherwise go unseen.
    QCoreApplication::processEvents();
    QCOMPARE(screen->data().sheet.id, 2);
    QCOMPARE(screen->dept(), u"Сварка"_s);
}

void TestHrTabScreen::chipBannerNorms()
{
    QJsonObject month =
        monthOf(41, u"check"_s,
                {{u"normHours"_s, 0},
                 {u"planRequired"_s, true},
                 {u"planMissing"_s, QJsonArray{u"Петров"_s}},
                 {u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"schedule"_s, u"5/2"_s}}}}});
    // Replaces the sheet that monthOf() wrote, because that helper takes no further sheet fields.
    // The markup in rejectBy is there to show that it comes out as plain characters.
    month.insert(u"sheet"_s, QJsonObject{{u"id"_s, 41},
                                         {u"status"_s, u"check"_s},
                                         {u"rejectReason"_s, u"Нет ночных"_s},
                                         {u"rejectBy"_s, u"<b>hr@</b>"_s}});
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(month));
    Navigator navigator;
    auto *screen = open(navigator);
    QCOMPARE(screen->findChild<QToolButton *>(u"chip"_s)->text(), u"Техническая проверка  ·  шаг 1 из 3"_s);
    auto *banner = screen->findChild<QLabel *>(u"banner"_s);
    QVERIFY(banner->isVisible());
    QVERIFY(banner->text().endsWith(u"Табель возвращён на исправление: Нет ночных   ·   <b>hr@</b>"_s));
    // In a label with automatic text format the tags could be drawn as bold text, so the plain
    // format is checked along with the string.
    QCOMPARE(banner->textFormat(), Qt::PlainText);
    auto *norms = screen->findChild<QLabel *>(u"norms"_s);
    // The norms label holds rich text; turning it into plain text keeps the comparison to the
    // words. A norm of 0 reads as not set, and the single name in planMissing gives the count of
    // 1.
    const QString shown = QTextDocumentFragment::fromHtml(norms->text()).toPlainText();
    QCOMPARE(shown, u"Норма часов месяца (оклад): не задана · календарь не заполнен — Справочники → "
                    u"Производственный календарь · БЕЗ ПЛАНА ТАБЕЛЬ НЕ ПРИМУТ: не запланированы 1 чел."_s);

    // A refresh that fails after a push keeps the sheet, its status and its banner as they were.
    const qsizetype asked = env.server.requestsTo(u"/hr/tab/month"_s).size();
    env.server.on("GET", u"/hr/tab/month"_s, refusal(u"boom"_s));
    Realtime::hrRev.bump();
    // The wait for a new request comes first. Right after the push the screen is not loading yet,
    // so the check on loading alone would pass before the refresh had started.
    QTRY_VERIFY(env.server.requestsTo(u"/hr/tab/month"_s).size() > asked);
    QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*screen));
    QVERIFY(screen->hasMonth());
    QVERIFY(screen->findChild<QToolButton *>(u"chip"_s)->isVisible());
    QCOMPARE(screen->findChild<QToolButton *>(u"chip"_s)->text(), u"Техническая проверка  ·  шаг 1 из 3"_s);
    QVERIFY(banner->isVisible());
    QCOMPARE(QTextDocumentFragment::fromHtml(norms->text()).toPlainText(), shown);
}

void TestHrTabScreen::viewSwitch()
{
    Navigator navigator;
    auto *screen = open(navigator);
    QVERIFY(dayView(screen)->isVisible());
    QVERIFY(!HrTabScreen::TestSeam::isGrid(*screen));
    screen->findChild<QPushButton *>(u"monthTab"_s)->click();
    QVERIFY(HrTabScreen::TestSeam::isGrid(*screen));
    QVERIFY(gridView(screen)->isVisible());
    // Row 1, column 0 holds the first person's name, so the grid is filled from the month already
    // loaded.
    QCOMPARE(gridView(screen)->model()->cell(1, 0).main, u"Иванов И. И."_s);
    // A reload keeps the chosen view.
    const int loads = monthRequests();
    Realtime::hrRev.bump();
    QTRY_COMPARE(monthRequests(), loads + 1);
    QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*screen));
    QVERIFY(gridView(screen)->isVisible());
    screen->findChild<QPushButton *>(u"dayTab"_s)->click();
    QVERIFY(dayView(screen)->isVisible());
}

void TestHrTabScreen::gridCellsOpenTheirDialogs()
{
    const QDate today = QDate::currentDate();
    // The 2nd exists in every month, so the test does not depend on the date it runs on.
    const QString ymd = ymdOf(today.year(), today.month(), 2);
    // Terminal marks are keyed by the employee id as a string and then by date. There is no time
    // of leaving, which leads to the "не отмечен" line expected below.
    const QJsonObject skud{{u"1"_s, QJsonObject{{ymd, QJsonObject{{u"in"_s, u"07:58"_s},
                                                                  {u"day"_s, 8},
                                                                  {u"night"_s, 1.5},
                                                                  {u"warn"_s, u"нет отметки ухода"_s}}}}}};
    env.server.on("GET", u"/hr/tab/month"_s,
                  Answer::json(monthOf(5, u"draft"_s, {{u"canEdit"_s, true}, {u"skud"_s, skud}})));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->findChild<QPushButton *>(u"monthTab"_s)->click();
    // Column 2 is day 2. Row 1 holds the person's hours and opens the dialog for editing them; row
    // 2 below it holds the same person's terminal marks and opens a dialog that only shows them.
    HrTabGridView::TestSeam::clickCell(*gridView(screen), 1, 2);
    HrTabCellDialog *cell = nullptr;
    QTRY_VERIFY((cell = shownDialog<HrTabCellDialog>()));
    cell->reject();
    // The first dialog has to be gone before the next click, or the search for a shown dialog
    // could find it again.
    QTRY_VERIFY(!shownDialog<HrTabCellDialog>());
    HrTabGridView::TestSeam::clickCell(*gridView(screen), 2, 2);
    QDialog *terminal = nullptr;
    QTRY_VERIFY((terminal = shownDialog()) && terminal->objectName() == u"skudDayDialog");
    QStringList lines;
    for (auto *label : terminal->findChildren<QLabel *>())
        lines << label->text();
    // The whole list is compared, so the order of the lines counts too. The night hours 1.5 are
    // shown with a decimal comma, as 1,5.
    QCOMPARE(lines, (QStringList{u"Отметки: Иванов И. И."_s, u"Приход: 07:58"_s, u"Уход: не отмечен"_s,
                                 u"Дневных: 8,  ночных: 1,5"_s,
                                 u"Нет отметки ухода — часы за этот день не посчитаны."_s,
                                 u"Это данные терминала. В расчёт зарплаты они не идут: часы в табеле ставит "
                                 u"табельщик."_s}));
    QVERIFY(pressDialogButton(terminal, u"Закрыть"_s));
    QTRY_VERIFY(!shownDialog());
}

// A day filled without a mouse, in either view: the arrows move to a person's day, Enter opens it, the hours
// are typed and Enter saves them.
void TestHrTabScreen::keysFillADay_data()
{
    // The keys start from the first person. In the day list one step down reaches the second
    // person on today's date; in the month grid Right goes from day 1 to day 2 and Down to the
    // second person.
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<int>("day");
    const int today = QDate::currentDate().day();
    QTest::newRow("day, the second person") << false << QList<Qt::Key>{Qt::Key_Down} << today;
    QTest::newRow("month, the second person's second day")
        << true << QList<Qt::Key>{Qt::Key_Right, Qt::Key_Down} << 2;
}

void TestHrTabScreen::keysFillADay()
{
    QFETCH(bool, grid);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(int, day);
    const QJsonArray people{QJsonObject{{u"id"_s, 1}, {u"fio"_s, u"Иванов И. И."_s}},
                            QJsonObject{{u"id"_s, 2}, {u"fio"_s, u"Петров П. П."_s}}};
    env.server.on("GET", u"/hr/tab/month"_s,
                  Answer::json(monthOf(5, u"draft"_s, {{u"canEdit"_s, true}, {u"employees"_s, people}})));
    env.server.on("POST", u"/hr/tab/day"_s, okAnswer({}));
    Navigator navigator;
    auto *screen = open(navigator);
    navigator.activateWindow();
    // Widgets get keyboard focus only in an active window, so the keys have to wait until the
    // window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(&navigator, TestTime::ceilingMs()));
    if (grid)
        screen->findChild<QPushButton *>(u"monthTab"_s)->click();
    // The two views return different widget types; casting one of them to the common base gives
    // the conditional expression a single type.
    QAbstractItemView *cells =
        grid ? static_cast<QAbstractItemView *>(gridView(screen)->table()) : dayView(screen)->list();
    cells->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(cells->hasFocus());
    for (const Qt::Key key : std::as_const(keys))
        QTest::keyClick(cells, key);
    QTest::keyClick(cells, Qt::Key_Return);
    HrTabCellDialog *cell = nullptr;
    QTRY_VERIFY((cell = shownDialog<HrTabCellDialog>()));
    // The hours of the day are where the dialog opens.
    QWidget *hours = cell->focusWidget();
    // A missing focus widget compares as an empty name and ends the test here, before the keys
    // below would use a null pointer.
    QCOMPARE(hours ? hours->objectName() : QString(), u"day"_s);
    QTest::keyClicks(hours, u"8"_s);
    QTest::keyClick(hours, Qt::Key_Return);
    QTRY_COMPARE(env.server.requestsTo(u"/hr/tab/day"_s).size(), 1);
    const QJsonObject sent = env.server.requestsTo(u"/hr/tab/day"_s).first().json();
    // The id 2 shows that the arrow key moved to the second person; without the move, the first
    // person's day would have been saved.
    QCOMPARE(sent.value(u"empId"_s).toInteger(), 2);
    QCOMPARE(sent.value(u"ymd"_s).toString(),
             ymdOf(QDate::currentDate().year(), QDate::currentDate().month(), day));
    QCOMPARE(sent.value(u"hours"_s).toDouble(), 8.0);
}

void TestHrTabScreen::planButtonThenReload()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(5, u"draft"_s)));
    Navigator navigator;
    auto *screen = open(navigator);
    QVERIFY(!screen->findChild<QPushButton *>(u"openPlan"_s)->isVisible());
    // The new answer reaches the open screen only through the push below, so the button appears
    // without the screen being opened again.
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(5, u"draft"_s, {{u"canPlan"_s, true}})));
    Realtime::hrRev.bump();
    auto *button = screen->findChild<QPushButton *>(u"openPlan"_s);
    QTRY_VERIFY(button->isVisible());
    const int loads = monthRequests();
    button->click();
    HrTabPlanDialog *plan = nullptr;
    QTRY_VERIFY((plan = shownDialog<HrTabPlanDialog>()));
    // The one person in the plan is the default employee that monthOf() put in the month.
    QCOMPARE(plan->model()->employees().size(), 1);
    QVERIFY(!screen->isBusy());
    // Opening the plan reads no month. The reload comes when the dialog closes, and it comes even
    // though the dialog was dismissed with reject().
    QCOMPARE(monthRequests(), loads);
    plan->reject();
    QTRY_COMPARE(monthRequests(), loads + 1);
}

void TestHrTabScreen::planMissingOpensThePlan()
{
    env.server.on("GET", u"/hr/tab/month"_s, Answer::json(monthOf(41, u"draft"_s, {{u"canReady"_s, true}})));
    env.server.on("POST", u"/hr/tab/ready"_s,
                  refusal(u"plan_missing"_s, {{u"missing"_s, QJsonArray{u"Петров П."_s}}}));
    Navigator navigator;
    auto *screen = open(navigator);
    const int loads = monthRequests();
    screen->findChild<QPushButton *>(u"ready"_s)->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    pressDialogButton(question, u"Сдать табель"_s);
    QDialog *missing = nullptr;
    QTRY_VERIFY((missing = screen->window()->findChild<QDialog *>(u"planMissingDialog"_s)) &&
                missing->isVisible());
    // The other way out of this dialog: instead of closing it, and so reloading, the person goes
    // on to the plan.
    QVERIFY(pressDialogButton(missing, u"Запланировать выходы"_s));
    HrTabPlanDialog *plan = nullptr;
    QTRY_VERIFY((plan = shownDialog<HrTabPlanDialog>()));
    // The change from one dialog to the other must not start a reload, as the plan is still open
    // for work.
    QCOMPARE(monthRequests(), loads);
    plan->reject();
    QTRY_COMPARE(monthRequests(), loads + 1);
    QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*screen));
    // With loading ended and queued events run, the count still has to be one more than before:
    // closing the first dialog must not leave a second reload behind.
    QCoreApplication::processEvents();
    QCOMPARE(monthRequests(), loads + 1);
}

// Supplies main() with the application object that widgets need. The .moc file is included below
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHrTabScreen)
#include "tst_hr_tab_screen.moc"

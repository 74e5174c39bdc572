/*
 * Drives a SupplyDeptScreen against a local HTTP server and checks its columns, chips, search,
 * archive, card menus and side panel. A test that needs tasks in the first load calls serve()
 * before open(), which builds the screen and waits for that load to end; it then acts through the
 * widgets and compares what the columns show. The server handler reads the two member arrays on
 * each request, so a test can change a list between loads. One TestEnv lasts for the whole run,
 * while init() and cleanup() replace the navigator and reset the global AppSession around each
 * test.
 */
#include "core/notifications/notification_bell.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "procurement/supply_dept_screen.h"
#include "procurement/task_card.h"
#include "procurement/task_column.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "task_board_seam.h"
#include "task_card_seam.h"
#include "tasks/quick_panel.h"
#include "tasks/task_search_button.h"
#include "tasks/task_search_panel.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using CardSeam = TaskCard::TestSeam;
using Answer = LocalServer::Answer;

// The board's chip rule, the assignee list it read, and how many tasks the search found.
struct SupplyDeptScreen::TestSeam
{
    // Being nested in the screen, the seam may call private members that the tests cannot reach;
    // it only forwards and adds no rule of its own.
    static bool filterMatch(Filter filter, const DeskTask &task) { return _filterMatch(filter, task); }
    static const QList<DeskTask> &assigneeTasks(const SupplyDeptScreen &screen)
    {
        return screen.assigneeTasks();
    }
    static int foundCount(const SupplyDeptScreen &screen) { return screen.foundCount(); }
};
using Seam = SupplyDeptScreen::TestSeam;

namespace {

// init() puts this address in the session, open() hands it to the screen and taskJson() uses it as
// the default assignee, so a task counts as the user's own unless a test names somebody else.
const auto kMe = u"buyer@quilmo.local"_s;

// The "АРХИВ" switch in the title bar, pressed.
void openArchive(SupplyDeptScreen *screen)
{
    // The switch is found by its object name, so the archive tests depend on the screen keeping
    // that name.
    screen->findChild<QPushButton *>(u"archiveSwitch"_s)->click();
}

// The defaults describe an open task of the user. The id and the number are kept apart so that a
// mix-up shows: id 4 gives number 1004 and the title "Задача 4". The word shared by all titles is
// what the search test types to match every task.
QJsonObject taskJson(qint64 id, const QString &status, qint64 closedAt = 0, const QString &assignee = kMe)
{
    return QJsonObject{{u"id"_s, id},
                       {u"quilmoNum"_s, 1000 + id},
                       {u"title"_s, u"Задача %1"_s.arg(id)},
                       {u"status"_s, status},
                       {u"closedAt"_s, closedAt},
                       {u"assigneeEmail"_s, assignee},
                       {u"supplier"_s, u"Сталь"_s}};
}

// Keeps the order and any duplicates, so one comparison of ids checks sorting and merging
// together.
QList<qint64> idsOf(const QList<DeskTask> &tasks)
{
    QList<qint64> ids;
    for (const DeskTask &task : tasks)
        ids << task.id;
    return ids;
}

QString emptyText(TaskColumn *column)
{
    return column->list()->emptyText();
}

// The side panel on screen (a replaced one may still wait for its deletion).
QuickPanel *shownPanel(QWidget *screen)
{
    // isVisibleTo() asks whether the panel would show along with the screen, so the answer does
    // not depend on the window itself. Null means no panel is open, which callers rule out before
    // using the result.
    for (QuickPanel *candidate : screen->findChildren<QuickPanel *>())
        if (candidate->isVisibleTo(screen))
            return candidate;
    return nullptr;
}

} // namespace

class TestSupplyDeptScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server and its handlers live on from test to test, which is why init() has to clear the
    // recorded requests and install fresh answers.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void filterTable_data();
    void filterTable();
    void columnsFilterAndSearch();
    void archiveListOrderAndDuplicates();
    void cardActions_data();
    void cardActions();
    void archivePanelReadOnly();
    void failedLoads();
    void burstReloadsOnce();
    void staleLoadDropped();
    void bellBeforeTheRequestButton();
    void narrowWindowKeepsTheTaskInView_data();
    void narrowWindowKeepsTheTaskInView();

private:
    SupplyDeptScreen *open(bool superAdmin = false);
    void serve(const QJsonArray &assignee, const QJsonArray &author);

    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Navigator> m_nav;
    // The handler installed by serve() reads these two arrays at the moment of each request, so
    // assigning to one of them changes the next answer without another serve().
    QJsonArray m_assignee;
    QJsonArray m_author;
};

// Runs before each test function and each data row. The email is set after the reset so that the
// reset cannot undo it, and before any screen is built.
void TestSupplyDeptScreen::init()
{
    AppSession::reset();
    AppSession::email = kMe;
    m_nav = std::make_unique<Navigator>();
    // This is the full width in the sense of narrowWindowKeepsTheTaskInView(): both columns fit
    // beside the panel without a scroll bar.
    m_nav->resize(1500, 800);
    m_env->server.clearRequests();
    // Replaces the handler a previous test left on this path, such as the error page of
    // failedLoads().
    serve({}, {});
}

void TestSupplyDeptScreen::cleanup()
{
    // The navigator goes first, so the widgets it holds do not live on while the session is
    // cleared under them.
    m_nav.reset();
    AppSession::reset();
}

void TestSupplyDeptScreen::serve(const QJsonArray &assignee, const QJsonArray &author)
{
    m_assignee = assignee;
    m_author = author;
    // One load of the board makes two requests to this path, told apart by the role in the query.
    // The closure captures the test object and not the arrays, so it always answers with their
    // current content.
    m_env->server.on("GET", u"/supply-dept/tasks"_s, [this](const LocalServer::Request &request) {
        // Any role other than "assignee", a missing one included, gets the author's list.
        const bool mine = request.queryValue(u"role"_s) == u"assignee"_s;
        return okAnswer(QJsonObject{{u"tasks"_s, mine ? m_assignee : m_author}});
    });
}

// Returns once the first load has ended, whether it succeeded or not: failedLoads() opens a screen
// whose load fails. On a time-out the test is marked failed, but the screen is still returned and
// the caller runs on.
SupplyDeptScreen *TestSupplyDeptScreen::open(bool superAdmin)
{
    auto *screen = new SupplyDeptScreen(kMe, {.mayDeleteMessages = true, .superAdmin = superAdmin});
    m_nav->push(screen);
    m_nav->show();
    // The loading flag is awaited rather than a number of cards, because an empty or a failed list
    // also ends a load and would never bring any cards.
    if (!QTest::qWaitFor([screen] { return !TaskBoardScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        QTest::qFail("the first load did not finish", __FILE__, __LINE__);
    return screen;
}

// The expected numbers are positions in supplyDeptChips(), so reordering the chips means rewriting
// this table. Position 0 lets every listed status through, "new" and "in_work" share position 1,
// and "v_oplate" passes no chip but the first.
void TestSupplyDeptScreen::filterTable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<int>>("passing"); // the filters, by their order, that let the status through
    QTest::newRow("new") << u"new"_s << QList<int>{0, 1};
    QTest::newRow("in_work") << u"in_work"_s << QList<int>{0, 1};
    QTest::newRow("rework") << u"rework"_s << QList<int>{0, 2};
    QTest::newRow("in_plan") << u"in_plan"_s << QList<int>{0, 3};
    QTest::newRow("paid") << u"paid"_s << QList<int>{0, 4};
    QTest::newRow("na_soglasovanii") << u"na_soglasovanii"_s << QList<int>{0, 5};
    QTest::newRow("v_oplate") << u"v_oplate"_s << QList<int>{0};
}

void TestSupplyDeptScreen::filterTable()
{
    QFETCH(QString, status);
    QFETCH(QList<int>, passing);
    DeskTask task;
    task.status = status;
    QList<int> passed;
    // All chips are tried, not just the expected ones, so a status that slips through an extra
    // chip fails as well. For "paid" the collected list has to be exactly 0 and 4.
    for (int i = 0; i < supplyDeptChips().size(); ++i)
        if (Seam::filterMatch(supplyDeptChips().at(i).filter, task))
            passed << i;
    QCOMPARE(passed, passing);
}

void TestSupplyDeptScreen::columnsFilterAndSearch()
{
    // Task 1 stands in both lists on purpose: each column shows it, and the search counts it once
    // per column.
    serve({taskJson(1, u"new"_s), taskJson(2, u"paid"_s), taskJson(3, u"cancelled"_s, 50)},
          {taskJson(1, u"new"_s), taskJson(4, u"in_plan"_s)});
    SupplyDeptScreen *screen = open();
    TaskColumn *mine = screen->column(u"assignee"_s);
    // The cancelled task waits in the archive until a search field is filled.
    QCOMPARE(mine->shownCount(), 2);
    // Of the two open tasks only "new" passes this chip; "paid" does not, which leaves task 1.
    mine->setFilter(SupplyDeptFilter::inWork);
    QCOMPARE(mine->shownCount(), 1);
    QCOMPARE(mine->shown().taskAt(0).id, 1);
    mine->setFilter(SupplyDeptFilter::rework);
    QCOMPARE(mine->shownCount(), 0);
    QCOMPARE(emptyText(mine), u"По условиям поиска ничего не найдено"_s);
    QCOMPARE(mine->findChild<QLabel *>(u"count"_s)->text(), u"0"_s);
    // Each column has a chip of its own: the changes made to the assignee column left the author
    // column at "all".
    QCOMPARE(screen->column(u"author"_s)->filter(), SupplyDeptFilter::all);
    // The chip has to be cleared before the search, or the counts below would start out narrowed.
    mine->setFilter(SupplyDeptFilter::all);

    // A filled field shows the matching cancelled task, and the found count covers both lists.
    auto *searchButton = screen->findChild<TaskSearchButton *>();
    QVERIFY(searchButton);
    // QApplication::focusWidget() reports a widget only while a window of the application is
    // active, so the focus check below needs an active window first.
    QVERIFY(QTest::qWaitForWindowActive(screen->window()));
    QTest::mouseClick(searchButton, Qt::LeftButton);
    auto *panel = screen->findChild<TaskSearchPanel *>();
    QVERIFY(panel);
    // Typing starts at once, in the task number.
    QCOMPARE(QApplication::focusWidget(), panel->input(u"num"_s));
    QLineEdit *title = panel->input(u"title"_s);
    QVERIFY(title);
    // QLineEdit::setText() does not emit textEdited(), which is kept for edits by the user, so the
    // signal is emitted by hand to make the panel take the text.
    title->setText(u"Задача"_s);
    Q_EMIT title->textEdited(title->text());
    // Tasks 1, 2 and 3 all carry the typed word, and the cancelled one now joins the two open
    // ones.
    QTRY_COMPARE(mine->shownCount(), 3);
    // Three cards in the assignee column and two in the author column make five, with task 1
    // counted in both.
    QCOMPARE(Seam::foundCount(*screen), 5);
    // One field is filled while five tasks are found, so the badge cannot be showing the found
    // count.
    QCOMPARE(searchButton->badgeText(), u"1"_s);
    // The count is what the columns show: a chip that narrows one narrows the count with it, and the
    // archive counts its own cards.
    auto *found = panel->findChild<QLabel *>(u"found"_s);
    QCOMPARE(found->text(), u"Найдено: 5"_s);
    // The chip cuts the assignee column from three cards to one; the author column keeps its two,
    // and the count becomes 1 + 2 = 3.
    mine->setFilter(SupplyDeptFilter::inWork);
    QCOMPARE(mine->shownCount(), 1);
    QCOMPARE(found->text(), u"Найдено: 3"_s);
    openArchive(screen);
    QCOMPARE(found->text(), u"Найдено: 1"_s); // the cancelled task
}

void TestSupplyDeptScreen::archiveListOrderAndDuplicates()
{
    // Task 1 is closed and comes in both lists, yet must appear in the archive once. Task 3 is
    // paid, which is not a closed status here, so it stays out.
    serve({taskJson(1, u"supply_done"_s, 100), taskJson(2, u"cancelled"_s, 300), taskJson(3, u"paid"_s)},
          {taskJson(1, u"supply_done"_s, 100), taskJson(4, u"supply_done"_s, 200)});
    SupplyDeptScreen *screen = open();
    TaskColumn *archive = screen->column(u"archive"_s);
    // The latest closing time comes first: 300, 200 and 100 give tasks 2, 4 and 1. The list is
    // checked before the switch is pressed, so it has to be filled by the load itself.
    QCOMPARE(idsOf(archive->tasks()), (QList<qint64>{2, 4, 1}));
    openArchive(screen);
    QVERIFY(archive->isVisibleTo(screen));
    QCOMPARE(archive->shownCount(), 3);
    // In the archive every card is dimmed.
    for (TaskCard *card : archive->list()->cards())
        QVERIFY(CardSeam::isDimmed(*card));

    serve({}, {});
    QVERIFY(clickButton(screen, u"refresh"_s));
    // The archive holds tasks from both lists, so it can fall to zero only after both have been
    // replaced. The other two columns can then be read without a wait of their own.
    QTRY_COMPARE_WITH_TIMEOUT(archive->shownCount(), 0, TestTime::ceilingMs());
    QCOMPARE(emptyText(archive), u"Закрытых заявок пока нет"_s);
    QCOMPARE(emptyText(screen->column(u"assignee"_s)), u"На вас пока нет задач"_s);
    QCOMPARE(emptyText(screen->column(u"author"_s)), u"Вы пока не подавали заявок"_s);
}

// The board's super administrator flag and the session's delete right vary separately. On an open
// task the delete right alone adds "delete"; in the archive the same right gives nothing without
// the super administrator flag.
void TestSupplyDeptScreen::cardActions_data()
{
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("boardSuper");
    QTest::addColumn<bool>("sessionDelete");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("assignee");
    QTest::addColumn<QStringList>("entries");
    const QString other = u"other@quilmo.local"_s;
    QTest::newRow("my task, no rights")
        << false << false << false << u"in_work"_s << kMe << QStringList{u"docs"_s, u"cancel"_s};
    QTest::newRow("someone else's task")
        << false << false << false << u"in_work"_s << other << QStringList{u"docs"_s};
    QTest::newRow("session may delete")
        << false << false << true << u"in_work"_s << other << QStringList{u"docs"_s, u"delete"_s};
    QTest::newRow("archive without the board's right")
        << true << false << true << u"supply_done"_s << kMe << QStringList{};
    // A cancelled task offers "uncancel" where a finished one, in the next row, offers "docs".
    QTest::newRow("archive as super administrator")
        << true << true << true << u"cancelled"_s << kMe << QStringList{u"uncancel"_s, u"delete"_s};
    QTest::newRow("archive done as super administrator")
        << true << true << true << u"supply_done"_s << kMe << QStringList{u"docs"_s, u"delete"_s};
}

void TestSupplyDeptScreen::cardActions()
{
    QFETCH(bool, archive);
    QFETCH(bool, boardSuper);
    QFETCH(bool, sessionDelete);
    QFETCH(QString, status);
    QFETCH(QString, assignee);
    // The rights are set before open(), so that the screen and its cards are built with them
    // already in force.
    AppSession::superAdmin = boardSuper;
    AppSession::canDeleteTasks = sessionDelete;
    // The closing time is 10 for open statuses too: an "in_work" task must still land in the
    // assignee column, so the status decides and not the time.
    serve({taskJson(1, status, 10, assignee)}, {});
    SupplyDeptScreen *screen = open(boardSuper);
    if (archive)
        openArchive(screen);
    TaskColumn *column = screen->column(archive ? u"archive"_s : u"assignee"_s);
    // Exactly one card is required before first() is called below, as first() must not be used on
    // an empty list.
    QTRY_COMPARE(column->list()->cards().size(), 1);
    QStringList values;
    for (const auto &entry : CardSeam::menuEntries(*column->list()->cards().first()))
        values << entry.value;
    QFETCH(QStringList, entries);
    QCOMPARE(values, entries);
}

void TestSupplyDeptScreen::archivePanelReadOnly()
{
    serve({taskJson(1, u"supply_done"_s, 10), taskJson(2, u"in_work"_s)}, {});
    // The first screen is opened without the right and the second one with it.
    // AppSession::superAdmin is left as the reset set it, so the difference comes from the option
    // given to the screen.
    SupplyDeptScreen *screen = open(false);
    screen->select(2);
    QuickPanel *panel = shownPanel(screen);
    QVERIFY(panel);
    QVERIFY(!panel->access().readOnly);
    openArchive(screen);
    // Switching to the archive drops the selection; an id of 0 stands for no selected task.
    QCOMPARE(screen->selectedId(), 0);
    screen->select(1);
    // The panel is looked up again instead of reusing the earlier pointer, because a new selection
    // may have replaced it.
    QuickPanel *archived = shownPanel(screen);
    QVERIFY(archived);
    QVERIFY(archived->access().readOnly);

    // A super administrator acts on the archive from the panel too.
    auto *admin = open(true);
    openArchive(admin);
    admin->select(1);
    QuickPanel *adminPanel = shownPanel(admin);
    QVERIFY(adminPanel);
    QVERIFY(!adminPanel->access().readOnly);
}

// Goes through four states on one screen: an answer that cannot be read, a refused connection, a
// recovery, and a load in which only one of the two lists fails.
void TestSupplyDeptScreen::failedLoads()
{
    m_env->server.on("GET", u"/supply-dept/tasks"_s, Answer::raw("<html>", "text/html", 500));
    SupplyDeptScreen *screen = open();
    TaskColumn *mine = screen->column(u"assignee"_s);
    QVERIFY(mine->isFailed());
    QVERIFY(mine->findChild<QWidget *>(u"offline"_s)->isVisibleTo(mine));
    // The server answered with an error page, which does not read: that is said, not a lost connection.
    const auto note = [mine] {
        // Takes the last label inside the notice, so it depends on the order in which the notice
        // creates its labels.
        return mine->findChild<QWidget *>(u"offline"_s)->findChildren<QLabel *>().last()->text();
    };
    QCOMPARE(note(), u"ответ сервера не удалось прочитать"_s);
    QCOMPARE(emptyText(mine),
             u"Не удалось загрузить список.\nСервер прислал ответ, который не удалось прочитать."_s);
    {
        // The block limits the life of both helpers, so they are gone before the server is set to
        // answer properly again.
        FailingServer down(m_env->server, "GET", u"/supply-dept/tasks"_s, Failure::Refused);
        AnswersTaken both(u"/supply-dept/tasks"_s);
        QVERIFY(clickButton(screen, u"refresh"_s));
        // A refresh ends with two answers, one per list. Checking after the first would leave the
        // second still to come.
        QTRY_VERIFY_WITH_TIMEOUT(both.count() == 2, TestTime::ceilingMs());
        // Lets events queued by the last answer run before the texts are read.
        QCoreApplication::processEvents();
        QCOMPARE(note(), u"нет связи с сервером"_s);
        QCOMPARE(emptyText(mine), u"Не удалось загрузить список.\nПроверьте связь с сервером."_s);
    }

    serve({taskJson(1, u"in_work"_s)}, {taskJson(2, u"in_work"_s)});
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_COMPARE_WITH_TIMEOUT(mine->shownCount(), 1, TestTime::ceilingMs());
    QVERIFY(!mine->isFailed());
    QVERIFY(!mine->findChild<QWidget *>(u"offline"_s)->isVisibleTo(mine));

    // Only the assignee list fails: it keeps what it showed, the other is replaced.
    m_author = QJsonArray{taskJson(3, u"in_work"_s), taskJson(4, u"new"_s)};
    // Only the next request fails. That hits the assignee list because a load asks for it first
    // and for the author's list afterwards.
    m_env->server.failNext(u"/supply-dept/tasks"_s);
    QVERIFY(clickButton(screen, u"refresh"_s));
    // The author column goes from one card to two, which shows that this load, and not the one
    // before it, has been taken in.
    QTRY_COMPARE_WITH_TIMEOUT(screen->column(u"author"_s)->shownCount(), 2, TestTime::ceilingMs());
    QCOMPARE(idsOf(Seam::assigneeTasks(*screen)), QList<qint64>{1});
    QVERIFY(mine->isFailed());
    QCOMPARE(mine->shownCount(), 1);
}

// Ten bumps over two revision counters must merge into a single load, seen on the server as two
// requests, one for each list.
void TestSupplyDeptScreen::burstReloadsOnce()
{
    open();
    m_env->server.clearRequests();
    for (int i = 0; i < 5; ++i) {
        Realtime::deskRev.bump();
        Realtime::supplyRev.bump();
    }
    // The wait ends as soon as two requests are there, so by itself it could not rule out another
    // load a moment later. The loop below does that by finding no reload still pending.
    QTRY_COMPARE(m_env->server.requestsTo(u"/supply-dept/tasks"_s).size(), 2);
    // Nothing else waits: the burst cost exactly one load.
    for (const DelayedReload *reload : m_nav->findChildren<DelayedReload *>())
        QVERIFY(!DelayedReload::TestSeam::isPending(*reload));
}

// Two refreshes overlap here, and the older one ends last. Task 9 comes only from the held answer,
// so it would give itself away if the late answer were applied.
void TestSupplyDeptScreen::staleLoadDropped()
{
    SupplyDeptScreen *screen = open();
    // The first load's answers are slow and old; a later load overtakes it.
    m_env->server.on("GET", u"/supply-dept/tasks"_s,
                     okAnswer(QJsonObject{{u"tasks"_s, QJsonArray{taskJson(9, u"new"_s)}}}).held(u"first"_s));
    QVERIFY(clickButton(screen, u"refresh"_s));
    // Only one request is held, since a load asks for the author's list after it has the
    // assignee's answer. Waiting for it makes sure the older refresh is bound to the old answer
    // before the handler is replaced.
    QTRY_COMPARE_WITH_TIMEOUT(m_env->server.heldCount(u"first"_s), 1, TestTime::ceilingMs());
    serve({taskJson(1, u"in_work"_s)}, {});
    QVERIFY(clickButton(screen, u"refresh"_s));
    QTRY_COMPARE_WITH_TIMEOUT(idsOf(Seam::assigneeTasks(*screen)), QList<qint64>{1}, TestTime::ceilingMs());
    // The first load takes in its held answer and then asks for the author's list.
    AnswersTaken late(u"/supply-dept/tasks"_s);
    QCOMPARE(m_env->server.release(u"first"_s), 1);
    // The two awaited answers are the released one and the author's list that the overtaken load
    // still asks for. Only then is it certain that the late data had its chance to do harm.
    QTRY_VERIFY_WITH_TIMEOUT(late.count() == 2, TestTime::ceilingMs());
    QCOMPARE(idsOf(Seam::assigneeTasks(*screen)), QList<qint64>{1});
}

void TestSupplyDeptScreen::bellBeforeTheRequestButton()
{
    SupplyDeptScreen *screen = open();
    auto *bell = screen->findChild<NotificationBell *>(u"bell"_s);
    auto *request = screen->findChild<QPushButton *>(u"newRequest"_s);
    QVERIFY(bell);
    QVERIFY(request);
    QTRY_VERIFY(bell->isVisible() && request->isVisible());
    // The two widgets may have different parents, so both positions are mapped to the screen
    // before they are compared.
    QVERIFY(bell->mapTo(screen, QPoint()).x() < request->mapTo(screen, QPoint()).x());
    QCOMPARE(screen->findChildren<NotificationBell *>().size(), 1);
}

// Selecting before or after the resize reaches the narrow layout by different routes, and both
// must bring the column of the selected task into view.
void TestSupplyDeptScreen::narrowWindowKeepsTheTaskInView_data()
{
    QTest::addColumn<int>("taskId");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("selectedWide"); // selected before the window narrowed
    QTest::newRow("my task, narrow") << 1 << u"assignee"_s << false;
    QTest::newRow("my request, narrow") << 4 << u"author"_s << false;
    QTest::newRow("my request, then narrowed") << 4 << u"author"_s << true;
}

// Beside the task panel in a narrow window the columns keep a card's width and scroll sideways by a shown
// bar, with the column of the selected task in view; at full width both columns show and the bar goes.
void TestSupplyDeptScreen::narrowWindowKeepsTheTaskInView()
{
    QFETCH(int, taskId);
    QFETCH(QString, column);
    QFETCH(bool, selectedWide);
    serve({taskJson(1, u"in_work"_s)}, {taskJson(4, u"in_plan"_s)});
    SupplyDeptScreen *screen = open();
    if (selectedWide)
        screen->select(taskId);
    m_nav->resize(800, 600);
    if (!selectedWide)
        screen->select(taskId);
    QVERIFY(shownPanel(screen));
    auto *area = screen->findChild<QScrollArea *>(u"normalColumns"_s);
    // The whole column has to lie inside the viewport; one that is scrolled partly out of sight
    // does not count as in view.
    const auto inView = [area](const QWidget *part) {
        const QRect shown(part->mapTo(area->viewport(), QPoint()), part->size());
        return area->viewport()->rect().contains(shown);
    };
    TaskColumn *selected = screen->column(column);
    // The layout follows a resize through later events, so the scroll bar and the positions are
    // polled.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(inView(selected));
    // Columns squeezed to fit the window instead of being scrolled would fail here.
    QVERIFY(selected->width() >= 330);

    m_nav->resize(1500, 800);
    QTRY_VERIFY(!area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(inView(screen->column(u"assignee"_s)) && inView(screen->column(u"author"_s)));
}

QTEST_MAIN(TestSupplyDeptScreen)
#include "tst_supply_dept_screen.moc"

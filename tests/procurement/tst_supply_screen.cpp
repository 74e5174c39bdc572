/*
 * Drives a SupplyScreen inside a real Navigator against the local server, and checks the grid, the
 * summary figures, the side panels, the arrived banner and the handling of reloads. Before each
 * row init() puts default answers in place and makes a new navigator; a test that needs other data
 * replaces an answer before open(), which pushes the screen and waits for its first list. Most
 * checks read the widgets by object name, while SupplyScreen::TestSeam starts loads and reads
 * state that no widget shows. Live updates are imitated by bumping the shared Realtime counters.
 * Answers replaced after open() affect the next load, which is how a failed refresh is told from a
 * failed first read.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "procurement/doc_panel.h"
#include "procurement/supply_banner.h"
#include "procurement/supply_panels.h"
#include "procurement/supply_screen.h"
#include "procurement/supply_search_panel.h"
#include "supply_screen_seam.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Seam = SupplyScreen::TestSeam;

// Lets a whole server answer be a column of the failedReloadKeepsTheGrid table.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// Presses a button of the screen's bar, as the user does.
void press(QWidget *screen, const QString &name)
{
    // The button has to exist under that name, as the result of the lookup is used at once.
    // click() needs no mouse position, so it works without regard to the layout.
    screen->findChild<QPushButton *>(name)->click();
}

const auto kEmail = u"finance@quilmo.local"_s;

// The one amount fills both the sum to pay and the invoice sum, so a test that needs them to
// differ has to build its own object. Currency and supplier default to the pair that most rows
// share.
QJsonObject row(const QString &taskId, const QString &num, double toPay, const QString &currency = u"RUB"_s,
                const QString &supplier = u"ООО Сталь"_s)
{
    return QJsonObject{{u"taskId"_s, taskId},           {u"idTaskCommon"_s, num},
                       {u"summaKOplate"_s, toPay},      {u"summaScheta"_s, toPay},
                       {u"currency"_s, currency},       {u"postavshchik"_s, supplier},
                       {u"title"_s, u"Задача "_s + num}};
}

// Both counts are the number of rows given. That holds for lists without repeats;
// repeatedRowCountedOnce writes its own answer, where three rows stand for two tasks.
Answer list(const QJsonArray &rows)
{
    return Answer::json(QJsonObject{
        {u"ok"_s, true}, {u"rows"_s, rows}, {u"taskCount"_s, rows.size()}, {u"count"_s, rows.size()}});
}

// The figure the summary shows under that caption; none while its room is kept empty.
QString summaryValue(const QWidget *screen, const QString &caption)
{
    const auto *bar = screen->findChild<QWidget *>(u"summaryBar"_s);
    // The labels share one object name and are told apart by their accessible name, which holds
    // the caption. isVisibleTo asks whether the label itself is hidden within the bar, so the
    // answer does not depend on the window being shown.
    for (const QLabel *label : bar->findChildren<QLabel *>(u"summaryValue"_s))
        if (label->accessibleName() == caption && label->isVisibleTo(bar))
            return label->text();
    // Compares equal to QString(), which is how the tests say that no figure is shown.
    return {};
}

} // namespace

class TestSupplyScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void realtimeBurstReloadsOnce();
    void olderAnswerDropped();
    void failedReloadKeepsTheGrid_data();
    void failedReloadKeepsTheGrid();
    void summaryAndSelection();
    void arrowsChooseNoRow();
    void repeatedRowCountedOnce();
    void sharedNumberOpensOwnTask();
    void enterAndDashRows();
    void reloadKeepsSelection();
    void searchFilters();
    void panelLimitsAndExclusivity();
    void reportPanel();
    void arrivedBanner();

private:
    // A screen that may manage in a navigator, shown, with its first list loaded; a list is titled "Список".
    SupplyScreen *open(SupplyMode mode = SupplyMode::planOplat, const QString &reportBlock = {});
    // Looked up anew at each call; the name has to match the one the screen gives its table.
    QTableView *grid(SupplyScreen *screen) { return screen->findChild<QTableView *>(u"supplyGrid"_s); }
    void selectRows(SupplyScreen *screen, const QList<int> &rows);

    // Declared before the navigator and therefore destroyed after it, so the server outlives the
    // screens that talk to it.
    TestEnv env{1500ms};
    std::unique_ptr<Navigator> navigator;
};

// The server is shared by all tests and on() replaces the answer of a path, so the defaults are
// put back here before every row. Without that, the empty finance list left by one test would be
// the first list of the next.
void TestSupplyScreen::init()
{
    env.server.clearRequests();
    env.server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{}));
    // This pairs a supplier with its INN. searchFilters relies on it: digits typed into the
    // supplier field have to find the rows of that supplier.
    env.server.on(
        "GET", u"/dict/supplier"_s,
        Answer::json(QJsonObject{{u"items"_s, QJsonArray{QJsonObject{{u"name"_s, u"ООО Сталь"_s},
                                                                     {u"inn"_s, u"7701234567"_s}}}}}));
    // No rows, so tests that do not care about arrivals get none.
    env.server.on("GET", u"/supply/arrived-unpaid"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    env.server.on("GET", u"/supply/plan-report"_s, Answer::json(QJsonObject{}));
    // Chosen so that the checks can be done by hand: 100 and 25 in rubles and 50 in dollars give
    // 175 in mixed currencies, and two of the three rows share a supplier.
    const QJsonArray rows{row(u"quilmo_1"_s, u"101"_s, 100), row(u"quilmo_2"_s, u"102"_s, 50, u"USD"_s),
                          row(u"quilmo_3"_s, u"103"_s, 25, u"RUB"_s, u"ИП Иванов"_s)};
    for (const QString &path : {u"/supply/plan-oplat"_s, u"/supply/finance"_s, u"/supply/payments"_s,
                                u"/supply/rework"_s, u"/supply/sent-today"_s, u"/supply/paid"_s})
        env.server.on("GET", path, list(rows));
    // The last part of the path is the report block, so one prefix serves them all. The rows are
    // captured by value because the handler is called after init() has returned.
    env.server.onPrefix("GET", u"/supply/report-list/"_s,
                        [rows](const LocalServer::Request &) { return list(rows); });
    navigator = std::make_unique<Navigator>();
    navigator->resize(1400, 800);
}

// Runs after every row, even a failed one. init() clears the request log before it replaces the
// navigator, so without this reset the old navigator would still be alive while the next test's
// log begins.
void TestSupplyScreen::cleanup()
{
    navigator.reset();
}

SupplyScreen *TestSupplyScreen::open(SupplyMode mode, const QString &reportBlock)
{
    auto *screen = new SupplyScreen(
        kEmail, {.mode = mode, .canManage = true, .listTitle = u"Список"_s, .reportBlock = reportBlock});
    navigator->push(screen);
    navigator->show();
    // The summary bar becoming visible is the sign that the first list is in. A time-out gives
    // only a warning and the screen is still returned, so the failure then shows in the test's
    // next check.
    if (!QTest::qWaitFor([screen] { return screen->findChild<QWidget *>(u"summaryBar"_s)->isVisible(); },
                         TestTime::ceilingMs()))
        qWarning("the first list did not load");
    return screen;
}

// The rows are counted in the view, after sorting. They are added to what is already selected, and
// the current row stays where it was, which matters because the summary counts the current row
// too.
void TestSupplyScreen::selectRows(SupplyScreen *screen, const QList<int> &rows)
{
    QTableView *view = grid(screen);
    for (const int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Each row ties a mode to the path it reads, its title, and the parts of the bar it shows. The
// plan alone asks for arrivals, and the plan and the approval alone have the report button; the
// list modes take the title they were given.
void TestSupplyScreen::modes_data()
{
    QTest::addColumn<SupplyMode>("mode");
    QTest::addColumn<QString>("reportBlock");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("reportButton");
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<int>("columns");
    QTest::newRow("plan") << SupplyMode::planOplat << QString() << u"/supply/plan-oplat"_s << u"План оплат"_s
                          << true << true << 17;
    QTest::newRow("approval") << SupplyMode::approval << QString() << u"/supply/finance"_s
                              << u"Согласование оплат"_s << true << false << 17;
    QTest::newRow("payments") << SupplyMode::payments << QString() << u"/supply/payments"_s << u"Оплаты"_s
                              << false << false << 17;
    QTest::newRow("report list") << SupplyMode::reportList << u"vOplate"_s << u"/supply/report-list/vOplate"_s
                                 << u"Список"_s << false << false << 17;
    // The one list with another layout: the block, not the mode, cuts the columns from 17 to 9.
    QTest::newRow("report list in work")
        << SupplyMode::reportList << u"vRabote"_s << u"/supply/report-list/vRabote"_s << u"Список"_s << false
        << false << 9;
    // Reads the same path as the approval mode but keeps the given title and has no report button.
    QTest::newRow("list finance") << SupplyMode::financeList << QString() << u"/supply/finance"_s
                                  << u"Список"_s << false << false << 17;
    QTest::newRow("list paid") << SupplyMode::paidList << QString() << u"/supply/paid"_s << u"Список"_s
                               << false << false << 17;
    QTest::newRow("list sent") << SupplyMode::sentList << QString() << u"/supply/sent-today"_s << u"Список"_s
                               << false << false << 17;
    QTest::newRow("list rework") << SupplyMode::reworkList << QString() << u"/supply/rework"_s << u"Список"_s
                                 << false << false << 17;
}

void TestSupplyScreen::modes()
{
    QFETCH(SupplyMode, mode);
    QFETCH(QString, reportBlock);
    QFETCH(QString, path);
    QFETCH(QString, title);
    QFETCH(bool, reportButton);
    QFETCH(bool, arrived);
    QFETCH(int, columns);
    SupplyScreen *screen = open(mode, reportBlock);
    QTRY_COMPARE(env.server.requestsTo(path).size(), 1);
    QCOMPARE(screen->findChild<QLabel *>(u"screenTitle"_s)->text(), title);
    QCOMPARE(screen->findChild<QPushButton *>(u"reportButton"_s)->isVisible(), reportButton);
    QCOMPARE(grid(screen)->model()->columnCount(), columns);
    // Waiting for the dictionaries gives the opening requests time to arrive. The arrivals are
    // counted once just after, since a request that must not be sent cannot be waited for.
    QTRY_VERIFY(!env.server.requestsTo(u"/supply/dicts"_s).isEmpty());
    QCOMPARE(env.server.requestsTo(u"/supply/arrived-unpaid"_s).size(), arrived ? 1 : 0);
}

// Many live updates close together have to lead to one reload, and a reload has to ask only for
// what is open on the screen.
void TestSupplyScreen::realtimeBurstReloadsOnce()
{
    open(SupplyMode::approval);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/finance"_s).size(), 1);
    // The even steps bump deskRev and the odd ones supplyRev, five each, so the two counters have
    // to share one reload. The list is then asked for twice in all: once on opening and once for
    // the burst.
    for (int i = 0; i < 10; ++i)
        (i % 2 ? Realtime::supplyRev : Realtime::deskRev).bump();
    QTRY_COMPARE(env.server.requestsTo(u"/supply/finance"_s).size(), 2);
    // The reload has come back: a report opened while it was out would be read by it too.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // A closed report and the approval's arrived list stay unasked.
    QVERIFY(env.server.requestsTo(u"/supply/plan-report"_s).isEmpty());
    QVERIFY(env.server.requestsTo(u"/supply/arrived-unpaid"_s).isEmpty());

    auto *screen = static_cast<SupplyScreen *>(navigator->top());
    press(screen, u"reportButton"_s);
    // Opening the report reads it once. From then on a bump reloads the report together with the
    // list.
    QTRY_COMPARE(env.server.requestsTo(u"/supply/plan-report"_s).size(), 1);
    Realtime::supplyRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/supply/plan-report"_s).size(), 2);
    // Opening, burst and last bump make three. This also catches a late second reload from the
    // burst, which the wait for two above would have let through.
    QCOMPARE(env.server.requestsTo(u"/supply/finance"_s).size(), 3);
}

void TestSupplyScreen::olderAnswerDropped()
{
    // Counts the requests across the whole test: 1 is the load made by open(), 2 and 3 are the two
    // loads below. Request 2 is the older of that pair and is held back with its single row, while
    // request 3 is answered at once with two rows.
    int calls = 0;
    env.server.on("GET", u"/supply/plan-oplat"_s, [&calls](const LocalServer::Request &) {
        ++calls;
        // The second request's answer (two rows) comes back first.
        if (calls == 2)
            return list({row(u"quilmo_old"_s, u"1"_s, 1)}).held(u"older"_s);
        return list({row(u"quilmo_new"_s, u"2"_s, 2), row(u"quilmo_new2"_s, u"3"_s, 3)});
    });
    SupplyScreen *screen = open();
    QTRY_COMPARE(Seam::visibleRows(*screen).size(), 2);
    int finished = 0;
    QObject listening; // ends the count with the test
    // A dropped answer leaves no trace on the screen, so the test listens for the end of the
    // network replies to know that it came in. It connects after open(), so the first load is not
    // counted, and replies for other paths add 0.
    connect(&Api::network(), &QNetworkAccessManager::finished, &listening,
            [&finished](QNetworkReply *reply) { finished += reply->url().path() == u"/supply/plan-oplat"; });
    // Both loads start before either is answered, so the two requests are out at the same time.
    Seam::load(*screen);
    Seam::load(*screen);
    QTRY_COMPARE(finished, 1);
    // Exactly one answer was held, which shows that the older request was still waiting when the
    // newer one had finished.
    QCOMPARE(env.server.release(u"older"_s), 1);
    // Both answers are in, the older one last.
    QTRY_COMPARE(finished, 2);
    QCOMPARE(Seam::visibleRows(*screen).size(), 2);
    // Had the late answer been taken, the grid would now show the single row quilmo_old.
    QCOMPARE(Seam::visibleRows(*screen).at(0).taskId, u"quilmo_new"_s);
}

// A failed reload, a refusal among them, keeps the grid and its sums that were read and says that the refresh
// failed, by what became of it; it never reads as an empty column.
void TestSupplyScreen::failedReloadKeepsTheGrid_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    // A bad status and a refusal share these words: in both cases the server answered, and the
    // user cannot act on the difference.
    const auto answered = u"Не удалось обновить: сервер ответил ошибкой."_s;
    QTest::newRow("status 500") << Answer::json(QJsonObject{}, 500) << answered;
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}}) << answered;
    // The envelope is fine but rows is a string. Taken as an empty list, it would wipe the grid;
    // it has to count as an answer that could not be read.
    QTest::newRow("rows not a list") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, u"—"_s}})
                                     << u"Не удалось обновить: ответ сервера не удалось прочитать."_s;
    QTest::newRow("connection dropped")
        << Answer::cutShort({}) << u"Не удалось обновить: нет связи с сервером."_s;
}

void TestSupplyScreen::failedReloadKeepsTheGrid()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    // The first list has to be read with the default answer before the failing one is registered;
    // otherwise this would be a failed first read, not a failed refresh.
    SupplyScreen *screen = open(SupplyMode::approval);
    QTRY_COMPARE(grid(screen)->model()->rowCount(), 3);
    env.server.on("GET", u"/supply/finance"_s, answer);
    Seam::load(*screen);
    // The bar is waited for first, because the next line reads its message through the pointer.
    QTRY_VERIFY(MessageBars::of(screen).current());
    QCOMPARE(MessageBars::of(screen).current()->message(), words);
    QVERIFY(grid(screen)->isVisible());
    // Neither the load error nor the empty text may stand in for the grid while its older rows are
    // still good to show.
    QVERIFY(!screen->findChild<QLabel *>(u"loadError"_s)->isVisible());
    QVERIFY(!screen->findChild<QLabel *>(u"emptyText"_s)->isVisible());
    QCOMPARE(grid(screen)->model()->rowCount(), 3);
    QCOMPARE(summaryValue(screen, u"Счетов"_s), u"3"_s);
    // A good answer after the failure replaces the kept rows, 3 becoming 1, so the failure does
    // not block later loads.
    env.server.on("GET", u"/supply/finance"_s, list({row(u"quilmo_9"_s, u"9"_s, 9)}));
    Seam::load(*screen);
    QTRY_COMPARE(grid(screen)->model()->rowCount(), 1);
    QVERIFY(grid(screen)->isVisible());

    // The counterpart of the failures above: a list that was read and really is empty does bring
    // up the empty text.
    env.server.on("GET", u"/supply/finance"_s, list({}));
    Seam::load(*screen);
    QTRY_VERIFY(screen->findChild<QLabel *>(u"emptyText"_s)->isVisible());
    QCOMPARE(screen->findChild<QLabel *>(u"emptyText"_s)->text(), u"В колонке пока нет счетов."_s);
}

// The arrows walk the grid's cells and choose no row: no selection and no count come of them.
void TestSupplyScreen::arrowsChooseNoRow()
{
    SupplyScreen *screen = open(SupplyMode::approval);
    QTRY_COMPARE(summaryValue(screen, u"Счетов"_s), u"3"_s);
    QTableView *view = grid(screen);
    view->setFocus(Qt::TabFocusReason);
    view->setCurrentIndex(view->model()->index(0, 0));
    // Setting the current index may select its row as well, so the selection is cleared; the
    // current index stays at row 0.
    view->selectionModel()->clearSelection();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Down);
    // Two presses from row 0 lead to row 2, so the keys did move the current cell and the checks
    // below are not passed by a grid that ignored them.
    QCOMPARE(view->currentIndex().row(), 2);
    QVERIFY(!view->selectionModel()->hasSelection());
    QCOMPARE(summaryValue(screen, u"Выделено счетов"_s), QString());
}

void TestSupplyScreen::summaryAndSelection()
{
    SupplyScreen *screen = open(SupplyMode::approval);
    QTRY_COMPARE(summaryValue(screen, u"Счетов"_s), u"3"_s);
    // One row in dollars: the sums lose their sign.
    QCOMPARE(summaryValue(screen, u"Сумма к оплате"_s), u"175,00"_s);
    QVERIFY(screen->findChild<QLabel *>(u"mixedBadge"_s));

    QTableView *view = grid(screen);
    // The figures of a selection come into room kept for them: the grid stays where it was.
    const auto gridTop = [&] {
        // A layout change is only posted when a label appears. Delivering the posted requests
        // first makes a shift of the grid show up in the measured position.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return view->mapTo(screen, QPoint(0, 0)).y();
    };
    const int top = gridTop();
    selectRows(screen, {0, 1});
    QCOMPARE(gridTop(), top);
    QCOMPARE(summaryValue(screen, u"Выделено счетов"_s), u"2"_s);
    // Rows 0 and 1 hold 100 and 50.
    QCOMPARE(summaryValue(screen, u"Сумма выделенных счетов"_s), u"150,00"_s);
    // The current row outside the selection counts too.
    view->selectionModel()->setCurrentIndex(view->model()->index(2, 0), QItemSelectionModel::NoUpdate);
    // NoUpdate moved the current row to 2 without selecting it, so the count goes from 2 to 3 and
    // the sum from 150 to 175. The ids and numbers below follow the same rule, so the figures
    // shown match what an action would take.
    QCOMPARE(summaryValue(screen, u"Выделено счетов"_s), u"3"_s);
    QCOMPARE(summaryValue(screen, u"Сумма выделенных счетов"_s), u"175,00"_s);
    QCOMPARE(Seam::selectedTaskIds(*screen), (QStringList{u"quilmo_1"_s, u"quilmo_2"_s, u"quilmo_3"_s}));
    QCOMPARE(Seam::selectedNums(*screen), (QStringList{u"101"_s, u"102"_s, u"103"_s}));
    // A current row alone is no selection.
    view->selectionModel()->clearSelection();
    QCOMPARE(summaryValue(screen, u"Выделено счетов"_s), QString());

    // Sorting by "Сумма к оплате" sorts by value.
    view->sortByColumn(15, Qt::AscendingOrder);
    // By value the order is 25, 50, 100, which puts 103 first and 101 last. Sorted as text,
    // "100,00" would come before "25,00" and 101 would be first.
    QCOMPARE(view->model()->index(0, 1).data().toString(), u"103"_s);
    QCOMPARE(view->model()->index(2, 1).data().toString(), u"101"_s);
}

// An answer that names one task twice: one row, summed and selected once.
void TestSupplyScreen::repeatedRowCountedOnce()
{
    // Three rows are sent with a task count of 2. Counted twice, quilmo_1 would raise the sum from
    // 150 to 250. The currency is rubles throughout, so here the sums keep their sign.
    env.server.on("GET", u"/supply/plan-oplat"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"rows"_s, QJsonArray{row(u"quilmo_1"_s, u"101"_s, 100),
                                                                  row(u"quilmo_2"_s, u"102"_s, 50),
                                                                  row(u"quilmo_1"_s, u"101"_s, 100)}},
                                           {u"taskCount"_s, 2}}));
    SupplyScreen *screen = open();
    QCOMPARE(grid(screen)->model()->rowCount(), 2);
    QCOMPARE(summaryValue(screen, u"Счетов"_s), u"2"_s);
    QCOMPARE(summaryValue(screen, u"Сумма к оплате"_s), u"150,00 ₽"_s);
    // Selecting everything goes through the same rows as the totals, so both pairs of figures have
    // to agree.
    grid(screen)->selectAll();
    QCOMPARE(summaryValue(screen, u"Выделено счетов"_s), u"2"_s);
    QCOMPARE(summaryValue(screen, u"Сумма выделенных счетов"_s), u"150,00 ₽"_s);
    QCOMPARE(Seam::selectedTaskIds(*screen), (QStringList{u"quilmo_1"_s, u"quilmo_2"_s}));
}

// Two tasks bear the number 7000, so the number cannot tell which one to open; the panel has to
// take the task id of the row that was clicked.
void TestSupplyScreen::sharedNumberOpensOwnTask()
{
    env.server.on("GET", u"/supply/finance"_s,
                  list({row(u"quilmo_1"_s, u"7000"_s, 10), row(u"quilmo_2"_s, u"7000"_s, 20)}));
    SupplyScreen *screen = open(SupplyMode::approval);
    QTableView *view = grid(screen);
    QTRY_COMPARE(view->model()->rowCount(), 2);
    // visualRect is given in the coordinates of the viewport, which is why the mouse events go to
    // the viewport and not to the table.
    const QRect second = view->visualRect(view->model()->index(1, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second.center());
    auto *panel = screen->findChild<DocPanel *>();
    QVERIFY(panel);
    QCOMPARE(panel->taskNum(), u"7000"_s);
    QCOMPARE(panel->taskId(), u"quilmo_2"_s);
}

// A row without a number shows a dash and leads nowhere: Enter, a double click and the context
// menu are tried on it in turn. The same row of checks on a numbered row then shows that the
// gestures do work.
void TestSupplyScreen::enterAndDashRows()
{
    env.server.on("GET", u"/supply/finance"_s,
                  list({row(u"x"_s, QString(), 5), row(u"ext-9"_s, u"55"_s, 1)}));
    SupplyScreen *screen = open(SupplyMode::approval);
    QTableView *view = grid(screen);
    QTRY_COMPARE(view->model()->rowCount(), 2);
    QCOMPARE(view->model()->index(0, 1).data().toString(), u"—"_s);
    QSignalSpy menu(screen, &SupplyScreen::rowMenuRequested);
    view->setCurrentIndex(view->model()->index(0, 1));
    QTest::keyClick(view, Qt::Key_Return);
    const QPoint dashed = view->visualRect(view->model()->index(0, 2)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, dashed);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, dashed);
    // The signal is emitted by hand, which skips the platform's own way of opening a menu; the
    // position is again one of the viewport.
    Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(0, 2)).center());
    // Checked after all three gestures, so any one of them that opened something fails the test.
    QVERIFY(!screen->findChild<DocPanel *>());
    QCOMPARE(menu.size(), 0);

    view->setCurrentIndex(view->model()->index(1, 1));
    QTest::keyClick(view, Qt::Key_Return);
    auto *panel = screen->findChild<DocPanel *>();
    QVERIFY(panel);
    // In approval the files are found by the task id, whatever it looks like.
    QCOMPARE(panel->taskId(), u"ext-9"_s);
    Q_EMIT view->customContextMenuRequested(view->visualRect(view->model()->index(1, 2)).center());
    QCOMPARE(menu.size(), 1);
    // The second argument of the signal is the row's number.
    QCOMPARE(menu.at(0).at(1).toString(), u"55"_s);
}

void TestSupplyScreen::reloadKeepsSelection()
{
    SupplyScreen *screen = open(SupplyMode::approval);
    QTableView *view = grid(screen);
    QTRY_COMPARE(view->model()->rowCount(), 3);
    // Column 1 holds the number, so descending order gives 103, 102, 101 and view row 1 is
    // quilmo_2.
    view->sortByColumn(1, Qt::DescendingOrder);
    selectRows(screen, {1});
    QCOMPARE(Seam::selectedTaskIds(*screen), QStringList{u"quilmo_2"_s});
    // A new row arrives in front and quilmo_3 goes away.
    env.server.on("GET", u"/supply/finance"_s,
                  list({row(u"quilmo_9"_s, u"109"_s, 1), row(u"quilmo_1"_s, u"101"_s, 100),
                        row(u"quilmo_2"_s, u"102"_s, 50, u"USD"_s)}));
    // The reload comes through the live counter and not through the seam, as it would while a user
    // has rows selected.
    Realtime::supplyRev.bump();
    QTRY_COMPARE(Seam::visibleRows(*screen).at(0).taskId, u"quilmo_9"_s);
    // In the answer quilmo_2 went from second to third place, yet it stays selected. The sort is
    // kept as well, so the view now reads 109, 102, 101.
    QCOMPARE(Seam::selectedTaskIds(*screen), QStringList{u"quilmo_2"_s});
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(view->model()->index(0, 1).data().toString(), u"109"_s);
}

void TestSupplyScreen::searchFilters()
{
    SupplyScreen *screen = open(SupplyMode::approval);
    QTRY_COMPARE(grid(screen)->model()->rowCount(), 3);
    // The focus check below needs an active window: without one, focusWidget() returns null.
    QVERIFY(QTest::qWaitForWindowActive(screen->window()));
    QTest::mouseClick(screen->findChild<QPushButton *>(u"searchButton"_s), Qt::LeftButton);
    auto *panel = screen->findChild<SupplySearchPanel *>();
    QVERIFY(panel->isVisible());
    // Typing starts at once, in the first field.
    QCOMPARE(QApplication::focusWidget(), panel->input(u"num"_s));
    // Once the supplier INNs are in, an INN typed into "Поставщик" finds the supplier.
    QTRY_VERIFY(!panel->input(u"postavshchik"_s)->placeholderText().isEmpty());
    // The filled placeholder was the sign that the dictionary is in. It has to be asked for once,
    // not again for each field.
    QTRY_COMPARE(env.server.requestsTo(u"/dict/supplier"_s).size(), 1);
    // 7701 begins the INN 7701234567 of ООО Сталь, which has rows 101 and 102. The third supplier
    // is not in the dictionary and its name holds no such digits, so 2 of 3 rows remain.
    QTest::keyClicks(panel->input(u"postavshchik"_s), u"7701"_s);
    QCOMPARE(grid(screen)->model()->rowCount(), 2);
    // While a filter is on, the caption itself changes, so the figure has to be looked up under
    // the new one.
    QCOMPARE(summaryValue(screen, u"Найдено счетов"_s), u"2 из 3"_s);
    QCOMPARE(panel->findChild<QLabel *>(u"searchFound"_s)->text(), u"Найдено: 2"_s);
    QVERIFY(panel->findChild<QPushButton *>(u"searchReset"_s)->isVisibleTo(panel));
    // Closing the panel keeps the filter.
    press(screen, u"searchButton"_s);
    // The panel is closed at this point. It is opened again to reach the reset button, which
    // brings back all three rows and the usual caption.
    QCOMPARE(grid(screen)->model()->rowCount(), 2);
    press(screen, u"searchButton"_s);
    QTest::mouseClick(panel->findChild<QPushButton *>(u"searchReset"_s), Qt::LeftButton);
    QCOMPARE(grid(screen)->model()->rowCount(), 3);
    QCOMPARE(summaryValue(screen, u"Счетов"_s), u"3"_s);
}

void TestSupplyScreen::panelLimitsAndExclusivity()
{
    SupplyScreen *screen = open();
    QCOMPARE(Seam::panelWidth(*screen), 460);
    // A negative shift moves the edge to the left and widens the panel. The huge shifts show that
    // the width stops at its limits.
    Seam::dragPanelBy(*screen, -10000);
    QCOMPARE(Seam::panelWidth(*screen), Seam::kPanelMax);
    Seam::dragPanelBy(*screen, 10000);
    QCOMPARE(Seam::panelWidth(*screen), Seam::kPanelMin);
    Seam::dragPanelBy(*screen, -30);
    // 30 more than the lower limit, so that limit is 320. The new drag counts from the limited
    // width and not from where the overshooting drag would have ended.
    QCOMPARE(Seam::panelWidth(*screen), 350);

    // Document, report and search take turns in one place: opening one has to close the one
    // before. The lines below go through them in a circle, back to a document.
    Seam::openDoc(*screen, u"101"_s, u"quilmo_1"_s);
    QVERIFY(screen->findChild<DocPanel *>());
    QCOMPARE(screen->findChild<DocPanel *>()->taskId(), u"quilmo_1"_s);
    press(screen, u"reportButton"_s);
    QVERIFY(!screen->findChild<DocPanel *>());
    QVERIFY(screen->findChild<QWidget *>(u"reportPanel"_s));
    press(screen, u"searchButton"_s);
    QVERIFY(!screen->findChild<QWidget *>(u"reportPanel"_s));
    QVERIFY(screen->findChild<SupplySearchPanel *>()->isVisible());
    // In the plan a task that is not a desk task finds its files by number.
    Seam::openDoc(*screen, u"55"_s, u"ext-9"_s);
    // An empty id means that the panel goes by the number 55. In approval the same kind of row
    // keeps its id.
    QCOMPARE(screen->findChild<DocPanel *>()->taskId(), QString());
    // The search panel is hidden and not destroyed, so it is still found here, whereas the closed
    // document and report panels can no longer be found.
    QVERIFY(!screen->findChild<SupplySearchPanel *>()->isVisible());
}

void TestSupplyScreen::reportPanel()
{
    // The counts add up to the 5 of the vPlane block, and two currencies are what makes the
    // headers appear.
    const QJsonArray twoCurrencies{QJsonObject{{u"currency"_s, u"RUB"_s}, {u"count"_s, 4}},
                                   QJsonObject{{u"currency"_s, u"USD"_s}, {u"count"_s, 1}}};
    // Each block covers one case: no tasks, two currencies, a count without currency lines, and a
    // single currency without its sums. paidNoArrival is missing from the answer, and its card is
    // still expected below.
    env.server.on("GET", u"/supply/plan-report"_s,
                  Answer::json(QJsonObject{
                      {u"vRabote"_s, QJsonObject{{u"count"_s, 0}}},
                      {u"vPlane"_s, QJsonObject{{u"count"_s, 5}, {u"byCurrency"_s, twoCurrencies}}},
                      {u"vOplate"_s, QJsonObject{{u"count"_s, 2}}},
                      {u"naSoglasovanii"_s,
                       QJsonObject{{u"count"_s, 1},
                                   {u"byCurrency"_s, QJsonArray{QJsonObject{{u"currency"_s, u"KZT"_s}}}}}}}));
    SupplyScreen *screen = open();
    QTest::mouseClick(screen->findChild<QPushButton *>(u"reportButton"_s), Qt::LeftButton);
    QTRY_VERIFY(screen->findChild<ReportCardBox *>(u"reportCard_vPlane"_s));
    // The cards are looked up by key at each use, so no pointer to one is kept across a refresh.
    const auto card = [screen](const QString &key) {
        return screen->findChild<ReportCardBox *>(u"reportCard_"_s + key);
    };
    // A count of 0 leaves nothing to open, so the card has neither a click nor the chevron that
    // promises one.
    QVERIFY(!card(u"vRabote"_s)->clickable);
    QVERIFY(!card(u"vRabote"_s)->findChild<QLabel *>(u"cardChevron"_s));
    QVERIFY(card(u"vOplate"_s)->clickable); // count without currency lines
    QVERIFY(card(u"vPlane"_s)->clickable);
    QStringList headers;
    for (const QLabel *label : card(u"vPlane"_s)->findChildren<QLabel *>(u"currencyHeader"_s))
        headers << label->text();
    QCOMPARE(headers, (QStringList{u"Рубли · 4 шт."_s, u"Доллары · 1 шт."_s}));
    // With a single currency there is nothing to tell apart, so no header is shown.
    QVERIFY(card(u"naSoglasovanii"_s)->findChildren<QLabel *>(u"currencyHeader"_s).isEmpty());
    QStringList texts;
    for (const QLabel *label : card(u"naSoglasovanii"_s)->findChildren<QLabel *>())
        texts << label->text();
    // A currency line without its sums shows them as unread, not as sums of nothing.
    QVERIFY(texts.contains(u"—"_s));
    // 0,00 would claim that the sum was read and is nothing.
    QVERIFY(!texts.contains(u"0,00 KZT"_s));
    // Every card draws its own mark, whatever fonts the machine has.
    for (const QString key :
         {u"vRabote"_s, u"vPlane"_s, u"naSoglasovanii"_s, u"vOplate"_s, u"paidNoArrival"_s}) {
        const QList<QLabel *> labels = card(key)->findChildren<QLabel *>();
        // A mark drawn as a picture leaves a label with a pixmap. The key is printed on failure,
        // as the loop would otherwise not say which card lacks it.
        QVERIFY2(std::any_of(labels.cbegin(), labels.cend(),
                             [](const QLabel *label) { return !label->pixmap().isNull(); }),
                 qPrintable(key));
    }

    // A click on a card without tasks does nothing; one with tasks pushes its list.
    QTest::mouseClick(card(u"vRabote"_s), Qt::LeftButton);
    QCOMPARE(navigator->depth(), 1);
    QTest::mouseClick(card(u"vPlane"_s), Qt::LeftButton);
    QTRY_COMPARE(navigator->depth(), 2);
    auto *pushed = qobject_cast<SupplyScreen *>(navigator->top());
    QVERIFY(pushed);
    // The pushed screen has to act for the same user, and it is set up from the card: the title
    // from its caption and the block from its key, which then becomes the end of the requested
    // path.
    QCOMPARE(pushed->email, kEmail);
    QCOMPARE(pushed->mode, SupplyMode::reportList);
    QCOMPARE(Seam::listTitle(*pushed), u"Переданы в план оплат"_s);
    QCOMPARE(Seam::reportBlock(*pushed), u"vPlane"_s);
    QTRY_COMPARE(env.server.requestsTo(u"/supply/report-list/vPlane"_s).size(), 1);

    // A failed refresh keeps the report shown and says so.
    navigator->pop();
    // Plain text in place of JSON cannot be read as a report. This answer stays registered, so the
    // new screen further down meets it on its first read.
    env.server.on("GET", u"/supply/plan-report"_s, Answer::raw("nope", "text/plain"));
    Seam::loadReport(*screen);
    QTRY_VERIFY(MessageBars::of(screen).current());
    QCOMPARE(MessageBars::of(screen).current()->message(),
             u"Не удалось обновить: ответ сервера не удалось прочитать."_s);
    QVERIFY(card(u"vPlane"_s));
    // The panel error is kept for a report that was never read; here the message bar speaks and
    // the cards stay.
    QVERIFY(!screen->findChild<QLabel *>(u"panelError"_s));

    // A report never read shows the failure with its text.
    SupplyScreen *fresh = open();
    QTest::mouseClick(fresh->findChild<QPushButton *>(u"reportButton"_s), Qt::LeftButton);
    QTRY_VERIFY(fresh->findChild<QLabel *>(u"panelError"_s));
    // Only the opening words are compared, since the rest depends on what went wrong.
    QVERIFY(fresh->findChild<QLabel *>(u"panelError"_s)->text().startsWith(u"Не удалось получить отчёт: "_s));
    QVERIFY(!fresh->findChild<ReportCardBox *>(u"reportCard_vPlane"_s));
}

void TestSupplyScreen::arrivedBanner()
{
    // Each row lacks something: the first has no title, the second has no sum and a title with
    // markup in it.
    const QJsonArray rows{QJsonObject{{u"deliveryPercent"_s, 150}, {u"summaScheta"_s, 10}},
                          QJsonObject{{u"quilmoNum"_s, 1204}, {u"title"_s, u"<b>Болты</b>"_s}}};
    env.server.on("GET", u"/supply/arrived-unpaid"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, rows}}));
    SupplyScreen *screen = open();
    auto *banner = screen->findChild<ArrivedBanner *>();
    QTRY_VERIFY(banner->isVisible());
    const auto *text = banner->findChild<QLabel *>(u"bannerText"_s);
    const auto *link = banner->findChild<QLabel *>(u"bannerLink"_s);
    // The task without a sum is counted, and its sum is said to be left out of the total.
    QCOMPARE(
        text->text(),
        u"Товар пришёл, а оплаты не было — 2 задачи на 10,00 ₽ (без непрочитанных: 1)"_s);
    // The link tells what a click will do, so it changes once the list is open.
    QCOMPARE(link->text(), u"Показать список ›"_s);
    QTest::mouseClick(banner, Qt::LeftButton);
    QTRY_VERIFY(screen->findChild<QWidget *>(u"arrivedPanel"_s));
    QCOMPARE(link->text(), u"‹ Скрыть список"_s);
    QTRY_COMPARE(screen->findChildren<QLabel *>(u"arrivedTitle"_s).size(), 2);
    const auto titles = screen->findChildren<QLabel *>(u"arrivedTitle"_s);
    // Words stand in for the missing title, so the row does not appear blank.
    QCOMPARE(titles.at(0)->text(), u"Без названия"_s);
    QCOMPARE(titles.at(1)->text(), u"<b>Болты</b>");
    // The title comes from the data, so it has to be shown letter by letter; as rich text the tags
    // would vanish and the word turn bold.
    QCOMPARE(titles.at(1)->textFormat(), Qt::PlainText);
    // More than was ordered may arrive, so the percentage is not capped at 100.
    QCOMPARE(screen->findChildren<QLabel *>(u"arrivedPercent"_s).at(0)->text(), u"Пришло 150%"_s);

    // A failed refresh keeps the banner and the list shown, and says so.
    env.server.on("GET", u"/supply/arrived-unpaid"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    // The first read succeeded, so this failure is a failed refresh: both the banner's text and
    // its two rows have to remain.
    Seam::loadArrived(*screen);
    QTRY_VERIFY(MessageBars::of(screen).current());
    QCOMPARE(MessageBars::of(screen).current()->message(), u"Не удалось обновить: сервер ответил ошибкой."_s);
    QCOMPARE(
        text->text(),
        u"Товар пришёл, а оплаты не было — 2 задачи на 10,00 ₽ (без непрочитанных: 1)"_s);
    QCOMPARE(screen->findChildren<QLabel *>(u"arrivedTitle"_s).size(), 2);

    // A check never read: the banner says so and offers a retry, which reads it again.
    SupplyScreen *fresh = open();
    auto *freshBanner = fresh->findChild<ArrivedBanner *>();
    const auto *freshText = freshBanner->findChild<QLabel *>(u"bannerText"_s);
    QTRY_COMPARE(freshText->text(), u"Не удалось проверить поступления без оплаты"_s);
    auto *retry = freshBanner->findChild<QPushButton *>(u"arrivedRetry"_s);
    QVERIFY(retry && retry->isVisibleTo(freshBanner));
    QCOMPARE(retry->text(), u"⟳ Повторить"_s);
    // Without a list that was read there is nothing to show, so the link gives way to the retry
    // button.
    QVERIFY(!freshBanner->findChild<QLabel *>(u"bannerLink"_s)->isVisibleTo(freshBanner));
    env.server.on("GET", u"/supply/arrived-unpaid"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, rows}}));
    // The good answer has to be registered before the click, because the retry asks the server at
    // once. The banner then reads exactly as it does after a first check that succeeds.
    QTest::mouseClick(retry, Qt::LeftButton);
    QTRY_COMPARE(
        freshText->text(),
        u"Товар пришёл, а оплаты не было — 2 задачи на 10,00 ₽ (без непрочитанных: 1)"_s);
}

QTEST_MAIN(TestSupplyScreen)
#include "tst_supply_screen.moc"

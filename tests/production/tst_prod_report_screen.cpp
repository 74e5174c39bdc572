/*
 * Drives the production report screen against a local test server and checks what a reader sees:
 * project cards, node tables, folds, search and failed reads. A test usually gets its screen from
 * loaded(), which returns once the first read has ended, then acts through the screen's own
 * methods or the seam and compares label texts, kept row state and the number of requests the
 * server received. Request counts start from zero in init(), so they belong to one test. The
 * finished counter runs on across tests and is meaningful only as a difference.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/navigator.h"
#include "core/ui/painted_rows_seam.h"
#include "production/prod_card_list.h"
#include "production/prod_item_history_dialog.h"
#include "production/prod_item_history_seam.h"
#include "production/prod_overview_bar.h"
#include "production/prod_report_rows.h"
#include "production/prod_report_screen.h"
#include "production/prod_widgets.h"
#include "support/prod_overview_fixture.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

struct ProdReportScreen::TestSeam
{
    // A nested struct has the access rights of the class around it, so these forwarders reach the
    // screen's internals without widening its public interface. They act on the live screen and
    // hold nothing themselves.
    static void toggleProject(ProdReportScreen &screen, qint64 projectId) { screen.toggleProject(projectId); }
    static QList<ProdProject> shownProjects(const ProdReportScreen &screen) { return screen.shownProjects(); }
    static int nodeTotal(const ProdReportScreen &screen) { return screen.nodeTotal(); }
    static bool isLoading(const ProdReportScreen &screen) { return screen.m_read.underWay(); }
    // The state of a node row while it is shown; nullptr for a row not shown or never touched.
    static const ProdReportRowState *rowState(const ProdReportScreen &screen, qint64 nodeId)
    {
        // The pointer returned below refers into m_rows, so it must not be kept across a call that
        // may change the rows. The tests ask for the state again after each step for that reason.
        const auto it = screen.m_rows.constFind(nodeId);
        return it == screen.m_rows.constEnd() ? nullptr : &*it;
    }
};
using Seam = ProdReportScreen::TestSeam;

namespace {} // namespace

class TestProdReportScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cardsAndCounts();
    void openCloseOpenAsksOnce();
    void foldsSurviveReload();
    void searchUnfolds();
    void typingStartsInTheSearch();
    void rowStateDroppedByReloadFoldAndFilter();
    void failedTableRetriedOnNextOpen();
    void staleTableAnswerDropped();
    void failedReloadKeepsProjects_data();
    void failedReloadKeepsProjects();
    void passportOpensWithPath();
    void openNodeSurvivesScrollingAway();

private:
    std::unique_ptr<ProdReportScreen> loaded();

    // One server serves the whole class, so an answer set by one test stays in place until init()
    // serves the fixture again.
    TestEnv env;
    // Replies finished on the shared network manager since initTestCase(). It is not reset between
    // tests, so a test notes the value first and waits for a difference.
    int finished = 0;
};

void TestProdReportScreen::initTestCase()
{
    // Connected once for the class. Connecting in init() would add one more connection per test
    // and count a reply several times.
    connect(&Api::network(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
}

void TestProdReportScreen::init()
{
    // Both steps matter: clearing makes the request counts start at zero, and serving the fixture
    // again replaces answers that the previous test had overridden.
    env.server.clearRequests();
    OverviewFixture::serve(env.server);
}

// Builds and shows a screen and spins the event loop until its first read is over. A read that
// failed counts as over too, which failedReloadKeepsProjects() relies on for its second screen.
// After a timeout it just warns and returns the screen as it is, leaving the caller's comparisons
// to fail.
std::unique_ptr<ProdReportScreen> TestProdReportScreen::loaded()
{
    auto screen = std::make_unique<ProdReportScreen>();
    screen->resize(1300, 900);
    screen->show();
    if (!QTest::qWaitFor([&screen] { return !ProdReportScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        qWarning("the report did not load");
    return screen;
}

void TestProdReportScreen::cardsAndCounts()
{
    auto screen = loaded();
    QCOMPARE(Seam::shownProjects(*screen).size(), 2); // the table projects are never cards
    // Three nodes: 11 and 12 under project 1, and 21 under project 2.
    QCOMPARE(Seam::nodeTotal(*screen), 3);
    QCOMPARE(screen->toolBar()->counts(), u"проектов 2   ·   узлов 3"_s);
    // The second project has no number, so its badge shows a dash. Its node code below is then a
    // bare "5", while the nodes of project 451 read "451.1" and "451.2".
    QCOMPARE(OverviewFixture::labelTexts(screen.get(), u"numBadge"_s), (QStringList{u"451"_s, u"—"_s}));
    QCOMPARE(OverviewFixture::labelTexts(screen.get(), u"cardTitle"_s),
             (QStringList{u"ЛГС-3200"_s, u"Стол"_s}));
    QCOMPARE(OverviewFixture::labelTexts(screen.get(), u"code"_s),
             (QStringList{u"451.1"_s, u"451.2"_s, u"5"_s}));
    QCOMPARE(OverviewFixture::labelTexts(screen.get(), u"route"_s), (QStringList{u"—"_s, u"—"_s, u"—"_s}));
    // A node without a table ignores taps.
    await(screen->toggleNode(12));
    // No state at all, rather than a closed one: the tap left no entry behind in m_rows.
    QVERIFY(!Seam::rowState(*screen, 12));
    // The table project under a machine stays hidden even when the search names it.
    screen->setQuery(u"451"_s);
    QCOMPARE(Seam::shownProjects(*screen).size(), 1);
    QCOMPARE(Seam::shownProjects(*screen)[0].id, 1);
}

// A node's table is read on the first opening and stays in the row state while the node is closed,
// so opening it again needs no second request.
void TestProdReportScreen::openCloseOpenAsksOnce()
{
    auto screen = loaded();
    await(screen->toggleNode(11));
    QVERIFY(Seam::rowState(*screen, 11)->open);
    // Four items: the subassembly, the one part inside it and two parts that sit directly in the
    // node. While the subassembly is folded its part is not listed, so partNames() gives two
    // names.
    QCOMPARE(Seam::rowState(*screen, 11)->items->size(), 4);
    ProdReportNodeRow *row = screen->nodeRow(11);
    QCOMPARE(OverviewFixture::labelTexts(row, u"subName"_s), QStringList{u"Рама"_s});
    QCOMPARE(OverviewFixture::labelTexts(row, u"subCounts"_s), QStringList{u"деталей 1, готово 0"_s});
    QCOMPARE(OverviewFixture::partNames(row), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
    screen->toggleSub(11, 31);
    // The row is looked up again instead of using the earlier pointer, so the check holds whether
    // or not the toggle rebuilt the widget. The part of the unfolded subassembly now comes first.
    QCOMPARE(OverviewFixture::partNames(screen->nodeRow(11)),
             (QStringList{u"Лонжерон"_s, u"Косынка"_s, u"Подшипник"_s}));
    await(screen->toggleNode(11));
    QVERIFY(!Seam::rowState(*screen, 11)->open);
    await(screen->toggleNode(11));
    QVERIFY(Seam::rowState(*screen, 11)->open);
    // Three toggles (open, close, open) and one request.
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 1);
    // An empty table says so.
    await(screen->toggleNode(21));
    QCOMPARE(OverviewFixture::labelTexts(screen->nodeRow(21), u"note"_s),
             QStringList{u"В таблице этого узла строк нет."_s});
}

// Folds are kept as project ids, apart from the project data, so a reload that replaces the data
// leaves them alone. A folded project has no node rows, which is why nodeRow() gives null for node
// 11 while node 21 is still there.
void TestProdReportScreen::foldsSurviveReload()
{
    auto screen = loaded();
    Seam::toggleProject(*screen, 1);
    QCOMPARE(screen->collapsed(), QSet<qint64>{1});
    await(screen->load());
    QCOMPARE(screen->collapsed(), QSet<qint64>{1});
    QVERIFY(!screen->nodeRow(11));
    QVERIFY(screen->nodeRow(21));
    screen->collapseAll();
    await(screen->load());
    QVERIFY(!screen->nodeRow(21));
    screen->expandAll();
    QVERIFY(screen->nodeRow(11) && screen->nodeRow(21));
}

void TestProdReportScreen::searchUnfolds()
{
    auto screen = loaded();
    screen->collapseAll();
    // The text goes in through the field, with blanks around it, so this covers both the link from
    // field to query and the trimming.
    screen->toolBar()->search()->setText(u"  гидрав "_s);
    QCOMPARE(Seam::shownProjects(*screen).size(), 1);
    QVERIFY(screen->nodeRow(11) && screen->nodeRow(12)); // all its nodes, not only the match
    screen->setQuery(QString());
    // The search had shown the nodes without touching the folds: with the query gone, the project
    // is folded as collapseAll() left it.
    QVERIFY(!screen->nodeRow(11));
    screen->setQuery(u"нет такого"_s);
    QCOMPARE(screen->toolBar()->counts(), u"проектов 0   ·   узлов 0"_s);
    auto *hint = screen->findChild<ProdEmptyHint *>();
    QVERIFY(hint);
    QCOMPARE(hint->title(), u"Ничего не найдено"_s);
    // A realtime reload keeps the search in effect and in the field.
    const auto reads = env.server.requestsTo(u"/prod/nodes"_s).size();
    Realtime::prodRev.bump();
    // The request is awaited before the end of loading. In the other order the loading check could
    // pass at once, before the reload had begun.
    QTRY_COMPARE(env.server.requestsTo(u"/prod/nodes"_s).size(), reads + 1);
    QTRY_VERIFY(!ProdReportScreen::TestSeam::isLoading(*screen));
    QCOMPARE(screen->toolBar()->search()->text(), u"нет такого"_s);
    QCOMPARE(Seam::shownProjects(*screen).size(), 0);
}

// One comes to the report to find a project: what one types at once goes into the search, and a reload
// (its progress indicator hides the search) does not take the cursor away.
void TestProdReportScreen::typingStartsInTheSearch()
{
    // A bare screen would not do here: the test is about who holds the keyboard focus, so the
    // screen sits in a navigator as a page. It is handed over by push() and not deleted by the
    // test.
    Navigator navigator;
    navigator.resize(1300, 900);
    auto *screen = new ProdReportScreen;
    navigator.push(screen);
    navigator.show();
    // Without an active window QApplication::focusWidget() may be null, and the key clicks below
    // would have no target.
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    QTRY_VERIFY(!ProdReportScreen::TestSeam::isLoading(*screen));
    // The keys go to whatever widget has the focus, not to the search field by name. If the focus
    // were elsewhere, the text compared at the end would lack these characters.
    QTest::keyClicks(QApplication::focusWidget(), u"45"_s);
    await(screen->load());
    QTest::keyClicks(QApplication::focusWidget(), u"1"_s);
    QCOMPARE(screen->toolBar()->search()->text(), u"451"_s);
}

// Unlike a fold, the state of an opened row lives only as long as the row is on offer. A reload, a
// fold of its project and a query that filters the project out each drop it, so the next opening
// reads the table anew.
void TestProdReportScreen::rowStateDroppedByReloadFoldAndFilter()
{
    auto screen = loaded();
    await(screen->toggleNode(11));
    await(screen->load());
    QVERIFY(!Seam::rowState(*screen, 11));
    await(screen->toggleNode(11));
    Seam::toggleProject(*screen, 1);
    QVERIFY(!Seam::rowState(*screen, 11));
    Seam::toggleProject(*screen, 1);
    await(screen->toggleNode(11));
    // This query matches the other project, so node 11 goes out of the list.
    screen->setQuery(u"стол"_s);
    QVERIFY(!Seam::rowState(*screen, 11));
    screen->setQuery(QString());
    await(screen->toggleNode(11));
    // One request for each of the four openings: the first, then one after the reload, one after
    // the fold and one after the filter.
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 4);
}

void TestProdReportScreen::failedTableRetriedOnNextOpen()
{
    auto screen = loaded();
    env.server.on("GET", u"/prod/project/3"_s, Answer::raw("<html>502</html>", "text/html", 502));
    await(screen->toggleNode(11));
    // FailedFirst says that no earlier table stands behind the failure, so the row has a note to
    // show and no parts.
    QCOMPARE(Seam::rowState(*screen, 11)->items.stage(), ReadStatus::Stage::FailedFirst);
    QCOMPARE(OverviewFixture::labelTexts(screen->nodeRow(11), u"note"_s),
             QStringList{u"Не удалось прочитать таблицу узла."_s});
    OverviewFixture::serve(env.server);
    await(screen->toggleNode(11)); // closes
    await(screen->toggleNode(11)); // opens and reads again
    // The failed read and the one on reopening. Closing asked for nothing, and the failed answer
    // was not kept as if it were a table.
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 2);
    QCOMPARE(Seam::rowState(*screen, 11)->items->size(), 4);
    QVERIFY(!Seam::rowState(*screen, 11)->items.failed());
}

void TestProdReportScreen::staleTableAnswerDropped()
{
    auto screen = loaded();
    // A held answer stays back until release() names its tag, which leaves the table read
    // unanswered for as long as the test needs.
    env.server.on("GET", u"/prod/project/3"_s,
                  OverviewFixture::items(OverviewFixture::table(), true).held(u"table"_s));
    const int seen = finished;
    // Not awaited: the call cannot complete while the answer is held, so waiting here would stall.
    // The row is already pending when the call returns.
    screen->toggleNode(11);
    QVERIFY(Seam::rowState(*screen, 11)->items.pending());
    QCOMPARE(OverviewFixture::labelTexts(screen->nodeRow(11), u"note"_s),
             QStringList{u"Читаем таблицу узла…"_s});
    await(screen->load()); // the row goes with the reload
    QCOMPARE(env.server.release(u"table"_s), 1);
    // The three replies are the two reads of the reload (projects and nodes) and the late table.
    // Waiting for them matters: checked earlier, the row would be absent simply because the late
    // answer had not come yet.
    QTRY_COMPARE(finished, seen + 3);
    QVERIFY(!Seam::rowState(*screen, 11));
}

// A failed read, a refusal among them, never reads as a plant with nothing in work: a reload keeps the
// projects shown and says it failed, a first load says so; "no connection" only when no answer came.
void TestProdReportScreen::failedReloadKeepsProjects_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<Api::FailureKind>("kind");
    QTest::newRow("error page") << u"/prod/nodes"_s << Answer::raw("<html>502</html>", "text/html", 502)
                                << Api::FailureKind::Unreadable;
    // This answer is well-formed JSON that says no, so it must be told apart from the error page
    // above, which cannot be read at all.
    QTest::newRow("refusal") << u"/prod/projects"_s
                             << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u""_s}})
                             << Api::FailureKind::Refused;
    QTest::newRow("no answer") << u"/prod/nodes"_s << Answer::none() << Api::FailureKind::TimedOut;
}

void TestProdReportScreen::failedReloadKeepsProjects()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(Api::FailureKind, kind);
    auto screen = loaded();
    // Set after the first load, so the screen already has projects to keep when the reload fails.
    env.server.on("GET", path, answer);
    await(screen->load());
    QCOMPARE(Seam::shownProjects(*screen).size(), 2);
    QCOMPARE(screen->toolBar()->counts(), u"проектов 2   ·   узлов 3"_s);
    QCOMPARE(shownToast(screen.get()), failedRefreshText(kind));

    // A second screen against the same failing server: its very first read fails, so there is
    // nothing to keep and the hint takes the place of the cards.
    auto fresh = loaded();
    QVERIFY(Seam::shownProjects(*fresh).isEmpty());
    auto *hint = fresh->findChild<ProdEmptyHint *>();
    QVERIFY(hint);
    QCOMPARE(hint->title(), failedReadTitle(kind));
    // Blank rather than zeros, since "0 projects" would be a statement about the plant that nobody
    // has read.
    QCOMPARE(fresh->toolBar()->counts(), QString());
}

void TestProdReportScreen::passportOpensWithPath()
{
    env.server.on("GET", u"/prod/item/33/log"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"log"_s, QJsonArray{}}}));
    auto screen = loaded();
    await(screen->toggleNode(11));
    const QList<ProdNodePartRows *> views = OverviewFixture::partRows(screen->nodeRow(11));
    QCOMPARE(views.size(), 1);
    ProdNodePartRows *rows = views[0];
    // value(0) gives a default item when the list is empty, so a missing row shows up as a failed
    // comparison and not as an out-of-range access.
    QCOMPARE(rows->items().value(0).id, 33);
    // The path is the project number and the node name. The part sits directly in the node, so no
    // subassembly comes in between.
    QCOMPARE(rows->pathLine(), u"451 › Станина"_s);
    // The rows are painted, not built of child widgets, so a cell's place follows from the
    // widget's size. The size is fixed before cellPoint() is asked.
    rows->resize(1000, rows->heightForWidth(1000));
    const QPoint passport = rows->cellPoint(0, ProdNodePartRows::Cell::Passport);
    QCOMPARE(rows->toolTipAt(passport),
             u"Полная информация: где сейчас, весь путь, кто и когда ставил отметки"_s);
    QVERIFY(PaintedRows::TestSeam::tapAt(*rows, passport));
    ProdItemHistoryDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = screen->window()->findChild<ProdItemHistoryDialog *>()));
    QTRY_VERIFY(!ProdItemHistoryDialog::TestSeam::isLoading(*dialog));
    QCOMPARE(env.server.requestsTo(u"/prod/item/33/log"_s).size(), 1);
    // The dialog was found under the screen's window, so it is closed here before the screen goes
    // away.
    dialog->close();
}

void TestProdReportScreen::openNodeSurvivesScrollingAway()
{
    // A long plant: the first machine's cards are let go of once the reader is far down the list.
    QJsonArray projects = OverviewFixture::projects();
    QJsonArray nodes = OverviewFixture::nodes();
    // 120 projects with six nodes each, 720 nodes in all. Project ids run from 100 to 219. Node
    // ids step by ten per project, from 10000 to 11195, so with n below ten no two of them meet.
    for (int m = 0; m < 120; ++m) {
        projects.append(OverviewFixture::project(100 + m, QString::number(600 + m), u"Станок"_s));
        for (int n = 0; n < 6; ++n)
            nodes.append(
                OverviewFixture::node(10'000 + m * 10 + n, 100 + m, QString::number(n + 1), u"Узел"_s, 0));
    }
    env.server.on("GET", u"/prod/projects"_s, OverviewFixture::items(projects));
    env.server.on("GET", u"/prod/nodes"_s, OverviewFixture::items(nodes));
    auto screen = loaded();
    await(screen->toggleNode(11));
    QVERIFY(screen->nodeRow(11));
    QScrollBar *bar = screen->list()->scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // Retried, because the cards are let go of some time after the scroll bar has moved.
    QTRY_VERIFY(!screen->nodeRow(11));
    // The widget is gone but its state is not: that is the difference from a fold or a filter,
    // which drop the state too.
    QVERIFY(Seam::rowState(*screen, 11)->open);
    bar->setValue(0);
    QTRY_VERIFY(screen->nodeRow(11));
    QCOMPARE(OverviewFixture::partNames(screen->nodeRow(11)), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
    // The row that came back was filled from the kept items, with no second request.
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 1);
}

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestProdReportScreen)
#include "tst_prod_report_screen.moc"

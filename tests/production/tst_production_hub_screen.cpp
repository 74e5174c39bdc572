/*
 * Runs the production hub inside a real Navigator against a local server and checks the counts its
 * tiles show, the screens they open and when the summary is read again. One TestEnv, and so one
 * server, serves the whole class, while init() restores the stock answer and clears the request
 * log before a test. openHub() then builds the screen, which asks for /prod/summary by itself, so
 * a test that needs another first answer has to set it before that call. Tests wait on two
 * measures: requests the server has seen, and replies the network manager has finished.
 */
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/hub_tile.h"
#include "core/ui/hub_tile_seam.h"
#include "core/ui/navigator.h"
#include "core/ui/read_failed_line.h"
#include "cutting/cut_calc_screen.h"
#include "production/assembly_area_screen.h"
#include "production/prod_area_screen.h"
#include "production/prod_cut_hub_screen.h"
#include "production/prod_report_screen.h"
#include "production/prod_soon_screen.h"
#include "production/production_hub_screen.h"
#include "production/project_launch_screen.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kEmail = u"master@quilmo.local"_s;

// Builds the body the hub reads: a number of projects and an object of stage name to count.
Answer summary(qint64 projects, const QJsonObject &stages)
{
    return Answer::json(QJsonObject{{u"projects"_s, projects}, {u"stages"_s, stages}});
}

} // namespace

class TestProductionHubScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void countsOnTilesAndCutHub();
    void noProjectsNoLine();
    void realtimeBurstAndClosing();
    void comingBackReloads();
    void tilesOpenTheirScreens_data();
    void tilesOpenTheirScreens();
    void failedSummaryKeepsCounts();
    void failedFirstSummaryCountsNothing();
    void olderSummaryDropped();

private:
    // The returned hub lives in the navigator's stack, so the pointer is good only until the hub
    // is popped or cleanup() runs.
    ProductionHubScreen *openHub(bool superAdmin = true, bool edit = false);
    void tap(QWidget *tile);
    // Counts from the last clearRequests(), which init() calls, so the hub's own first read is
    // number 1.
    qsizetype summaries() const { return env.server.requestsTo(u"/prod/summary"_s).size(); }

    TestEnv env;
    std::unique_ptr<Navigator> navigator;
    // Grows over the whole run and is not reset between tests, so a test takes a snapshot and
    // compares against that.
    int finished = 0;
};

void TestProductionHubScreen::init()
{
    AppSession::reset();
    env.server.clearRequests();
    // Cutting adds up ЛАЗЕР and ГИБКА, 3 + 2 = 5. The lower-case "лазер" must not be matched: its
    // 40 would make the tile 45. СВАРКА is there with an explicit 0.
    env.server.on("GET", u"/prod/summary"_s,
                  summary(2, {{u"ЛАЗЕР"_s, 3}, {u"ГИБКА"_s, 2}, {u"лазер"_s, 40}, {u"СВАРКА"_s, 0}}));
    // init() runs before every test and is also called by hand in
    // failedFirstSummaryCountsNothing(). A second connection would count each reply twice and
    // break the exact comparisons of `finished`.
    static bool counting = false;
    if (!counting) {
        counting = true;
        connect(&Api::network(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
    }
}

void TestProductionHubScreen::cleanup()
{
    navigator.reset();
}

ProductionHubScreen *TestProductionHubScreen::openHub(bool superAdmin, bool edit)
{
    navigator = std::make_unique<Navigator>();
    // A blank screen lies under the hub, so popping the hub leaves the navigator something to
    // show.
    navigator->push(new QWidget);
    auto *hub = new ProductionHubScreen(kEmail, {.canProdMech = true, .canProdEdit = edit}, superAdmin);
    navigator->push(hub);
    navigator->resize(1400, 900);
    navigator->show();
    return hub;
}

void TestProductionHubScreen::tap(QWidget *tile)
{
    QVERIFY(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
}

void TestProductionHubScreen::countsOnTilesAndCutHub()
{
    ProductionHubScreen *hub = openHub();
    HubTile *cut = hub->tile(ProdHubTile::Cut);
    QTRY_COMPARE(cut->count(), 5);
    QCOMPARE(HubTile::TestSeam::shownCaption(*cut), u"деталей ждёт"_s);
    HubTile *weld = hub->tile(ProdHubTile::Weld);
    QCOMPARE(weld->count(), 0);
    QCOMPARE(HubTile::TestSeam::shownCaption(*weld), u"пусто"_s);
    // -1 means the tile has no count at all and so no caption, unlike 0, which reads "пусто".
    QCOMPARE(hub->tile(ProdHubTile::Report)->count(), -1);
    QCOMPARE(HubTile::TestSeam::shownCaption(*hub->tile(ProdHubTile::Report)), QString());
    QVERIFY(hub->tile(ProdHubTile::Launch)->accented());
    QVERIFY(hub->findChild<QLabel *>(u"projectsLine"_s)->isVisible());
    QCOMPARE(hub->findChild<QLabel *>(u"projectsLine"_s)->text(), u"В работе проектов: 2"_s);
    QCOMPARE(hub->tiles().size(), 7);

    tap(cut);
    auto *cutHub = qobject_cast<ProdCutHubScreen *>(navigator->top());
    QVERIFY(cutHub);
    QCOMPARE(cutHub->tiles().size(), 2);
    QCOMPARE(cutHub->tiles()[0]->title(), u"Задания на резку"_s);
    QCOMPARE(cutHub->tiles()[0]->count(), 5);
    QCOMPARE(cutHub->tiles()[1]->title(), u"Расчёты"_s);
    QCOMPARE(cutHub->tiles()[1]->count(), -1);
    tap(cutHub->tiles()[1]);
    QVERIFY(qobject_cast<CutCalcScreen *>(navigator->top()));
    // Back to the cutting hub, whose tiles are still alive, to try the other one.
    navigator->pop();
    tap(cutHub->tiles()[0]);
    QVERIFY(qobject_cast<ProdAreaScreen *>(navigator->top()));
}

void TestProductionHubScreen::noProjectsNoLine()
{
    env.server.on("GET", u"/prod/summary"_s, summary(0, {}));
    ProductionHubScreen *hub = openHub();
    // The projects line is hidden before the answer too, so the checks below mean something only
    // once a reply has finished. A request seen by the server is not enough.
    const int seen = finished;
    QTRY_COMPARE(summaries(), 1);
    QTRY_VERIFY(finished > seen);
    QVERIFY(!hub->findChild<QLabel *>(u"projectsLine"_s)->isVisible());
    QCOMPARE(HubTile::TestSeam::shownCaption(*hub->tile(ProdHubTile::Cut)), u"пусто"_s);
}

void TestProductionHubScreen::realtimeBurstAndClosing()
{
    ProductionHubScreen *hub = openHub();
    QTRY_COMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
    const int seen = finished;
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    Realtime::prodRev.bump();
    // Three bumps in a row must merge into one read: the opening one plus one more makes 2, not 4.
    QTRY_COMPARE(summaries(), 2);
    QTRY_COMPARE(finished, seen + 1);
    QCOMPARE(summaries(), 2);
    // A closed hub hears nothing: after the event, a request of our own goes and comes back alone.
    navigator->pop();
    // Deferred deletions are carried out here, so that the popped hub is gone before the next
    // bump.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Realtime::prodRev.bump();
    env.server.on("GET", u"/prod/ping"_s, okAnswer());
    const int before = finished;
    await(Api::get(u"/prod/ping"_s, 5s));
    // A read by the closed hub would add to both `finished` and summaries(); the ping alone adds
    // just one reply.
    QTRY_COMPARE(finished, before + 1);
    QCOMPARE(summaries(), 2);
}

void TestProductionHubScreen::comingBackReloads()
{
    ProductionHubScreen *hub = openHub();
    QTRY_COMPARE(summaries(), 1);
    // Set only after the first request has arrived, so the 4 on the machining tile can come only
    // from the read made on return.
    env.server.on("GET", u"/prod/summary"_s, summary(2, {{u"МЕХОБР"_s, 4}}));
    tap(hub->tile(ProdHubTile::Mech));
    QVERIFY(qobject_cast<ProdAreaScreen *>(navigator->top()));
    navigator->pop();
    QTRY_COMPARE(hub->tile(ProdHubTile::Mech)->count(), 4);
    QCOMPARE(summaries(), 2);
}

void TestProductionHubScreen::tilesOpenTheirScreens_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<QString>("screen");
    QTest::newRow("launch") << int(ProdHubTile::Launch) << u"ProjectLaunchScreen"_s;
    QTest::newRow("report") << int(ProdHubTile::Report) << u"ProdReportScreen"_s;
    QTest::newRow("cutting") << int(ProdHubTile::Cut) << u"ProdCutHubScreen"_s;
    QTest::newRow("machining") << int(ProdHubTile::Mech) << u"ProdAreaScreen"_s;
    QTest::newRow("welding") << int(ProdHubTile::Weld) << u"ProdAreaScreen"_s;
    QTest::newRow("assembly") << int(ProdHubTile::Assembly) << u"AssemblyAreaScreen"_s;
    QTest::newRow("electrical") << int(ProdHubTile::Asup) << u"ProdSoonScreen"_s;
}

void TestProductionHubScreen::tilesOpenTheirScreens()
{
    QFETCH(int, tile);
    QFETCH(QString, screen);
    // The edit right is passed as false, so the canEdit seen below can come only from the super
    // administrator flag.
    ProductionHubScreen *hub = openHub(true, false);
    tap(hub->tile(ProdHubTile(tile)));
    QCOMPARE(QString::fromLatin1(navigator->top()->metaObject()->className()), screen);
    if (auto *launch = qobject_cast<ProjectLaunchScreen *>(navigator->top())) {
        QCOMPARE(launch->actorEmail, kEmail);
        QVERIFY(launch->canLaunch);
        QVERIFY(launch->canEdit); // the super administrator's edit right
    }
    if (auto *area = qobject_cast<ProdAreaScreen *>(navigator->top()))
        QVERIFY(!area->hasFlow()); // machining and welding have no stage flow of their own
}

void TestProductionHubScreen::failedSummaryKeepsCounts()
{
    ProductionHubScreen *hub = openHub();
    QTRY_COMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
    env.server.on("GET", u"/prod/summary"_s, Answer::raw("<html>502</html>", "text/html", 502));
    await(hub->load());
    QCOMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
    QVERIFY(hub->findChild<QLabel *>(u"projectsLine"_s)->isVisible());
    // Valid JSON of the wrong shape: `stages` is an array and `projects` is absent. It must count
    // as a failed read, not as empty stages that would turn the 5 into 0.
    env.server.on("GET", u"/prod/summary"_s, Answer::json(QJsonObject{{u"stages"_s, QJsonArray{}}}));
    await(hub->load());
    QCOMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
}

// A summary that never read counts nothing on any tile (no "пусто", no 0) and says the failure with
// «Повторить», which reads it again.
void TestProductionHubScreen::failedFirstSummaryCountsNothing()
{
    // Set before the hub opens, so no good summary has ever been read and there are no earlier
    // counts to keep.
    env.server.on("GET", u"/prod/summary"_s, Answer::cutShort({}));
    ProductionHubScreen *hub = openHub();
    auto *line = hub->findChild<ReadFailedLine *>();
    QTRY_VERIFY(line->isVisible());
    QVERIFY(!line->words().isEmpty());
    for (ProdHubTile kind : {ProdHubTile::Cut, ProdHubTile::Mech, ProdHubTile::Weld})
        QCOMPARE(hub->tile(kind)->count(), -1);
    QVERIFY(!hub->findChild<QLabel *>(u"projectsLine"_s)->isVisible());
    init(); // the summary reads again
    line->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
    QVERIFY(!line->isVisible());
}

void TestProductionHubScreen::olderSummaryDropped()
{
    ProductionHubScreen *hub = openHub();
    QTRY_COMPARE(hub->tile(ProdHubTile::Cut)->count(), 5);
    int calls = 0;
    // The first request is answered with 9 but held back; the later one gets 1 at once.
    env.server.on("GET", u"/prod/summary"_s, [&calls](const LocalServer::Request &) {
        ++calls;
        return calls == 1 ? summary(1, {{u"ЛАЗЕР"_s, 9}}).held(u"older"_s) : summary(1, {{u"ЛАЗЕР"_s, 1}});
    });
    const int seen = finished;
    // Not awaited: its answer stays held until the release below, after the newer load has
    // completed.
    hub->load();
    await(hub->load());
    QCOMPARE(env.server.release(u"older"_s), 1);
    // Both replies must be in before the count is checked. The late 9 then has had its chance to
    // overwrite the 1 and must not have done so.
    QTRY_COMPARE(finished, seen + 2);
    QCOMPARE(hub->tile(ProdHubTile::Cut)->count(), 1);
}

QTEST_MAIN(TestProductionHubScreen)
#include "tst_production_hub_screen.moc"

/*
 * Drives a shown AssemblyAreaScreen against the local server of TestEnv and checks both what the
 * cards display and which requests go out. init() puts the fixture's answers back before each
 * test; a test then replaces single routes, gets a screen from loaded(), opens nodes or marks
 * items and waits for the outcome. The request log and the finished counter belong to the whole
 * class, so tests that count requests rely on the log being emptied beforehand. The seam exposes
 * the screen's read states, which is how a test learns that an asynchronous read has ended.
 */
#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/painted_rows_seam.h"
#include "core/ui/plain_text.h"
#include "production/assembly_area_screen.h"
#include "production/assembly_project_card.h"
#include "production/prod_card_list.h"
#include "production/prod_overview_bar.h"
#include "production/prod_widgets.h"
#include "support/failure_modes.h"
#include "support/prod_overview_fixture.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Declares the type to the meta-type system, through which addColumn and QFETCH pass the answers
// of markRefusalShown; the macro has to stand at global scope.
Q_DECLARE_METATYPE(LocalServer::Answer)

struct AssemblyAreaScreen::TestSeam
{
    static bool isLoading(const AssemblyAreaScreen &screen) { return screen.m_read.underWay(); }
    static QList<ProdProject> visibleMachines(const AssemblyAreaScreen &screen)
    {
        return screen.visibleMachines();
    }
    // Matches the FailedFirst stage alone, so a failure recorded under another stage does not
    // count here. A table without an entry yields a default ReadStatus from value() and adds
    // nothing to the map.
    static bool tableFailed(const AssemblyAreaScreen &screen, qint64 table)
    {
        return screen.m_tableReads.value(table).stage() == ReadStatus::Stage::FailedFirst;
    }
    // No table's read is out.
    static bool tablesRead(const AssemblyAreaScreen &screen)
    {
        // With no entries none_of gives true, so a true result alone does not prove that a table
        // was read. A test has to know by other means that the read it waits for has begun.
        const auto &reads = screen.m_tableReads;
        return std::none_of(reads.cbegin(), reads.cend(),
                            [](const ReadStatus &read) { return read.pending(); });
    }
};
using Seam = AssemblyAreaScreen::TestSeam;

namespace {

const auto kActor = u"master@quilmo.local"_s;

// Returns an empty string when no message bar is up, so comparing with QString() is how a test
// checks that a mark went through without complaint.
QString lastMessage(QWidget *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

// Sets the id alone and leaves the other fields at their defaults, so a mark sent for this item
// can be told by its id.
ProdItem itemWithId(qint64 id)
{
    ProdItem item;
    item.id = id;
    return item;
}

} // namespace

class TestAssemblyAreaScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void foldingWithOneAndTwoMachines();
    void searchAndCounts();
    void cachedTableNotReadAgain();
    void nodeLinesOpenByTap();
    void tablesReReadAfterReloadInOrder();
    void markSendsTheItemsOwnState();
    void markRefusalShown_data();
    void markRefusalShown();
    void staleReloadDropped();
    void failedTableKeepsWhatWasShown();
    void cardJudgements();

private:
    std::unique_ptr<AssemblyAreaScreen> loaded();

    TestEnv env;
    // Counts replies over the whole run and is not reset between tests, so a test has to save the
    // value first and compare with the difference.
    int finished = 0;
};

void TestAssemblyAreaScreen::initTestCase()
{
    // Connected once for the whole run; doing this in init() would add a connection per test and
    // count each reply several times. The manager also reports replies whose content the screen
    // throws away, which staleReloadDropped needs.
    connect(&Api::network(), &QNetworkAccessManager::finished, this, [this] { ++finished; });
}

void TestAssemblyAreaScreen::init()
{
    // Drops what earlier tests sent, so request counts start from zero, and then serves the
    // fixture again over routes that an earlier test replaced.
    env.server.clearRequests();
    OverviewFixture::serve(env.server);
}

// Returns a screen whose first read has ended; the screen starts that read itself, as load() is
// not called here. On a timeout it warns and still returns the screen, leaving the test's own
// checks to fail, because QVERIFY returns without a value and cannot be used in a function that
// returns one.
std::unique_ptr<AssemblyAreaScreen> TestAssemblyAreaScreen::loaded()
{
    auto screen = std::make_unique<AssemblyAreaScreen>(kActor);
    screen->resize(1400, 900);
    screen->show();
    if (!QTest::qWaitFor([&screen] { return !AssemblyAreaScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        qWarning("the assembly area did not load");
    return screen;
}

void TestAssemblyAreaScreen::foldingWithOneAndTwoMachines()
{
    auto two = loaded();
    // With two machines both cards start folded, whereas the single machine further down starts
    // open.
    QCOMPARE(two->collapsed(), (QSet<qint64>{1, 2}));
    QCOMPARE(env.server.lastRequest(u"/prod/tasks"_s)->queryValue(u"area"_s), u"asm"_s);
    QVERIFY(env.server.lastRequest(u"/prod/tasks"_s)->queryValue(u"stages"_s).isEmpty());
    two->expandAll();
    await(two->load());
    QVERIFY(two->collapsed().isEmpty()); // later reloads fold nothing

    QJsonArray one = OverviewFixture::projects();
    // Leaves only the project with id 1, the one whose card is looked up below.
    one.removeAt(1);
    env.server.on("GET", u"/prod/projects"_s, OverviewFixture::items(one));
    auto single = loaded();
    QVERIFY(single->collapsed().isEmpty());
    QVERIFY(single->card(1)->expanded());
}

void TestAssemblyAreaScreen::searchAndCounts()
{
    auto screen = loaded();
    QCOMPARE(Seam::visibleMachines(*screen).size(), 2);
    QCOMPARE(screen->toolBar()->counts(), u"станков 2   ·   узлов 3"_s);
    screen->setQuery(u"Агромаш"_s);
    QCOMPARE(Seam::visibleMachines(*screen).size(), 1);
    // A search unfolds the card it finds, and clearing the query folds it again, so the folding
    // chosen before the search is not lost.
    QVERIFY(screen->card(1)->expanded());
    QCOMPARE(screen->toolBar()->counts(), u"станков 1   ·   узлов 3"_s); // nodes of every project
    screen->setQuery(QString());
    QVERIFY(!screen->card(1)->expanded());
    screen->setQuery(u"ничего"_s);
    auto *hint = screen->findChild<ProdEmptyHint *>();
    QVERIFY(hint);
    QCOMPARE(hint->title(), u"Ничего не найдено"_s);
    QCOMPARE(hint->text(), u"Попробуйте другой запрос."_s);
    // A machine without nodes or task shows only when the search names it, with a note inside.
    QJsonArray projects = OverviewFixture::projects();
    projects.append(OverviewFixture::project(9, u"499"_s, u"Кантователь"_s, {{u"customer"_s, u"Ромашка"_s}}));
    env.server.on("GET", u"/prod/projects"_s, OverviewFixture::items(projects));
    await(screen->load());
    // The query from above outlives the reload and matches nothing, so even the newly added
    // machine stays hidden.
    QCOMPARE(Seam::visibleMachines(*screen).size(), 0);
    screen->setQuery(u"ромашка"_s);
    // The word occurs in the customer field and not in the machine's name, and it is typed in
    // lower case: the search covers the customer and ignores case.
    QCOMPARE(Seam::visibleMachines(*screen).size(), 1);
    QCOMPARE(OverviewFixture::labelTexts(screen->card(9), u"noNodes"_s),
             QStringList{u"Узлы по этому станку ещё не заведены."_s});
}

void TestAssemblyAreaScreen::cachedTableNotReadAgain()
{
    auto screen = loaded();
    screen->expandAll();
    screen->card(1)->toggleNode(11);
    QTRY_VERIFY(screen->trees().contains(3));
    QCOMPARE(OverviewFixture::partNames(screen->card(1)), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
    // Closes the node and opens it again. The parts are compared without waiting, so the second
    // opening has to draw them from the table already held, and the single request to table 3
    // confirms it.
    screen->card(1)->toggleNode(11);
    screen->card(1)->toggleNode(11);
    QCOMPARE(OverviewFixture::partNames(screen->card(1)), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 1);
    // A node without a table does not open.
    screen->card(1)->toggleNode(12);
    QCOMPARE(OverviewFixture::nodeLines(screen->card(1)).value(1).positions, u"таблица не залита"_s);
    QCOMPARE(env.server.requestsTo(u"/prod/project/0"_s).size(), 0);
}

void TestAssemblyAreaScreen::nodeLinesOpenByTap()
{
    auto screen = loaded();
    screen->expandAll();
    AssemblyProjectCard *card = screen->card(1);
    const QList<ProdAsmNodeLines *> closed = OverviewFixture::nodeLineViews(card);
    QCOMPARE(closed.size(), 1); // both closed nodes in one painted view
    ProdAsmNodeLines *lines = closed[0];
    // The rows are painted and not separate widgets, so the view gets a known width and the height
    // that goes with it before cell points are asked for.
    lines->resize(1200, lines->heightForWidth(1200));
    const ProdAsmNodeLine withTable = lines->lines().value(0);
    QCOMPARE(withTable.code, u"1"_s);
    QCOMPARE(withTable.positions, u"позиций 2"_s);
    // Has to hold before the next line reads the label through it; a line whose node has no table
    // carries no value here.
    QVERIFY(withTable.ready);
    QCOMPARE(withTable.ready->label, u"ЖДЁМ ПОЗИЦИИ 0 ИЗ 2"_s);
    QCOMPARE(lines->toolTipAt(lines->cellPoint(0, ProdAsmNodeLines::Cell::Ready)),
             u"Готово 0 из 2. Пока не придёт всё — работу начинать нечем"_s);
    // A node without a table has no readiness chip and does not open.
    QVERIFY(!lines->lines().value(1).ready);
    // The point (-1, -1) stands for a cell that the line does not have.
    QCOMPARE(lines->cellPoint(1, ProdAsmNodeLines::Cell::Ready), QPoint(-1, -1));
    QVERIFY(!PaintedRows::TestSeam::tapAt(*lines, lines->cellPoint(1, ProdAsmNodeLines::Cell::Line)));
    // A tap on the line with a table opens the node: its line heads the block with the table under it, the
    // other node stays a closed line.
    QVERIFY(PaintedRows::TestSeam::tapAt(*lines, lines->cellPoint(0, ProdAsmNodeLines::Cell::Line)));
    QTRY_COMPARE(OverviewFixture::partNames(card), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
    const QList<ProdAsmNodeLine> shown = OverviewFixture::nodeLines(card);
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown[0].open);
    QVERIFY(!shown[1].open);
    // One view now holds the opened node's own line and the other holds the node still closed,
    // where a single view held both before.
    QCOMPARE(OverviewFixture::nodeLineViews(card).size(), 2);
    // A second tap closes it again without reading the table again.
    ProdAsmNodeLines *head = OverviewFixture::nodeLineViews(card).first();
    // The head was fetched anew because opening the node changed the card's set of views; it needs
    // its own size before its cell points can be used.
    head->resize(1200, head->heightForWidth(1200));
    QVERIFY(PaintedRows::TestSeam::tapAt(*head, head->cellPoint(0, ProdAsmNodeLines::Cell::Line)));
    QTRY_VERIFY(OverviewFixture::partNames(card).isEmpty());
    QCOMPARE(OverviewFixture::nodeLineViews(card).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 1);
}

void TestAssemblyAreaScreen::tablesReReadAfterReloadInOrder()
{
    auto screen = loaded();
    screen->expandAll();
    // Table 4 is opened first and waited for, so the order of opening differs from the order of
    // the ids and can be told apart below.
    screen->card(2)->toggleNode(21);
    QTRY_VERIFY(screen->trees().contains(4));
    screen->card(1)->toggleNode(11);
    QTRY_VERIFY(screen->trees().contains(3));
    env.server.clearRequests();
    Realtime::prodRev.bump();
    // Table 3 is the last request expected, so once it is in the log the four before it can be
    // compared as well.
    QTRY_COMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 1);
    QStringList order;
    for (const LocalServer::Request &request : env.server.requests())
        order << request.path;
    // The three lists are read first, then the open tables in the order they were opened: 4 before
    // 3.
    QCOMPARE(order, (QStringList{u"/prod/nodes"_s, u"/prod/projects"_s, u"/prod/tasks"_s,
                                 u"/prod/project/4"_s, u"/prod/project/3"_s}));
    // Open nodes stay open across the reload and show the refreshed table.
    QTRY_VERIFY(Seam::tablesRead(*screen));
    QCOMPARE(OverviewFixture::partNames(screen->card(1)), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
}

void TestAssemblyAreaScreen::markSendsTheItemsOwnState()
{
    env.server.on("POST", u"/prod/item/state"_s, okAnswer());
    auto screen = loaded();
    await(screen->mark(itemWithId(33), true));
    QJsonObject body = env.server.lastRequest(u"/prod/item/state"_s)->json();
    QCOMPARE(body.value(u"id"_s).toInteger(), 33);
    QCOMPARE(body.value(u"state"_s).toString(), u"done"_s);
    // A missing key also reads as an empty string, so this holds whether the area is sent empty or
    // left out.
    QCOMPARE(body.value(u"area"_s).toString(), QString());
    QCOMPARE(body.value(u"actorEmail"_s).toString(), kActor);
    await(screen->mark(itemWithId(33), false));
    body = env.server.lastRequest(u"/prod/item/state"_s)->json();
    QCOMPARE(body.value(u"state"_s).toString(), u"wait"_s);
    QCOMPARE(lastMessage(screen.get()), QString());
}

void TestAssemblyAreaScreen::markRefusalShown_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    // A code the screen knows gets its own text, while the unknown code in the next row falls back
    // to the general one.
    QTest::newRow("parts not ready") << refusal(u"children_not_ready"_s, {})
                                     << u"Ещё не все детали готовы — собирать нечем."_s;
    QTest::newRow("unknown code") << refusal(u"weird"_s, {}) << u"Не удалось сохранить отметку."_s;
    // An answer that does not read says nothing of what the server did: the part's tree is read again and
    // shows it still waiting.
    QTest::newRow("HTML") << Answer::raw("<html>502</html>", "text/html", 502)
                          << QString::fromUtf8(Api::kActionNotDone);
}

void TestAssemblyAreaScreen::markRefusalShown()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    env.server.on("POST", u"/prod/item/state"_s, answer);
    // Answers a read of whatever table id is asked for, since the row with the HTML answer makes
    // the screen read the part's tree again after the failed post.
    env.server.onPrefix("GET", u"/prod/project/"_s, [](const LocalServer::Request &) {
        return OverviewFixture::items(OverviewFixture::table(), true);
    });
    auto screen = loaded();
    await(screen->mark(itemWithId(31), true));
    QCOMPARE(lastMessage(screen.get()), message);
}

void TestAssemblyAreaScreen::staleReloadDropped()
{
    auto screen = loaded();
    int calls = 0;
    // The first nodes request is held back under a label; later ones are answered at once with one
    // node fewer, so the two loads can be told apart by their node count.
    env.server.on("GET", u"/prod/nodes"_s, [&calls](const LocalServer::Request &) {
        ++calls;
        QJsonArray nodes = OverviewFixture::nodes();
        if (calls == 1)
            return OverviewFixture::items(nodes).held(u"older"_s);
        nodes.removeAt(0);
        return OverviewFixture::items(nodes);
    });
    const int seen = finished;
    // Not awaited: this load has to be still out, stuck on its held answer, when the next one
    // starts.
    screen->load();
    await(screen->load());
    QCOMPARE(env.server.release(u"older"_s), 1);
    // Four more replies fit the three reads of the newer load plus the single nodes read of the
    // older one. Comparing before they are all in would pass without testing the late answer.
    QTRY_COMPARE(finished, seen + 4);
    // The fixture has three nodes and the newer answer two, so a count of three would mean that
    // the older answer had overwritten the newer.
    QCOMPARE(screen->toolBar()->counts(), u"станков 2   ·   узлов 2"_s);
}

void TestAssemblyAreaScreen::failedTableKeepsWhatWasShown()
{
    auto screen = loaded();
    screen->expandAll();
    env.server.on("GET", u"/prod/project/3"_s, Answer::raw("<html>502</html>", "text/html", 502));
    screen->card(1)->toggleNode(11);
    QTRY_VERIFY(Seam::tableFailed(*screen, 3));
    QVERIFY(!screen->trees().contains(3));
    QCOMPARE(OverviewFixture::labelTexts(screen->card(1), u"note"_s),
             QStringList{u"Не удалось прочитать таблицу узла."_s});
    // The next opening reads again.
    OverviewFixture::serve(env.server);
    // The node is still open and showing its note, so the first toggle closes it and the second
    // opens it and triggers the new read.
    screen->card(1)->toggleNode(11);
    screen->card(1)->toggleNode(11);
    QTRY_VERIFY(screen->trees().contains(3));
    // One request is the failed read and the other the successful one; a failure is therefore not
    // kept as if it were a table.
    QCOMPARE(env.server.requestsTo(u"/prod/project/3"_s).size(), 2);
    // A failed re-read after a reload keeps the table shown before.
    env.server.on("GET", u"/prod/project/3"_s, Answer::raw("<html>502</html>", "text/html", 502));
    await(screen->load());
    // The tables are read after the lists, so the reload may be over while a table read is still
    // out.
    QTRY_VERIFY(Seam::tablesRead(*screen));
    QCOMPARE(screen->trees().value(3).size(), 4);
    QCOMPARE(OverviewFixture::partNames(screen->card(1)), (QStringList{u"Косынка"_s, u"Подшипник"_s}));
}

void TestAssemblyAreaScreen::cardJudgements()
{
    auto screen = loaded();
    screen->expandAll();
    screen->card(1)->toggleNode(11);
    QTRY_VERIFY(screen->trees().contains(3));
    AssemblyProjectCard *card = screen->card(1);
    QCOMPARE(OverviewFixture::labelTexts(card, u"caption"_s), QStringList{u"СТАНОК"_s});
    // The welded sub-node is another area's: dimmed, no done toggle.
    QWidget *sub = nullptr;
    // Several blocks may share the object name, so the one wanted is picked by its subId property;
    // sub stays null if there is none, which the check below catches.
    for (QWidget *w : card->findChildren<QWidget *>(u"subBlock"_s))
        if (w->property("subId").toLongLong() == 31)
            sub = w;
    QVERIFY(sub);
    QVERIFY(!sub->findChild<ProdDoneBtn *>());
    QVERIFY(sub->findChild<QWidget *>(u"ownBar"_s)->property("own").toBool() == false);
    // The part with assembly in its route is ours and can be marked; the bought one is not.
    const QList<ProdNodePartRows *> views = OverviewFixture::partRows(card);
    QCOMPARE(views.size(), 1);
    ProdNodePartRows *rows = views[0];
    // Row 0 is the gusset and row 1 the bearing, the order in which the cell points below address
    // them.
    QCOMPARE(rows->items().size(), 2);
    rows->resize(1200, rows->heightForWidth(1200));
    const QPoint gusset = rows->cellPoint(0, ProdNodePartRows::Cell::Done);
    QCOMPARE(rows->toolTipAt(gusset), u"Отметить деталь готовой"_s);
    const QPoint bearing = rows->cellPoint(1, ProdNodePartRows::Cell::Done);
    QCOMPARE(rows->toolTipAt(bearing), u"Отметку ставит участок: СНАБЖЕНИЕ"_s);
    // A refused tap returns false, and the request count after it shows that nothing was sent
    // either.
    QVERIFY(!PaintedRows::TestSeam::tapAt(*rows, bearing));
    QCOMPARE(env.server.requestsTo(u"/prod/item/state"_s).size(), 0);
    env.server.on("POST", u"/prod/item/state"_s, okAnswer());
    QVERIFY(PaintedRows::TestSeam::tapAt(*rows, gusset));
    QTRY_COMPARE(env.server.requestsTo(u"/prod/item/state"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/prod/item/state"_s)->json().value(u"id"_s).toInteger(), 33);
    // Lets table reads still out come to an end before the screen is destroyed on leaving the
    // test.
    QTRY_VERIFY(Seam::tablesRead(*screen));
}

// Widgets need a QApplication, which this macro sets up; the include after it brings in the
// meta-object code for the class declared in this source.
QTEST_MAIN(TestAssemblyAreaScreen)
#include "tst_assembly_area_screen.moc"

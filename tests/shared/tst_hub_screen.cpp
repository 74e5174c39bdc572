/*
 * Checks the supply, finance and service hubs: which tiles a set of rights yields, which screen a
 * tile opens and with what arguments, and how the tiles are sized and laid out. Hubs are built by
 * makeHub from a kind and a list of right names, so the data rows can stay plain text. Where a
 * screen has to open, the hub is pushed onto a real Navigator, and the screen that appears is
 * compared by its text description. Tiles are identified by their titles, so both title and order
 * matter.
 */
#include "core/session/app_session.h"
#include "core/ui/hub_tile_seam.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "finance/finance_hub_screen.h"
#include "procurement/supply_hub_screen.h"
#include "service/service_hub_screen.h"
#include "shared/hub_tiles.h"
#include "support/described_screen.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QtTest>

using namespace Qt::StringLiterals;

// Whether the supply hub found any tile open to the user.
struct SupplyHubScreen::TestSeam
{
    // A nested class may reach the private members of the class around it, so the hub needs no
    // public getter for this flag.
    static bool anyAccess(const SupplyHubScreen &hub) { return hub.m_anyAccess; }
};

namespace {

// The expected descriptions in tileOpensItsScreen_data spell this address out, so the two must
// change together.
const auto kEmail = u"me@quilmo.local"_s;
const QString kDept = u"Отдел снабжения"_s;
const QString kDeliveries = u"Поставки"_s;
const QString kPots = u"Балансы поставщиков"_s;
const QString kReports = u"Отчёты"_s;
const QString kPlan = u"План оплат"_s;
const QString kBuh = u"Бухгалтерия"_s;
const QString kCash = u"Касса"_s;
const QString kApproval = u"Согласование оплат"_s;
const QString kPayments = u"Оплаты"_s;
const QString kCost = u"Себестоимость"_s;

// Builds a hub of the kind with the named rights set (the names of its rights' fields).
HubPage *makeHub(const QString &kind, const QStringList &rights)
{
    // A name that matches no field is silently ignored and its right stays false, so a misspelt
    // right shows up only as a missing tile.
    const auto has = [&rights](const char *name) { return rights.contains(QString::fromLatin1(name)); };
    if (kind == u"supply")
        return new SupplyHubScreen(kEmail, {.canManageSupply = has("canManageSupply"),
                                            .canCreateTask = has("canCreateTask"),
                                            .canManageDelivery = has("canManageDelivery"),
                                            .canViewPot = has("canViewPot"),
                                            .canViewReports = has("canViewReports"),
                                            .mayDeleteMessages = has("mayDeleteMessages"),
                                            .mayDeleteTasks = has("mayDeleteTasks"),
                                            .superAdmin = has("superAdmin")});
    if (kind == u"finance")
        return new FinanceHubScreen(kEmail, {.canManageSupply = has("canManageSupply"),
                                             .canManageFinance = has("canManageFinance"),
                                             .canManagePayments = has("canManagePayments"),
                                             .canViewBuh = has("canViewBuh"),
                                             .canViewCost = has("canViewCost"),
                                             .canCashView = has("canCashView"),
                                             .canCashManage = has("canCashManage"),
                                             .superAdmin = has("superAdmin")});
    // Any other kind lands here, and the rights are ignored.
    return new ServiceHubScreen(kEmail);
}

// Keeps the order of the hub's own list, so comparing the result checks the order of the tiles as
// well as their presence.
QStringList titles(const HubPage &hub)
{
    QStringList result;
    for (const HubTile *tile : hub.tiles())
        result << tile->title();
    return result;
}

} // namespace

class TestHubsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tilesFollowRights_data();
    void tilesFollowRights();
    void tileOpensItsScreen_data();
    void tileOpensItsScreen();
    void longTitleKeepsTheTileSize();
    void tilesWrapInRows();

private:
    void open(HubPage *hub);
    // The screens the tiles open start loading: from the local server, whose requests still under way are
    // ended with the test instead of being left to the program's exit.
    TestEnv env;
    // Declared after env and therefore destroyed before it, so the navigator goes while the local
    // server still exists. open() replaces it for each row.
    std::unique_ptr<Navigator> navigator;
};

void TestHubsScreen::initTestCase()
{
    Theme::apply(*qApp);
    AppSession::reset(); // no one logged in: the bells stay empty boxes
}

void TestHubsScreen::open(HubPage *hub)
{
    navigator = std::make_unique<Navigator>();
    // A placeholder for the screen below the hub. It puts the hub at depth 2, so an opened tile
    // makes the depth 3.
    navigator->push(new QWidget);
    navigator->push(hub);
    navigator->resize(1280, 800);
    navigator->show();
}

void TestHubsScreen::tilesFollowRights_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("expected");
    // Takes the kind as a plain C string and converts it, which keeps the rows below short.
    const auto row = [](const char *name, const char *kind, const QStringList &rights,
                        const QStringList &expected) {
        QTest::newRow(name) << QString::fromLatin1(kind) << rights << expected;
    };
    // The same right does open a tile in the finance hub, the plan of payments, as a later row
    // shows.
    row("supply: managing supply alone opens nothing", "supply", {u"canManageSupply"_s}, {});
    row("supply: the delete rights alone open nothing", "supply",
        {u"mayDeleteMessages"_s, u"mayDeleteTasks"_s}, {});
    // This right alone opens the four supply tiles, and their order is the one expected whenever
    // several tiles show.
    row("supply: super-administrator, table order", "supply", {u"superAdmin"_s},
        {kDept, kDeliveries, kPots, kReports});
    row("supply: creating tasks", "supply", {u"canCreateTask"_s}, {kDept});
    row("supply: deliveries and reports", "supply", {u"canManageDelivery"_s, u"canViewReports"_s},
        {kDeliveries, kReports});
    row("supply: balances", "supply", {u"canViewPot"_s}, {kPots});
    row("finance: none", "finance", {}, {});
    row("finance: managing supply alone", "finance", {u"canManageSupply"_s}, {kPlan});
    row("finance: super-administrator, table order", "finance", {u"superAdmin"_s},
        {kPlan, kBuh, kCash, kApproval, kPayments, kCost});
    // Viewing and managing cash are separate rights, and either one alone is enough for the tile.
    row("finance: cash view alone", "finance", {u"canCashView"_s}, {kCash});
    row("finance: cash management alone", "finance", {u"canCashManage"_s}, {kCash});
    row("finance: approval, payments, cost", "finance",
        {u"canManageFinance"_s, u"canManagePayments"_s, u"canViewCost"_s}, {kApproval, kPayments, kCost});
    row("service: always its one tile", "service", {}, {u"Клиенты"_s});
}

void TestHubsScreen::tilesFollowRights()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, rights);
    QFETCH(QStringList, expected);
    // The hub is never shown or pushed, so its tiles must exist as soon as it is constructed. The
    // pointer frees it at the end of the row.
    const std::unique_ptr<HubPage> hub(makeHub(kind, rights));
    QCOMPARE(titles(*hub), expected);
    auto *empty = hub->findChild<EmptyHub *>();
    // The notice must be there exactly when there are no tiles: a hub with a tile must not show
    // it, and an empty hub must not be blank.
    QCOMPARE(empty != nullptr, expected.isEmpty());
    if (empty) {
        const auto *note = empty->findChild<QLabel *>(u"note"_s);
        QCOMPARE(note->text(), u"Нет доступа ни к одному подразделу.\nОбратитесь к администратору."_s);
    }
    // Only the supply hub has this flag, so the cast skips the check for the other kinds.
    if (auto *supply = qobject_cast<SupplyHubScreen *>(hub.get()))
        QCOMPARE(SupplyHubScreen::TestSeam::anyAccess(*supply), !expected.isEmpty());
}

// The last column is the text of the opened screen: its class, the user's address and its flags as
// 0 or 1 in the screen's own order. A swapped or altered argument therefore fails the row.
void TestHubsScreen::tileOpensItsScreen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("pushed");
    const QStringList admin{u"superAdmin"_s};
    const auto row = [](const char *name, const char *kind, const QStringList &rights, const QString &tile,
                        const QString &pushed) {
        QTest::newRow(name) << QString::fromLatin1(kind) << rights << tile << pushed;
    };
    row("department: the hub's flags as given", "supply",
        {u"canCreateTask"_s, u"canManageSupply"_s, u"mayDeleteTasks"_s}, kDept,
        u"SupplyDeptScreen(me@quilmo.local, 0 1 1 0)"_s);
    // Only the last flag is set. The super-administrator right is handed on as it is and does not
    // raise the others, unlike in the deliveries row below.
    row("department as super-administrator", "supply", admin, kDept,
        u"SupplyDeptScreen(me@quilmo.local, 0 0 0 1)"_s);
    // Here the same single right sets three of the four flags, while the third stays 0.
    row("deliveries as super-administrator may delete", "supply", admin, kDeliveries,
        u"DeliveriesScreen(me@quilmo.local, 1 1 0 1)"_s);
    row("deliveries manager", "supply", {u"canManageDelivery"_s, u"mayDeleteMessages"_s}, kDeliveries,
        u"DeliveriesScreen(me@quilmo.local, 1 0 1 0)"_s);
    row("balances", "supply", admin, kPots, u"SupplierPotsScreen(me@quilmo.local, 1)"_s);
    row("reports", "supply", {u"canViewReports"_s}, kReports, u"ReportsScreen(me@quilmo.local)"_s);
    // One screen class serves the plan, approval and payments tiles. The word in the middle tells
    // which of them was opened.
    row("plan of payments", "finance", {u"canManageSupply"_s}, kPlan,
        u"SupplyScreen(me@quilmo.local, plan, 1)"_s);
    row("approval manages for its holder", "finance", {u"canManageFinance"_s}, kApproval,
        u"SupplyScreen(me@quilmo.local, approval, 1)"_s);
    row("payments for the super-administrator", "finance", admin, kPayments,
        u"SupplyScreen(me@quilmo.local, payments, 1)"_s);
    row("accounting", "finance", {u"canViewBuh"_s}, kBuh, u"AccountingScreen(me@quilmo.local)"_s);
    row("cash", "finance", {u"canCashView"_s}, kCash, u"CashScreen(me@quilmo.local)"_s);
    // The right is one to view, yet the screen gets 1: opening this tile and editing behind it go
    // together.
    row("cost may edit for its holder", "finance", {u"canViewCost"_s}, kCost,
        u"CostScreen(me@quilmo.local, 1)"_s);
    row("cost may edit for the super-administrator", "finance", admin, kCost,
        u"CostScreen(me@quilmo.local, 1)"_s);
    row("clients", "service", {}, u"Клиенты"_s, u"ServiceClientsScreen(me@quilmo.local)"_s);
}

void TestHubsScreen::tileOpensItsScreen()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, rights);
    QFETCH(QString, tile);
    QFETCH(QString, pushed);
    HubPage *hub = makeHub(kind, rights);
    // From here on the navigator holds the hub, so there is no owning pointer in this function.
    open(hub);
    const int at = static_cast<int>(titles(*hub).indexOf(tile));
    // indexOf gives -1 for a title that is not there, and at() must not be called with that.
    QVERIFY(at >= 0);
    QTest::mouseClick(hub->tiles().at(at), Qt::LeftButton);
    QCOMPARE(navigator->depth(), 3);
    QCOMPARE(describeScreen(navigator->top()), pushed);
    navigator->pop();
    // Compares pointers: going back must uncover the same hub object, not a new one.
    QCOMPARE(navigator->top(), hub);
}

void TestHubsScreen::longTitleKeepsTheTileSize()
{
    std::unique_ptr<HubTile> tile(newHubTile(
        HomeIcon::Office, u"Очень длинное название подраздела, которое никак не помещается в две строки"_s,
        u"Подзаголовок"_s, {}));
    // The title needs more than two lines, but the tile keeps its fixed size, as the grid of equal
    // tiles needs. The text is cut instead and ends in an ellipsis.
    QCOMPARE(tile->size(), kHubTileSize);
    const QStringList lines = HubTile::TestSeam::shownTitle(*tile);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.last().endsWith(u'…'));
    std::unique_ptr<HubTile> shortTile(newHubTile(HomeIcon::Office, u"Касса"_s, QString(), {}));
    QCOMPARE(HubTile::TestSeam::shownTitle(*shortTile), QStringList{u"Касса"_s});
}

void TestHubsScreen::tilesWrapInRows()
{
    // This right gives six tiles. With three in a row, the tile at index 3 is the first of the
    // second row, which the checks below count on.
    auto *hub = makeHub(u"finance"_s, {u"superAdmin"_s});
    open(hub);
    navigator->resize(900, 700); // room for three tiles a row
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
    // The new size may reach the layout only after some events, so the test waits until the fourth
    // tile has moved below the first before comparing exact positions.
    QTRY_COMPARE(hub->tiles().at(3)->y() > hub->tiles().at(0)->y(), true);
    const HubTile *first = hub->tiles().at(0);
    const HubTile *second = hub->tiles().at(1);
    // The tiles start 28 pixels from the left and top edges, and the gap between them is 16 pixels
    // both across and down.
    QCOMPARE(first->pos(), QPoint(28, 28));
    QCOMPARE(second->x() - first->x(), kHubTileSize.width() + 16);
    QCOMPARE(hub->tiles().at(3)->y() - first->y(), kHubTileSize.height() + 16);
    // When the variable holds a path, a picture of the window is saved there for viewing. It does
    // not affect the result of the test.
    const QString path = qEnvironmentVariable("QUILMO_GRAB");
    if (!path.isEmpty())
        navigator->grab().save(path);
}

QTEST_MAIN(TestHubsScreen)
#include "tst_hub_screen.moc"

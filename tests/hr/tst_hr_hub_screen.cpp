/*
 * Checks which tiles the HR hub offers for a set of session rights, what opens when a tile is
 * clicked, and how the tiles wrap in a narrow window. The rights are global flags in AppSession,
 * so a test sets them through setRights before it builds the hub, and cleanup() resets them
 * afterwards so that they don't leak into the next test. Tiles are addressed by position, so the
 * clicks in tilesOpenTheirScreens rely on the same order that the data table of tilesByRights pins
 * down.
 */
#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "hr/hr_employees_screen.h"
#include "hr/hr_hub_screen.h"
#include "hr/hr_tab_review_screen.h"
#include "hr/hr_tab_screen.h"
#include "hr/hr_tile.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Starts from a reset session, so that only the rights named here are on. A name must be one of
// the keys below: value() gives a null pointer for any other, and the loop writes through it.
void setRights(const QStringList &names)
{
    AppSession::reset();
    const QHash<QString, bool *> flags{
        {u"superAdmin"_s, &AppSession::superAdmin},   {u"canViewHrPay"_s, &AppSession::canViewHrPay},
        {u"canHrTabDir"_s, &AppSession::canHrTabDir}, {u"canHrMemo"_s, &AppSession::canHrMemo},
        {u"canHrVacAll"_s, &AppSession::canHrVacAll}, {u"canHrTabReview"_s, &AppSession::canHrTabReview},
        {u"canHrGen"_s, &AppSession::canHrGen},
    };
    for (const QString &name : names)
        *flags.value(name) = true;
}

QStringList titles(const HrHubScreen &hub)
{
    QStringList out;
    for (const HrTile *tile : hub.tiles())
        out << tile->title();
    return out;
}

const QString kStaff = u"Сотрудники"_s;
const QString kHire = u"Приём/увольнение сотрудников"_s;
const QString kTab = u"Табель"_s;
const QString kMemo = u"Служебные записки"_s;
const QString kVac = u"План отпусков"_s;
const QString kReview = u"Табели на проверке"_s;

} // namespace

class TestHrHubScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AppSession::reset(); }
    void tilesByRights_data();
    void tilesByRights();
    void tilesOpenTheirScreens();
    void tilesWrap();

private:
    TestEnv env;
};

void TestHrHubScreen::tilesByRights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("tiles");
    QTest::newRow("no HR rights") << QStringList{} << QStringList{kStaff, kHire, kTab};
    QTest::newRow("pay view only") << QStringList{u"canViewHrPay"_s}
                                   << QStringList{kStaff, kHire, kTab, kVac};
    QTest::newRow("super-admin") << QStringList{u"superAdmin"_s}
                                 << QStringList{kStaff, kHire, kTab, kMemo, kVac, kReview};
    // This right is enough for the review tile; canHrTabReview is off in this row.
    QTest::newRow("director's signature alone")
        << QStringList{u"canHrTabDir"_s} << QStringList{kStaff, kHire, kTab, kReview};
    QTest::newRow("general director")
        << QStringList{u"canHrGen"_s} << QStringList{kStaff, kHire, kTab, kMemo};
}

void TestHrHubScreen::tilesByRights()
{
    QFETCH(QStringList, rights);
    setRights(rights);
    // The session's rights decide the tiles.
    HrHubScreen hub(u"a@q"_s);
    // The lists are compared in order, so a tile in the wrong place fails as well as a missing
    // one.
    QTEST(titles(hub), "tiles");
}

void TestHrHubScreen::tilesOpenTheirScreens()
{
    setRights({u"superAdmin"_s});
    Navigator navigator;
    auto *hub = new HrHubScreen(u"boss@q"_s);
    navigator.push(hub);
    navigator.show();
    // The hub rebuilds its tiles each time it shows again, so they are looked up afresh.
    QTest::mouseClick(hub->tiles()[0], Qt::LeftButton);
    QVERIFY(qobject_cast<HrEmployeesScreen *>(navigator.top()));
    navigator.pop();
    // Positions follow the super-admin row of tilesByRights_data: 0 is kStaff, 2 is kTab and 5 is
    // kReview.
    QTest::mouseClick(hub->tiles()[2], Qt::LeftButton);
    auto *tab = qobject_cast<HrTabScreen *>(navigator.top());
    QVERIFY(tab);
    QCOMPARE(tab->email, u"boss@q"_s);
    QCOMPARE(tab->sheetId, 0);
    navigator.pop();
    QTest::mouseClick(hub->tiles()[5], Qt::LeftButton);
    auto *review = qobject_cast<HrTabReviewScreen *>(navigator.top());
    QVERIFY(review);
    QCOMPARE(review->actorEmail, u"boss@q"_s);
}

void TestHrHubScreen::tilesWrap()
{
    setRights({u"superAdmin"_s});
    HrHubScreen hub(u"a@q"_s);
    hub.resize(2 * HrTile::kWidth + 16 + 120, 600); // room for two a row, not three
    hub.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hub, TestTime::ceilingMs()));
    const auto tiles = hub.tiles();
    QCOMPARE(tiles[0]->size(), QSize(HrTile::kWidth, HrTile::kHeight));
    // Two a row, 16 px apart both ways.
    QTRY_COMPARE(tiles[1]->x() - tiles[0]->x(), HrTile::kWidth + 16);
    QCOMPARE(tiles[2]->x(), tiles[0]->x());
    QCOMPARE(tiles[2]->y() - tiles[0]->y(), HrTile::kHeight + 16);

    QVERIFY(!tiles[0]->hovered());
    // The enter event is sent by hand, so the check does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(tiles[0], &enter);
    QVERIFY(tiles[0]->hovered());
}

QTEST_MAIN(TestHrHubScreen)
#include "tst_hr_hub_screen.moc"

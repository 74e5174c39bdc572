/*
 * Checks the two hub pages, settings and dictionaries: which tiles each set of rights gives, which
 * screen a tile opens and with what arguments, and how tiles show hover and long texts. Most
 * opening tests go through clickTile, which puts the hub in a Navigator, clicks a tile and returns
 * the screen pushed over it. initTestCase must run first: it applies the theme and gives the
 * server empty lists for the dictionary screens to read. Pages that are just looked at are made
 * without a navigator, and the test itself owns them.
 */
#include "admin/access_screen.h"
#include "admin/dict_manage_screen.h"
#include "admin/dictionaries_screen.h"
#include "admin/proekt_manage_screen.h"
#include "admin/settings_screen.h"
#include "core/ui/hub_tile.h"
#include "core/ui/hub_tile_seam.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "finance/prices_screen.h"
#include "hr/hr_calendar_screen.h"
#include "support/test_env.h"

#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Handed to every hub here and expected back, unchanged, from the screens that keep it.
const auto kEmail = u"office@quilmo.local"_s;
// The order counts: the tests compare this list with the tiles as the page gives them.
const QStringList kAllSettings{
    u"Регистрация пользователя"_s, u"Настройка доступов"_s,  u"Справочники"_s,         u"Логи"_s,
    u"Память сервера"_s,           u"Загрузка обновлений"_s, u"Мобильное приложение"_s};
// The nine tiles of the dictionaries flag. The price tile has a flag of its own and is added by
// the tests that expect it.
const QStringList kDictTiles{u"Поставщики"_s,
                             u"Плательщики"_s,
                             u"Заказчики"_s,
                             u"Приоритеты"_s,
                             u"Номера проектов"_s,
                             u"Должности"_s,
                             u"Производственный календарь"_s,
                             u"Уровни должностей"_s,
                             u"Участки со сменным планированием"_s};

// These are the full titles, even where a tile shows its title cut; the cut form comes from
// HubTile::TestSeam.
QStringList titles(const HubPage &page)
{
    QStringList result;
    for (const HubTile *tile : page.tiles())
        result << tile->title();
    return result;
}

// Flags by name: super, access, dicts, storage, logs, prices.
SettingsScreen *settings(const QStringList &flags)
{
    // A name missing from the list leaves its flag false, and a misspelt one does the same without
    // any warning. The screen has no parent, so the caller must keep it or push it to a navigator.
    const auto has = [&](const char *name) { return flags.contains(QLatin1String(name)); };
    return new SettingsScreen(kEmail, {.isSuper = has("super"),
                                       .canManageAccess = has("access"),
                                       .canManageDicts = has("dicts"),
                                       .canManageStorage = has("storage"),
                                       .canViewLogs = has("logs"),
                                       .canManagePrices = has("prices")});
}

// Shows the page in a navigator and clicks its tile with that title; the screen pushed over it.
QWidget *clickTile(Navigator &navigator, HubPage *page, const QString &title)
{
    navigator.push(page);
    navigator.resize(1100, 700);
    navigator.show();
    // Stops at the first tile with the title. Null means that no tile has it or that the click
    // opened nothing, so callers must check the result before using it.
    for (HubTile *tile : page->tiles()) {
        if (tile->title() == title) {
            // A fixed point, 200 px across and 130 px down, so the tile has to be larger than
            // that. It stands for a click anywhere on the tile.
            QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(200, 130));
            return navigator.top() == page ? nullptr : navigator.top();
        }
    }
    return nullptr;
}

} // namespace

class TestSettingsHubs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void settingsTiles_data();
    void settingsTiles();
    void settingsOpens_data();
    void settingsOpens();
    void dictionaryTiles_data();
    void dictionaryTiles();
    void dictionaryEditorsOpenWithTheirTexts_data();
    void dictionaryEditorsOpenWithTheirTexts();
    void otherDictionariesOpenWithTheEditFlag();
    void hoverLightsOnlyTheTileUnderThePointer();
    void longTextsKeepTheSize();
    void everyTitleShowsWhole();
    void dictionaryTitlesKeepTheirSize();

private:
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestSettingsHubs::initTestCase()
{
    // Comes before any widget is made, because the style and font decide which titles fit in the
    // tests below.
    Theme::apply(*qApp);
    // One prefix answers for every dictionary kind, so an editor opened by a test gets an empty
    // list at once. The project numbers are read from a path outside it and need their own answer.
    env.server.onPrefix("GET", u"/dict/"_s, [](const LocalServer::Request &) {
        return LocalServer::Answer::json(QJsonObject{{u"items"_s, QJsonArray{}}});
    });
    env.server.on("GET", u"/proekt/list"_s,
                  LocalServer::Answer::json(QJsonObject{{u"items"_s, QJsonArray{}}}));
}

void TestSettingsHubs::settingsTiles_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("expected");
    // The super flag gives every tile by itself, with no other flag set.
    QTest::newRow("super administrator alone: all seven in order") << QStringList{u"super"_s} << kAllSettings;
    // Prices are reached through the dictionaries hub, so this right alone must bring up that
    // tile.
    QTest::newRow("prices alone: dictionaries only")
        << QStringList{u"prices"_s} << QStringList{u"Справочники"_s};
    QTest::newRow("no flag: an empty page") << QStringList{} << QStringList{};
    // The flags add up, and the tiles keep the order of the full list. Registration and the two
    // uploads have no flag here and appear for the super administrator.
    QTest::newRow("office: access, dictionaries, logs")
        << QStringList{u"access"_s, u"dicts"_s, u"logs"_s}
        << QStringList{u"Настройка доступов"_s, u"Справочники"_s, u"Логи"_s};
    QTest::newRow("storage alone") << QStringList{u"storage"_s} << QStringList{u"Память сервера"_s};
}

void TestSettingsHubs::settingsTiles()
{
    QFETCH(QStringList, flags);
    QFETCH(QStringList, expected);
    // The tiles exist as soon as the page is built, so it does not have to be shown.
    const std::unique_ptr<SettingsScreen> screen(settings(flags));
    QCOMPARE(titles(*screen), expected);
}

// Each tile pushes its screen with the arguments the hub hands on.
void TestSettingsHubs::settingsOpens_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("expected"); // class name and arguments
    // The word after the class name is the screen's isSuper: the right to manage access opens the
    // screen but does not pass for super.
    QTest::newRow("access without super locks super rights")
        << QStringList{u"access"_s} << u"Настройка доступов"_s << u"AccessScreen false"_s;
    QTest::newRow("access as super") << QStringList{u"super"_s} << u"Настройка доступов"_s
                                     << u"AccessScreen true"_s;
    // The first word is dicts and the second is prices. The row after next has them the other way
    // round, so swapped arguments would be caught.
    QTest::newRow("prices alone") << QStringList{u"prices"_s} << u"Справочники"_s
                                  << u"DictionariesScreen false true"_s;
    QTest::newRow("dictionaries alone")
        << QStringList{u"dicts"_s} << u"Справочники"_s << u"DictionariesScreen true false"_s;
    QTest::newRow("super hands both")
        << QStringList{u"super"_s} << u"Справочники"_s << u"DictionariesScreen true true"_s;
    QTest::newRow("logs") << QStringList{u"logs"_s} << u"Логи"_s << u"LogsScreen"_s;
    QTest::newRow("storage") << QStringList{u"storage"_s} << u"Память сервера"_s << u"ServerStorageScreen"_s;
    QTest::newRow("registration") << QStringList{u"super"_s} << u"Регистрация пользователя"_s
                                  << u"UserRegisterScreen"_s;
    QTest::newRow("release upload") << QStringList{u"super"_s} << u"Загрузка обновлений"_s
                                    << u"ReleaseUploadScreen"_s;
    QTest::newRow("package upload") << QStringList{u"super"_s} << u"Мобильное приложение"_s
                                    << u"ApkUploadScreen"_s;
}

void TestSettingsHubs::settingsOpens()
{
    QFETCH(QStringList, flags);
    QFETCH(QString, tile);
    QFETCH(QString, expected);
    Navigator navigator;
    QWidget *opened = clickTile(navigator, settings(flags), tile);
    QVERIFY(opened);
    // Comparing the class name lets the table cover screens whose headers are not included here,
    // such as LogsScreen.
    QString line = QString::fromLatin1(opened->metaObject()->className());
    // Two of the screens add their flags to the line, for example "AccessScreen" and " true". For
    // the others the class name is the whole line.
    if (auto *access = qobject_cast<AccessScreen *>(opened)) {
        QCOMPARE(access->email, kEmail);
        line += access->isSuper ? u" true"_s : u" false"_s;
    }
    if (auto *dictionaries = qobject_cast<DictionariesScreen *>(opened)) {
        QCOMPARE(dictionaries->email, kEmail);
        line += (dictionaries->dicts ? u" true"_s : u" false"_s) +
                (dictionaries->prices ? u" true"_s : u" false"_s);
    }
    QCOMPARE(line, expected);
    // The hub looks the same when the user comes back.
    navigator.pop();
    // A hub newly built from the same flags gives the number of tiles to expect after coming back.
    const std::unique_ptr<SettingsScreen> fresh(settings(flags));
    QCOMPARE(qobject_cast<SettingsScreen *>(navigator.top())->tiles().size(), fresh->tiles().size());
}

void TestSettingsHubs::dictionaryTiles_data()
{
    QTest::addColumn<bool>("dicts");
    QTest::addColumn<bool>("prices");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("dictionaries only: nine") << true << false << kDictTiles;
    QTest::newRow("prices only: one") << false << true << QStringList{u"Закупочные цены"_s};
    // The flags are independent: 9 dictionary tiles and 1 price tile make 10, with prices last.
    QTest::newRow("both: ten in order") << true << true << kDictTiles + QStringList{u"Закупочные цены"_s};
    QTest::newRow("neither: empty") << false << false << QStringList{};
}

void TestSettingsHubs::dictionaryTiles()
{
    QFETCH(bool, dicts);
    QFETCH(bool, prices);
    QFETCH(QStringList, expected);
    const DictionariesScreen screen(kEmail, {.dicts = dicts, .prices = prices});
    QCOMPARE(titles(screen), expected);
}

// The kind is the key of the dictionary, and the noun is the word in the accusative ("поставщика",
// "должность"), so neither can be worked out from the tile's title.
void TestSettingsHubs::dictionaryEditorsOpenWithTheirTexts_data()
{
    QTest::addColumn<QString>("tile");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("noun");
    QTest::newRow("suppliers") << u"Поставщики"_s << u"supplier"_s << u"поставщика"_s;
    QTest::newRow("payers") << u"Плательщики"_s << u"payer"_s << u"плательщика"_s;
    QTest::newRow("customers") << u"Заказчики"_s << u"zakazchik"_s << u"заказчика"_s;
    QTest::newRow("priorities") << u"Приоритеты"_s << u"prioritet"_s << u"приоритет"_s;
    QTest::newRow("positions") << u"Должности"_s << u"dolzhnost"_s << u"должность"_s;
}

void TestSettingsHubs::dictionaryEditorsOpenWithTheirTexts()
{
    QFETCH(QString, tile);
    QFETCH(QString, kind);
    QFETCH(QString, noun);
    Navigator navigator;
    // The cast gives null both when nothing opened and when another kind of screen did, so one
    // check covers the two.
    auto *editor = qobject_cast<DictManageScreen *>(
        clickTile(navigator, new DictionariesScreen(kEmail, {.dicts = true, .prices = true}), tile));
    QVERIFY(editor);
    QCOMPARE(editor->email, kEmail);
    QCOMPARE(editor->kind, kind);
    QCOMPARE(editor->noun, noun);
    // The editor's heading is the same text as the tile that led to it.
    QCOMPARE(editor->title, tile);
}

void TestSettingsHubs::otherDictionariesOpenWithTheEditFlag()
{
    Navigator navigator;
    auto *hub = new DictionariesScreen(kEmail, {.dicts = true, .prices = true});
    auto *calendar =
        qobject_cast<HrCalendarScreen *>(clickTile(navigator, hub, u"Производственный календарь"_s));
    QVERIFY(calendar);
    QVERIFY(calendar->canEdit);
    QCOMPARE(calendar->email, kEmail);
    // Brings the hub back to the top. The next clickTile pushes the same hub again, so this test
    // relies on the navigator taking a page it already holds.
    navigator.pop();
    auto *prices = qobject_cast<PricesScreen *>(clickTile(navigator, hub, u"Закупочные цены"_s));
    QVERIFY(prices && prices->canEdit);
    navigator.pop();
    auto *numbers = qobject_cast<ProektManageScreen *>(clickTile(navigator, hub, u"Номера проектов"_s));
    QVERIFY(numbers);
    QCOMPARE(numbers->email, kEmail);
}

void TestSettingsHubs::hoverLightsOnlyTheTileUnderThePointer()
{
    Navigator navigator;
    auto *hub = settings({u"super"_s});
    navigator.push(hub);
    navigator.resize(1100, 700);
    navigator.show();
    // Hover depends on the window being on screen; a pointer moved before that could go unnoticed.
    QVERIFY(QTest::qWaitForWindowExposed(&navigator, TestTime::ceilingMs()));
    HubTile *first = hub->tiles().at(0);
    HubTile *second = hub->tiles().at(1);
    QTest::mouseMove(first, first->rect().center());
    QTRY_VERIFY(first->hovered());
    QVERIFY(!second->hovered());
    // Moving on has to light the second tile and also put out the first. The two changes need not
    // come in the same event, so each has its own wait.
    QTest::mouseMove(second, second->rect().center());
    QTRY_VERIFY(second->hovered());
    QTRY_VERIFY(!first->hovered());
    // Tiles flow in rows 16 px apart, 28 px from the edges.
    QCOMPARE(first->pos(), QPoint(28, 28));
    // The second tile starts where the first ends plus the gap: with a tile 240 px wide that would
    // be 28 + 240 + 16 = 284.
    QCOMPARE(second->x(), first->x() + first->width() + 16);
    // If the variable names a file, a picture of the hub is saved there, with the second tile lit.
    // It has no effect on the result.
    const QString path = qEnvironmentVariable("QUILMO_GRAB");
    if (!path.isEmpty())
        navigator.grab().save(path);
}

void TestSettingsHubs::longTextsKeepTheSize()
{
    // No minTitlePixels is given here, so a long title is cut and not set smaller.
    const HubTile::Look look{.size = QSize(240, 152), .titleLines = 1, .subtitleLines = 2};
    HubTile tile(
        look, {}, u"Очень длинное название плитки, которое не помещается"_s,
        u"Подзаголовок, который тянется на много строк и никак не хочет заканчиваться, пока его не обрежут"_s,
        {});
    // The size comes from the look alone; a longer text must not stretch the tile, or the rows
    // would no longer line up.
    QCOMPARE(tile.size(), QSize(240, 152));
    QCOMPARE(HubTile::TestSeam::shownTitle(tile).size(), 1);
    QVERIFY(HubTile::TestSeam::shownTitle(tile).first().endsWith(u'…'));
    // The subtitle fills its two lines, and the "…" stands at the end of the last one.
    QCOMPARE(HubTile::TestSeam::shownSubtitle(tile).size(), 2);
    QVERIFY(HubTile::TestSeam::shownSubtitle(tile).last().endsWith(u'…'));
    // The line counts are upper limits: short texts give one line each, with no empty line added
    // and no "…".
    const HubTile shortTile(look, {}, u"Логи"_s, u"Кто и что делал"_s, {});
    QCOMPARE(HubTile::TestSeam::shownTitle(shortTile), QStringList{u"Логи"_s});
    QCOMPARE(HubTile::TestSeam::shownSubtitle(shortTile), QStringList{u"Кто и что делал"_s});
}

// The settings hub's titles are not cut: a long one ("Регистрация пользователя") is set a little smaller
// instead, while a title that does not fit even so still ends in "…".
void TestSettingsHubs::everyTitleShowsWhole()
{
    const std::unique_ptr<SettingsScreen> page(settings({u"super"_s}));
    // The whole title must come back as a single line, so neither a cut nor a wrap would pass.
    for (const HubTile *tile : page->tiles())
        QCOMPARE(HubTile::TestSeam::shownTitle(*tile), QStringList{tile->title()});
    // The title may shrink down to 13 px and no further. This one is still too wide at that size,
    // so it is cut after all.
    const HubTile::Look shrinking{.size = QSize(240, 152), .titleLines = 1, .minTitlePixels = 13};
    const HubTile tooLong(shrinking, {}, u"Очень длинное название плитки, которое не помещается"_s, {}, {});
    QVERIFY(HubTile::TestSeam::shownTitle(tooLong).first().endsWith(u'…'));
}

// The dictionaries hub keeps its titles at their one size: a title longer than the line is cut there.
void TestSettingsHubs::dictionaryTitlesKeepTheirSize()
{
    const DictionariesScreen screen(kEmail, {.dicts = true, .prices = true});
    QStringList cut;
    for (const HubTile *tile : screen.tiles()) {
        QCOMPARE(HubTile::TestSeam::shownTitle(*tile).size(), 1);
        // A title either reads whole or ends in "…"; text lost without that mark fails the test.
        if (HubTile::TestSeam::shownTitle(*tile).first() != tile->title()) {
            QVERIFY(HubTile::TestSeam::shownTitle(*tile).first().endsWith(u'…'));
            cut << tile->title();
        }
    }
    // At a smaller size these would read whole; at the tile's size they do not.
    QVERIFY(cut.contains(u"Производственный календарь"_s));
    QVERIFY(cut.contains(u"Участки со сменным планированием"_s));
    // A short title has to stay whole, or the test would also pass if every title were cut.
    QVERIFY(!cut.contains(u"Поставщики"_s));
}

// The tests make real widgets, and initTestCase uses qApp, so they need a full QApplication.
QTEST_MAIN(TestSettingsHubs)
#include "tst_settings_hubs.moc"

/*
 * Fills a hub page with tiles according to two rights, all within the constructor. Each tile keeps
 * a small factory, and the editor behind it is created only when the tile is clicked, so opening
 * the page builds none of them.
 */
#include "admin/dictionaries_screen.h"

#include "admin/dict_manage_screen.h"
#include "admin/proekt_manage_screen.h"
#include "admin/settings_tile.h"
#include "finance/prices_screen.h"
#include "hr/hr_calendar_screen.h"
#include "hr/hr_plan_depts_screen.h"
#include "hr/hr_position_levels_screen.h"

using namespace Qt::StringLiterals;

DictionariesScreen::DictionariesScreen(const QString &email, DictionariesTiles tiles, QWidget *parent)
    : HubPage(u"Справочники"_s, parent), email(email), dicts(tiles.dicts), prices(tiles.prices)
{
    // makeScreen is copied into the click handler because the handler outlives this constructor
    // call.
    const auto tile = [this](AdminIcon icon, const QString &title, const QString &subtitle, auto makeScreen) {
        addTile(settingsTile(
            icon, title, subtitle, [this, makeScreen] { open(makeScreen()); }, TileTitleFit::Cut));
    };
    // The noun follows "Добавить " in the editor, so each stands in the accusative.
    const auto dictionary = [&](AdminIcon icon, const QString &title, const QString &subtitle,
                                const QString &kind, const QString &noun) {
        // The factory copies the strings too: by the time of a click, the references passed in
        // here are gone.
        tile(icon, title, subtitle,
             [email, kind, noun, title] { return new DictManageScreen(email, kind, noun, title); });
    };
    if (dicts) {
        // The kind is the key DictManageScreen works by: "supplier" adds an INN field and "payer"
        // a full name, while the other kinds have the name alone.
        dictionary(AdminIcon::Factory, u"Поставщики"_s, u"Управление поставщиками"_s, u"supplier"_s,
                   u"поставщика"_s);
        dictionary(AdminIcon::Bank, u"Плательщики"_s, u"От чьего имени платим"_s, u"payer"_s,
                   u"плательщика"_s);
        dictionary(AdminIcon::People, u"Заказчики"_s, u"Управление заказчиками"_s, u"zakazchik"_s,
                   u"заказчика"_s);
        dictionary(AdminIcon::Flag, u"Приоритеты"_s, u"Управление приоритетами"_s, u"prioritet"_s,
                   u"приоритет"_s);
        tile(AdminIcon::Hash, u"Номера проектов"_s, u"Управление номерами проектов"_s,
             [email] { return new ProektManageScreen(email); });
        dictionary(AdminIcon::NameBadge, u"Должности"_s, u"Справочник должностей (Кадры)"_s, u"dolzhnost"_s,
                   u"должность"_s);
        // Here dicts names a member, which a lambda can't capture by its bare name, so the value
        // is copied from tiles.
        tile(AdminIcon::Calendar, u"Производственный календарь"_s, u"Норма часов по месяцам (Кадры)"_s,
             [email, dicts = tiles.dicts] { return new HrCalendarScreen(email, dicts); });
        tile(AdminIcon::BoxTree, u"Уровни должностей"_s, u"Подчинённость в реестре сотрудников (Кадры)"_s,
             [email, dicts = tiles.dicts] { return new HrPositionLevelsScreen(email, dicts); });
        tile(AdminIcon::CalendarTick, u"Участки со сменным планированием"_s,
             u"Где план обязателен и работает ×1,5 (Кадры)"_s,
             [email, dicts = tiles.dicts] { return new HrPlanDeptsScreen(email, dicts); });
    }
    // Independent of dicts: with prices alone the page holds this single tile, with both rights it
    // comes last, after nine others.
    if (prices)
        tile(AdminIcon::PriceTag, u"Закупочные цены"_s, u"Цена материала, ₽ за кг"_s,
             [email, prices = tiles.prices] { return new PricesScreen(email, prices); });
}

/*
 * Fills a hub page with tiles, one for each finance section the user's rights allow. All the
 * decisions are made once, in the constructor: a right that changes later does not alter the
 * tiles. A tile holds a factory rather than a screen, so a section's screen is created on opening,
 * and anew each time. The super administrator passes every check.
 */
#include "finance/finance_hub_screen.h"

#include "finance/cash_screen.h"
#include "finance/cost_screen.h"
#include "procurement/accounting_screen.h"
#include "procurement/supply_screen.h"
#include "shared/hub_tiles.h"

using namespace Qt::StringLiterals;

FinanceHubScreen::FinanceHubScreen(const QString &email, const FinanceHubRights &rights, QWidget *parent)
    : HubPage(u"Финансы"_s, parent)
{
    const auto r = rights; // the tiles open their screens long after the constructor
    // makeScreen is copied into the tile's callback, so it must own whatever it uses; the [=]
    // lambdas below copy both the email and the rights.
    const auto tile = [this](HomeIcon icon, const QString &title, const QString &subtitle, auto makeScreen) {
        addTile(newHubTile(
            icon, title, subtitle, [this, makeScreen] { open(makeScreen()); }, this));
    };
    if (r.canManageSupply || r.superAdmin)
        tile(HomeIcon::CalendarNote, u"План оплат"_s, u"Формирование плана оплат"_s,
             [=] { return new SupplyScreen(email, {.canManage = r.canManageSupply || r.superAdmin}); });
    if (r.canViewBuh || r.superAdmin)
        tile(HomeIcon::Receipt, u"Бухгалтерия"_s, u"Все задачи — только просмотр"_s,
             [=] { return new AccountingScreen(email); });
    // Either cash right opens the desk; the screen is given only the email, not which of the two
    // rights applied.
    if (r.canCashView || r.canCashManage || r.superAdmin)
        tile(HomeIcon::CashRegister, u"Касса"_s, u"Приход, расход и остаток наличных"_s,
             [=] { return new CashScreen(email); });
    if (r.canManageFinance || r.superAdmin)
        tile(HomeIcon::Checklist, u"Согласование оплат"_s, u"Согласование счетов"_s, [=] {
            // The same SupplyScreen serves three tiles: this one and the payments tile set a mode,
            // while the plan tile leaves the default. Each passes the right of its own tile as
            // canManage.
            return new SupplyScreen(
                email, {.mode = SupplyMode::approval, .canManage = r.canManageFinance || r.superAdmin});
        });
    if (r.canManagePayments || r.superAdmin)
        tile(HomeIcon::Banknotes, u"Оплаты"_s, u"Согласованные счета"_s, [=] {
            return new SupplyScreen(
                email, {.mode = SupplyMode::payments, .canManage = r.canManagePayments || r.superAdmin});
        });
    // The second argument is the screen's canEditMass. It repeats the tile's condition, so it is
    // true whenever this tile exists.
    if (r.canViewCost || r.superAdmin)
        tile(HomeIcon::Calculator, u"Себестоимость"_s, u"План и факт по проектам"_s,
             [=] { return new CostScreen(email, r.canViewCost || r.superAdmin); });
    // Has to follow all the checks above, since it tests whether any of them added a tile.
    if (tiles().isEmpty())
        showInstead(new EmptyHub(this));
}

#include "finance/finance_hub_screen.h"

#include "finance/cash_screen.h"
#include "finance/cost_screen.h"
#include "procurement/accounting_screen.h"
#include "procurement/supply_screen.h"

using namespace Qt::StringLiterals;

FinanceHubScreen::FinanceHubScreen(const QString &email, const FinanceHubRights &rights, QWidget *parent)
    : HubScreen(u"Финансы"_s, parent)
{
    const auto r = rights; // the tiles open their screens long after the constructor
    if (r.canManageSupply || r.superAdmin)
        addTile(HomeIcon::CalendarNote, u"План оплат"_s, u"Формирование плана оплат"_s,
                [=] { return new SupplyScreen(email, {.canManage = r.canManageSupply || r.superAdmin}); });
    if (r.canViewBuh || r.superAdmin)
        addTile(HomeIcon::Receipt, u"Бухгалтерия"_s, u"Все задачи — только просмотр"_s,
                [=] { return new AccountingScreen(email); });
    if (r.canCashView || r.canCashManage || r.superAdmin)
        addTile(HomeIcon::CashRegister, u"Касса"_s, u"Приход, расход и остаток наличных"_s,
                [=] { return new CashScreen(email); });
    if (r.canManageFinance || r.superAdmin)
        addTile(HomeIcon::Checklist, u"Согласование оплат"_s, u"Согласование счетов"_s, [=] {
            return new SupplyScreen(
                email, {.mode = SupplyMode::approval, .canManage = r.canManageFinance || r.superAdmin});
        });
    if (r.canManagePayments || r.superAdmin)
        addTile(HomeIcon::Banknotes, u"Оплаты"_s, u"Согласованные счета"_s, [=] {
            return new SupplyScreen(
                email, {.mode = SupplyMode::payments, .canManage = r.canManagePayments || r.superAdmin});
        });
    if (r.canViewCost || r.superAdmin)
        addTile(HomeIcon::Calculator, u"Себестоимость"_s, u"План и факт по проектам"_s,
                [=] { return new CostScreen(email, r.canViewCost || r.superAdmin); });
    finish();
}

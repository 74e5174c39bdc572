/*
 * Builds the procurement start page: one tile per area the user's rights open, or an EmptyHub when
 * there is none. Each tile holds a small factory, and its screen is created when the tile is
 * clicked, with the email and the rights it needs. A super admin gets all four tiles whatever the
 * other rights say.
 */
#include "procurement/supply_hub_screen.h"

#include "procurement/deliveries_screen.h"
#include "procurement/reports_screen.h"
#include "procurement/supplier_pots_screen.h"
#include "procurement/supply_dept_screen.h"
#include "shared/hub_tiles.h"

using namespace Qt::StringLiterals;

SupplyHubScreen::SupplyHubScreen(const QString &email, const SupplyHubRights &rights, QWidget *parent)
    : HubPage(u"Снабжение завода"_s, parent),
      m_anyAccess(rights.canCreateTask || rights.canManageDelivery || rights.canViewPot ||
                  rights.canViewReports || rights.superAdmin)
{
    const auto r = rights; // the tiles open their screens long after the constructor
    // makeScreen runs anew at each click, so a tile that is not used costs no screen.
    const auto tile = [this](HomeIcon icon, const QString &title, const QString &subtitle, auto makeScreen) {
        addTile(newHubTile(
            icon, title, subtitle, [this, makeScreen] { open(makeScreen()); }, this));
    };
    // m_anyAccess joins the same rights that are tested one by one below. A tile under a further
    // right needs that right added there too, or users who have it alone would see the empty page.
    if (m_anyAccess) {
        if (r.canCreateTask || r.superAdmin)
            tile(HomeIcon::ArchiveBox, u"Отдел снабжения"_s, u"Подача заявок и мои задачи"_s, [=] {
                return new SupplyDeptScreen(email, {.mayDeleteMessages = r.mayDeleteMessages,
                                                    .mayDeleteTasks = r.mayDeleteTasks,
                                                    .canManageSupply = r.canManageSupply,
                                                    .superAdmin = r.superAdmin});
            });
        if (r.canManageDelivery || r.superAdmin)
            tile(HomeIcon::Lorry, u"Поставки"_s, u"Контроль прихода товара"_s, [=] {
                // Unlike the supply department tile, which passes both delete rights as they are,
                // this one grants them to a super admin outright.
                return new DeliveriesScreen(email, {.mayDeleteMessages = r.mayDeleteMessages || r.superAdmin,
                                                    .mayDeleteTasks = r.mayDeleteTasks || r.superAdmin,
                                                    .canManageDelivery = r.canManageDelivery,
                                                    .superAdmin = r.superAdmin});
            });
        if (r.canViewPot || r.superAdmin)
            tile(HomeIcon::Wallet, u"Балансы поставщиков"_s, u"Остатки по предоплатам"_s,
                 [=] { return new SupplierPotsScreen(email, r.superAdmin); });
        if (r.canViewReports || r.superAdmin)
            tile(HomeIcon::BarChart, u"Отчёты"_s, u"Все задачи по проекту или узлу"_s,
                 [=] { return new ReportsScreen(email); });
    }
    if (tiles().isEmpty())
        showInstead(new EmptyHub(this));
}

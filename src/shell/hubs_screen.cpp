/*
 * Provides the common frame of the hub screens and the supply, finance and service hubs built on
 * it. A hub's constructor passes its title to HubScreen, calls addTile for each sub-section the
 * rights allow and calls finish last. Finish then lays out the collected tiles in a scrolling
 * flow, or shows a notice when there are none. A click on a tile looks up the navigator and pushes
 * a newly built screen onto it.
 */
#include "shell/hubs_screen.h"

#include "core/ui/flow_layout.h"
#include "core/ui/label_style.h"
#include "core/ui/navigator.h"
#include "core/ui/screen_title_bar.h"
#include "core/ui/theme.h"
#include "core/ui/vertical_scroll.h"
#include "finance/cash_screen.h"
#include "finance/cost_screen.h"
#include "procurement/accounting_screen.h"
#include "procurement/deliveries_screen.h"
#include "procurement/reports_screen.h"
#include "procurement/supplier_pots_screen.h"
#include "procurement/supply_dept_screen.h"
#include "procurement/supply_screen.h"
#include "service/service_clients_screen.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 28;
constexpr int kSpacing = 16;
constexpr int kPadlockSize = 40;
} // namespace

// Sets the measures the hub cards have in common, so that they look alike in each hub. The tile
// knows nothing of HomeIcon: it is given a function that paints the icon into a box in a given
// colour.
HubTile *newHubTile(HomeIcon icon, const QString &title, const QString &subtitle,
                    std::function<void()> action, QWidget *parent)
{
    HubTile::Look look;
    look.size = kHubTileSize;
    look.padding = 20;
    look.iconGap = 14;
    look.titleLines = 2;
    look.titleBoxHeight = 42;
    look.subtitleLines = 2;
    // The icon is captured by value because the tile paints long after this function has returned.
    auto paint = [icon](QPainter &p, const QRectF &box, const QColor &colour) {
        paintHomeIcon(p, icon, box, colour);
    };
    return new HubTile(look, paint, title, subtitle, std::move(action), parent);
}

// The equal stretches at the top and bottom share the spare height, which keeps the padlock and
// the two texts in the middle.
EmptyHub::EmptyHub(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"emptyHub"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch(1);
    // Twice the pixels with a ratio of 2: the icon is drawn in 40 logical units on 80 real ones.
    QPixmap padlock(kPadlockSize * 2, kPadlockSize * 2);
    padlock.setDevicePixelRatio(2);
    padlock.fill(Qt::transparent);
    {
        QPainter p(&padlock);
        paintHomeIcon(p, HomeIcon::Padlock, QRectF(0, 0, kPadlockSize, kPadlockSize), Theme::kBorder);
    }
    auto *icon = new QLabel(this);
    icon->setPixmap(padlock);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto *caption = new QLabel(u"Здесь пока пусто"_s, this);
    caption->setFont(Theme::bodyFont(16, QFont::DemiBold));
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    auto *note = new QLabel(u"Нет доступа ни к одному подразделу.\nОбратитесь к администратору."_s, this);
    note->setObjectName(u"note"_s);
    note->setFont(Theme::bodyFont(13));
    note->setAlignment(Qt::AlignCenter);
    setTextColor(note, Theme::kTextSecondary);
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

// Leaves the layout with the title bar alone; the space below it stays empty until finish fills
// it.
HubScreen::HubScreen(const QString &title, QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::kBackground);
    setPalette(palette);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(new ScreenTitleBar(title, this));
}

// Only collects the tile in m_tiles; finish is what puts it on the screen. The order of the calls
// is the order of the tiles.
void HubScreen::addTile(HomeIcon icon, const QString &title, const QString &subtitle,
                        std::function<QWidget *()> makeScreen)
{
    m_tiles.append(newHubTile(icon, title, subtitle, [this, makeScreen] {
        // The navigator is looked up at the click, and the screen is built only once one is found,
        // so no screen is left without an owner.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(makeScreen());
    }));
}

// Has to be called once, after the last addTile: a tile added later would never reach the flow
// layout, and a second call would add a second body below the first.
void HubScreen::finish()
{
    // Reached when the user's rights opened none of the sub-sections; the notice then takes the
    // whole height under the title bar.
    if (m_tiles.isEmpty()) {
        m_layout->addWidget(new EmptyHub(this), 1);
        return;
    }
    QScrollArea *scroll = verticalScroll(this);
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *flow = new FlowLayout(body, kSpacing);
    flow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    for (HubTile *tile : std::as_const(m_tiles))
        flow->addWidget(tile);
    // The body is handed over with its layout already in place, as QScrollArea requires.
    scroll->setWidget(body);
    m_layout->addWidget(scroll, 1);
}

// The flag joins the same rights that the tile conditions below test one by one. The tiles are
// added only when it is true, so a new tile with a right of its own needs that right in this list
// too; otherwise a user with only that right would get the empty notice.
SupplyHubScreen::SupplyHubScreen(const QString &email, const SupplyHubRights &rights, QWidget *parent)
    : HubScreen(u"Снабжение завода"_s, parent),
      m_anyAccess(rights.canCreateTask || rights.canManageDelivery || rights.canViewPot ||
                  rights.canViewReports || rights.superAdmin)
{
    const auto r = rights; // the tiles open their screens long after the constructor
    if (m_anyAccess) {
        // Each tile needs its own right or the super-administrator flag: a user with canViewPot
        // alone gets the balances tile and nothing else. The lambdas capture by copy, so the
        // e-mail outlives the reference parameter.
        if (r.canCreateTask || r.superAdmin)
            addTile(HomeIcon::ArchiveBox, u"Отдел снабжения"_s, u"Подача заявок и мои задачи"_s, [=] {
                return new SupplyDeptScreen(email, {.mayDeleteMessages = r.mayDeleteMessages,
                                                    .mayDeleteTasks = r.mayDeleteTasks,
                                                    .canManageSupply = r.canManageSupply,
                                                    .superAdmin = r.superAdmin});
            });
        if (r.canManageDelivery || r.superAdmin)
            addTile(HomeIcon::Lorry, u"Поставки"_s, u"Контроль прихода товара"_s, [=] {
                return new DeliveriesScreen(email, {.mayDeleteMessages = r.mayDeleteMessages || r.superAdmin,
                                                    .mayDeleteTasks = r.mayDeleteTasks || r.superAdmin,
                                                    .canManageDelivery = r.canManageDelivery,
                                                    .superAdmin = r.superAdmin});
            });
        if (r.canViewPot || r.superAdmin)
            addTile(HomeIcon::Wallet, u"Балансы поставщиков"_s, u"Остатки по предоплатам"_s,
                    [=] { return new SupplierPotsScreen(email, r.superAdmin); });
        if (r.canViewReports || r.superAdmin)
            addTile(HomeIcon::BarChart, u"Отчёты"_s, u"Все задачи по проекту или узлу"_s,
                    [=] { return new ReportsScreen(email); });
    }
    finish();
}

// Three of the tiles open the same SupplyScreen: the payment plan in its default mode, the other
// two in the approval and payments modes. Each passes as canManage the very condition that made
// its tile appear, so the right to one of them gives no control over the others.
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
    // Either cash right is enough for the tile, and the screen is given only the e-mail, not which
    // of the two opened it.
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

// Adds its single tile without a condition, so finish never shows the empty notice here.
ServiceHubScreen::ServiceHubScreen(const QString &email, QWidget *parent)
    : HubScreen(u"Сервисный отдел"_s, parent)
{
    // Always shown: the control panel opens this hub only to those who may see the service department.
    addTile(HomeIcon::Office, u"Клиенты"_s, u"Досье и установленное оборудование"_s,
            [=] { return new ServiceClientsScreen(email); });
    finish();
}

#pragma once

#include "shell/home_icons.h"

#include <QList>
#include <QWidget>

#include <functional>

#include "core/ui/hub_tile.h"

class QVBoxLayout;

// A hub's tile: 248 × 158, the icon red, the title in a 42 px box of at most two lines, the subtitle below.
constexpr QSize kHubTileSize{248, 158};
HubTile *newHubTile(HomeIcon icon, const QString &title, const QString &subtitle,
                    std::function<void()> action, QWidget *parent = nullptr);

// What a hub shows when the user may open none of its sub-sections.
class EmptyHub : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyHub(QWidget *parent = nullptr);
};

// A section hub: a title bar with the way back and the bell, and a row of tiles, one per sub-section the
// user's rights open, wrapped onto further rows; "Здесь пока пусто" when none is open.
class HubScreen : public QWidget
{
    Q_OBJECT

public:
    // The visible tiles in order.
    const QList<HubTile *> &tiles() const { return m_tiles; }

protected:
    HubScreen(const QString &title, QWidget *parent);

    void addTile(HomeIcon icon, const QString &title, const QString &subtitle,
                 std::function<QWidget *()> makeScreen);
    // Lays the tiles out, or the empty placeholder when no tile was added.
    void finish();

private:
    QVBoxLayout *m_layout;
    QList<HubTile *> m_tiles;
};

// The rights the procurement hub opens its tiles by and hands on to the screens they open.
struct SupplyHubRights
{
    bool canManageSupply = false;
    bool canCreateTask = false;
    bool canManageDelivery = false;
    bool canViewPot = false;
    bool canViewReports = false;
    bool mayDeleteMessages = false;
    bool mayDeleteTasks = false;
    bool superAdmin = false;
};

// "Снабжение завода": the procurement screens.
class SupplyHubScreen : public HubScreen
{
    Q_OBJECT

public:
    SupplyHubScreen(const QString &email, const SupplyHubRights &rights, QWidget *parent = nullptr);

    // Whether any tile is open to the user. Managing supply alone opens none: it is only handed on to the
    // supply department's screen.
    bool anyAccess() const { return m_anyAccess; }

private:
    bool m_anyAccess;
};

// The rights the finance hub opens its tiles by.
struct FinanceHubRights
{
    bool canManageSupply = false;
    bool canManageFinance = false;
    bool canManagePayments = false;
    bool canViewBuh = false;
    bool canViewCost = false;
    bool canCashView = false;
    bool canCashManage = false;
    bool superAdmin = false;
};

// "Финансы": payments, accounting, the cash desk and costing.
class FinanceHubScreen : public HubScreen
{
    Q_OBJECT

public:
    FinanceHubScreen(const QString &email, const FinanceHubRights &rights, QWidget *parent = nullptr);
};

// "Сервисный отдел": the service department's client register.
class ServiceHubScreen : public HubScreen
{
    Q_OBJECT

public:
    explicit ServiceHubScreen(const QString &email, QWidget *parent = nullptr);
};

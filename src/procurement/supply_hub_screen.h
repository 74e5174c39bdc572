#pragma once

#include "core/ui/hub_page.h"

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
class SupplyHubScreen : public HubPage
{
    Q_OBJECT

public:
    SupplyHubScreen(const QString &email, const SupplyHubRights &rights, QWidget *parent = nullptr);

    struct TestSeam; // defined by the tests alone

private:
    // Whether any tile is open to the user. Managing supply alone opens none: it is only handed on to the
    // supply department's screen.
    bool m_anyAccess;
};

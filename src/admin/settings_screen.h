#pragma once

#include "core/ui/hub_page.h"

// The login's rights that open the administration screens.
struct SettingsRights
{
    bool isSuper = false;
    bool canManageAccess = false;
    bool canManageDicts = false;
    bool canManageStorage = false;
    bool canViewLogs = false;
    bool canManagePrices = false;
};

// The entry to the administration screens: one tile per screen that the login's rights open. The rights are
// fixed for the life of the screen; the hub sends no request.
class SettingsScreen : public HubPage
{
    Q_OBJECT

public:
    SettingsScreen(const QString &email, const SettingsRights &rights, QWidget *parent = nullptr);
};

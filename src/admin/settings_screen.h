#pragma once

#include "core/ui/hub_page.h"

// The entry to the administration screens: one tile per screen that the login's rights open. The rights are
// fixed for the life of the screen; the hub sends no request.
class SettingsScreen : public HubPage
{
    Q_OBJECT

public:
    SettingsScreen(const QString &email, bool isSuper, bool canManageAccess, bool canManageDicts,
                   bool canManageStorage, bool canViewLogs, bool canManagePrices, QWidget *parent = nullptr);
};

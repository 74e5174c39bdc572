#pragma once

#include "core/ui/hub_page.h"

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
class FinanceHubScreen : public HubPage
{
    Q_OBJECT

public:
    FinanceHubScreen(const QString &email, const FinanceHubRights &rights, QWidget *parent = nullptr);
};

#pragma once

#include "core/ui/placeholder_screen.h"

// The section hubs of the control panel (placeholders until the hubs are built).
class SupplyHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    SupplyHubScreen(const QString & /*email*/, bool /*canManageSupply*/, bool /*canCreateTask*/,
                    bool /*canManageDelivery*/, bool /*canViewPot*/, bool /*canViewReports*/,
                    bool /*mayDeleteMessages*/, bool /*mayDeleteTasks*/, bool /*superAdmin*/,
                    QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Снабжение завода"), parent)
    {}
};

class FinanceHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    FinanceHubScreen(const QString & /*email*/, bool /*canManageSupply*/, bool /*canManageFinance*/,
                     bool /*canManagePayments*/, bool /*canViewBuh*/, bool /*canViewCost*/,
                     bool /*canCashView*/, bool /*canCashManage*/, bool /*superAdmin*/,
                     QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Финансы"), parent)
    {}
};

class ServiceHubScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit ServiceHubScreen(const QString & /*email*/, QWidget *parent = nullptr)
        : PlaceholderScreen(QStringLiteral("Сервисный отдел"), parent)
    {}
};

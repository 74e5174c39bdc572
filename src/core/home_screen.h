#pragma once

#include <QString>
#include <QWidget>

// The rights the control panel decides its tiles by, handed over by the login screen.
struct HomeRights
{
    bool canViewSupply = false;
    bool canManageSupply = false;
    bool canCreateTask = false;
    bool canManageDicts = false;
    bool canManageAccess = false;
    bool canViewFinance = false;
    bool canManageFinance = false;
    bool canManagePayments = false;
    bool canManageDelivery = false;
    bool canViewBuh = false;
    bool canViewProd = false;
    bool canManageProd = false;
    bool canProdReport = false;
    bool canProdCut = false;
    bool canProdMech = false;
    bool canProdWeld = false;
    bool canProdAsm = false;
    bool canProdAsup = false;
    bool canProdEdit = false;
    bool canManageStorage = false;
    bool canViewLogs = false;
    bool canViewPot = false;
    bool canViewReports = false;
    bool canViewCost = false;
    bool canManagePrices = false;
    bool canManageSpeed = false;
    bool canViewSettings = false;
    bool canDeleteMessages = false;
    bool canManageGroups = false;
    bool canDeleteTasks = false;
    bool canViewHr = false;
    bool canViewHrPay = false;
    bool superAdmin = false;
};

// The control panel shown after login.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    HomeScreen(const QString &email, const HomeRights &rights, QWidget *parent = nullptr);

    const QString &email() const { return m_email; }
    const HomeRights &rights() const { return m_rights; }

private:
    QString m_email;
    HomeRights m_rights;
};

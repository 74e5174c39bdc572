#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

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

class HomePanel;

// The control panel a user reaches after logging in: the brand header with the bell's place, the shown name
// and logout, and one large tile per section that the user's rights open. It stays at the bottom of the
// navigation stack for the whole session.
class HomeScreen : public QWidget
{
    Q_OBJECT

public:
    HomeScreen(const QString &email, const HomeRights &rights, QWidget *parent = nullptr);

    const QString &email() const { return m_email; }
    const HomeRights &rights() const { return m_rights; }
    // The tiles in grid order.
    const QList<HomePanel *> &tiles() const { return m_tiles; }

    // Columns of the grid for the width it has.
    static int columnsFor(int width);

private:
    QWidget *buildHeader();
    QWidget *buildGrid();
    void addTiles();
    void open(QWidget *screen);
    QCoro::Task<> logout();

    QString m_email;
    HomeRights m_rights;
    QList<HomePanel *> m_tiles;
};

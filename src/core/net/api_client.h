#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The rights the login answer grants: 51 flags and the super-administrator mark. Each is true only when the
// server sent the JSON literal true under its key.
struct LoginRights
{
    bool canViewSupply = false;
    bool canManageSupply = false;
    bool canCreateTask = false;
    bool canManageDicts = false;
    bool canManageAccess = false;
    bool canViewFinance = false;
    bool canManageFinance = false;
    bool canManageSpeed = false;
    bool canViewSettings = false;
    bool canDeleteMessages = false;
    bool canManageGroups = false;
    bool canManagePayments = false;
    bool canDeleteTasks = false;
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
    bool canEditAny = false;
    bool canViewCost = false;
    bool canManagePrices = false;
    bool canViewHr = false;
    bool canViewHrPay = false;
    bool canHrHire = false;
    bool canHrApprove = false;
    bool canHrOfficial = false;
    bool canHrSkud = false;
    bool canHrExec = false;
    bool canHrGen = false;
    bool canHrMemo = false;
    bool canCashView = false;
    bool canCashManage = false;
    bool canHrTab = false;
    bool canHrTabCheck = false;
    bool canHrTabProd = false;
    bool canHrTabDir = false;
    bool canHrTabReview = false;
    bool canHrVacAll = false;
    bool canViewService = false;
    bool canLogisticsView = false;
    bool canLogistics = false;
    bool superAdmin = false;
};

// The outcome of a login. Built only by its two named constructors.
struct LoginResult : LoginRights
{
    bool ok = false;
    std::optional<QString> userId;       // "" when the answer had none; absent in an error result
    std::optional<QString> errorMessage; // the Russian message of an error result; absent on success

    static LoginResult success(const QString &userId, const LoginRights &rights);
    static LoginResult error(const QString &message);

private:
    LoginResult() = default;
};

namespace ApiClient {

// POST /login with the login (trimmed by the caller) and the password as typed. Never fails by raising: every
// failure is an error result with a Russian message.
QCoro::Task<LoginResult> login(QString login, QString password);

} // namespace ApiClient

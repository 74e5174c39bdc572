#pragma once

#include <QJsonObject>
#include <QStringView>

#include <array>

// The 51 rights a user can hold, as the login answer and the user list of the access screen carry them: each
// a flag named after its JSON key in lower camel case ("can_view_supply" is canViewSupply).
struct RightFlags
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
};

struct RightKey
{
    const char *key;
    bool RightFlags::*field;
};

// Every right once: its JSON key and its flag, in the order of the user record.
extern const std::array<RightKey, 51> kRightKeys;

// The flag of a key, or nullptr for a key that is no right ("allowed" among them).
bool RightFlags::*rightField(QStringView key);
// Fills every flag from the answer: true only for the JSON literal true.
void readRightFlags(RightFlags &flags, const QJsonObject &answer);

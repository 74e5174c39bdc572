#pragma once

#include <QString>

#include <QCoro/QCoroTask>

struct LoginRights;

// Who is logged in, process-wide. The login screen (or the messenger window) fills it; logout leaves it as it
// is until the next login fills it anew. Nothing here is ever written to disk.
struct AppSession
{
    static inline QString email;
    static inline bool canManageSupply = false;
    static inline bool canManageFinance = false;
    static inline bool canManagePayments = false;
    static inline bool canDeleteMessages = false;
    static inline bool canDeleteTasks = false;
    static inline bool canEditAny = false;
    static inline bool canViewHrPay = false;
    static inline bool canHrHire = false;
    static inline bool canHrApprove = false;
    static inline bool canHrExec = false;
    static inline bool canHrGen = false;
    static inline bool canHrMemo = false;
    static inline bool canCashView = false;
    static inline bool canCashManage = false;
    static inline bool canHrTab = false;
    static inline bool canHrTabCheck = false;
    static inline bool canHrTabProd = false;
    static inline bool canHrTabDir = false;
    static inline bool canHrTabReview = false;
    static inline bool canHrVacAll = false;
    static inline bool canViewService = false;
    static inline bool canLogisticsView = false;
    static inline bool canLogistics = false;
    static inline bool superAdmin = false;
    static inline QString displayName;

    // The trimmed display name, or the e-mail when that is empty.
    static QString shownName();
    // Asks the server for the user's display name; failures leave it as it is.
    static QCoro::Task<> loadDisplayName();
    // Fills the session for a login: the trimmed login as the e-mail, the rights the session keeps, and an
    // empty display name for loadDisplayName to fill.
    static void fillForLogin(const QString &email, const LoginRights &rights);
    // Every field back to its start value (used by tests and before a login fills the session).
    static void reset();
};

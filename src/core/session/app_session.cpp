/*
 * Keeps the logged-in user's e-mail, rights and display name in static fields shared by the whole
 * process. A login calls fillForLogin first and loadDisplayName after it, since the latter asks
 * for the name of the e-mail already stored. Until that answer arrives, shownName falls back to
 * the e-mail.
 */
#include "core/session/app_session.h"

#include "core/net/api_client.h"
#include "core/session/name_api.h"

QString AppSession::shownName()
{
    const QString name = displayName.trimmed();
    return name.isEmpty() ? email : name;
}

QCoro::Task<> AppSession::loadDisplayName()
{
    // A copy, because the shared e-mail can change during the wait and is compared with this one
    // afterwards.
    const QString forEmail = email;
    if (forEmail.isEmpty())
        co_return;
    const Api::Result<MyName> name = co_await NameApi::mine(forEmail);
    // Another user may have logged in while this answer was on its way: it is not theirs to keep.
    if (email != forEmail)
        co_return;
    if (name)
        displayName = name->displayName;
}

void AppSession::fillForLogin(const QString &loginEmail, const LoginRights &rights)
{
    email = loginEmail;
    canManageSupply = rights.canManageSupply;
    canManageFinance = rights.canManageFinance;
    canManagePayments = rights.canManagePayments;
    canDeleteMessages = rights.canDeleteMessages;
    canDeleteTasks = rights.canDeleteTasks;
    canEditAny = rights.canEditAny;
    canViewHrPay = rights.canViewHrPay;
    canHrHire = rights.canHrHire;
    canHrApprove = rights.canHrApprove;
    canHrExec = rights.canHrExec;
    canHrGen = rights.canHrGen;
    canHrMemo = rights.canHrMemo;
    canCashView = rights.canCashView;
    canCashManage = rights.canCashManage;
    canHrTab = rights.canHrTab;
    canHrTabCheck = rights.canHrTabCheck;
    canHrTabProd = rights.canHrTabProd;
    canHrTabDir = rights.canHrTabDir;
    canHrTabReview = rights.canHrTabReview;
    canHrVacAll = rights.canHrVacAll;
    canViewService = rights.canViewService;
    canLogisticsView = rights.canLogisticsView;
    canLogistics = rights.canLogistics;
    superAdmin = rights.superAdmin;
    // The former user's name must not be shown for the new one, even if the load fails.
    displayName.clear();
}

void AppSession::reset()
{
    // Going through fillForLogin keeps one list of fields to maintain.
    fillForLogin(QString(), LoginRights{});
}

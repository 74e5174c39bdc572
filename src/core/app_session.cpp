/*
 * Keeps the logged-in user's name and rights. loadDisplayName() fetches the name, shownName()
 * falls back to the e-mail while that name is blank, and reset() clears the e-mail, which also
 * makes a name request still waiting drop its answer.
 */
#include "core/app_session.h"

#include "core/api_json.h"
#include "core/name_api.h"

QString AppSession::shownName()
{
    const QString name = displayName.trimmed();
    return name.isEmpty() ? email : name;
}

QCoro::Task<> AppSession::loadDisplayName()
{
    // Copied before the wait, since email can change while the coroutine is suspended.
    const QString forEmail = email;
    if (forEmail.isEmpty())
        co_return;
    const QJsonObject answer = co_await NameApi::mine(forEmail);
    // Another user may have logged in while this answer was on its way: it is not theirs to keep.
    if (email != forEmail)
        co_return;
    if (Api::asFlag(answer.value(u"ok")))
        displayName = Api::asText(answer.value(u"displayName"));
}

void AppSession::reset()
{
    email.clear();
    canManageSupply = canManageFinance = canManagePayments = canDeleteMessages = canDeleteTasks = false;
    canEditAny = canViewHrPay = canHrHire = canHrApprove = canHrExec = canHrGen = canHrMemo = false;
    canCashView = canCashManage = canHrTab = canHrTabCheck = canHrTabProd = canHrTabDir = false;
    canHrTabReview = canHrVacAll = canViewService = canLogisticsView = canLogistics = superAdmin = false;
    displayName.clear();
}

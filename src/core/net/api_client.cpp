#include "core/net/api_client.h"

#include "core/net/api_base.h"
#include "core/net/server_config.h"

#include <QJsonObject>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kLoginPath = "/login";
constexpr auto kLoginTimeout = std::chrono::seconds(20);

constexpr auto kCannotConnect = "Не удалось связаться с сервером. Проверьте интернет-соединение.";
// Plain http would carry the password readable to anyone on the way; only this machine is exempt.
constexpr auto kInsecureServer =
    "Вход отклонён: адрес сервера начинается с http://, и пароль ушёл бы по сети "
    "незашифрованным. Укажите адрес https://.";

struct FlagKey
{
    const char *key;
    bool LoginRights::*field;
};

constexpr std::array<FlagKey, 52> kFlagKeys{{
    {"can_view_supply", &LoginRights::canViewSupply},
    {"can_manage_supply", &LoginRights::canManageSupply},
    {"can_create_task", &LoginRights::canCreateTask},
    {"can_manage_dicts", &LoginRights::canManageDicts},
    {"can_manage_access", &LoginRights::canManageAccess},
    {"can_view_finance", &LoginRights::canViewFinance},
    {"can_manage_finance", &LoginRights::canManageFinance},
    {"can_manage_speed", &LoginRights::canManageSpeed},
    {"can_view_settings", &LoginRights::canViewSettings},
    {"can_delete_messages", &LoginRights::canDeleteMessages},
    {"can_manage_groups", &LoginRights::canManageGroups},
    {"can_manage_payments", &LoginRights::canManagePayments},
    {"can_delete_tasks", &LoginRights::canDeleteTasks},
    {"can_manage_delivery", &LoginRights::canManageDelivery},
    {"can_view_buh", &LoginRights::canViewBuh},
    {"can_view_prod", &LoginRights::canViewProd},
    {"can_manage_prod", &LoginRights::canManageProd},
    {"can_prod_report", &LoginRights::canProdReport},
    {"can_prod_cut", &LoginRights::canProdCut},
    {"can_prod_mech", &LoginRights::canProdMech},
    {"can_prod_weld", &LoginRights::canProdWeld},
    {"can_prod_asm", &LoginRights::canProdAsm},
    {"can_prod_asup", &LoginRights::canProdAsup},
    {"can_prod_edit", &LoginRights::canProdEdit},
    {"can_manage_storage", &LoginRights::canManageStorage},
    {"can_view_logs", &LoginRights::canViewLogs},
    {"can_view_pot", &LoginRights::canViewPot},
    {"can_view_reports", &LoginRights::canViewReports},
    {"can_edit_any", &LoginRights::canEditAny},
    {"can_view_cost", &LoginRights::canViewCost},
    {"can_manage_prices", &LoginRights::canManagePrices},
    {"can_view_hr", &LoginRights::canViewHr},
    {"can_view_hr_pay", &LoginRights::canViewHrPay},
    {"can_hr_hire", &LoginRights::canHrHire},
    {"can_hr_approve", &LoginRights::canHrApprove},
    {"can_hr_official", &LoginRights::canHrOfficial},
    {"can_hr_skud", &LoginRights::canHrSkud},
    {"can_hr_exec", &LoginRights::canHrExec},
    {"can_hr_gen", &LoginRights::canHrGen},
    {"can_hr_memo", &LoginRights::canHrMemo},
    {"can_cash_view", &LoginRights::canCashView},
    {"can_cash_manage", &LoginRights::canCashManage},
    {"can_hr_tab", &LoginRights::canHrTab},
    {"can_hr_tab_check", &LoginRights::canHrTabCheck},
    {"can_hr_tab_prod", &LoginRights::canHrTabProd},
    {"can_hr_tab_dir", &LoginRights::canHrTabDir},
    {"can_hr_tab_review", &LoginRights::canHrTabReview},
    {"can_hr_vac_all", &LoginRights::canHrVacAll},
    {"can_view_service", &LoginRights::canViewService},
    {"can_logistics_view", &LoginRights::canLogisticsView},
    {"can_logistics", &LoginRights::canLogistics},
    {"superAdmin", &LoginRights::superAdmin},
}};

QString errorText(const QString &code, int status)
{
    if (code == u"not_allowed")
        return u"Вход не разрешён. Обратитесь к администратору для получения доступа."_s;
    if (code == u"invalid_credentials")
        return u"Неверный логин или пароль."_s;
    if (code == u"server_not_ready")
        return u"Сервер ещё запускается. Попробуйте через минуту."_s;
    if (code == u"empty")
        return u"Введите логин и пароль."_s;
    return u"Ошибка входа (код %1)."_s.arg(status);
}

LoginRights readLoginRights(const QJsonObject &answer)
{
    LoginRights rights;
    for (const auto &[key, field] : kFlagKeys)
        rights.*field = Api::asFlag(answer.value(QLatin1StringView(key)));
    return rights;
}

// Built outside the coroutine: GCC 12 cannot keep an initializer list in a coroutine frame.
Api::JsonBody loginBody(const QString &login, const QString &password)
{
    return Api::JsonBody{{u"login"_s, login}, {u"password"_s, password}};
}

// What an answer that did arrive means, whatever its status and body.
LoginResult readAnswer(const Api::Reply &reply)
{
    const QJsonObject answer = reply.decoded();
    if (reply.status == 200 && Api::asFlag(answer.value(u"ok")))
        return LoginResult::success(Api::asText(answer.value(u"userId"), u""_s), readLoginRights(answer));
    return LoginResult::error(errorText(Api::asText(answer.value(u"error")), reply.status));
}

} // namespace

LoginResult LoginResult::success(const QString &userId, const LoginRights &rights)
{
    LoginResult result;
    static_cast<LoginRights &>(result) = rights;
    result.ok = true;
    result.userId = userId;
    return result;
}

LoginResult LoginResult::error(const QString &message)
{
    LoginResult result;
    result.errorMessage = message;
    return result;
}

namespace ApiClient {

QCoro::Task<LoginResult> login(QString login, QString password)
{
    if (ServerConfig::isInsecureRemote(Api::url(QString::fromLatin1(kLoginPath))))
        co_return LoginResult::error(QString::fromUtf8(kInsecureServer));
    const Api::Reply reply =
        co_await Api::post(QString::fromLatin1(kLoginPath), loginBody(login, password), kLoginTimeout);
    if (!reply.completed)
        co_return LoginResult::error(QString::fromUtf8(kCannotConnect));
    co_return readAnswer(reply);
}

} // namespace ApiClient

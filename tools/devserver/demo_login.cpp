#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QJsonObject>
#include <QStringList>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Demo accounts of the development server only: it listens on 127.0.0.1 and holds no real data.
struct DemoUser
{
    const char *login;
    const char *password;
    const char *userId;
    QStringList rights; // keys of the login answer that are true
    bool superAdmin;
};

QStringList allRights()
{
    return {
        u"can_view_supply"_s,    u"can_manage_supply"_s,   u"can_create_task"_s,    u"can_manage_dicts"_s,
        u"can_manage_access"_s,  u"can_view_finance"_s,    u"can_manage_finance"_s, u"can_manage_speed"_s,
        u"can_view_settings"_s,  u"can_delete_messages"_s, u"can_manage_groups"_s,  u"can_manage_payments"_s,
        u"can_delete_tasks"_s,   u"can_manage_delivery"_s, u"can_view_buh"_s,       u"can_view_prod"_s,
        u"can_manage_prod"_s,    u"can_prod_report"_s,     u"can_prod_cut"_s,       u"can_prod_mech"_s,
        u"can_prod_weld"_s,      u"can_prod_asm"_s,        u"can_prod_asup"_s,      u"can_prod_edit"_s,
        u"can_manage_storage"_s, u"can_view_logs"_s,       u"can_view_pot"_s,       u"can_view_reports"_s,
        u"can_edit_any"_s,       u"can_view_cost"_s,       u"can_manage_prices"_s,  u"can_view_hr"_s,
        u"can_view_hr_pay"_s,    u"can_hr_hire"_s,         u"can_hr_approve"_s,     u"can_hr_official"_s,
        u"can_hr_skud"_s,        u"can_hr_exec"_s,         u"can_hr_gen"_s,         u"can_hr_memo"_s,
        u"can_cash_view"_s,      u"can_cash_manage"_s,     u"can_hr_tab"_s,         u"can_hr_tab_check"_s,
        u"can_hr_tab_prod"_s,    u"can_hr_tab_dir"_s,      u"can_hr_tab_review"_s,  u"can_hr_vac_all"_s,
        u"can_view_service"_s,   u"can_logistics_view"_s,  u"can_logistics"_s};
}

const std::array<DemoUser, 7> &demoUsers()
{
    static const std::array<DemoUser, 7> users{{
        {"admin@quilmo.local", "admin-demo", "1", allRights(), true},
        {"buyer@quilmo.local",
         "buyer-demo",
         "2",
         {u"can_view_supply"_s, u"can_manage_supply"_s, u"can_create_task"_s, u"can_manage_delivery"_s,
          u"can_view_pot"_s, u"can_view_reports"_s, u"can_delete_messages"_s, u"can_logistics_view"_s},
         false},
        {"master@quilmo.local",
         "master-demo",
         "3",
         {u"can_view_prod"_s, u"can_manage_prod"_s, u"can_prod_report"_s, u"can_prod_cut"_s,
          u"can_prod_mech"_s, u"can_prod_weld"_s, u"can_prod_asm"_s, u"can_prod_asup"_s, u"can_create_task"_s,
          u"can_hr_tab"_s, u"can_hr_tab_prod"_s, u"can_view_service"_s},
         false},
        {"office@quilmo.local",
         "office-demo",
         "6",
         {u"can_view_settings"_s, u"can_manage_access"_s, u"can_manage_dicts"_s, u"can_view_logs"_s},
         false},
        {"finance@quilmo.local",
         "finance-demo",
         "7",
         {u"can_view_finance"_s, u"can_manage_finance"_s, u"can_manage_payments"_s, u"can_view_buh"_s,
          u"can_cash_view"_s, u"can_cash_manage"_s},
         false},
        {"hr@quilmo.local",
         "hr-demo",
         "8",
         {u"can_view_hr"_s, u"can_view_hr_pay"_s, u"can_hr_hire"_s, u"can_hr_official"_s, u"can_hr_skud"_s,
          u"can_hr_memo"_s, u"can_hr_tab_check"_s, u"can_hr_tab_review"_s, u"can_hr_vac_all"_s},
         false},
        {"director@quilmo.local",
         "director-demo",
         "9",
         {u"can_view_hr"_s, u"can_hr_approve"_s, u"can_hr_exec"_s, u"can_hr_gen"_s, u"can_hr_tab_dir"_s,
          u"can_view_finance"_s, u"can_cash_view"_s},
         false},
    }};
    return users;
}

const DemoUser *findUser(const QString &login)
{
    for (const DemoUser &user : demoUsers()) {
        if (login.compare(QLatin1StringView(user.login), Qt::CaseInsensitive) == 0)
            return &user;
    }
    return nullptr;
}

LocalServer::Answer fail(const QString &code, int status)
{
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

LocalServer::Answer login(const LocalServer::Request &request)
{
    const QJsonObject body = request.json();
    const QString login = body.value(u"login").toString().trimmed();
    const QString password = body.value(u"password").toString();
    if (login.isEmpty() || password.isEmpty())
        return fail(u"empty"_s, 400);
    const DemoUser *user = findUser(login);
    if (!user || password != QString::fromUtf8(user->password))
        return fail(u"invalid_credentials"_s, 401);
    QJsonObject answer{{u"ok"_s, true},
                       {u"userId"_s, QString::fromLatin1(user->userId)},
                       {u"superAdmin"_s, user->superAdmin}};
    for (const QString &right : allRights())
        answer.insert(right, user->rights.contains(right));
    return LocalServer::Answer::json(answer);
}

LocalServer::Answer ownName(const LocalServer::Request &request)
{
    const DemoUser *user = findUser(request.queryValue(u"actor"_s));
    if (!user)
        return fail(u"not_found"_s, 404);
    // One name per person across the demo: the employee list's.
    const QString name = Demo::employeeName(QString::fromUtf8(user->login));
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, true},
                                                 {u"displayName"_s, name},
                                                 {u"first"_s, name.section(u' ', 0, 0)},
                                                 {u"last"_s, name.section(u' ', 1)}});
}

} // namespace

bool Demo::isSuperAdmin(const QString &email)
{
    const DemoUser *user = findUser(email.trimmed());
    return user && user->superAdmin;
}

bool Demo::hasRight(const QString &email, const QString &right)
{
    const DemoUser *user = findUser(email.trimmed());
    return user && (user->superAdmin || user->rights.contains(right));
}

// The login and the own name; avatars and presence are the home panel's demo.
void Demo::installLogin(LocalServer &server)
{
    server.on("POST", u"/login"_s, login);
    server.on("GET", u"/me/name"_s, ownName);
}

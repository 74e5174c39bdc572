/*
 * Holds the demo's logins and answers who someone is and what they may do. The list is built on
 * first use from a fixed set of accounts, then extended once with people of the staff register as
 * soon as that register has any. The rights checks go through findAccount(), which reads this one
 * list, so edits made through its references take effect at once. Callers may keep a reference to
 * the list, but not pointers to its elements across an append.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> setOf(const QStringList &keys)
{
    return QSet<QString>(keys.cbegin(), keys.cend());
}

// Demo accounts of the development server only: it listens on 127.0.0.1 and holds no real data.
QList<Demo::Account> seedLogins()
{
    const auto account = [](const QString &email, const QString &id, const QStringList &rights, bool super) {
        Demo::Account a;
        a.id = id;
        a.email = email;
        // The password is the part of the address before the @ with a fixed ending, so each seeded
        // login has its own.
        a.password = email.section(u'@', 0, 0) + u"-demo"_s;
        const QString name = Demo::employeeName(email);
        // The first word becomes the first name and all the rest the last name. The staff register
        // below has the opposite order.
        a.firstName = name.section(u' ', 0, 0);
        a.lastName = name.section(u' ', 1);
        a.realName = Demo::formedName(a.firstName, a.lastName);
        a.superAdmin = super;
        a.rights = setOf(rights);
        return a;
    };
    return {
        account(u"admin@quilmo.local"_s, u"1"_s, Demo::rightKeys(), true),
        account(u"buyer@quilmo.local"_s, u"2"_s,
                {u"can_view_supply"_s, u"can_view_finance"_s, u"can_manage_supply"_s, u"can_create_task"_s,
                 u"can_manage_delivery"_s, u"can_view_pot"_s, u"can_view_reports"_s, u"can_delete_messages"_s,
                 u"can_logistics_view"_s},
                false),
        account(u"master@quilmo.local"_s, u"3"_s,
                {u"can_view_prod"_s, u"can_manage_prod"_s, u"can_prod_report"_s, u"can_prod_cut"_s,
                 u"can_prod_mech"_s, u"can_prod_weld"_s, u"can_prod_asm"_s, u"can_prod_asup"_s,
                 u"can_create_task"_s, u"can_view_hr"_s, u"can_hr_tab"_s, u"can_hr_tab_prod"_s,
                 u"can_view_service"_s},
                false),
        account(u"office@quilmo.local"_s, u"6"_s,
                {u"can_view_settings"_s, u"can_manage_access"_s, u"can_manage_dicts"_s, u"can_view_logs"_s},
                false),
        account(u"finance@quilmo.local"_s, u"7"_s,
                {u"can_view_finance"_s, u"can_manage_finance"_s, u"can_manage_payments"_s, u"can_view_buh"_s,
                 u"can_cash_view"_s, u"can_cash_manage"_s},
                false),
        account(u"hr@quilmo.local"_s, u"8"_s,
                {u"can_view_hr"_s, u"can_view_hr_pay"_s, u"can_hr_hire"_s, u"can_hr_official"_s,
                 u"can_hr_skud"_s, u"can_hr_memo"_s, u"can_hr_tab_check"_s, u"can_hr_tab_review"_s,
                 u"can_hr_vac_all"_s},
                false),
        account(u"director@quilmo.local"_s, u"9"_s,
                {u"can_view_hr"_s, u"can_hr_approve"_s, u"can_hr_exec"_s, u"can_hr_gen"_s,
                 u"can_hr_tab_dir"_s, u"can_view_finance"_s, u"can_cash_view"_s},
                false),
    };
}

// About thirty more people of the staff register, with rights of a few kinds; some may not log in, and one is
// a second super administrator. They have no password until an administrator sets one.
void addStaff(QList<Demo::Account> &accounts)
{
    const QList<QStringList> kinds{
        {u"can_view_supply"_s, u"can_create_task"_s},
        {u"can_view_prod"_s, u"can_prod_weld"_s},
        {u"can_view_prod"_s, u"can_prod_cut"_s, u"can_prod_report"_s},
        {},
        {u"can_logistics_view"_s, u"can_logistics"_s},
        {u"can_view_finance"_s, u"can_cash_view"_s},
        {u"can_view_hr"_s, u"can_hr_tab"_s},
        {u"can_view_service"_s, u"can_delete_messages"_s},
    };
    // Ids and addresses are numbered from 101, clear of the single-digit ids of the fixed logins.
    int n = 100;
    for (const QJsonObject &person : Demo::staff()) {
        // The limit counts the whole list: the seven fixed logins leave room for 33 people,
        // numbered 101 to 133.
        if (accounts.size() >= 40)
            break;
        // A person with a userEmail is already tied to a login and gets no second one. The skip
        // comes before the counter moves, so the numbers stay without gaps.
        if (!person.value(u"userEmail").toString().isEmpty())
            continue;
        const QString fio = person.value(u"fio").toString();
        Demo::Account a;
        a.id = QString::number(++n);
        a.email = u"user%1@quilmo.local"_s.arg(n);
        // The full name starts with the last name, followed by the first name; any further words
        // are dropped.
        a.lastName = fio.section(u' ', 0, 0);
        a.firstName = fio.section(u' ', 1, 1);
        a.realName = Demo::formedName(a.firstName, a.lastName);
        // The kinds are dealt out in turn: 101 % 8 is 5, the finance kind, and 107 % 8 is 3, the
        // kind without rights.
        a.rights = setOf(kinds.at(n % kinds.size()));
        // Every fifth number, such as 105 and 110, may not log in.
        a.allowed = n % 5 != 0;
        // This number is fixed so that the second super administrator is the same account on each
        // run. The full set replaces the kind dealt out above.
        if (n == 104) {
            a.superAdmin = true;
            a.rights = setOf(Demo::rightKeys());
        }
        accounts << a;
    }
}

} // namespace

// The full list of rights the demo knows. The access routes report and accept only these keys, so
// a right missing here can be neither shown nor switched on there. The order matters to the bulk
// users, whose rights are chosen by position.
const QStringList &Demo::rightKeys()
{
    static const QStringList keys{
        u"can_view_supply"_s,     u"can_manage_supply"_s,   u"can_create_task"_s,    u"can_manage_dicts"_s,
        u"can_manage_access"_s,   u"can_view_finance"_s,    u"can_manage_finance"_s, u"can_manage_speed"_s,
        u"can_view_settings"_s,   u"can_delete_messages"_s, u"can_manage_groups"_s,  u"can_manage_payments"_s,
        u"can_manage_delivery"_s, u"can_view_buh"_s,        u"can_view_prod"_s,      u"can_manage_prod"_s,
        u"can_prod_report"_s,     u"can_prod_cut"_s,        u"can_prod_mech"_s,      u"can_prod_weld"_s,
        u"can_prod_asm"_s,        u"can_prod_asup"_s,       u"can_prod_edit"_s,      u"can_manage_storage"_s,
        u"can_view_logs"_s,       u"can_view_pot"_s,        u"can_view_reports"_s,   u"can_edit_any"_s,
        u"can_view_cost"_s,       u"can_manage_prices"_s,   u"can_delete_tasks"_s,   u"can_view_hr"_s,
        u"can_view_hr_pay"_s,     u"can_hr_hire"_s,         u"can_hr_approve"_s,     u"can_hr_official"_s,
        u"can_hr_skud"_s,         u"can_hr_exec"_s,         u"can_hr_gen"_s,         u"can_hr_memo"_s,
        u"can_cash_view"_s,       u"can_cash_manage"_s,     u"can_hr_tab"_s,         u"can_hr_tab_check"_s,
        u"can_hr_tab_prod"_s,     u"can_hr_tab_dir"_s,      u"can_hr_tab_review"_s,  u"can_hr_vac_all"_s,
        u"can_view_service"_s,    u"can_logistics_view"_s,  u"can_logistics"_s};
    return keys;
}

QList<Demo::Account> &Demo::accounts()
{
    static QList<Account> list = seedLogins();
    // The staff register fills after the logins are installed; its people join at the first request.
    static bool staffAdded = false;
    // The register is asked again on each call until it has people, and then never more. The flag
    // is set before the list grows, so a call coming back here meanwhile would not add the staff
    // twice.
    if (!staffAdded && !Demo::staff().isEmpty()) {
        staffAdded = true;
        addStaff(list);
    }
    return list;
}

// Case and surrounding spaces do not matter, and deleted records are passed over, so a deleted
// login counts as unknown in every check built on this. Gives null when nobody matches.
Demo::Account *Demo::findAccount(const QString &email)
{
    const QString wanted = email.trimmed();
    for (Account &a : accounts()) {
        if (!a.deleted && a.email.compare(wanted, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

bool Demo::isSuperAdmin(const QString &email)
{
    const Account *a = findAccount(email);
    return a && a->superAdmin;
}

// A super administrator passes for any right, whatever the stored set holds; an unknown login
// passes for none.
bool Demo::hasRight(const QString &email, const QString &right)
{
    const Account *a = findAccount(email);
    return a && (a->superAdmin || a->rights.contains(right));
}

#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The demo's users, one mutable model: the login reads it, the access screen's routes change it.
namespace Demo {

struct Account
{
    QString id;
    QString email;
    QString password;
    QString realName; // the name given at registration
    QString firstName;
    QString lastName;
    bool allowed = true;
    bool superAdmin = false;
    bool deleted = false;
    QSet<QString> rights; // keys of the rights that are on
};

// The name the server forms from a user's two names, family name first (the access list shows it).
inline QString formedName(const QString &first, const QString &last)
{
    return (last.trimmed() + QLatin1Char(' ') + first.trimmed()).trimmed();
}

// Every right's key, in the record's order.
const QStringList &rightKeys();
// All accounts, deleted ones included (they keep their id).
QList<Account> &accounts();
// The account of that e-mail (any case, not deleted), or nullptr.
Account *findAccount(const QString &email);

bool isSuperAdmin(const QString &email);
// The right's login key (e.g. "can_manage_dicts"); a super administrator holds every right.
bool hasRight(const QString &email, const QString &right);

// The time-sheet departments set through the access screen, by lower-case e-mail (absent: the demo's own).
QHash<QString, QStringList> &tabKeepers();

} // namespace Demo

/*
 * Serves the demo's access administration: listing users, switching rights, renaming, setting
 * passwords, deleting and registering. Handlers check the acting login first, then find the target
 * in the shared Demo::accounts() list and change it in place, so a change is seen by the next
 * rights check. Deletion only marks a record, which is why lookups here skip deleted ones and
 * registration can bring one back. Everything lives in memory and is gone when the process ends.
 */
#include "demo.h"
#include "demo_users.h"

#include "admin/rights_catalogue.h"
#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

namespace {

Answer ok(QJsonObject extra = {})
{
    extra.insert(u"ok"_s, true);
    return Answer::json(extra);
}

// With the default status a refusal is still HTTP 200, and the caller must read "ok" and "error"
// in the body. Most handlers pass 403 for a missing permission.
Answer refuse(const QString &code, int status = 200)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

QJsonObject entry(const Demo::Account &a)
{
    QJsonObject e{{u"id"_s, a.id.toLongLong()}, {u"email"_s, a.email},          {u"real_name"_s, a.realName},
                  {u"allowed"_s, a.allowed},    {u"first_name"_s, a.firstName}, {u"last_name"_s, a.lastName},
                  {u"is_super"_s, a.superAdmin}};
    // Writes a flag for each known right, false when not held, so the client gets the full set.
    // The flags mirror the stored set: a super administrator passes hasRight() even where a flag
    // here is false.
    for (const QString &key : Demo::rightKeys())
        e.insert(key, a.rights.contains(key));
    return e;
}

// The id is compared as text, so a userId sent as a JSON number reads as an empty string and finds
// nobody. The pointer leads into the shared list and must not be kept past an append to it.
Demo::Account *byId(const QString &id)
{
    for (Demo::Account &a : Demo::accounts()) {
        if (!a.deleted && a.id == id)
            return &a;
    }
    return nullptr;
}

Answer users(const Request &r)
{
    if (!Demo::hasRight(r.json().value(u"actorEmail").toString(), u"can_manage_access"_s))
        return refuse(u"no_permission"_s, 403);
    QJsonArray list;
    for (const Demo::Account &a : Demo::accounts()) {
        if (!a.deleted)
            list << entry(a);
    }
    return ok({{u"users"_s, list}});
}

// Applies the same dependencies as the rights panel, so what the panel shows is what is stored.
Answer setRight(const Request &r)
{
    const QJsonObject body = r.json();
    const QString actor = body.value(u"actorEmail").toString();
    if (!Demo::hasRight(actor, u"can_manage_access"_s))
        return refuse(u"no_permission"_s, 403);
    Demo::Account *user = byId(body.value(u"userId").toString());
    if (!user)
        return refuse(u"no_user"_s);
    // Holding can_manage_access is enough to edit ordinary users, but a super administrator's
    // record can be changed only by another super administrator or by its owner.
    if (user->superAdmin && !Demo::isSuperAdmin(actor))
        return refuse(u"cannot_edit_superadmin"_s);
    const QString field = body.value(u"field").toString();
    const bool value = body.value(u"value").toBool();
    // "allowed" is a field of the account and not a right, so it has to be handled before the
    // check against rightKeys(), which would refuse it.
    if (field == u"allowed") {
        user->allowed = value;
        return ok();
    }
    if (!Demo::rightKeys().contains(field))
        return refuse(u"bad_field"_s);
    // One switch may write several keys: rightWrites() gives each affected right with its new
    // state, and all of them are applied to the set.
    for (const auto &[key, on] : rightWrites(field, value)) {
        if (on)
            user->rights.insert(key);
        else
            user->rights.remove(key);
    }
    return ok();
}

Answer name(const Request &r)
{
    const QJsonObject body = r.json();
    if (!Demo::isSuperAdmin(body.value(u"actorEmail").toString()))
        return refuse(u"no_permission"_s, 403);
    Demo::Account *user = Demo::findAccount(body.value(u"email").toString());
    if (!user)
        return refuse(u"no_user"_s);
    user->firstName = body.value(u"first").toString().trimmed();
    user->lastName = body.value(u"last").toString().trimmed();
    // When no display name can be formed from the two parts, the previous realName stays instead
    // of becoming empty.
    if (const QString formed = Demo::formedName(user->firstName, user->lastName); !formed.isEmpty())
        user->realName = formed;
    return ok();
}

Answer password(const Request &r)
{
    const QJsonObject body = r.json();
    if (!Demo::isSuperAdmin(body.value(u"actorEmail").toString()))
        return refuse(u"no_permission"_s, 403);
    const QString target = body.value(u"targetEmail").toString();
    Demo::Account *user = Demo::findAccount(target);
    // findAccount() passes over deleted records, so they are searched separately to tell a deleted
    // user from an address that was never known.
    if (!user) {
        for (const Demo::Account &a : Demo::accounts()) {
            if (a.deleted && a.email.compare(target, Qt::CaseInsensitive) == 0)
                return refuse(u"user_deleted"_s);
        }
        return refuse(u"no_user"_s);
    }
    const QString next = body.value(u"newPassword").toString();
    // Spaces at the ends do not count towards the length, yet the password is stored as typed: "
    // ab " is too short, while " abc " is kept with its spaces.
    if (next.trimmed().size() < 3)
        return refuse(u"too_short"_s);
    user->password = next;
    return ok();
}

Answer removeUser(const Request &r)
{
    const QJsonObject body = r.json();
    const QString actor = body.value(u"actorEmail").toString();
    if (!Demo::isSuperAdmin(actor))
        return refuse(u"no_permission"_s, 403);
    Demo::Account *user = Demo::findAccount(body.value(u"email").toString());
    if (!user)
        return refuse(u"no_user"_s);
    // The actor is trimmed because findAccount() trims too; otherwise a login sent with a stray
    // space would not be recognised as the actor's own. This check precedes the next one, which
    // would answer super_delete for the same case.
    if (user->email.compare(actor.trimmed(), Qt::CaseInsensitive) == 0)
        return refuse(u"self_delete"_s);
    if (user->superAdmin)
        return refuse(u"super_delete"_s);
    // The record stays in the list, so its id remains taken and registerUser() can revive it.
    user->deleted = true;
    return ok();
}

Answer registerUser(const Request &r)
{
    const QJsonObject body = r.json();
    if (!Demo::isSuperAdmin(body.value(u"actorEmail").toString()))
        return refuse(u"no_permission"_s, 403);
    const QString first = body.value(u"first").toString().trimmed();
    const QString last = body.value(u"last").toString().trimmed();
    const QString email = body.value(u"email").toString().trimmed();
    const QString pass = body.value(u"password").toString();
    if (first.isEmpty() || last.isEmpty())
        return refuse(u"no_name"_s);
    if (first.size() > 60 || last.size() > 60)
        return refuse(u"too_long"_s);
    if (!email.contains(u'@') || email.contains(u' '))
        return refuse(u"bad_email"_s);
    if (pass.size() < 3)
        return refuse(u"too_short"_s);
    // Only live accounts count as existing; an address whose record is deleted goes on to the
    // search below.
    if (Demo::findAccount(email))
        return refuse(u"exists"_s);
    QList<Demo::Account> &all = Demo::accounts();
    // A returning person gets the old record back, without its rights.
    Demo::Account *account = nullptr;
    for (Demo::Account &a : all) {
        if (a.deleted && a.email.compare(email, Qt::CaseInsensitive) == 0)
            account = &a;
    }
    if (!account) {
        // The new id is one above the highest in the list, deleted records included, so no id is
        // given twice here. With the thousand extra users loaded the highest is 5999 and the next
        // person gets 6000.
        qint64 top = 0;
        for (const Demo::Account &a : all)
            top = std::max(top, a.id.toLongLong());
        all.append(Demo::Account{});
        // The pointer is taken after the append, since growing the list may move its elements.
        account = &all.last();
        account->id = QString::number(top + 1);
    }
    // Every field is written anew because the record may be a revived one; without the last lines
    // its old flags and rights would come back with it.
    account->email = email;
    account->password = pass;
    account->firstName = first;
    account->lastName = last;
    account->realName = Demo::formedName(first, last);
    account->allowed = true;
    account->deleted = false;
    account->superAdmin = false;
    account->rights.clear();
    return ok({{u"displayName"_s, account->realName}});
}

// A thousand users more, for trying the list at scale.
Answer big()
{
    QList<Demo::Account> &all = Demo::accounts();
    for (int n = 0; n < 1000; ++n) {
        Demo::Account a;
        a.id = QString::number(5000 + n);
        a.email = u"big%1@quilmo.local"_s.arg(n);
        a.firstName = u"Сотрудник"_s;
        a.lastName = u"Номер %1"_s.arg(n);
        a.realName = Demo::formedName(a.firstName, a.lastName);
        // Users 0, 3, 6 and so on may not log in.
        a.allowed = n % 3 != 0;
        const QStringList &keys = Demo::rightKeys();
        for (int k = 0; k < keys.size(); ++k) {
            // Gives each user every seventh right, shifted by the user's number: user 0 gets the
            // keys at 0, 7, 14, user 1 those at 6, 13, 20.
            if ((n + k) % 7 == 0)
                a.rights.insert(keys.at(k));
        }
        all << a;
    }
    return ok();
}

} // namespace

// One map for the whole process, from a login's address to its departments. The rights route
// stores addresses trimmed and in lower case, so a lookup must use the same form.
QHash<QString, QStringList> &Demo::tabKeepers()
{
    static QHash<QString, QStringList> keepers;
    return keepers;
}

void Demo::installAccess(LocalServer &server)
{
    server.on("POST", u"/access/users"_s, users);
    server.on("POST", u"/access/set"_s, setRight);
    server.on("POST", u"/admin/user/name"_s, name);
    server.on("POST", u"/account/set-password"_s, password);
    server.on("POST", u"/admin/user/delete"_s, removeUser);
    server.on("POST", u"/admin/user/register"_s, registerUser);
    server.on("POST", u"/hr/tab/rights/set"_s, [](const Request &r) {
        const QJsonObject body = r.json();
        if (!Demo::hasRight(body.value(u"actorEmail").toString(), u"can_manage_access"_s))
            return refuse(u"no_permission"_s);
        // The new list replaces the former one entirely; a request without departments leaves the
        // login with an empty list.
        const QString email = body.value(u"email").toString().trimmed().toLower();
        QStringList depts;
        for (const QJsonValue dept : body.value(u"depts").toArray())
            depts << dept.toString();
        Demo::tabKeepers().insert(email, depts);
        return ok();
    });
    server.on("POST", u"/dev/users-big"_s, [](const Request &) { return big(); });
}

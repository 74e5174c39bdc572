/*
 * Keeps a journal of user actions in memory and serves it page by page, with a count per user.
 * Seeded entries come first; then the server's answered signal adds one entry per handled request,
 * so the list stays in order of time. Reading walks it backwards, filters by the query and turns
 * matches into JSON. Names are looked up at reading time, so a renamed user appears under the new
 * name in old entries too.
 */
#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

namespace {

struct Entry
{
    // Milliseconds since the epoch, the unit the from and to filters use as well.
    qint64 at = 0;
    QString actor;
    QString method;
    QString path;
    QString action;
    QString details;
    int status = 200;
};

// Entries are only ever appended. The position in this list plus one serves as the id of an entry,
// so removing or reordering entries would change the ids.
QList<Entry> &journal()
{
    static QList<Entry> entries;
    return entries;
}

QString displayName(const QString &email)
{
    const Demo::Account *user = Demo::findAccount(email);
    if (!user)
        return {};
    // Trimming covers an account with only one of the two names; with neither, realName is used.
    // An unknown or empty login gives an empty name.
    const QString name = QStringList{user->firstName, user->lastName}.join(u' ').trimmed();
    return name.isEmpty() ? user->realName : name;
}

QString actionOf(const QString &method, const QString &path)
{
    static const QMap<QString, QString> known{
        {u"/login"_s, u"Вход в систему"_s},
        {u"/me/name"_s, u"Смена своего имени"_s},
        {u"/user/avatar"_s, u"Новая аватарка"_s},
        {u"/user/avatar/delete"_s, u"Аватарка удалена"_s},
        {u"/account/change-password"_s, u"Смена своего пароля"_s},
        {u"/storage/cleanup"_s, u"Уборка мусора на сервере"_s},
        {u"/storage/summary"_s, u"Просмотр памяти сервера"_s},
        {u"/access/set"_s, u"Изменение прав"_s},
        {u"/tasks/create"_s, u"Новая задача"_s},
    };
    // Reading is described by its path, except for the storage summary, which has a title of its
    // own. Without this branch a GET of /user/avatar would be titled as a new picture.
    if (method == "GET")
        return path == u"/storage/summary" ? known.value(path) : u"Просмотр "_s + path;
    return known.value(path, u"Действие "_s + path);
}

// The acting login of a request: the body's actorEmail, else the query's viewer, email or actor.
QString actorOf(const Request &request)
{
    const QString fromBody = request.json().value(u"actorEmail").toString();
    if (!fromBody.isEmpty())
        return fromBody;
    for (const QString &key : {u"viewer"_s, u"email"_s, u"actor"_s}) {
        const QString value = request.queryValue(key);
        if (!value.isEmpty())
            return value;
    }
    // The last resort is for a sign-in, whose body names the user as "login".
    return request.json().value(u"login").toString();
}

// A month of history before now: the demo staff at work, about one request in twelve refused.
void seed()
{
    // The empty last one yields entries without an actor, which the list of actors leaves out.
    const QStringList people{u"admin@quilmo.local"_s,    u"buyer@quilmo.local"_s,
                             u"master@quilmo.local"_s,   u"office@quilmo.local"_s,
                             u"finance@quilmo.local"_s,  u"hr@quilmo.local"_s,
                             u"director@quilmo.local"_s, QString()};
    const QList<std::pair<QString, QString>> actions{
        {u"/login"_s, QString()},
        {u"/tasks/create"_s, u"Задача «Лист 10 мм, 12 шт.»"_s},
        {u"/access/set"_s, u"can_view_supply → true для buyer@quilmo.local"_s},
        {u"/me/name"_s, QString()},
        {u"/storage/summary"_s, QString()},
        {u"/payments/approve"_s, u"Платёж №%1 на сумму 48 500 ₽, поставщик ООО "
                                 u"«Металлснаб», "
                                 u"основание: счёт на оплату листового проката и крепежа к заказу"_s},
        {u"/hr/tab/save"_s, u"Табель участка сварки за неделю"_s},
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    constexpr int kCount = 1200;
    constexpr qint64 kMonth = 30LL * 86'400'000;
    QList<Entry> &entries = journal();
    for (int n = 0; n < kCount; ++n) {
        Entry entry;
        // Spreads the entries evenly: 30 days over 1200 is one every 36 minutes, the last 36
        // minutes before now. Multiplying before dividing keeps the precision, and the product
        // fits in 64 bits.
        entry.at = now - kMonth + kMonth * n / kCount;
        // The slow term n / 5 shifts the order so that people do not repeat in a fixed cycle: n =
        // 5 gives 36 % 8 = 4, the finance login. The action below is chosen the same way with n /
        // 7.
        entry.actor = people.at((n * 7 + n / 5) % people.size());
        const auto &[path, details] = actions.at((n * 3 + n / 7) % actions.size());
        entry.method = path == u"/storage/summary" ? "GET"_ba : "POST"_ba;
        entry.path = path;
        entry.action = actionOf(entry.method, path);
        // Only a text with a placeholder is filled in, because arg() warns when there is none.
        // Entry 4 is a payment and gets the number 1004.
        entry.details = details.contains(u"%1") ? details.arg(1000 + n) : details;
        // Entries 5, 17, 29 and so on fail, by turns with 403 and 500: 5 % 24 is 5, while 17 % 24
        // is not. The error text then replaces the details of the action.
        if (n % 12 == 5) {
            entry.status = n % 24 == 5 ? 403 : 500;
            entry.details = entry.status == 403 ? u"no_permission"_s : u"internal error"_s;
        }
        entries.append(entry);
    }
}

QJsonObject toJson(const Entry &entry, qint64 id)
{
    return QJsonObject{{u"id"_s, id},
                       {u"at"_s, entry.at},
                       {u"actorEmail"_s, entry.actor},
                       {u"actorName"_s, displayName(entry.actor)},
                       {u"method"_s, entry.method},
                       {u"path"_s, entry.path},
                       {u"action"_s, entry.action},
                       {u"details"_s, entry.details},
                       {u"status"_s, entry.status},
                       {u"ip"_s, u"127.0.0.1"_s}};
}

Answer refused()
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403);
}

bool matches(const Entry &entry, const Request &request)
{
    const QString actor = request.queryValue(u"actor"_s);
    if (!actor.isEmpty() && entry.actor.compare(actor, Qt::CaseInsensitive) != 0)
        return false;
    // A missing or unreadable bound reads as 0 and does not filter; both bounds are inclusive.
    const qint64 from = request.queryValue(u"from"_s).toLongLong();
    const qint64 to = request.queryValue(u"to"_s).toLongLong();
    if ((from > 0 && entry.at < from) || (to > 0 && entry.at > to))
        return false;
    // The search looks in the action, the path and the details, but not in the actor, who has a
    // filter of his own.
    const QString q = request.queryValue(u"q"_s);
    return q.isEmpty() || entry.action.contains(q, Qt::CaseInsensitive) ||
           entry.path.contains(q, Qt::CaseInsensitive) || entry.details.contains(q, Qt::CaseInsensitive);
}

Answer logs(const Request &request)
{
    if (!Demo::hasRight(request.queryValue(u"viewer"_s), u"can_view_logs"_s))
        return refused();
    // A missing limit reads as 0 and is raised to 1, so a client has to name its page size; more
    // than 1000 is cut to 1000.
    const qsizetype limit = qBound(1, request.queryValue(u"limit"_s).toInt(), 1000);
    const qsizetype offset = qMax(0, request.queryValue(u"offset"_s).toInt());
    QJsonArray page;
    int total = 0;
    const QList<Entry> &entries = journal();
    for (qsizetype n = entries.size() - 1; n >= 0; --n) { // newest first
        if (!matches(entries.at(n), request))
            continue;
        // Here total is the number of matches before this one, so it can be compared with the
        // offset. The walk goes on after the page is full to count all matches: with offset 1,
        // limit 2 and 5 matches, the second and third are returned and total is 5.
        if (total >= offset && page.size() < limit)
            page.append(toJson(entries.at(n), n + 1));
        ++total;
    }
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"logs"_s, page}, {u"total"_s, total}});
}

Answer actors(const Request &request)
{
    if (!Demo::hasRight(request.queryValue(u"viewer"_s), u"can_view_logs"_s))
        return refused();
    QMap<QString, int> counts;
    for (const Entry &entry : std::as_const(journal())) {
        // Lower case merges different spellings of one address into a single count.
        if (!entry.actor.isEmpty())
            ++counts[entry.actor.toLower()];
    }
    QList<std::pair<QString, int>> sorted(counts.keyValueBegin(), counts.keyValueEnd());
    // The map gives the addresses in alphabetical order, and the stable sort keeps that order
    // among users with equal counts.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray list;
    for (const auto &[email, count] : sorted)
        list.append(QJsonObject{{u"email"_s, email}, {u"name"_s, displayName(email)}, {u"count"_s, count}});
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"actors"_s, list}});
}

} // namespace

// The journal of user actions: a seeded month of history, then every request the server handles (the hand
// controls under /dev/ and the realtime socket aside); only holders of the log right read it.
void Demo::installAuditLog(LocalServer &server)
{
    // The history goes in before the signal is connected, so live entries follow it and the
    // backward walk in logs() stays newest first.
    seed();
    QObject::connect(&server, &LocalServer::answered, &server, [&server](const QString &path, int status) {
        // The check for an empty list guards constLast() below, which must not be called on one.
        if (path.startsWith(u"/dev/") || path == u"/ws" || server.requests().isEmpty())
            return;
        // The signal carries only the path and the status, so the method, body and query come from
        // the latest recorded request, taken to be the one just answered.
        const Request &request = server.requests().constLast();
        Entry entry;
        entry.at = QDateTime::currentMSecsSinceEpoch();
        entry.actor = actorOf(request);
        entry.method = QString::fromLatin1(request.method);
        entry.path = request.path;
        entry.action = actionOf(entry.method, entry.path);
        entry.status = status;
        journal().append(entry);
    });
    server.on("GET", u"/logs"_s, logs);
    server.on("GET", u"/logs/actors"_s, actors);
}

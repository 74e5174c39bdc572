/*
 * Answers the POST requests under /dict/ that add, change or delete one entry of a dictionary in
 * the shared DictStore. The handler checks the path, then the actor's right, and passes on a
 * reference to the dictionary's array, so a change lands in the same store that the reading routes
 * answer from. Adding and editing share one field check that runs before anything is written, so a
 * refused request leaves the store as it was. The handler registered on the server keeps the
 * routes object, and through it the store, alive.
 */
#include "demo_dict_store.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Both limits are inclusive and count UTF-16 units of the trimmed name: 2 and 120 pass, 1 and 121
// are refused.
constexpr int kMinName = 2;
constexpr int kMaxName = 120;

Answer refuse(const QString &code, QJsonObject fields = {})
{
    // The verdict goes in after the caller's fields, so a field named ok or error cannot override
    // it.
    fields.insert(u"ok"_s, false);
    fields.insert(u"error"_s, code);
    return Answer::json(fields);
}

Answer done(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

// Only length and digits are tested, no checksum is computed: 5406123456 passes, the nine digits
// 540612345 do not.
bool innOk(const QString &inn)
{
    return (inn.size() == 10 || inn.size() == 12) &&
           std::all_of(inn.cbegin(), inn.cend(), [](QChar c) { return c.isDigit(); });
}

// Gives the position, not the entry, because the callers replace or remove it in place; -1 means
// no such id.
int indexOf(const QJsonArray &entries, qint64 id)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i][u"id"].toInteger() == id)
            return i;
    }
    return -1;
}

// Another entry (not id) of the same name, case ignored.
bool nameTaken(const QJsonArray &entries, const QString &name, qint64 id)
{
    return std::any_of(entries.begin(), entries.end(), [&](const QJsonValue &entry) {
        return entry[u"id"].toInteger() != id &&
               entry[u"name"].toString().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Finds another entry with the same INN, so that the refusal can name it. An empty INN matches
// nobody, and skipping the given id lets an edited entry keep its own number.
std::optional<QJsonObject> innHolder(const QJsonArray &entries, const QString &inn, qint64 id)
{
    for (const QJsonValue entry : entries) {
        if (entry[u"id"].toInteger() != id && !inn.isEmpty() && entry[u"inn"].toString() == inn)
            return QJsonObject{{u"id"_s, entry[u"id"]}, {u"name"_s, entry[u"name"]}};
    }
    return std::nullopt;
}

// The refusal for an entry's fields, or nothing when they may be stored.
std::optional<Answer> checkFields(const QString &kind, const QJsonArray &entries, const QString &name,
                                  const QString &inn, const QString &fullName, qint64 id)
{
    // The first failing rule decides the code. An empty name is also too short, so it has to be
    // tested first to get its own code.
    if (name.isEmpty())
        return refuse(u"empty_name"_s);
    if (name.size() < kMinName)
        return refuse(u"too_short"_s);
    if (name.size() > kMaxName)
        return refuse(u"too_long"_s);
    if (kind == u"supplier") {
        if (inn.isEmpty())
            return refuse(u"empty_inn"_s);
        if (!innOk(inn))
            return refuse(u"bad_inn"_s);
        if (const auto holder = innHolder(entries, inn, id))
            return refuse(u"duplicate_inn"_s, {{u"existing"_s, *holder}});
    }
    if (kind == u"payer" && fullName.isEmpty())
        return refuse(u"empty_full"_s);
    if (nameTaken(entries, name, id))
        return refuse(u"duplicate"_s);
    return std::nullopt;
}

class DictEditRoutes
{
public:
    explicit DictEditRoutes(std::shared_ptr<Demo::DictStore> store) : m_store(std::move(store)) {}

    Answer handle(const LocalServer::Request &request)
    {
        // "/dict/supplier/add" gives {"supplier", "add"}.
        const QStringList parts = request.path.mid(u"/dict/"_s.size()).split(u'/');
        if (parts.size() != 2 || !m_store->dictionaries.contains(parts[0]))
            return refuse(u"not_found"_s);
        const QJsonObject body = request.json();
        // Checked before the action is read, so an actor without the right gets no_permission even
        // for an unknown action.
        if (!Demo::hasRight(body[u"actorEmail"].toString(), u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        // operator[] on the hash would create a missing dictionary, which is why the contains test
        // has to come earlier.
        QJsonArray &entries = m_store->dictionaries[parts[0]];
        if (parts[1] == u"add")
            return add(parts[0], entries, body);
        if (parts[1] == u"edit")
            return edit(parts[0], entries, body);
        if (parts[1] == u"delete")
            return remove(entries, body);
        return refuse(u"not_found"_s);
    }

private:
    Answer add(const QString &kind, QJsonArray &entries, const QJsonObject &body)
    {
        const QString name = body[u"name"].toString().trimmed();
        const QString inn = body[u"inn"].toString().trimmed();
        const QString fullName = body[u"fullName"].toString().trimmed();
        // -1 is no entry's id, so the name and INN are compared with every entry.
        if (const auto refusal = checkFields(kind, entries, name, inn, fullName, -1))
            return *refusal;
        entries << QJsonObject{
            {u"id"_s, m_store->nextId++}, {u"name"_s, name}, {u"inn"_s, inn}, {u"fullName"_s, fullName}};
        return done();
    }

    Answer edit(const QString &kind, QJsonArray &entries, const QJsonObject &body)
    {
        const qint64 id = body[u"id"].toInteger();
        const int at = indexOf(entries, id);
        if (at < 0)
            return refuse(u"not_found"_s);
        const QString name = body[u"name"].toString().trimmed();
        const QString inn = body[u"inn"].toString().trimmed();
        const QString fullName = body[u"fullName"].toString().trimmed();
        if (const auto refusal = checkFields(kind, entries, name, inn, fullName, id))
            return *refusal;
        // This is a copy: the old values stay available for the comparisons below, and nothing
        // reaches the store until it is written back.
        QJsonObject entry = entries[at].toObject();
        QStringList details;
        const QString oldName = entry[u"name"].toString();
        if (oldName != name) {
            details << u"название «%1» → «%2»"_s.arg(oldName, name);
            // The callback matches tasks by the supplier's name, so it needs the old one too. An
            // empty callback is skipped, since calling it would throw.
            if (kind == u"supplier" && m_store->tasks) {
                const int moved = m_store->tasks(u"supplier"_s, oldName, name);
                details << u"задач перенесено: %1"_s.arg(moved);
            }
        }
        if (kind == u"supplier" && entry[u"inn"].toString() != inn)
            details << u"ИНН %1"_s.arg(inn);
        if (kind == u"payer" && entry[u"fullName"].toString() != fullName)
            details << u"полное наименование изменено"_s;
        entry.insert(u"name"_s, name);
        entry.insert(u"inn"_s, inn);
        entry.insert(u"fullName"_s, fullName);
        entries[at] = entry;
        return done({{u"details"_s, details.join(u"; "_s)}});
    }

    Answer remove(QJsonArray &entries, const QJsonObject &body)
    {
        const int at = indexOf(entries, body[u"id"].toInteger());
        if (at < 0)
            return refuse(u"not_found"_s);
        entries.removeAt(at);
        return done();
    }

    std::shared_ptr<Demo::DictStore> m_store;
};

} // namespace

// Adding, renaming and deleting entries of the simple dictionaries; a supplier's rename moves its tasks.
void Demo::installDictEdit(LocalServer &server, const std::shared_ptr<DictStore> &store)
{
    auto routes = std::make_shared<DictEditRoutes>(store);
    server.onPrefix("POST", u"/dict/"_s,
                    [routes](const LocalServer::Request &r) { return routes->handle(r); });
}

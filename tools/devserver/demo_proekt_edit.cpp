/*
 * Serves the three POST routes that add, link and delete entries of the projects dictionary, an
 * array of JSON objects in the shared DictStore. A handler checks the actor's right first, then
 * the input, and changes the array only after the last refusal, so a refused request leaves it as
 * it was. Questions to the user travel as refusals too: base_missing, base_found and in_use expect
 * the same request again with createBase, confirmBase or confirm set. Nothing is remembered
 * between the two requests, so the second passes through all the checks again.
 */
#include "demo_dict_store.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

constexpr int kMaxNum = 20;
constexpr int kMaxSpec = 80;
// Names a spec may not take, compared without case. The second is what remove() writes into the
// tasks of a deleted entry; a spec of that name would count those tasks as its own.
const QStringList kReserved{u"Расходники"_s, u"Проект удалён"_s};

// `ok` and `error` go in last, so they win over fields of the same name passed by the caller.
Answer refuse(const QString &code, QJsonObject fields = {})
{
    fields.insert(u"ok"_s, false);
    fields.insert(u"error"_s, code);
    return Answer::json(fields);
}

Answer done(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

// Also true for an empty string, since all_of holds over nothing, so callers must refuse emptiness
// first to give the right error.
bool numberLike(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.isDigit() || c == u'.' || c.isSpace(); });
}

class ProektRoutes
{
public:
    explicit ProektRoutes(std::shared_ptr<Demo::DictStore> store) : m_store(std::move(store)) {}

    Answer add(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        const QString actor = body[u"actorEmail"].toString();
        if (!Demo::hasRight(actor, u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        const QString num = body[u"num"].toString().trimmed();
        const QString subtype = body[u"subtype"].toString();
        // Client entries belong to the service register: syncDictionary() in demo_service.cpp
        // drops and rebuilds them, so one added here would not last.
        if (subtype == u"client")
            return refuse(u"client_only_service"_s);
        // Branches off before the number checks, because a spec has a free-text name and rules of
        // its own.
        if (subtype == u"spec")
            return addSpec(actor, num);
        if (subtype != u"osnova" && subtype != u"dorabotka")
            return refuse(u"bad_subtype"_s);
        if (num.isEmpty())
            return refuse(u"empty_num"_s);
        // A dorabotka needs a dot because the part before it names its base: "499.2" belongs to
        // "499", while "499" alone is refused.
        if (!numberLike(num) || num.contains(u' ') || (subtype == u"dorabotka" && !num.contains(u'.')))
            return refuse(u"bad_num"_s);
        if (num.size() > kMaxNum)
            return refuse(u"too_long"_s);
        // Uniqueness holds per subtype, so the same number may stand once as osnova and once as
        // dorabotka.
        if (find([&](const QJsonObject &e) { return e[u"num"] == num && e[u"subtype"] == subtype; }) >= 0)
            return refuse(u"duplicate"_s);
        if (subtype == u"osnova") {
            append(num, subtype, 0, QString());
            return done();
        }
        const QString base = num.section(u'.', 0, 0);
        int baseAt = findBase(base);
        // A missing base needs createBase, an existing one needs confirmBase or createBase.
        // Accepting createBase in both cases means a base that appeared between the question and
        // the answer is used without asking again.
        if (baseAt < 0 && !body[u"createBase"].toBool())
            return refuse(u"base_missing"_s, {{u"base"_s, base}});
        if (baseAt >= 0 && !body[u"confirmBase"].toBool() && !body[u"createBase"].toBool())
            return refuse(u"base_found"_s, {{u"base"_s, base}});
        // The base must exist before the revision is appended, because the revision stores the
        // base's id.
        if (baseAt < 0)
            baseAt = append(base, u"osnova"_s, 0, QString());
        append(num, subtype, m_store->proekty[baseAt][u"id"].toInteger(), base);
        return done();
    }

    Answer link(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        if (!Demo::hasRight(body[u"actorEmail"].toString(), u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        const qint64 id = body[u"id"].toInteger();
        const int at = find([id](const QJsonObject &e) { return e[u"id"].toInteger() == id; });
        if (at < 0 || m_store->proekty[at][u"subtype"].toString() != u"dorabotka")
            return refuse(u"not_found"_s);
        // The base comes from the stored number, not from the request. Only the text before the
        // first dot counts, so "499.2.1" also gives "499".
        const QString base = m_store->proekty[at][u"num"].toString().section(u'.', 0, 0);
        int baseAt = findBase(base);
        if (baseAt < 0 && !body[u"createBase"].toBool())
            return refuse(u"base_missing"_s, {{u"base"_s, base}});
        if (baseAt < 0)
            baseAt = append(base, u"osnova"_s, 0, QString());
        // toObject() gives a copy, so the changed entry has to be written back. `at` still points
        // to it even if a base was just created, since append() adds only at the end.
        QJsonObject entry = m_store->proekty[at].toObject();
        entry.insert(u"parentId"_s, m_store->proekty[baseAt][u"id"]);
        entry.insert(u"parentNum"_s, base);
        entry.insert(u"parentLost"_s, false);
        m_store->proekty[at] = entry;
        return done({{u"base"_s, base}});
    }

    Answer remove(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        const QString actor = body[u"actorEmail"].toString();
        if (!Demo::hasRight(actor, u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        const qint64 id = body[u"id"].toInteger();
        const int at = find([id](const QJsonObject &e) { return e[u"id"].toInteger() == id; });
        if (at < 0)
            return refuse(u"not_found"_s);
        const QJsonObject entry = m_store->proekty[at].toObject();
        if (entry[u"subtype"].toString() == u"client")
            return refuse(u"client_no_delete"_s);
        if (entry[u"subtype"].toString() == u"spec" && !Demo::isSuperAdmin(actor))
            return refuse(u"spec_super_only"_s);
        const QString num = entry[u"num"].toString();
        // Without a third value the callback only counts the tasks naming this number. It may be
        // unset; the total is then 0 and the entry goes without a question.
        const int total = m_store->tasks ? m_store->tasks(u"proekt"_s, num, std::nullopt) : 0;
        if (total > 0 && !body[u"confirm"].toBool())
            return refuse(u"in_use"_s, {{u"total"_s, total}});
        if (total > 0)
            m_store->tasks(u"proekt"_s, num, u"Проект удалён"_s);
        // `at` is stale from here on, but `id` and `num` were copied before. Revisions of the
        // removed entry keep their parentId and parentNum and are only marked parentLost, a mark
        // that link() clears.
        m_store->proekty.removeAt(at);
        for (auto it = m_store->proekty.begin(); it != m_store->proekty.end(); ++it) {
            QJsonObject other = it->toObject();
            if (other[u"parentId"].toInteger() == id) {
                other.insert(u"parentLost"_s, true);
                *it = other;
            }
        }
        return done();
    }

private:
    Answer addSpec(const QString &actor, const QString &name)
    {
        if (!Demo::isSuperAdmin(actor))
            return refuse(u"spec_super_only"_s);
        // Emptiness goes before numberLike(), which would accept an empty name and report it as a
        // number.
        if (name.isEmpty())
            return refuse(u"spec_empty"_s);
        if (name.size() > kMaxSpec)
            return refuse(u"spec_too_long"_s);
        if (numberLike(name))
            return refuse(u"spec_looks_like_num"_s);
        if (kReserved.contains(name, Qt::CaseInsensitive))
            return refuse(u"spec_reserved"_s);
        // Ignores case, unlike the exact comparison of numbers in add(). The client check has its
        // counterpart in isSpecName() of demo_service.cpp, so the two kinds do not share a name.
        const auto named = [&](const QString &subtype) {
            return find([&](const QJsonObject &e) {
                       return e[u"subtype"] == subtype &&
                              e[u"num"].toString().compare(name, Qt::CaseInsensitive) == 0;
                   }) >= 0;
        };
        if (named(u"client"_s))
            return refuse(u"spec_is_client"_s);
        if (named(u"spec"_s))
            return refuse(u"spec_duplicate"_s);
        append(name, u"spec"_s, 0, QString());
        return done();
    }

    // Returns the position of the first match, or -1. A position is not an id and holds only until
    // an entry is removed or the array is rebuilt.
    template <typename Match> int find(Match match) const
    {
        for (int i = 0; i < m_store->proekty.size(); ++i) {
            if (match(m_store->proekty[i].toObject()))
                return i;
        }
        return -1;
    }

    int findBase(const QString &base) const
    {
        return find(
            [&](const QJsonObject &e) { return e[u"subtype"].toString() == u"osnova" && e[u"num"] == base; });
    }

    // Returns the new entry's position, not its id; add() and link() read the id from there. A
    // parentId of 0 stands for no base.
    int append(const QString &num, const QString &subtype, qint64 parentId, const QString &parentNum)
    {
        m_store->proekty << QJsonObject{{u"id"_s, m_store->nextId++},
                                        {u"num"_s, num},
                                        {u"subtype"_s, subtype},
                                        {u"typeLabel"_s, Demo::typeLabelOf(subtype)},
                                        {u"label"_s, num},
                                        {u"parentId"_s, parentId},
                                        {u"parentNum"_s, parentNum},
                                        {u"parentLost"_s, false}};
        return int(m_store->proekty.size()) - 1;
    }

    std::shared_ptr<Demo::DictStore> m_store;
};

} // namespace

// Adding project numbers with the questions about a revision's base, linking a revision to its base and
// deleting a number, asking first when demo tasks still name it.
void Demo::installProektEdit(LocalServer &server, const std::shared_ptr<DictStore> &store)
{
    // The lambdas share ownership, so the object lives as long as any handler that captured it.
    auto routes = std::make_shared<ProektRoutes>(store);
    server.on("POST", u"/proekt/add"_s, [routes](const LocalServer::Request &r) { return routes->add(r); });
    server.on("POST", u"/proekt/link"_s, [routes](const LocalServer::Request &r) { return routes->link(r); });
    server.on("POST", u"/proekt/delete"_s,
              [routes](const LocalServer::Request &r) { return routes->remove(r); });
}

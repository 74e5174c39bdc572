/*
 * Serves a register of service clients from memory: listing, saving, deleting and reseeding it
 * with a large list. Every change is mirrored by syncDictionary() into the projects dictionary,
 * where a client stands as a project under its name. Tasks refer to a client by that name and not
 * by id, so a rename or a deletion has to rewrite them through tasksNaming(). Saving and deleting
 * keep one order: check, move the tasks, change the register, rebuild the dictionary entries, push
 * the event.
 */
#include "demo.h"
#include "demo_dicts.h"

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// The two ids come from different counters and must not be mixed. A proektId of 0 means the client
// has no dictionary entry yet; syncDictionary() assigns one.
struct DemoClient
{
    qint64 id = 0;
    QJsonObject dossier; // name, legalName, inn, phone, email, lpr, city, equipment
    qint64 proektId = 0; // the client's entry in the projects dictionary
};

QList<DemoClient> &clients()
{
    static QList<DemoClient> list;
    return list;
}

qint64 &nextId()
{
    static qint64 id = 1;
    return id;
}

QJsonObject machine(const QString &name, const QString &serial, const QString &madeYm)
{
    return {{u"name"_s, name}, {u"serial"_s, serial}, {u"madeYm"_s, madeYm}};
}

QString nameOf(const DemoClient &client)
{
    return client.dossier.value(u"name").toString();
}

// The client entries of the projects dictionary follow the register: one per client, under its name.
void syncDictionary()
{
    // Without a dictionary store this does nothing; the clients then get their entries at the
    // first later call that finds one.
    const auto store = Demo::dictStore();
    if (!store)
        return;
    // The other subtypes are kept in their order and the client entries are rebuilt behind them,
    // so a deleted client disappears simply by not being written again.
    QJsonArray kept;
    for (const QJsonValue entry : std::as_const(store->proekty)) {
        if (entry.toObject().value(u"subtype").toString() != u"client")
            kept << entry;
    }
    for (DemoClient &client : clients()) {
        // The id is drawn once from the dictionary's own counter and remembered in the client, so
        // its entry keeps the id through renames and rebuilds.
        if (!client.proektId)
            client.proektId = store->nextId++;
        kept << QJsonObject{{u"id"_s, client.proektId},
                            {u"num"_s, nameOf(client)},
                            {u"subtype"_s, u"client"_s},
                            {u"typeLabel"_s, Demo::typeLabelOf(u"client"_s)},
                            {u"label"_s, u"%1 (сервис)"_s.arg(nameOf(client))},
                            {u"parentId"_s, 0},
                            {u"parentNum"_s, QString()},
                            {u"parentLost"_s, false}};
    }
    store->proekty = kept;
}

// Counts the demo tasks that name the client as their project, and gives them `to` instead when present.
int tasksNaming(const QString &name, const std::optional<QString> &to = std::nullopt)
{
    // Without a store or a task callback the answer is 0, which lets a deletion go ahead without a
    // question.
    const auto store = Demo::dictStore();
    return store && store->tasks ? store->tasks(u"proekt"_s, name, to) : 0;
}

// Ignores case, like the spec_is_client check in demo_proekt_edit.cpp, which guards the same rule
// from the other side.
bool isSpecName(const QString &name)
{
    const auto store = Demo::dictStore();
    if (!store)
        return false;
    for (const QJsonValue entry : std::as_const(store->proekty)) {
        const QJsonObject proekt = entry.toObject();
        if (proekt.value(u"subtype").toString() == u"spec" &&
            proekt.value(u"num").toString().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Replaces the whole register and restarts its ids at 1, so after a reseed an id may mean another
// client. The first client is fixed and carries dictionary id 7 from the start; the generated ones
// begin with 0 and get theirs in the final sync.
void seed(int count)
{
    static const std::array<const char16_t *, 10> cities{
        u"Новосибирск", u"Омск",       u"Томск",   u"Барнаул", u"Кемерово",
        u"Ёлкино",      u"Красноярск", u"Иркутск", u"Тюмень",  u"Новокузнецк"};
    static const std::array<const char16_t *, 10> names{
        u"Сибмаш",       u"Ёлка-Сервис",  u"Промтехника", u"Металлург", u"Заводстрой",
        u"Энергомонтаж", u"Агрокомплекс", u"Сталь-М",     u"Техносила", u"Гидропресс"};
    static const std::array<const char16_t *, 5> machines{
        u"Листогиб ЛГ-3000", u"Лазерный станок LX-1530", u"Плазменный резак ПР-200",
        u"Пресс гидравлический П-100", u"Вальцы трёхвалковые ВТ-2"};
    clients().clear();
    nextId() = 1;
    // The dictionary's own client entry, which demo tasks already name: deleting it asks first.
    clients() << DemoClient{
        nextId()++,
        QJsonObject{{u"name"_s, u"Агрохолдинг «Колос»"_s},
                    {u"legalName"_s, u"АО «Агрохолдинг Колос»"_s},
                    {u"inn"_s, u"2224000017"_s},
                    {u"phone"_s, u"+7 3852 50-10-10"_s},
                    {u"email"_s, u"service@kolos.example"_s},
                    {u"lpr"_s, u"Сидоров П. А."_s},
                    {u"city"_s, u"Барнаул"_s},
                    {u"equipment"_s, QJsonArray{machine(u"Листогиб ЛГ-3000"_s, u"ЛГ-0412"_s, u"2021-03"_s)}}},
        7};
    // The fixed client counts towards the total, so seed(30) generates 29 more.
    for (int i = 0; i + 1 < count; ++i) {
        QJsonArray equipment;
        // A small register gives its clients 0 to 3 machines in turn, a large one gives each of
        // them five.
        for (int m = 0; m < (count > 100 ? 5 : i % 4); ++m) {
            // Dates come in three forms: year and month, year alone, or empty, and empty wins when
            // both special cases apply. For i = 2 and m = 1 the month is 1 + 7 % 12 = 8, which
            // gives "2018-08".
            const QString month =
                (i + m) % 7 == 6
                    ? u"2019"_s
                    : u"%1-%2"_s.arg(2015 + (i + m) % 10).arg(1 + (i * 3 + m) % 12, 2, 10, QLatin1Char('0'));
            equipment << machine(QString::fromUtf16(machines[(i + m) % machines.size()]),
                                 u"SN-%1%2"_s.arg(1000 + i).arg(m), (i + m) % 5 == 4 ? QString() : month);
        }
        // The first ten clients take the bare names; later ones add the number of the round, so i
        // = 10 becomes "Сибмаш 2". This keeps names unique, as checkOf() demands of saved ones.
        const QString base = QString::fromUtf16(names[i % names.size()]);
        const QString name =
            i < qsizetype(names.size()) ? base : u"%1 %2"_s.arg(base).arg(i / names.size() + 1);
        // The inn is "54" and eight digits; even at 3,000 clients the number stays below
        // 100,000,000, so the length holds and each value is different. Some legal names and
        // contact persons are left empty.
        QJsonObject dossier{{u"name"_s, name},
                            {u"legalName"_s, i % 3 == 2 ? QString() : u"ООО «%1»"_s.arg(name)},
                            {u"inn"_s, u"54%1"_s.arg(10000000 + i * 7919)},
                            {u"phone"_s, u"+7 913 %1-%2-%3"_s.arg(100 + i).arg(10 + i % 80).arg(20 + i % 70)},
                            {u"email"_s, u"info%1@example.ru"_s.arg(i + 1)},
                            {u"lpr"_s, i % 4 == 0 ? QString() : u"Иванов И. %1."_s.arg(QChar(u'А' + i % 20))},
                            {u"city"_s, QString::fromUtf16(cities[i % cities.size()])},
                            {u"equipment"_s, equipment}};
        clients() << DemoClient{nextId()++, dossier, 0};
    }
    syncDictionary();
}

// The dossier's fields go out at the top level next to the id; the dictionary id is left out.
QJsonObject listed(const DemoClient &client)
{
    QJsonObject json = client.dossier;
    json.insert(u"id"_s, client.id);
    json.insert(u"updatedBy"_s, u"admin@quilmo.local"_s);
    return json;
}

Answer refuse(const QString &code, const QJsonObject &extra = {})
{
    QJsonObject answer = extra;
    answer.insert(u"ok"_s, false);
    answer.insert(u"error"_s, code);
    return Answer::json(answer);
}

// The pointer leads into the list itself and holds only until a client is added or removed.
// Returns null for an unknown id.
DemoClient *find(qint64 id)
{
    for (DemoClient &client : clients()) {
        if (client.id == id)
            return &client;
    }
    return nullptr;
}

// The server's own checks, in the order the client's error texts document them.
QString checkOf(const QJsonObject &body, qint64 id)
{
    // Returns the code of the first failed check, or an empty string when all pass. A new client
    // comes with id 0, which no entry has, so its name is compared with the whole register; an
    // existing one skips itself.
    const QString name = body.value(u"name").toString().trimmed();
    if (name.isEmpty())
        return u"name_empty"_s;
    if (name.size() > 80)
        return u"name_too_long"_s;
    // Refuses a name made up only of digits, spaces, dots, slashes and hyphens: "12-34/5" fails,
    // "Цех 5" passes.
    static const QRegularExpression digits(u"^[0-9 ./-]+$"_s);
    if (digits.match(name).hasMatch())
        return u"name_looks_like_num"_s;
    for (const DemoClient &other : clients()) {
        if (other.id != id && nameOf(other).compare(name, Qt::CaseInsensitive) == 0)
            return u"name_duplicate"_s;
    }
    if (isSpecName(name))
        return u"name_is_spec"_s;
    const QString inn = body.value(u"inn").toString();
    // The inn is optional; when given it must be 9 to 12 digits and nothing else.
    static const QRegularExpression innForm(u"^[0-9]{9,12}$"_s);
    if (!inn.isEmpty() && !innForm.match(inn).hasMatch())
        return u"inn_bad"_s;
    const QString email = body.value(u"email").toString();
    if (!email.isEmpty() && !email.contains(u'@'))
        return u"email_bad"_s;
    for (const QJsonValue item : body.value(u"equipment").toArray()) {
        if (item.toObject().value(u"name").toString().trimmed().isEmpty())
            return u"eq_name_empty"_s;
    }
    return {};
}

} // namespace

void Demo::installService(LocalServer &server)
{
    seed(30);
    server.on("GET", u"/service/clients"_s, [](const LocalServer::Request &) {
        QJsonArray items;
        for (const DemoClient &client : clients())
            items << listed(client);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}});
    });
    server.on("POST", u"/service/client/save"_s, [&server](const LocalServer::Request &request) {
        const QJsonObject body = request.json();
        const qint64 id = body.value(u"id").toInteger();
        // A missing or zero id asks for a new client. An id that is given but unknown is refused
        // rather than created.
        DemoClient *existing = id ? find(id) : nullptr;
        if (id && !existing)
            return refuse(u"not_found"_s);
        if (const QString code = checkOf(body, id); !code.isEmpty())
            return refuse(code);
        // Stands apart from checkOf() because this refusal also carries the name of the client
        // that has the inn.
        const QString inn = body.value(u"inn").toString();
        for (const DemoClient &other : clients()) {
            if (!inn.isEmpty() && other.id != id && other.dossier.value(u"inn").toString() == inn)
                return refuse(u"inn_duplicate"_s, {{u"otherName"_s, other.dossier.value(u"name")}});
        }
        QJsonObject dossier;
        // The dossier is built anew from these keys, so a save replaces it whole: a field absent
        // from the request becomes empty, and unknown fields are dropped.
        for (const QString &key :
             {u"name"_s, u"legalName"_s, u"inn"_s, u"phone"_s, u"email"_s, u"lpr"_s, u"city"_s})
            dossier.insert(key, body.value(key).toString());
        dossier.insert(u"equipment"_s, body.value(u"equipment").toArray());
        bool renamed = false;
        int moved = 0;
        qint64 savedId = id;
        if (existing) {
            // The old name must be read before the dossier is replaced, since the tasks are found
            // by it. The comparison is exact, so a change of case alone counts as a rename.
            const QString old = nameOf(*existing);
            renamed = old != dossier.value(u"name").toString();
            moved = renamed ? tasksNaming(old, dossier.value(u"name").toString()) : 0;
            existing->dossier = dossier;
        } else {
            savedId = nextId()++;
            clients() << DemoClient{savedId, dossier, 0};
        }
        // Comes before the event, so that clients reloading on it already find the new entries.
        syncDictionary();
        server.pushEvent(u"service-updated"_s);
        return Answer::json(QJsonObject{
            {u"ok"_s, true}, {u"id"_s, savedId}, {u"renamed"_s, renamed}, {u"tasksMoved"_s, moved}});
    });
    server.on("POST", u"/service/client/delete"_s, [&server](const LocalServer::Request &request) {
        const QJsonObject body = request.json();
        if (!Demo::isSuperAdmin(body.value(u"actorEmail").toString()))
            return refuse(u"super_only"_s);
        const qint64 id = body.value(u"id").toInteger();
        const DemoClient *client = find(id);
        if (!client)
            return refuse(u"not_found"_s);
        // Only counts. With tasks present, the deletion needs `confirm` to be the JSON value true.
        const int total = tasksNaming(nameOf(*client));
        if (total > 0 && body.value(u"confirm") != QJsonValue(true))
            return refuse(u"in_use"_s, {{u"total"_s, total}});
        // Must run before removeIf(), which leaves `client` pointing to a removed element. The
        // tasks remain, under the name that demo_proekt_edit.cpp reserves.
        if (total > 0)
            tasksNaming(nameOf(*client), u"Проект удалён"_s);
        clients().removeIf([id](const DemoClient &c) { return c.id == id; });
        syncDictionary();
        server.pushEvent(u"service-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"total"_s, total}});
    });
    // A register of 3,000 clients with five machines each, to feel the search on a large list.
    server.on("GET", u"/dev/service-big"_s, [&server](const LocalServer::Request &) {
        // Replaces the current register, saved changes included, and fills the dictionary with as
        // many client entries. No route here brings the small register back.
        seed(3000);
        server.pushEvent(u"service-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"clients"_s, 3000}});
    });
}

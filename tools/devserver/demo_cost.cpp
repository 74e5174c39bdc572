/*
 * Keeps an in-memory costing backend: projects with planned positions and paid tasks, a price
 * list, and the routes that read and change them. Constructing a CostDemo seeds both lists and
 * registers its handlers, which then share those lists as their only store. A read joins each
 * position to a price row by section, material and thickness, then adds up sums per node and per
 * section. The /cost writes first check a right of the actor named in the body, then alter the
 * lists in place. The handlers point back at the object, so installCost keeps it in a static.
 */
#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Project costing and the purchase price list: the plan is computed from the positions and the price list
// at every answer, so a price set or a mass entered shows in the next load.
namespace {

// One planned line, used for both sections. A sheet line costs kg times the price of its material
// and thickness; a fastener line costs qty times the price found under its name, with material,
// thickness, mass and kg left empty or 0.
struct Position
{
    // Unique across all projects, because setMass finds a position by this id alone.
    qint64 itemId = 0;
    QString node;
    QString nodeCode;
    QString pp;
    QString designation;
    QString name;
    QString material;
    QString thickness;
    double qty = 0;
    // Only passed through to the answer. The cost is taken from kg, so changing mass alone would
    // not move any sum.
    double mass = 0;
    double kg = 0; // the sum of masses; 0 when the tech card lacks it
    // How kg was obtained: "table", "computed", or "manual" once setMass has overwritten it.
    // Answers carry it for sheet rows only.
    QString kgSrc = u"table"_s;
    QString fault; // an error of the tech card itself
};

// A payment that counts towards the actual cost of a project. With an empty node its amount goes
// to the common sum instead of a node.
struct Task
{
    qint64 num = 0;
    QString title;
    QString node;
    QString nodeCode;
    double paid = 0;
    // Compared with paid to flag a partial payment; it never enters the totals.
    double schet = 0;
    // Percent of the payment that falls on this project; 0 and 100 both mean the whole of it.
    double share = 0;
};

struct Project
{
    qint64 id = 0;
    QString num;
    QString name;
    QString customer;
    QString typeLabel;
    QList<Position> sheet;
    QList<Position> fastener;
    QList<Task> tasks;
};

// A price list row, looked up by section, material and thickness together. Fasteners keep their
// full name in material and leave thickness empty. A price of 0 means the row is listed but not
// priced yet.
struct Price
{
    qint64 id = 0;
    QString section;
    QString material;
    QString thickness;
    double price = 0;
    QString author;
    QJsonArray history;
};

// Ids come from two counters that only grow, so the id of a deleted price is not given out again.
class CostDemo
{
public:
    explicit CostDemo(LocalServer &server) : m_server(server)
    {
        // The order of the two seeds does not matter: positions name their price by text and are
        // matched only when an answer is built.
        seedPrices();
        seedProjects();
        // Binds a member function to this object for an exact path. The auto parameter lets const
        // and non-const handlers through alike.
        const auto route = [this](const QByteArray &method, const QString &path, auto handler) {
            m_server.on(method, path,
                        [this, handler](const LocalServer::Request &r) { return (this->*handler)(r); });
        };
        route("GET", u"/cost/projects"_s, &CostDemo::projects);
        route("GET", u"/cost/prices"_s, &CostDemo::prices);
        route("POST", u"/cost/price"_s, &CostDemo::savePrice);
        route("POST", u"/cost/price/delete"_s, &CostDemo::deletePrice);
        route("POST", u"/cost/prices/sync"_s, &CostDemo::sync);
        route("POST", u"/cost/prices/import"_s, &CostDemo::import);
        // These paths carry an id, so they are matched by prefix and the handler cuts the id out
        // itself. GET under /cost/price/ is the history, while POST /cost/price/delete is an exact
        // route.
        m_server.onPrefix("GET", u"/cost/project/"_s,
                          [this](const LocalServer::Request &r) { return details(r); });
        m_server.onPrefix("POST", u"/cost/item/"_s,
                          [this](const LocalServer::Request &r) { return setMass(r); });
        m_server.onPrefix("GET", u"/cost/price/"_s,
                          [this](const LocalServer::Request &r) { return history(r); });
        m_server.on("POST", u"/dev/cost-big"_s, [this](const LocalServer::Request &) { return costBig(); });
        m_server.on("POST", u"/dev/prices-big"_s,
                    [this](const LocalServer::Request &) { return pricesBig(); });
    }

private:
    static qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

    // Appends without looking for an existing row, so a caller that must not create a duplicate
    // calls findPrice first. A price above 0 gets two made-up history entries: for 100, an import
    // from 0 to 90 forty days ago, then a manual change from 90 to 100 three days ago. A price of
    // 0 leaves author and history empty, which savePrice and import rely on.
    void addPrice(const QString &section, const QString &material, const QString &thickness, double price,
                  const QString &author = u"Ольга Закупова"_s)
    {
        // Newest change first, as the server lists them.
        Price p{m_nextPrice++, section, material, thickness, price, price > 0 ? author : QString(), {}};
        if (price > 0) {
            // One day in milliseconds, the unit of now() and ts.
            const qint64 day = 86'400'000;
            p.history.append(QJsonObject{{u"oldPrice"_s, price * 0.9},
                                         {u"newPrice"_s, price},
                                         {u"source"_s, u"manual"_s},
                                         {u"authorName"_s, author},
                                         {u"ts"_s, now() - 3 * day}});
            p.history.append(QJsonObject{{u"oldPrice"_s, 0},
                                         {u"newPrice"_s, price * 0.9},
                                         {u"source"_s, u"import"_s},
                                         {u"authorName"_s, author},
                                         {u"ts"_s, now() - 40 * day}});
        }
        m_prices.append(p);
    }

    // The rows priced 0 let positions come out as no_price: Ст20 of thickness 20 and Анкер 16×150
    // are both used by the first project.
    void seedPrices()
    {
        addPrice(u"sheet"_s, u"Ст3"_s, u"4"_s, 92.5);
        addPrice(u"sheet"_s, u"Ст3"_s, u"6"_s, 91);
        addPrice(u"sheet"_s, u"Ст20"_s, u"16"_s, 104.3);
        addPrice(u"sheet"_s, u"Ст20"_s, u"20"_s, 0);
        addPrice(u"sheet"_s, u"09Г2С"_s, u"10"_s, 118);
        addPrice(u"sheet"_s, u"09Г2С"_s, u"1.5"_s, 0);
        addPrice(u"sheet"_s, u"AISI 304"_s, u"2"_s, 389.9);
        addPrice(u"fastener"_s, u"Болт М12×40 ГОСТ 7798-70"_s, {}, 18.4);
        addPrice(u"fastener"_s, u"Гайка М12 ГОСТ 5915-70"_s, {}, 4.1);
        addPrice(u"fastener"_s, u"Шайба 12 ГОСТ 11371-78"_s, {}, 0);
        addPrice(u"fastener"_s, u"Анкер 16×150"_s, {}, 0);
    }

    // Takes the next item id and derives the node code from the first two letters of the node, so
    // Рама gives У-РА and an empty node gives no code. The values are matched to fields by order,
    // so this list must follow the member order of Position.
    Position part(const QString &node, const QString &pp, const QString &designation, const QString &name,
                  const QString &material, const QString &thickness, double qty, double mass, double kg,
                  const QString &kgSrc = u"table"_s, const QString &fault = {})
    {
        return {m_nextItem++, node,        node.isEmpty() ? QString() : u"У-"_s + node.left(2).toUpper(),
                pp,           designation, name,
                material,     thickness,   qty,
                mass,         kg,          kgSrc,
                fault};
    }

    // A fastener line; the weight fields stay empty because row() prices it by name and quantity.
    Position hardware(const QString &node, const QString &pp, const QString &name, double qty)
    {
        return part(node, pp, {}, name, {}, {}, qty, 0, 0);
    }

    // Makes twelve projects with ids 101 to 112. Names, customers and quantities cycle with the
    // index, and indexes 0, 2, 4 and 5 are the special cases for errors, overspending, no payments
    // and no fasteners.
    void seedProjects()
    {
        // The empty fourth entry leaves every fourth project without a customer.
        const QStringList customers{u"ООО «СтальМонтаж»"_s, u"АО «Уралмаш»"_s, u"ИП Кравцов"_s, {}};
        const QStringList names{u"Каркас павильона"_s,      u"Ферма перекрытия"_s,   u"Лестница пожарная"_s,
                                u"Площадка обслуживания"_s, u"Опоры трубопровода"_s, u"Навес склада"_s};
        for (int i = 0; i < 12; ++i) {
            Project p;
            p.id = 101 + i;
            p.num = QString::number(2400 + i);
            p.name = names.at(i % names.size());
            p.customer = customers.at(i % customers.size());
            p.typeLabel = i % 2 ? u"Металлоконструкции"_s : u"Нестандартное оборудование"_s;
            // Runs 1, 2, 3, 4 and starts again, so the beam and bolt quantities differ between
            // neighbouring projects.
            const int scale = 1 + i % 4;
            p.sheet << part(u"Рама"_s, u"1"_s, u"КП-01.001"_s, u"Балка"_s, u"Ст3"_s, u"6"_s, 4 * scale, 12.5,
                            50 * scale)
                    << part(u"Рама"_s, u"2"_s, u"КП-01.002"_s, u"Косынка"_s, u"Ст3"_s, u"4"_s, 16, 0.8, 12.8)
                    << part(u"Стойки"_s, u"3"_s, u"КП-02.001"_s, u"Стойка"_s, u"Ст20"_s, u"16"_s, 6, 48, 288)
                    << part(u"Стойки"_s, u"4"_s, u"КП-02.002"_s, u"Фланец"_s, u"09Г2С"_s, u"10"_s, 12, 3.2,
                            38.4, u"computed"_s);
            if (i != 5) // one project whose fasteners section is empty
                p.fastener << hardware(u"Рама"_s, u"1"_s, u"Болт М12×40 ГОСТ 7798-70"_s, 48 * scale)
                           << hardware(u"Рама"_s, u"2"_s, u"Гайка М12 ГОСТ 5915-70"_s, 48 * scale);
            // The first project shows each error that row() can report: Ребро has no kg (bad_sum),
            // Пластина and the anchor have no price, and four lines carry a fault of their own.
            // Накладка is a good line whose weight was entered by hand.
            if (i == 0) {
                p.sheet << part(u"Рама"_s, u"5"_s, u"КП-01.003"_s, u"Ребро"_s, u"Ст3"_s, u"4"_s, 8, 1.1, 0)
                        << part(u"Стойки"_s, u"6"_s, u"КП-02.003"_s, u"Пластина"_s, u"Ст20"_s, u"20"_s, 4,
                                9.4, 37.6)
                        << part(u"Стойки"_s, u"7"_s, u"КП-02.004"_s, u"Накладка"_s, u"Ст3"_s, u"6"_s, 2, 2.5,
                                5, u"manual"_s)
                        << part(u"Настил"_s, u"8"_s, u"КП-03.001"_s, u"Лист"_s, {}, u"4"_s, 3, 20, 60,
                                u"table"_s, u"no_material"_s)
                        << part(u"Настил"_s, u"9"_s, u"КП-03.002"_s, {}, u"Ст3"_s, u"4"_s, 1, 5, 5,
                                u"table"_s, u"no_name"_s)
                        << part(u"Настил"_s, u"10"_s, u"КП-03.003"_s, u"Уголок"_s, u"Ст3"_s, u"4"_s, 0, 2, 0,
                                u"table"_s, u"bad_qty"_s)
                        << part(u"Настил"_s, u"11"_s, u"КП-03.004"_s, u"Полоса"_s, u"Ст3"_s, {}, 5, 1, 5,
                                u"table"_s, u"no_thickness"_s);
                p.fastener << hardware(u"Стойки"_s, u"3"_s, u"Анкер 16×150"_s, 24);
                // These cover the branches of fact(): a full payment, half of a part-paid invoice,
                // a share of 100 without a node, and a task numbered 0. Together they give 184,000
                // + 30,000 + 9,800 + 4,200 = 228,000, of which 14,000 is common.
                p.tasks << Task{5012, u"Лист Ст3 6 мм, 2 т"_s, u"Рама"_s, {}, 184'000, 184'000, 0}
                        << Task{5013, u"Труба профильная 80×80"_s, u"Стойки"_s, {}, 60'000, 120'000, 50}
                        << Task{5020, u"Метизы на объект"_s, {}, {}, 9'800, 9'800, 100}
                        << Task{0, u"Краска, растворитель"_s, {}, {}, 4'200, 4'200, 0};
            } else if (i == 2) {
                // Without kg this line adds nothing to the plan, which at the seeded prices comes
                // to about 52,644 against the 95,000 paid below.
                p.sheet << part(u"Рама"_s, u"5"_s, u"КП-01.003"_s, u"Ребро"_s, u"Ст3"_s, u"4"_s, 10, 1.1, 0);
                // Over plan: far more was paid than the positions cost.
                p.tasks << Task{5101, u"Металлопрокат по счёту 77"_s, u"Рама"_s, {}, 95'000, 95'000, 0};
            } else if (i != 4) { // one project without any fact
                p.tasks << Task{5200 + i,        u"Лист по проекту"_s, u"Рама"_s, {},
                                6'000.0 * scale, 6'000.0 * scale,      0};
            }
            m_projects.append(p);
        }
    }

    // Compares all three keys as exact text, so "4" and "4.0" are different thicknesses. Returns
    // the first match, or null. The pointer leads into m_prices and must not be used after a row
    // is added or removed.
    const Price *findPrice(const QString &section, const QString &material, const QString &thickness) const
    {
        for (const Price &p : m_prices)
            if (p.section == section && p.material == material && p.thickness == thickness)
                return &p;
        return nullptr;
    }

    // A computed line; error, sum and base stand beside the JSON so that plan() can add them up
    // without reading them back.
    struct Row
    {
        QJsonObject json;
        QString error;
        double sum = 0;
        double base = 0;
    };

    // Prices one position: 50 kg of Ст3 of thickness 6 at 91 gives 4,550, and 48 bolts at 18.4
    // give 883.2.
    Row row(const Position &pos, bool weight) const
    {
        const QString section = weight ? u"sheet"_s : u"fastener"_s;
        Row r;
        r.base = weight ? pos.kg : pos.qty;
        const Price *price =
            findPrice(section, weight ? pos.material : pos.name, weight ? pos.thickness : QString());
        // A missing row and a row priced 0 both end up as 0 here, and so as no_price.
        const double value = price ? price->price : 0;
        // Only the first error is kept: the card's own fault, then a missing weight, then a
        // missing price.
        r.error = pos.fault;
        if (r.error.isEmpty() && weight && pos.kg <= 0)
            r.error = u"bad_sum"_s;
        if (r.error.isEmpty() && value <= 0)
            r.error = u"no_price"_s;
        // A row in error costs nothing, so totals cover the good rows only. Its base is still
        // reported and still added to the node.
        r.sum = r.error.isEmpty() ? r.base * value : 0;
        r.json = QJsonObject{{u"itemId"_s, pos.itemId},
                             {u"node"_s, pos.node},
                             {u"pp"_s, pos.pp},
                             {u"designation"_s, pos.designation},
                             {u"name"_s, pos.name},
                             {u"material"_s, pos.material},
                             {u"thickness"_s, pos.thickness},
                             {u"qty"_s, pos.qty},
                             {u"mass"_s, pos.mass},
                             {u"kgSrc"_s, weight ? pos.kgSrc : QString()},
                             {u"base"_s, r.base},
                             {u"unit"_s, weight ? u"кг"_s : u"шт"_s},
                             {u"price"_s, value},
                             {u"sum"_s, r.sum},
                             {u"error"_s, r.error}};
        return r;
    }

    // Builds one section of the plan. Rows in error appear both in rows and in errors. The count
    // is added to *errorCount rather than assigned, so the caller starts it at 0 and passes the
    // same variable for both sections.
    QJsonObject plan(const QList<Position> &positions, bool weight, int *errorCount) const
    {
        QJsonArray rows;
        QJsonArray errors;
        // QHash has no stable order, so this list keeps the nodes in the order they were first
        // met.
        QList<QString> order;
        QHash<QString, QJsonObject> nodes;
        double total = 0;
        for (const Position &pos : positions) {
            const Row r = row(pos, weight);
            rows.append(r.json);
            if (!r.error.isEmpty())
                errors.append(r.json);
            total += r.sum;
            if (!nodes.contains(pos.node)) {
                order.append(pos.node);
                nodes[pos.node] = QJsonObject{{u"node"_s, pos.node},
                                              {u"nodeCode"_s, pos.nodeCode},
                                              {u"unit"_s, weight ? u"кг"_s : u"шт"_s}};
            }
            // A missing key reads as 0, so the first row of a node needs no special case.
            QJsonObject &n = nodes[pos.node];
            n[u"rows"_s] = n.value(u"rows"_s).toInt() + 1;
            n[u"base"_s] = n.value(u"base"_s).toDouble() + r.base;
            n[u"sum"_s] = n.value(u"sum"_s).toDouble() + r.sum;
            n[u"errors"_s] = n.value(u"errors"_s).toInt() + (r.error.isEmpty() ? 0 : 1);
        }
        QJsonArray byNode;
        for (const QString &node : order)
            byNode.append(nodes.value(node));
        *errorCount += int(errors.size());
        return QJsonObject{{u"section"_s, weight ? u"sheet"_s : u"fastener"_s},
                           {u"sectionLabel"_s, weight ? u"Листовой металл"_s : u"Метизы"_s},
                           {u"stages"_s, weight ? u"ЛАЗЕР, ПЛАЗМА, ГДРБРЗВ"_s : u"МЕТИЗЫ"_s},
                           {u"unit"_s, weight ? u"кг"_s : u"шт"_s},
                           {u"byWeight"_s, weight},
                           {u"total"_s, total},
                           {u"rows"_s, rows},
                           {u"errors"_s, errors},
                           {u"byNode"_s, byNode}};
    }

    // The part of a payment that counts for the project: 60,000 with a share of 50 gives 30,000,
    // with a share of 0 or 100 the full 60,000.
    static double amount(const Task &t)
    {
        return t.share > 0 && t.share < 100 ? t.paid * t.share / 100 : t.paid;
    }

    // Sums the payments of a project. The total equals common plus the node sums, because each
    // task goes to exactly one of them.
    QJsonObject fact(const Project &p) const
    {
        QJsonArray tasks;
        QList<QString> order;
        QHash<QString, QJsonObject> nodes;
        double total = 0;
        double common = 0;
        for (const Task &t : p.tasks) {
            const double a = amount(t);
            total += a;
            tasks.append(QJsonObject{{u"quilmoNum"_s, t.num},
                                     {u"title"_s, t.title},
                                     {u"proekt"_s, p.num},
                                     {u"paid"_s, t.paid},
                                     {u"schet"_s, t.schet},
                                     {u"share"_s, t.share},
                                     {u"amount"_s, a},
                                     {u"partial"_s, t.paid < t.schet}});
            // The task is already in the total and in the task list at this point; only the
            // grouping by node is skipped.
            if (t.node.isEmpty()) {
                common += a;
                continue;
            }
            if (!nodes.contains(t.node)) {
                order.append(t.node);
                nodes[t.node] =
                    QJsonObject{{u"node"_s, t.node}, {u"nodeCode"_s, u"У-"_s + t.node.left(2).toUpper()}};
            }
            QJsonObject &n = nodes[t.node];
            n[u"sum"_s] = n.value(u"sum"_s).toDouble() + a;
            n[u"tasks"_s] = n.value(u"tasks"_s).toInt() + 1;
        }
        QJsonArray byNode;
        for (const QString &node : order)
            byNode.append(nodes.value(node));
        return QJsonObject{
            {u"total"_s, total}, {u"common"_s, common}, {u"byNode"_s, byNode}, {u"tasks"_s, tasks}};
    }

    // Computes both plans of each project in full and keeps only totals and counts, so the work
    // grows with the number of positions. Rows in error are not in planTotal, and errorCount tells
    // how many were left out.
    Answer projects(const LocalServer::Request &) const
    {
        QJsonArray list;
        for (const Project &p : m_projects) {
            int errors = 0;
            const QJsonObject sheet = plan(p.sheet, true, &errors);
            const QJsonObject fastener = plan(p.fastener, false, &errors);
            const double planTotal =
                sheet.value(u"total"_s).toDouble() + fastener.value(u"total"_s).toDouble();
            list.append(QJsonObject{
                {u"id"_s, p.id},
                {u"num"_s, p.num},
                {u"numLabel"_s, u"№"_s + p.num},
                {u"name"_s, p.name},
                {u"customer"_s, p.customer},
                {u"typeLabel"_s, p.typeLabel},
                {u"planTotal"_s, planTotal},
                {u"factTotal"_s, fact(p).value(u"total"_s).toDouble()},
                {u"rowCount"_s, p.sheet.size() + p.fastener.size()},
                {u"errorCount"_s, errors},
                {u"bySection"_s, QJsonArray{QJsonObject{{u"section"_s, u"sheet"_s},
                                                        {u"sectionLabel"_s, u"Листовой металл"_s},
                                                        {u"total"_s, sheet.value(u"total"_s)}},
                                            QJsonObject{{u"section"_s, u"fastener"_s},
                                                        {u"sectionLabel"_s, u"Метизы"_s},
                                                        {u"total"_s, fastener.value(u"total"_s)}}}}});
        }
        return Answer::json(QJsonObject{{u"projects"_s, list}});
    }

    Project *project(qint64 id)
    {
        for (Project &p : m_projects)
            if (p.id == id)
                return &p;
        return nullptr;
    }

    // A path that does not end in a number parses as 0, which no project has, so it ends in the
    // same 404 as an unknown id.
    Answer details(const LocalServer::Request &r)
    {
        const Project *p = project(r.path.mid(QStringLiteral("/cost/project/").size()).toLongLong());
        if (!p)
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404);
        // Needed only as an argument of plan(); the answer carries the errors inside each section.
        int errors = 0;
        return Answer::json(QJsonObject{
            {u"ok"_s, true},
            {u"plans"_s, QJsonArray{plan(p->sheet, true, &errors), plan(p->fastener, false, &errors)}},
            {u"fact"_s, fact(*p)}});
    }

    // Replaces the weight of the whole line, not of one piece. Entering 8.8 for Ребро of the first
    // project clears its bad_sum and gives 8.8 × 92.5 = 814 on the next load. A fault of the card
    // itself stays, so such a line still costs nothing. Fasteners are not searched, as they have
    // no weight.
    Answer setMass(const LocalServer::Request &r)
    {
        const QString rest = r.path.mid(QStringLiteral("/cost/item/").size());
        const qint64 itemId = rest.section(u'/', 0, 0).toLongLong();
        const QJsonObject body = r.json();
        // A missing or non-numeric kg reads as 0 and is answered with bad_kg.
        const double kg = body.value(u"kg"_s).toDouble();
        if (!Demo::hasRight(body.value(u"actorEmail"_s).toString(), u"can_view_cost"_s))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"forbidden"_s}}, 403);
        if (kg <= 0)
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_kg"_s}}, 400);
        for (Project &p : m_projects)
            for (Position &pos : p.sheet)
                if (pos.itemId == itemId) {
                    pos.kg = kg;
                    pos.kgSrc = u"manual"_s;
                    return Answer::json(QJsonObject{{u"ok"_s, true}});
                }
        return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404);
    }

    // A section that no row has gives an empty list, not an error.
    Answer prices(const LocalServer::Request &r) const
    {
        const QString section = r.queryValue(u"section"_s);
        QJsonArray list;
        for (const Price &p : m_prices)
            if (p.section == section)
                list.append(QJsonObject{{u"id"_s, p.id},
                                        {u"section"_s, p.section},
                                        {u"material"_s, p.material},
                                        {u"thickness"_s, p.thickness},
                                        {u"price"_s, p.price},
                                        {u"authorName"_s, p.author},
                                        {u"updatedAt"_s, now()}});
        return Answer::json(QJsonObject{{u"prices"_s, list}});
    }

    static Answer refused()
    {
        return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"forbidden"_s}}, 403);
    }
    // The check shared by save, delete, sync and import; setMass asks for can_view_cost instead.
    static bool allowed(const QJsonObject &body)
    {
        return Demo::hasRight(body.value(u"actorEmail"_s).toString(), u"can_manage_prices"_s);
    }

    // Sets a row's price and writes the change into its history; false when the price was already that.
    bool setPrice(Price &p, double price, const QString &source, const QString &actor)
    {
        // The comparison is relative, so a tiny rounding difference does not produce a history
        // entry. A row still priced 0 counts as changed whatever comes in.
        if (qFuzzyCompare(p.price, price) && p.price > 0)
            return false;
        // Must come before the assignment below, since it records the old price. Prepending keeps
        // the newest change first.
        p.history.prepend(QJsonObject{{u"oldPrice"_s, p.price},
                                      {u"newPrice"_s, price},
                                      {u"source"_s, source},
                                      {u"authorName"_s, actor},
                                      {u"ts"_s, now()}});
        p.price = price;
        p.author = actor;
        return true;
    }

    // Adds or updates by section, material and thickness, not by id. Sending the current price
    // again still answers ok but leaves author and history as they were.
    Answer savePrice(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!allowed(body))
            return refused();
        const double price = body.value(u"price"_s).toDouble();
        if (price <= 0)
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"bad_price"_s}}, 400);
        const QString section = body.value(u"section"_s).toString();
        const QString material = body.value(u"material"_s).toString();
        const QString thickness = body.value(u"thickness"_s).toString();
        auto *p = const_cast<Price *>(findPrice(section, material, thickness));
        if (!p) {
            // Added at 0 so that no made-up history appears; setPrice then records the change from
            // 0. The pointer is taken after the append, when the new row is the last one.
            addPrice(section, material, thickness, 0);
            p = &m_prices.last();
        }
        setPrice(*p, price, u"manual"_s, body.value(u"actorEmail"_s).toString());
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    }

    // An unknown id answers ok: false without an error code. Positions refer to prices by text, so
    // they turn to no_price once no row matches them.
    Answer deletePrice(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!allowed(body))
            return refused();
        const qint64 id = body.value(u"id"_s).toInteger();
        const auto removed = m_prices.removeIf([id](const Price &p) { return p.id == id; });
        return Answer::json(QJsonObject{{u"ok"_s, removed > 0}});
    }

    Answer history(const LocalServer::Request &r) const
    {
        // Reads only the segment after the prefix and ignores whatever follows it. An unknown id
        // gives an empty history.
        const qint64 id = r.path.mid(QStringLiteral("/cost/price/").size()).section(u'/', 0, 0).toLongLong();
        for (const Price &p : m_prices)
            if (p.id == id)
                return Answer::json(QJsonObject{{u"history"_s, p.history}});
        return Answer::json(QJsonObject{{u"history"_s, QJsonArray{}}});
    }

    Answer sync(const LocalServer::Request &r)
    {
        if (!allowed(r.json()))
            return refused();
        if (m_synced)
            return Answer::json(QJsonObject{{u"ok"_s, true}, {u"added"_s, 0}});
        // Since addPrice does not look for duplicates, this flag is what keeps a second call from
        // adding the same three rows.
        m_synced = true;
        addPrice(u"sheet"_s, u"Ст3"_s, u"8"_s, 0);
        addPrice(u"sheet"_s, u"Ст3"_s, u"12"_s, 0);
        addPrice(u"fastener"_s, u"Шпилька М16"_s, {}, 0);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"added"_s, 3}});
    }

    // Applies a batch to the one section named in the body and counts each item once. On the
    // seeded sheet list, Ст3 of thickness 4 at 92.5 is same, thickness 6 at 95 is updated,
    // thickness 10 at 99 is added, and a price of 0 is skipped without stopping the rest.
    Answer import(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!allowed(body))
            return refused();
        const QString section = body.value(u"section"_s).toString();
        const QString actor = body.value(u"actorEmail"_s).toString();
        int updated = 0, added = 0, same = 0, skipped = 0;
        for (const QJsonValue &v : body.value(u"items"_s).toArray()) {
            const QJsonObject item = v.toObject();
            const double price = item.value(u"price"_s).toDouble();
            if (price <= 0) {
                ++skipped;
                continue;
            }
            const QString material = item.value(u"material"_s).toString();
            const QString thickness = item.value(u"thickness"_s).toString();
            // Looked up afresh for each item, because an append may move the rows. A key repeated
            // within the batch therefore finds the row its first occurrence added.
            auto *p = const_cast<Price *>(findPrice(section, material, thickness));
            if (!p) {
                addPrice(section, material, thickness, 0);
                setPrice(m_prices.last(), price, u"import"_s, actor);
                ++added;
            } else if (setPrice(*p, price, u"import"_s, actor)) {
                ++updated;
            } else {
                ++same;
            }
        }
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"updated"_s, updated},
                                        {u"added"_s, added},
                                        {u"same"_s, same},
                                        {u"skipped"_s, skipped}});
    }

    // A project of 20,000 positions in 400 nodes.
    Answer costBig()
    {
        Project p;
        p.id = 900;
        p.num = u"9000"_s;
        p.name = u"Большой проект"_s;
        p.typeLabel = u"Металлоконструкции"_s;
        for (int i = 0; i < 20'000; ++i) {
            const QString node = u"Узел "_s + QString::number(i % 400 + 1);
            // Rows with i divisible by 50 get no kg, 400 in all. As 400 is a multiple of 50, they
            // fill eight nodes completely (1, 51, up to 351), so those nodes consist of bad_sum
            // rows only.
            p.sheet << part(node, QString::number(i + 1), u"БП-"_s + QString::number(i), u"Деталь"_s,
                            u"Ст3"_s, i % 2 ? u"4"_s : u"6"_s, 2, 1.5, i % 50 ? 3 : 0);
        }
        // The fixed id makes a repeated call replace the big project instead of adding a second
        // one.
        m_projects.removeIf([](const Project &q) { return q.id == 900; });
        m_projects.prepend(p);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    }

    // Builds 200 materials with thicknesses 1 to 25 each: i / 25 moves on just as i % 25 starts
    // over, so no key repeats within a call. Every seventh row is unpriced, the others cost from
    // 80 to 119.
    Answer pricesBig()
    {
        for (int i = 0; i < 5'000; ++i)
            addPrice(u"sheet"_s, u"Сталь "_s + QString::number(i / 25), QString::number(1 + i % 25),
                     i % 7 ? 80 + i % 40 : 0);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    }

    LocalServer &m_server;
    QList<Project> m_projects;
    QList<Price> m_prices;
    // Both counters start at 1, so the 0 that a failed number parse yields matches no row.
    qint64 m_nextItem = 1;
    qint64 m_nextPrice = 1;
    bool m_synced = false;
};

} // namespace

void Demo::installCost(LocalServer &server)
{
    static std::unique_ptr<CostDemo> demo;
    demo = std::make_unique<CostDemo>(server);
}

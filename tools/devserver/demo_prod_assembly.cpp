/*
 * Fills the shared in-memory store with demo machines, their nodes, node tables and assembly
 * tasks, and serves each item's journal and a summary per stage. seedAssembly builds a node as a
 * local object, lets addTable store the table's rows and write the counts into that object, and
 * then appends the node. A node needs its id before its table is made, because the table's project
 * points back at it. Once the items are in place they get a history in journals(), which journal()
 * extends and installJournal reads. fillFrameTable lends the same sample table to other seeding
 * code.
 */
#include "demo_prod_store.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The assembly side of the production model: two machines with numbered nodes in every readiness state, the
// nodes' tables as child projects (sub-nodes finished by welding, machining and assembly, bought items, parts
// at every area), a node without a table, a machine without nodes but with an assembly task; and the journal
// of every item, seeded from minutes to months back and appended to by every change.
namespace DemoProd {

namespace {

constexpr qint64 kMinute = 60'000;

// Journal entries by item id, held for the life of the process. Indexing with a new id creates an
// empty list, which the writers rely on; readers use value(), which leaves the hash as it is.
QHash<qint64, QList<QJsonObject>> &journals()
{
    static QHash<qint64, QList<QJsonObject>> j;
    return j;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The people who mark the floor's work, by login; anyone else is shown by e-mail.
const QList<std::pair<QString, QString>> kActors = {{u"master@quilmo.local"_s, u"Сергей Мастеров"_s},
                                                    {u"admin@quilmo.local"_s, u"Администратор"_s},
                                                    {u"director@quilmo.local"_s, u"Директор"_s}};

// The login is compared with the trimmed, lower-cased e-mail, so case and outer spaces don't
// matter. Without a match, as for the empty e-mail of a system event, actorName stays empty while
// actorEmail is stored as given.
QJsonObject event(const QString &kind, const QString &text, const QString &email, qint64 at, bool block)
{
    QString name;
    for (const auto &[login, fio] : kActors)
        if (login == email.trimmed().toLower())
            name = fio;
    return {{u"kind"_s, kind},      {u"text"_s, text}, {u"actorEmail"_s, email},
            {u"actorName"_s, name}, {u"at"_s, at},     {u"block"_s, block}};
}

// The launch code draws from this same counter, so generated ids don't collide across projects,
// items and files.
qint64 nextId()
{
    return store().nextId++;
}

// shipIn is in days from the moment of seeding and may be negative: -3 puts the shipping date
// three days in the past. The id is fixed by the caller and does not come from nextId().
QJsonObject machine(qint64 id, const QString &num, const QString &name, const QString &machineName,
                    const QString &customer, const QString &city, qint64 shipIn)
{
    return {{u"id"_s, id},
            {u"num"_s, num},
            {u"numLabel"_s, num},
            {u"name"_s, name},
            {u"machine"_s, machineName},
            {u"customer"_s, customer},
            {u"city"_s, city},
            {u"zayavka"_s, u"З-"_s + num},
            {u"shipDate"_s, now() + shipIn * kDay},
            {u"source"_s, u"manual"_s},
            {u"createdAt"_s, now() - 30 * kDay}};
}

// A row of a sample table. The strings are pointers to literals that live as long as the program,
// so a Row owns nothing and copies cheaply. stages and doneAreas are lists separated by
// semicolons.
struct Row
{
    const char16_t *kind; // "part", "buy" or "node"
    const char16_t *name;
    const char16_t *designation;
    const char16_t *stages;
    const char16_t *state;
    const char16_t *doneAreas;
    // The parent has to stand earlier in the same list, because fillTable reads its id while it is
    // still handing ids out.
    int parent; // index of the sub-node row this one belongs to, -1 for a top row
};

// pp is the one-based place in the table, and the sample values are spread by its remainders. Row
// 3 gets quantity 2.5 and rows 1 and 2 get 1.0; odd rows get a thickness and a DXF, and rows 1, 5,
// 9 and 13 a PDF. The due date runs in weeks: row 5 is a week overdue, row 1 is due now and row 4
// in three weeks.
QJsonObject item(qint64 projectId, const QString &projectNum, const Row &row, int pp)
{
    return {{u"id"_s, nextId()},
            {u"projectId"_s, projectId},
            {u"pp"_s, QString::number(pp)},
            {u"kind"_s, QString::fromUtf16(row.kind)},
            {u"name"_s, QString::fromUtf16(row.name)},
            {u"designation"_s, QString::fromUtf16(row.designation)},
            {u"qty"_s, pp % 3 ? 1.0 : 2.5},
            {u"unit"_s, u"шт"_s},
            {u"stages"_s, QString::fromUtf16(row.stages)},
            {u"state"_s, QString::fromUtf16(row.state)},
            {u"doneAreas"_s, QString::fromUtf16(row.doneAreas)},
            {u"projectNum"_s, projectNum},
            {u"material"_s, u"Ст3"_s},
            {u"thickness"_s, pp % 2 ? u"6"_s : QString()},
            {u"dxfId"_s, pp % 2 ? 101 : 0},
            {u"pdfId"_s, pp % 4 == 1 ? 901 : 0},
            {u"dueDate"_s, now() + (pp % 5 - 1) * 7 * kDay}};
}

// The rows of a node's table; the sub-nodes' counts follow their parts, the node's its top rows.
void fillTable(QJsonObject &node, qint64 tableId, const QString &num, const QList<Row> &rows)
{
    // Works in two passes: the first stores the rows and collects their ids, the second counts,
    // since a sub-node's parts come after it. The node is changed in the caller's object, so the
    // caller must store it afterwards.
    Store &s = store();
    node[u"loadId"_s] = tableId;
    QList<qint64> ids;
    QList<int> subIndex;
    for (int i = 0; i < rows.size(); ++i) {
        QJsonObject row = item(tableId, num, rows[i], i + 1);
        // Turns a position in the list into the id of an already stored row; a top row gets no
        // parentId at all.
        if (rows[i].parent >= 0)
            row[u"parentId"_s] = ids[rows[i].parent];
        ids << idOf(row);
        s.items << row;
    }
    // The rows were just appended in one run, so row i of the table is at first + i whatever the
    // store held before.
    const qint64 first = s.items.size() - rows.size();
    int done = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // This reference stays good because nothing is appended to the items during the second
        // pass.
        QJsonObject &row = s.items[first + i];
        if (rows[i].parent >= 0)
            continue;
        if (row.value(u"state").toString() == u"done")
            ++done;
        if (row.value(u"kind").toString() != u"node")
            continue;
        // Counts the direct parts by their list index. In kFrameTable the sub-node at index 5 has
        // the four parts at 6 to 9, two of them done, so it gets partCount 4 and doneCount 2.
        int parts = 0, partsDone = 0;
        for (int j = 0; j < rows.size(); ++j)
            if (rows[j].parent == i) {
                ++parts;
                partsDone += QString::fromUtf16(rows[j].state) == u"done" ? 1 : 0;
            }
        row[u"partCount"_s] = parts;
        row[u"doneCount"_s] = partsDone;
    }
    int top = 0;
    for (const Row &row : rows)
        top += row.parent < 0 ? 1 : 0;
    // Parts inside sub-nodes are left out of both totals. kFrameTable has nine top rows, none of
    // them done, so its node shows 0 of 9; kCoverTable gives 3 of 3.
    node[u"subCount"_s] = top;
    node[u"subDone"_s] = done;
}

// A node's table: a child project pointing back at the node, with its rows.
void addTable(QJsonObject &node, const QJsonObject &machineProject, const QList<Row> &rows)
{
    const qint64 tableId = nextId();
    // Node 1 of machine 470 gets the table number "470.1".
    const QString num = machineProject.value(u"num").toString() + u'.' + node.value(u"nodeNum").toString();
    store().projects << QJsonObject{{u"id"_s, tableId},
                                    {u"num"_s, num},
                                    {u"name"_s, node.value(u"name")},
                                    {u"parentProjectId"_s, idOf(machineProject)},
                                    {u"nodeItemId"_s, idOf(node)},
                                    {u"source"_s, u"folder"_s},
                                    {u"createdAt"_s, now() - 20 * kDay}};
    fillTable(node, tableId, num, rows);
}

// A known status gets its label, any other an empty one. state is derived from status: "ready"
// becomes "done" and everything else, the empty status included, becomes "wait".
QJsonObject numberedNode(const QJsonObject &machineProject, const QString &nodeNum, const QString &name,
                         const QString &status, qint64 dueIn)
{
    static const QHash<QString, QString> labels{
        {u"ready"_s, u"СОБРАН"_s}, {u"work"_s, u"В РАБОТЕ"_s}, {u"late"_s, u"ОТСТАЁТ"_s}};
    return {{u"id"_s, nextId()},
            {u"projectId"_s, idOf(machineProject)},
            {u"kind"_s, u"node"_s},
            {u"nodeNum"_s, nodeNum},
            {u"name"_s, name},
            {u"designation"_s, machineProject.value(u"num").toString() + u'.' + nodeNum},
            {u"status"_s, status},
            {u"statusLabel"_s, labels.value(status)},
            {u"stages"_s, u"СБОРКА"_s},
            {u"state"_s, status == u"ready" ? u"done"_s : u"wait"_s},
            {u"projectNum"_s, machineProject.value(u"num")},
            {u"dueDate"_s, now() + dueIn * kDay}};
}

// The last number of a row is a position in this list (0, 3 and 5 are the sub-nodes), so inserting
// or moving a row means renumbering the parents after it.
const QList<Row> kFrameTable = {
    {u"node", u"Рама основания", u"СТ-1.01.100", u"ЛАЗЕР;СВАРКА", u"wait", u"cut", -1},
    {u"part", u"Лонжерон", u"СТ-1.01.101", u"ЛАЗЕР;СВАРКА", u"done", u"cut;weld", 0},
    {u"part", u"Поперечина", u"СТ-1.01.102", u"ЛАЗЕР;СВАРКА", u"wait", u"cut", 0},
    {u"node", u"Корпус подшипника", u"СТ-1.01.200", u"ЛАЗЕР;МЕХОБР", u"wait", u"", -1},
    {u"part", u"Стакан", u"СТ-1.01.201", u"МЕХОБР", u"wait", u"", 3},
    {u"node", u"Привод в сборе", u"СТ-1.01.300", u"СБОРКА", u"wait", u"", -1},
    {u"part", u"Вал", u"СТ-1.01.301", u"МЕХОБР;СБОРКА", u"done", u"mech", 5},
    {u"part", u"Шпонка", u"СТ-1.01.302", u"СБОРКА", u"done", u"", 5},
    {u"part", u"Шкив", u"СТ-1.01.303", u"ЛАЗЕР;МЕХОБР;СБОРКА", u"wait", u"cut", 5},
    {u"part", u"Крышка", u"СТ-1.01.303", u"СБОРКА", u"wait", u"", 5},
    {u"part", u"Косынка", u"СТ-1.01.010", u"ЛАЗЕР;ГИБКА;СБОРКА", u"wait", u"", -1},
    {u"part", u"Пластина", u"СТ-1.01.011", u"ЛАЗЕР;СБОРКА", u"wait", u"cut", -1},
    {u"part", u"Ребро", u"СТ-1.01.012", u"ПЛАЗМА;СВАРКА", u"wait", u"", -1},
    {u"buy", u"Подшипник 6206", u"", u"ПОДШИП", u"wait", u"", -1},
    {u"buy", u"Мотор-редуктор", u"", u"КУПИТЬ;РЕД+ДВГ", u"wait", u"", -1},
    {u"part", u"Штифт", u"СТ-1.01.013", u"", u"wait", u"", -1},
};

// Each row here is done, which makes the node's finished count equal its total.
const QList<Row> kCoverTable = {
    {u"part", u"Кожух", u"СТ-1.02.001", u"ЛАЗЕР;ГИБКА;СБОРКА", u"done", u"cut", -1},
    {u"part", u"Петля", u"СТ-1.02.002", u"СБОРКА", u"done", u"", -1},
    {u"node", u"Дверца", u"СТ-1.02.100", u"СБОРКА", u"done", u"", -1},
    {u"part", u"Лист дверцы", u"СТ-1.02.101", u"ЛАЗЕР;СБОРКА", u"done", u"cut", 2},
};

} // namespace

void seedAssembly()
{
    Store &s = store();
    // The fixed ids 20 to 22 must stay apart from those the launch seed uses, 30 and 31.
    s.projects << machine(20, u"470"_s, u"Станок листогибочный"_s, u"ЛГС-3200"_s, u"ООО «Агромаш»"_s,
                          u"Курск"_s, 12)
               << machine(21, u"471"_s, u"Линия резки"_s, u"ЛР-1500"_s, u"АО «Техснаб»"_s, u"Тула"_s, -3)
               << machine(22, u"472"_s, u"Кантователь"_s, QString(), u"ООО «Зерно»"_s, QString(), 30);
    // Copies, taken from the end of the list because the store may already hold projects.
    // References would not do: addTable appends to the same list and can move its elements.
    const QJsonObject bender = s.projects[s.projects.size() - 3];
    const QJsonObject line = s.projects[s.projects.size() - 2];
    const QJsonObject turner = s.projects.last();

    QJsonObject frame = numberedNode(bender, u"1"_s, u"Станина"_s, u"work"_s, 5);
    QJsonObject cover = numberedNode(bender, u"2"_s, u"Ограждение"_s, u"ready"_s, -2);
    QJsonObject hydraulics = numberedNode(bender, u"3"_s, QString(), QString(), 9);
    // addTable must come before the nodes are stored, as the store keeps a copy and would miss
    // loadId and the counts.
    addTable(frame, bender, kFrameTable);
    addTable(cover, bender, kCoverTable);
    s.items << frame << cover << hydraulics; // the hydraulics has no table yet

    QJsonObject feeder = numberedNode(line, u"1"_s, u"Подающий стол"_s, u"late"_s, -1);
    QJsonObject knife = numberedNode(line, u"2"_s, u"Ножевой блок"_s, u"work"_s, 14);
    addTable(feeder, line, kCoverTable);
    addTable(knife, line, kFrameTable);
    s.items << feeder << knife;

    // The first task belongs to the machine without nodes. The second has an empty title, so both
    // a titled and an untitled task are present.
    s.tasks << QJsonObject{{u"id"_s, 401},
                           {u"quilmoNum"_s, 77},
                           {u"projectId"_s, idOf(turner)},
                           {u"area"_s, u"asm"_s},
                           {u"title"_s, u"Сборка кантователя"_s},
                           {u"stage"_s, u"start"_s},
                           {u"projectName"_s, turner.value(u"name")},
                           {u"projectNum"_s, turner.value(u"num")},
                           {u"projectCustomer"_s, turner.value(u"customer")}}
            << QJsonObject{{u"id"_s, 402},
                           {u"quilmoNum"_s, 78},
                           {u"projectId"_s, idOf(bender)},
                           {u"area"_s, u"asm"_s},
                           {u"title"_s, QString()},
                           {u"stage"_s, u"start"_s},
                           {u"projectName"_s, bender.value(u"name")},
                           {u"projectNum"_s, bender.value(u"num")},
                           {u"projectCustomer"_s, bender.value(u"customer")}};

    // Every item gets a past: the oldest months ago, the latest minutes ago; some events are a whole
    // block's, some the system's own.
    const qint64 at = now();
    // Runs over the whole item list, so it must follow the appends above. The index, not the
    // item's content, decides which events an item gets.
    for (qsizetype i = 0; i < s.items.size(); ++i) {
        const qint64 id = idOf(s.items[i]);
        QList<QJsonObject> &log = journals()[id];
        const QString master = kActors[i % kActors.size()].first;
        // The events are appended from oldest to newest, and the log is served in that order
        // without sorting. Item 17, for example, is created 107 days ago, staged 27 days ago, sent
        // 107 minutes ago and noted 20 minutes ago.
        log << event(u"created"_s, u"Позиция загружена из таблицы проекта"_s, QString(),
                     at - (90 + i % 40) * kDay, false);
        log << event(u"stage"_s, u"Блок переведён на этап «Технолог»"_s, master, at - (20 + i % 10) * kDay,
                     true);
        // Multiples of three leave a remainder of 0 or 3 by six, so this event is one or four days
        // old.
        if (i % 3 == 0)
            log << event(u"area_done"_s, u"Участок отработал: cut"_s, master, at - (i % 6 + 1) * kDay, false);
        if (i % 4 == 1)
            log << event(u"kompl_sent"_s, u"Сдано на комплектацию"_s, master, at - (90 + i) * kMinute, true);
        if (i % 5 == 2)
            log << event(u"note"_s, u"Чертёж обновлён"_s, master, at - (3 + i % 50) * kMinute, false);
    }
}

// The caller chooses tableId and has to store both the node and the table's project itself; this
// adds just the rows and fills in the node's loadId and counts.
void fillFrameTable(QJsonObject &node, qint64 tableId, const QString &num)
{
    fillTable(node, tableId, num, kFrameTable);
}

// The item is not looked up: an id without a journal simply starts one. The time is that of the
// call, which keeps entries in order.
void journal(qint64 itemId, const QString &kind, const QString &text, const QString &actorEmail, bool block)
{
    journals()[itemId] << event(kind, text, actorEmail, now(), block);
}

void installJournal(LocalServer &server)
{
    server.onPrefix("GET", u"/prod/item/"_s, [](const Request &request) {
        const QString rest = request.path.mid(QStringLiteral("/prod/item/").size());
        // The prefix route also catches other paths under it, so anything without the "/log"
        // ending is answered with 404.
        if (!rest.endsWith(u"/log"))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404);
        // Four characters are "/log": "17/log" gives 17. Text that is not a number gives 0.
        const qint64 id = rest.chopped(4).toLongLong();
        QJsonArray log;
        // An id without entries yields an empty log with ok set to true, not an error.
        for (const QJsonObject &e : journals().value(id))
            log << e;
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"log"_s, log}});
    });
    server.on("GET", u"/prod/summary"_s, [](const Request &) {
        // Parts waiting per stage word: an unfinished item counts under the first stage of its route whose
        // area has not marked its part.
        static const QHash<QString, QString> area{
            {u"ЛАЗЕР"_s, u"cut"_s},   {u"ПЛАЗМА"_s, u"cut"_s},  {u"ГДРБРЗВ"_s, u"cut"_s},
            {u"ГИБКА"_s, u"cut"_s},   {u"МЕХОБР"_s, u"mech"_s}, {u"ЗАКАЛКА"_s, u"mech"_s},
            {u"СВАРКА"_s, u"weld"_s}, {u"ПИЛА"_s, u"weld"_s},   {u"СЛЕСОБР"_s, u"weld"_s}};
        QHash<QString, qint64> counts;
        for (const QJsonObject &o : std::as_const(store().items)) {
            // Nodes are left out because their parts are counted as items of their own.
            if (o.value(u"kind").toString() == u"node" || o.value(u"state").toString() == u"done")
                continue;
            const QStringList done = o.value(u"doneAreas").toString().split(u';', Qt::SkipEmptyParts);
            for (const QString &piece : o.value(u"stages").toString().split(u';')) {
                const QString word = piece.trimmed().toUpper();
                // A mark covers a whole area: with "cut" done, both ЛАЗЕР and ГИБКА are passed
                // over. "ЛАЗЕР;МЕХОБР;СБОРКА" with "cut" done therefore counts under МЕХОБР. Words
                // missing from the table, such as СБОРКА, are skipped, so an item with nothing
                // else left is counted nowhere.
                if (area.contains(word) && !done.contains(area.value(word))) {
                    ++counts[word];
                    // Stopping at the first open stage keeps an item from being counted twice.
                    break;
                }
            }
        }
        QJsonObject stages;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            stages.insert(it.key(), it.value());
        qint64 projects = 0;
        // Node tables are projects too, but they carry a parentProjectId and are not counted as
        // machines.
        for (const QJsonObject &p : std::as_const(store().projects))
            projects += p.value(u"parentProjectId").toInteger() > 0 ? 0 : 1;
        return Answer::json(QJsonObject{{u"projects"_s, projects}, {u"stages"_s, stages}});
    });
}

} // namespace DemoProd

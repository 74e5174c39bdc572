/*
 * Serves the launch of production projects and seeds two machines to try it on. The usual path is
 * create, which stores a machine with its nodes and an assembly task; import, which loads a table
 * into one numbered node as a child project; attach, which ties drawings to the table's rows; and
 * finish, which puts the node in work and opens the area tasks. All of them change the store
 * shared with the assembly side, and they check the request before changing anything. Node and
 * table point at each other through loadId and nodeItemId. Pointers into the store's lists must
 * not outlive an append to the same list.
 */
#include "demo.h"
#include "demo_files.h"
#include "demo_prod_store.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// Launching projects in the production model: manual projects with numbered nodes, an import of a node's
// table, its drawings and the close of the import. Machine 499 has a node loaded with its table and in work,
// node 2 waiting for "Проект 499.2", node 3 without a day or a name and a node without a number; machine 512
// has no nodes. POST /dev/prod-launch-big adds 2,000 machines with 20,000 nodes.
using namespace DemoProd;

namespace {

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Incremented before use, so the first created project gets task number 91, clear of the seeded 77
// and 78.
qint64 assemblyTaskNum = 90;

// Takes its own copy of the fields and sets ok last, overriding a value the caller may have put
// there.
Answer ok(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

Answer refuse(const QString &code)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}});
}

bool mayLaunch(const QJsonObject &body)
{
    return Demo::hasRight(body.value(u"actorEmail").toString().trimmed().toLower(), u"can_manage_prod"_s);
}

bool digits(const QString &text)
{
    // The plus sign makes an empty text fail. Callers trim first, which matters because the dollar
    // sign also matches before a final line break.
    static const QRegularExpression re(u"^[0-9]+$"_s);
    return re.match(text).hasMatch();
}

// Returns a pointer into the store's list, or null when the id is unknown. Appending a project can
// invalidate it.
QJsonObject *projectById(qint64 id)
{
    for (QJsonObject &p : store().projects)
        if (idOf(p) == id)
            return &p;
    return nullptr;
}

// Reads the same fields from a request and from the seed's literals; an absent text becomes empty
// and an absent date 0. The machine text is stored twice, as name and as machine, and update has
// to keep the two equal.
QJsonObject manualProject(qint64 id, const QJsonObject &body)
{
    const QString num = body.value(u"num").toString().trimmed();
    return {{u"id"_s, id},
            {u"num"_s, num},
            {u"numLabel"_s, num},
            {u"typeLabel"_s, u"Станок"_s},
            {u"name"_s, body.value(u"machine").toString().trimmed()},
            {u"machine"_s, body.value(u"machine").toString().trimmed()},
            {u"customer"_s, body.value(u"customer").toString().trimmed()},
            {u"city"_s, body.value(u"city").toString().trimmed()},
            {u"shipDate"_s, body.value(u"shipDate").toInteger()},
            {u"source"_s, u"manual"_s},
            {u"createdAt"_s, now()}};
}

// Node 1 of project 499 gets the designation "499.1"; a node without a number gets none. The
// status stays empty until putInWork.
QJsonObject node(const QJsonObject &project, const QString &nodeNum, const QString &name, qint64 dueDate)
{
    const QString num = project.value(u"num").toString();
    return {
        {u"id"_s, store().nextId++}, {u"projectId"_s, idOf(project)},
        {u"kind"_s, u"node"_s},      {u"nodeNum"_s, nodeNum},
        {u"name"_s, name},           {u"designation"_s, nodeNum.isEmpty() ? QString() : num + u'.' + nodeNum},
        {u"status"_s, QString()},    {u"statusLabel"_s, QString()},
        {u"stages"_s, u"СБОРКА"_s},  {u"state"_s, u"wait"_s},
        {u"projectNum"_s, num},      {u"dueDate"_s, dueDate}};
}

// Changes the status shown for the node and leaves state, which stays "wait" for a node that isn't
// finished.
void putInWork(QJsonObject &item)
{
    item[u"status"_s] = u"work"_s;
    item[u"statusLabel"_s] = u"В РАБОТЕ"_s;
}

// The node list of a create or an update: the first broken rule's code, or "" when the list is sound.
QString nodeListError(const QJsonArray &nodes)
{
    // Numbers are compared as text, so "1" and "01" count as different. An empty list passes: a
    // machine may have no nodes.
    QSet<QString> seen;
    for (const QJsonValue value : nodes) {
        const QString num = value.toObject().value(u"num").toString().trimmed();
        if (num.isEmpty())
            return u"no_node_num"_s;
        if (!digits(num))
            return u"bad_node_num"_s;
        if (seen.contains(num))
            return u"dup_node_num"_s;
        seen.insert(num);
    }
    return {};
}

// The pointers lead into the store's item list, so use them before anything is appended to or
// removed from it. Rows of a node's table don't appear, as they carry the table's project id.
QList<QJsonObject *> nodesOf(qint64 projectId)
{
    QList<QJsonObject *> list;
    for (QJsonObject &item : store().items)
        if (item.value(u"projectId").toInteger() == projectId && item.value(u"kind").toString() == u"node")
            list << &item;
    return list;
}

Answer create(LocalServer &server, const QJsonObject &body)
{
    if (!mayLaunch(body))
        return refuse(u"no_permission"_s);
    const QString num = body.value(u"num").toString().trimmed();
    if (num.isEmpty())
        return refuse(u"no_num"_s);
    if (!digits(num))
        return refuse(u"bad_num"_s);
    // Compared with all projects, tables included, though their dotted numbers can't equal a
    // number made of digits.
    for (const QJsonObject &p : std::as_const(store().projects))
        if (p.value(u"num").toString() == num)
            return refuse(u"num_taken"_s);
    if (body.value(u"machine").toString().trimmed().isEmpty())
        return refuse(u"no_machine"_s);
    const QJsonArray nodes = body.value(u"nodes").toArray();
    if (const QString error = nodeListError(nodes); !error.isEmpty())
        return refuse(error);
    // The checks are over; nothing has been written to the store before this point.
    const qint64 id = store().nextId++;
    store().projects << manualProject(id, body);
    // A copy, so the rest doesn't depend on the element staying where it is in the list.
    const QJsonObject project = store().projects.last();
    for (const QJsonValue value : nodes) {
        const QJsonObject n = value.toObject();
        store().items << node(project, n.value(u"num").toString().trimmed(),
                              n.value(u"name").toString().trimmed(), n.value(u"dueDate").toInteger());
    }
    // The number shown to people is separate from the task's id, which comes from the common
    // counter.
    const qint64 taskNum = ++assemblyTaskNum;
    store().tasks << QJsonObject{{u"id"_s, store().nextId++},
                                 {u"quilmoNum"_s, taskNum},
                                 {u"projectId"_s, id},
                                 {u"area"_s, u"asm"_s},
                                 {u"title"_s, QString()},
                                 {u"stage"_s, u"start"_s},
                                 {u"projectName"_s, project.value(u"name")},
                                 {u"projectNum"_s, num},
                                 {u"projectCustomer"_s, project.value(u"customer")}};
    // Called once the project, its nodes and its task are all stored.
    routeProject(server, id);
    return ok({{u"projectId"_s, id}, {u"taskNum"_s, taskNum}});
}

// The whole new node list replaces the old one: a node kept by its number keeps its id, state and load.
Answer update(const QJsonObject &body)
{
    if (!mayLaunch(body))
        return refuse(u"no_permission"_s);
    const qint64 id = body.value(u"projectId").toInteger();
    QJsonObject *project = projectById(id);
    // Node tables have the source "folder", so they can't be edited here and look like unknown
    // projects.
    if (!project || project->value(u"source").toString() != u"manual")
        return refuse(u"not_found"_s);
    if (body.value(u"machine").toString().trimmed().isEmpty())
        return refuse(u"no_machine"_s);
    const QJsonArray nodes = body.value(u"nodes").toArray();
    if (const QString error = nodeListError(nodes); !error.isEmpty())
        return refuse(error);
    for (const char16_t *key : {u"machine", u"customer", u"city"})
        (*project)[QString::fromUtf16(key)] = body.value(QString::fromUtf16(key)).toString().trimmed();
    (*project)[u"name"_s] = project->value(u"machine");
    (*project)[u"shipDate"_s] = body.value(u"shipDate").toInteger();
    const QJsonObject saved = *project;

    // Whole copies of the old nodes, made before the removal below leaves the pointers from
    // nodesOf stale.
    QHash<QString, QJsonObject> old;
    for (const QJsonObject *n : nodesOf(id))
        old.insert(n->value(u"nodeNum").toString(), *n);
    // Takes away just the nodes themselves; rows of loaded tables belong to another project id and
    // stay.
    store().items.removeIf([id](const QJsonObject &o) {
        return o.value(u"projectId").toInteger() == id && o.value(u"kind").toString() == u"node";
    });
    for (const QJsonValue value : nodes) {
        const QJsonObject n = value.toObject();
        const QString num = n.value(u"num").toString().trimmed();
        // A known number brings back the old object, and just its name and day are overwritten. If
        // nodes 1 and 2 are stored and the request lists 2 and 3, node 2 keeps its id, 3 is made
        // new and 1 is gone. A stored node without a number can't be listed, so it is dropped as
        // well.
        QJsonObject kept = old.contains(num) ? old.value(num) : node(saved, num, QString(), 0);
        kept[u"name"_s] = n.value(u"name").toString().trimmed();
        kept[u"dueDate"_s] = n.value(u"dueDate").toInteger();
        // The stored order now follows the request.
        store().items << kept;
    }
    return ok();
}

// The last day the preview set for the areas of an item's route, 0 when it set none.
qint64 dueDateOf(const QString &stages, const QJsonObject &stageDates)
{
    qint64 last = 0;
    for (const QString &stage : stages.split(u';', Qt::SkipEmptyParts))
        last = std::max(last, stageDates.value(stage.trimmed().toUpper()).toInteger());
    return last;
}

// Rows name their sub-node by its place in the table; kept rows name it by id, and a sub-node counts its
// parts as the assembly area reads them.
void tieToSubNodes(QList<QJsonObject> &rows, const QHash<qint64, qint64> &idByIndex)
{
    // The first pass resolves the parents and counts parts, the second writes the counts, so a
    // sub-node may come before or after its parts.
    QHash<qint64, qint64> parts;
    for (QJsonObject &row : rows) {
        // A missing parentIx reads as -1, which is not in the map, and gives 0. The same happens
        // when it names the head row, which import doesn't keep, so such rows become top rows.
        const qint64 parentId = idByIndex.value(row.value(u"parentIx").toInteger(-1), 0);
        row.remove(u"parentIx"_s);
        if (parentId > 0) {
            row[u"parentId"_s] = parentId;
            ++parts[parentId];
        }
    }
    for (QJsonObject &row : rows)
        if (row.value(u"kind").toString() == u"node") {
            row[u"partCount"_s] = parts.value(idOf(row));
            // Freshly imported rows are all in state "wait", so no part can be done yet.
            row[u"doneCount"_s] = 0;
        }
}

Answer import(LocalServer &server, const QJsonObject &body)
{
    if (!mayLaunch(body))
        return refuse(u"no_permission"_s);
    const QJsonArray items = body.value(u"items").toArray();
    if (items.isEmpty())
        return refuse(u"no_items"_s);
    if (body.value(u"name").toString().trimmed().isEmpty())
        return refuse(u"no_name"_s);
    // "499.2" splits into machine 499 and node 2; both parts are then compared as text.
    static const QRegularExpression numbered(u"^(\\d+)\\.(\\d+)$"_s);
    const auto match = numbered.match(body.value(u"num").toString().trimmed());
    if (!match.hasMatch())
        return refuse(u"bad_num_format"_s);
    QJsonObject *base = nullptr;
    // The machine has to be a manual project, so a table can't be loaded beneath another table.
    for (QJsonObject &p : store().projects)
        if (p.value(u"source").toString() == u"manual" && p.value(u"num").toString() == match.captured(1))
            base = &p;
    if (!base)
        return refuse(u"base_not_found"_s);
    const qint64 baseId = idOf(*base);
    // Points into the store's items and is still written to further down, so no item may be
    // appended until that is done.
    QJsonObject *target = nullptr;
    for (QJsonObject *n : nodesOf(baseId))
        if (n->value(u"nodeNum").toString() == match.captured(2))
            target = n;
    if (!target)
        return refuse(u"node_not_found"_s);
    const qint64 nodeId = idOf(*target);
    // A node takes one table. The test looks for a project pointing at the node, so a second
    // import for it is refused.
    for (const QJsonObject &p : std::as_const(store().projects))
        if (p.value(u"nodeItemId").toInteger() == nodeId)
            return refuse(u"node_already_loaded"_s);

    const qint64 id = store().nextId++;
    const QString num = body.value(u"num").toString().trimmed();
    const QJsonObject stageDates = body.value(u"stageDates").toObject();
    int nodeCount = 0, partCount = 0, cutCount = 0;
    // Collected locally first: storing the rows one by one could move the items and invalidate
    // target.
    QList<QJsonObject> rows;
    QHash<qint64, qint64> idByIndex; // a row's place in the table to the id it is kept under
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QJsonObject row = items.at(index).toObject();
        const QString kind = row.value(u"kind").toString();
        const QString stages = row.value(u"stages").toString();
        // Adds the comparison's result, 1 or 0. These totals describe the table as sent, while the
        // head row adds to none of them.
        nodeCount += kind == u"node";
        partCount += kind == u"part";
        cutCount += kind == u"part" && (stages.contains(u"ЛАЗЕР") || stages.contains(u"ПЛАЗМА"));
        if (kind == u"root")
            continue; // the table's own head row is the node it is loaded into
        // Starts from the row as sent, so its other fields are kept; the ones set below override
        // whatever the request held.
        QJsonObject item = row;
        item[u"id"_s] = store().nextId++;
        item[u"projectId"_s] = id;
        item[u"projectNum"_s] = num;
        item[u"state"_s] = u"wait"_s;
        item[u"dueDate"_s] = dueDateOf(stages, stageDates);
        // Keyed by the place in the full list, head row included, because parentIx counts that
        // way. With the head at 0 and a sub-node at 1, a part naming 1 finds the sub-node's new
        // id.
        idByIndex.insert(index, idOf(item));
        rows << item;
    }
    tieToSubNodes(rows, idByIndex);
    QJsonObject &node = *target;
    // A name given when the machine was launched wins over the one from the table.
    if (node.value(u"name").toString().isEmpty())
        node[u"name"_s] = body.value(u"nodeName").toString();
    // Without a ready date the node keeps the day it had.
    if (const qint64 ready = body.value(u"readyDate").toInteger(); ready > 0)
        node[u"dueDate"_s] = ready;
    node[u"loadId"_s] = id;
    // Counts the rows without a parent, the same rule fillTable uses, so it has to run after
    // tieToSubNodes.
    node[u"subCount"_s] = qint64(std::count_if(rows.cbegin(), rows.cend(), [](const QJsonObject &row) {
        return row.value(u"parentId").toInteger() == 0;
    }));
    node[u"subDone"_s] = 0;
    store().projects << QJsonObject{{u"id"_s, id},
                                    {u"num"_s, num},
                                    {u"typeLabel"_s, u"Узел"_s},
                                    {u"name"_s, body.value(u"name").toString()},
                                    {u"zayavka"_s, body.value(u"zayavka").toString()},
                                    {u"customer"_s, body.value(u"customer").toString()},
                                    {u"parentProjectId"_s, baseId},
                                    {u"nodeItemId"_s, nodeId},
                                    {u"source"_s, u"folder"_s},
                                    {u"nodeCount"_s, nodeCount},
                                    {u"partCount"_s, partCount},
                                    {u"cutCount"_s, cutCount},
                                    {u"dxfCount"_s, 0},
                                    {u"createdAt"_s, now()}};
    // Stored last, since this append may move the items and end the life of target and node.
    store().items << rows;
    routeProject(server, id);
    return ok({{u"projectId"_s, id}});
}

// A matched drawing is kept and tied to its part, as the launched projects' drawings are, so the areas
// offer it for download and the assembly and report screens open it.
Answer attach(LocalServer &server, const QJsonObject &body)
{
    if (!mayLaunch(body))
        return refuse(u"no_permission"_s);
    const qint64 id = body.value(u"projectId").toInteger();
    QJsonObject *project = projectById(id);
    if (!project)
        return refuse(u"not_found"_s);
    const QString designation = body.value(u"designation").toString().trimmed().toUpper();
    const QString pp = body.value(u"pp").toString().trimmed();
    // A row matches by designation, ignoring case, or by its place pp; an empty value matches
    // nothing. The first such row in stored order is taken, and nodes are passed over.
    QJsonObject *part = nullptr;
    for (QJsonObject &item : store().items)
        if (item.value(u"projectId").toInteger() == id && item.value(u"kind").toString() != u"node" &&
            ((!designation.isEmpty() &&
              item.value(u"designation").toString().trimmed().toUpper() == designation) ||
             (!pp.isEmpty() && item.value(u"pp").toString().trimmed() == pp))) {
            part = &item;
            break;
        }
    // Without a match nothing is stored, yet the answer is still ok, with matched false, so the
    // client can tell an unmatched drawing from a refusal.
    if (part) {
        const QString name = body.value(u"fileName").toString();
        const QString ext = name.section(u'.', -1).toLower();
        const qint64 fileId = store().nextId++;
        store().files << File{fileId, idOf(*part), name, ext};
        (*part)[ext == u"pdf" ? u"pdfId"_s : u"dxfId"_s] = fileId;
        const QByteArray bytes = QByteArray::fromBase64(body.value(u"base64").toString().toLatin1());
        // Each drawing gets a route of its own. The handler holds the bytes by value, so they
        // outlive this request.
        server.on("GET", u"/prod/file/%1"_s.arg(fileId),
                  [bytes](const Request &) { return Demo::fileAnswer(bytes); });
        // PDFs are not included in the drawing count.
        if (ext != u"pdf")
            (*project)[u"dxfCount"_s] = project->value(u"dxfCount").toInteger() + 1;
    }
    // A drawing takes a moment on a real line, so the progress of an upload can be watched.
    return ok({{u"matched"_s, part != nullptr}}).after(120ms);
}

// The import is complete: its node goes to work and its parts to the areas.
Answer finish(LocalServer &server, const QJsonObject &body)
{
    const qint64 id = body.value(u"projectId").toInteger();
    const QJsonObject *project = projectById(id);
    if (!project)
        return refuse(u"not_found"_s);
    const qint64 nodeId = project->value(u"nodeItemId").toInteger();
    // A project that isn't a node's table has no nodeItemId; it reads as 0 and changes no node.
    for (QJsonObject &item : store().items)
        if (idOf(item) == nodeId)
            putInWork(item);
    openAreaTasks(server, id);
    return ok();
}

void seed(LocalServer &server)
{
    Store &s = store();
    const qint64 day = kDay;
    s.projects << manualProject(30, {{u"num"_s, u"499"_s},
                                     {u"machine"_s, u"Станок плазменной резки"_s},
                                     {u"customer"_s, u"ООО «Металлист»"_s},
                                     {u"city"_s, u"Липецк"_s},
                                     {u"shipDate"_s, now() + 45 * day}})
               << manualProject(31, {{u"num"_s, u"512"_s},
                                     {u"machine"_s, u"Гибочный пресс"_s},
                                     {u"customer"_s, u"АО «Северсталь»"_s}});
    // Copied from the list, because another project is appended to it later on.
    const QJsonObject machine = s.projects[s.projects.size() - 2];
    QJsonObject loaded = node(machine, u"1"_s, u"Портал"_s, now() - 5 * day);
    putInWork(loaded);
    const qint64 loadedId = idOf(loaded);
    // The id is reserved before the table's project exists: the rows need it now, while the
    // project needs counts that come from the rows.
    const qint64 tableId = s.nextId++;
    // Has to precede storing the node, which is copied into the list together with its loadId and
    // counts.
    fillFrameTable(loaded, tableId, u"499.1"_s);
    s.items << loaded << node(machine, u"2"_s, QString(), now() + 12 * day)
            << node(machine, u"3"_s, QString(), 0)
            << node(machine, QString(), u"Электрошкаф"_s, now() + 20 * day);
    // The counts are taken from the stored rows, so they follow changes to the sample table. At
    // present it gives 3 sub-nodes, 11 parts, 6 of them to cut, and 8 rows with a DXF.
    qint64 subNodes = 0, parts = 0, toCut = 0, drawn = 0;
    for (const QJsonObject &row : std::as_const(s.items)) {
        if (row.value(u"projectId").toInteger() != tableId)
            continue;
        const QString kind = row.value(u"kind").toString();
        const QString stages = row.value(u"stages").toString();
        subNodes += kind == u"node";
        parts += kind == u"part";
        toCut += kind == u"part" && (stages.contains(u"ЛАЗЕР") || stages.contains(u"ПЛАЗМА"));
        drawn += row.value(u"dxfId").toInteger() > 0;
    }
    s.projects << QJsonObject{{u"id"_s, tableId},
                              {u"num"_s, u"499.1"_s},
                              {u"typeLabel"_s, u"Узел"_s},
                              {u"name"_s, u"499.1 Портал АБВГ.499100.000"_s},
                              {u"zayavka"_s, u"499-1/2025"_s},
                              {u"customer"_s, u"ООО «Металлист»"_s},
                              {u"parentProjectId"_s, 30},
                              {u"nodeItemId"_s, loadedId},
                              {u"source"_s, u"folder"_s},
                              {u"nodeCount"_s, subNodes},
                              {u"partCount"_s, parts},
                              {u"cutCount"_s, toCut},
                              {u"dxfCount"_s, drawn},
                              {u"createdAt"_s, now() - 6 * day}};
    // Runs after the projects and items are in the store. The casts give the list a single element
    // type.
    for (qint64 id : {qint64(30), qint64(31), tableId})
        routeProject(server, id);
}

// Many machines, each with ten nodes, for measuring the launch screen.
void addBig(LocalServer &server)
{
    Store &s = store();
    for (int m = 0; m < 2000; ++m) {
        const qint64 id = s.nextId++;
        // Numbers run from 20000 to 21999, and shipping dates spread over the next 90 days.
        s.projects << manualProject(id, {{u"num"_s, QString::number(20000 + m)},
                                         {u"machine"_s, u"Станок серии %1"_s.arg(m + 1)},
                                         {u"customer"_s, u"ООО «Опт»"_s},
                                         {u"city"_s, u"Тула"_s},
                                         {u"shipDate"_s, now() + (m % 90) * kDay}});
        const QJsonObject machine = s.projects.last();
        for (int n = 0; n < 10; ++n)
            s.items << node(machine, QString::number(n + 1), n % 3 ? u"Узел %1"_s.arg(n + 1) : QString(),
                            n % 4 ? now() + n * kDay : 0);
        routeProject(server, id);
    }
}

} // namespace

void Demo::installProdLaunch(LocalServer &server)
{
    seed(server);
    // Wraps a handler so that the screens are told to reload after it has run; sending the event
    // earlier would let them read the old state. It is sent after a refusal too. The server is
    // held by reference and must outlive its routes.
    const auto change = [&server](auto apply) {
        return [&server, apply](const Request &request) {
            const Answer answer = apply(request.json());
            server.pushEvent(u"prod-updated"_s);
            return answer;
        };
    };
    server.on("POST", u"/prod/create"_s,
              change([&server](const QJsonObject &b) { return create(server, b); }));
    server.on("POST", u"/prod/update"_s, change(update));
    server.on("POST", u"/prod/import"_s,
              change([&server](const QJsonObject &b) { return import(server, b); }));
    // Not wrapped in change, so an upload of many drawings doesn't set off a reload for each one;
    // finish sends the event at the end.
    server.on("POST", u"/prod/attach-dxf"_s,
              [&server](const Request &request) { return attach(server, request.json()); });
    server.on("POST", u"/prod/finish"_s,
              change([&server](const QJsonObject &b) { return finish(server, b); }));
    server.on("POST", u"/dev/prod-launch-big"_s, [&server](const Request &) {
        addBig(server);
        // One event for the whole batch, after the last machine is stored.
        server.pushEvent(u"prod-updated"_s);
        return ok();
    });
}

/*
 * Serves a demo production floor over HTTP from one shared in-memory store. installProd() seeds
 * projects, parts and tasks, then registers the routes, so the data must exist before the loops
 * that build a route for each id. Handlers find objects by id in the store, change their JSON
 * fields in place and answer with ok or an error code. A task holds no list of its parts:
 * itemsOfTask() works it out from the project and the route words each time. Pointers and
 * references into the store's lists hold only until the next append or removal.
 */
#include "demo.h"
#include "demo_files.h"
#include "demo_prod_store.h"
#include "demo_users.h"

#include "support/annotated_pdf.h"
#include "support/local_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The production floor's model, kept in memory: four projects with parts on every stage word, the cutting,
// machining and welding tasks over them, drawings, kitting and supply states. Every change pushes
// "prod-updated" like the real server. POST /dev/prod-big adds 300 cutting tasks with 6,000 parts.
using namespace DemoProd;

namespace {

// Splits the stages text into clean route words: "лазер; ;Гибка" gives ЛАЗЕР, ГИБКА. Blank pieces
// are dropped, and upper case lets the words be compared directly with the constants below. The
// order is kept because setItemState() looks at the first word to see where the blank comes from.
QStringList routeOf(const QJsonObject &item)
{
    QStringList route;
    for (const QString &piece : item.value(u"stages").toString().split(u';'))
        if (!piece.trimmed().isEmpty())
            route << piece.trimmed().toUpper();
    return route;
}

// A drawing sheet: a plain generated PDF (the server runs without a GUI, so no painter is used here).
QByteArray pdfDrawing(int pages)
{
    return TestPdf::plain(pages);
}

// The creation time is counted back from the clock at the call, so a seeded project has the same
// age whenever the server starts.
QJsonObject project(qint64 id, const QString &num, const QString &name, const QString &customer)
{
    return {{u"id"_s, id},
            {u"num"_s, num},
            {u"name"_s, name},
            {u"customer"_s, customer},
            {u"source"_s, u"folder"_s},
            {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch() - 20 * kDay}};
}

// The project's name, number and customer are copied into the task, so a later change to the
// project object does not reach tasks already made. komplState starts empty, which taskKompl()
// reads as not yet handed to kitting.
QJsonObject task(qint64 id, qint64 num, const QJsonObject &project, const QString &area,
                 const QString &subarea, const QString &stage)
{
    return {{u"id"_s, id},
            {u"quilmoNum"_s, num},
            {u"projectId"_s, idOf(project)},
            {u"area"_s, area},
            {u"subarea"_s, subarea},
            {u"title"_s, QString()},
            {u"stage"_s, stage},
            {u"projectName"_s, project.value(u"name")},
            {u"projectNum"_s, project.value(u"num")},
            {u"projectCustomer"_s, project.value(u"customer")},
            {u"komplState"_s, QString()},
            {u"chatCount"_s, 0}};
}

// One part of the seed: route words joined by ";", drawing ids (0 for none).
struct Part
{
    // The text fields are plain pointers to zero-terminated UTF-16 and own nothing. Literals suit
    // them; text built at run time must be set on the item after addPart(), as addBig() does.
    const char16_t *pp;
    const char16_t *name;
    const char16_t *designation;
    // Fractions are allowed: the protective plate is seeded with 2.5.
    double qty;
    const char16_t *material;
    const char16_t *thickness;
    const char16_t *stages;
    // Several parts may name the same drawing id; 101 and 102 are shared across projects.
    qint64 dxfId;
    qint64 pdfId;
};

// Appends the part to the store and returns its id instead of a reference, because the next append
// may move the list's contents.
qint64 addPart(const QJsonObject &project, const Part &part)
{
    Store &s = store();
    const QString stages = QString::fromUtf16(part.stages);
    // The first route word decides the kind: "КУПИТЬ;РЕД+ДВГ" is bought, "ЛАЗЕР;ГИБКА" is made
    // here. The test reads the raw text, not routeOf(), so the word must stand at the very start
    // in upper case.
    const bool bought =
        stages.startsWith(u"КУПИТЬ"_s) || stages.startsWith(u"ПОДШИП"_s) || stages.startsWith(u"МЕТИЗЫ"_s);
    s.items << QJsonObject{{u"id"_s, s.nextId++},
                           {u"projectId"_s, idOf(project)},
                           {u"pp"_s, QString::fromUtf16(part.pp)},
                           {u"kind"_s, bought ? u"buy"_s : u"part"_s},
                           {u"name"_s, QString::fromUtf16(part.name)},
                           {u"designation"_s, QString::fromUtf16(part.designation)},
                           {u"qty"_s, part.qty},
                           {u"unit"_s, u"шт"_s},
                           {u"material"_s, QString::fromUtf16(part.material)},
                           {u"thickness"_s, QString::fromUtf16(part.thickness)},
                           {u"stages"_s, stages},
                           {u"state"_s, u"wait"_s},
                           {u"dxfId"_s, part.dxfId},
                           {u"pdfId"_s, part.pdfId},
                           {u"projectNum"_s, project.value(u"num")},
                           {u"dueDate"_s, QDateTime::currentMSecsSinceEpoch() + 10 * kDay}};
    return idOf(s.items.last());
}

// Linear search that returns a pointer into the list itself, so callers edit the stored object and
// not a copy. The result is null when no object has the id, and it must not be kept across an
// append or a removal.
QJsonObject *findIn(QList<QJsonObject> &list, qint64 id)
{
    for (QJsonObject &o : list)
        if (idOf(o) == id)
            return &o;
    return nullptr;
}

// An item of the seed by id (references into the list do not survive further appends).
QJsonObject &at(qint64 itemId)
{
    // There is no null check, so the id must belong to an item already in the store, such as one
    // just returned by addPart().
    return *findIn(store().items, itemId);
}

// One file id may be recorded for several items, each time under another name, so a record is
// identified by the id and the item together.
void addFile(qint64 id, qint64 itemId, const QString &name, const QString &ext)
{
    store().files << File{id, itemId, name, ext};
}

// Declared ahead because seed() counts the parts of each task with it.
QList<QJsonObject *> itemsOfTask(const QJsonObject &task);

// The order matters: projects come first because parts and tasks copy their fields, parts come
// before the marks and files that use their ids, and the part counts come last because they need
// both parts and tasks.
void seed()
{
    Store &s = store();
    const QList<QJsonObject> desk = Demo::deskTasks();
    // The first desk task stands in as the supply task of one part. With no desk tasks the object
    // is empty, and the id and number read from it become 0.
    const QJsonObject supply = desk.isEmpty() ? QJsonObject{} : desk.first();

    s.projects << project(1, u"451"_s, u"Пресс ПГ-200"_s, u"ООО «Агромаш»"_s)
               << project(2, u"452.3"_s, u"Рама сварная"_s, u"АО «Техснаб»"_s)
               << project(3, u"460"_s, u"Конвейер ленточный"_s, u"ООО «Зерно»"_s)
               << project(4, u""_s, u"Стол рольганговый"_s, u""_s);
    // The positions rely on the project list being empty before the seed. The references stay
    // valid through the function because addPart() grows the item list, not the project list.
    const QJsonObject &press = s.projects[0];
    const QJsonObject &frame = s.projects[1];
    const QJsonObject &conveyor = s.projects[2];
    const QJsonObject &table = s.projects[3];

    // The press: parts on every stage word, both kinds of drawing, quench, mixed steel, a part in supply.
    const qint64 gusset = addPart(
        press, {u"1", u"Косынка", u"ПГ-200.01.001", 4, u"09Г2С", u"10", u"ЛАЗЕР;ГИБКА;СВАРКА", 101, 0});
    const qint64 flange = addPart(
        press, {u"2", u"Фланец", u"ПГ-200.01.002", 2, u"40Х", u"20", u"ЛАЗЕР;МЕХОБР;ЗАКАЛКА", 102, 901});
    const qint64 shaft = addPart(press, {u"3", u"Вал приводной", u"ПГ-200.02.001", 1, u"40Х", u"",
                                         u"ПИЛА;МЕХОБР;ЗАКАЛКА;СБОРКА", 0, 902});
    const qint64 plate = addPart(press, {u"4", u"Пластина защитная", u"ПГ-200.03.001", 2.5, u"AISI 304", u"3",
                                         u"ГДРБРЗВ;СЛЕСОБР", 102, 0});
    const qint64 rib = addPart(press, {u"5", u"Ребро жёсткости", u"ПГ-200.01.005", 8, u"Ст3", u"8",
                                       u"ПЛАЗМА;СВАРКА;СБОРКА", 101, 0});
    const qint64 bracket =
        addPart(press, {u"6", u"Кронштейн", u"ПГ-200.01.006", 6, u"Ст3", u"6", u"ЛАЗЕР;ГИБКА", 102, 0});
    const qint64 pin =
        addPart(press, {u"7", u"Палец", u"ПГ-200.02.004", 4, u"45", u"", u"ПИЛА;СЛЕСОБР;МЕХОБР", 0, 0});
    addPart(press, {u"8", u"Подшипник 6205", u"", 2, u"", u"", u"ПОДШИП", 0, 0});
    addPart(press, {u"9", u"Болты М12", u"", 40, u"", u"", u"МЕТИЗЫ", 0, 0});
    addPart(press, {u"10", u"Мотор-редуктор", u"", 1, u"", u"", u"КУПИТЬ;РЕД+ДВГ", 0, 0});
    addPart(press,
            {u"11", u"Пневмоцилиндр", u"", 1, u"", u"", u"КУПИТЬ;ПНВМТКА;ЭЛЕКТРК;САНТЕХН;ШПОНКА", 0, 0});
    // This stage belongs to the part alone: its cutting task 301 is at "tech", but stageOf()
    // reports "cutbend" for the bracket.
    at(bracket)[u"areaStage"_s] = u"cutbend"_s;
    // A part with supply state "sent" is locked: setItemState() refuses it, itemsStage() and
    // itemsKompl() skip it, and its tasks cannot move to "done". With the rib in this state,
    // moving task 301 to "done" is refused with pending 1.
    at(rib)[u"supplyState"_s] = u"sent"_s;
    at(rib)[u"supplyTaskId"_s] = supply.value(u"id").toInteger();
    at(rib)[u"supplyNum"_s] = supply.value(u"quilmoNum").toInteger();
    at(shaft)[u"blankArea"_s] = u"weld"_s;
    at(pin)[u"doneAreas"_s] = u"weld"_s;
    at(flange)[u"delivery"_s] = u"here"_s;
    at(gusset)[u"delivery"_s] = u"kompl"_s;
    // "closed" does not lock the part, since the checks look for "sent" alone.
    at(plate)[u"supplyState"_s] = u"closed"_s;

    // The frame: a finished cutting task sent to kitting, its parts waited for at welding.
    const qint64 beam = addPart(
        frame, {u"1", u"Балка продольная", u"РС-3.001", 2, u"Ст3", u"12", u"ПЛАЗМА;СВАРКА", 101, 903});
    const qint64 cross =
        addPart(frame, {u"2", u"Поперечина", u"РС-3.002", 4, u"Ст3", u"12", u"ПЛАЗМА;СВАРКА", 0, 0});
    // Both routes start with ПЛАЗМА, so with delivery "kompl" an area's done mark is refused as
    // blank_not_ready. Accepting task 303 sets delivery to "here" and lifts that.
    for (qint64 item : {beam, cross}) {
        at(item)[u"areaStage"_s] = u"done"_s;
        at(item)[u"delivery"_s] = u"kompl"_s;
    }

    // The conveyor: cut, kitted and accepted — a closed block on the last tab.
    for (const Part &part :
         {Part{u"1", u"Стойка", u"КЛ-460.01", 6, u"Ст3", u"4", u"ЛАЗЕР;ГИБКА;СВАРКА", 101, 0},
          Part{u"2", u"Щека", u"КЛ-460.02", 12, u"Ст3", u"4", u"ЛАЗЕР;СВАРКА", 102, 0}}) {
        // The reference is taken after the append and dropped before the next one, so it cannot
        // outlive a move of the list.
        QJsonObject &item = at(addPart(conveyor, part));
        item[u"delivery"_s] = u"here"_s;
        item[u"areaStage"_s] = u"done"_s;
    }
    // The table: no number, drawings that share a name, one with a slash and one without a name.
    const qint64 leg = addPart(table, {u"1", u"Опора", u"СР-01/1", 4, u"Ст3", u"5", u"ЛАЗЕР", 101, 0});
    const qint64 leg2 = addPart(table, {u"2", u"Опора", u"СР-01/2", 4, u"Ст3", u"5", u"ЛАЗЕР", 102, 0});
    const qint64 roller = addPart(table, {u"3", u"Ролик", u"", 10, u"20", u"", u"ЛАЗЕР;МЕХОБР", 101, 904});

    addFile(101, gusset, u"ПГ-200.01.001 Косынка.dxf"_s, u"dxf"_s);
    addFile(102, flange, u"ПГ-200.01.002.dxf"_s, u"dxf"_s);
    addFile(901, flange, u"ПГ-200.01.002 Фланец.pdf"_s, u"pdf"_s);
    // Names and extensions are stored as given, including folder prefixes with either slash, a
    // blank name, and the extension " DXF" with its space and capitals. The files route returns
    // them unchanged.
    addFile(902, shaft, u"drawings\\ПГ-200.02.001 Вал.pdf"_s, u"pdf"_s);
    addFile(102, plate, u"ПГ-200.03.001.dxf"_s, u" DXF"_s);
    addFile(101, rib, u"ПГ-200.01.005.dxf"_s, u"dxf"_s);
    addFile(102, bracket, u"ПГ-200.01.006.dxf"_s, u"dxf"_s);
    addFile(101, beam, u"РС-3.001.dxf"_s, u"dxf"_s);
    addFile(903, beam, u"РС-3.001.pdf"_s, u"pdf"_s);
    addFile(101, leg, u"Опоры/СР-01 1:2.dxf"_s, u"dxf"_s);
    addFile(102, leg2, u"Опора.dxf"_s, u"dxf"_s);
    addFile(101, roller, u"Опора.dxf"_s, u"dxf"_s);
    addFile(904, roller, u""_s, u"pdf"_s);
    addFile(999, roller, u".."_s, u"dxf"_s); // no such file on the server: a 404 in the pack
    // The keys are the pdfId values of the parts above. installProd() turns each key into a
    // download route.
    s.pdfs.insert(901, pdfDrawing(1));
    s.pdfs.insert(902, pdfDrawing(2));
    s.pdfs.insert(903, pdfDrawing(1));
    s.pdfs.insert(904, pdfDrawing(3));

    // The row order matters because the lines below address tasks by position, 0 to 4. A row
    // inserted among the first five would shift those marks to another task.
    s.tasks << task(301, 12, press, u"cut"_s, u"main"_s, u"tech"_s)
            << task(302, 123, press, u"cut"_s, u"hydro"_s, u"done"_s)
            << task(303, 57, frame, u"cut"_s, u"main"_s, u"done"_s)
            << task(304, 58, conveyor, u"cut"_s, u"main"_s, u"done"_s)
            << task(305, 64, table, u"cut"_s, u"main"_s, u"start"_s)
            << task(311, 13, press, u"mech"_s, u"main"_s, u"tech"_s)
            << task(312, 65, table, u"mech"_s, u"main"_s, u"tech"_s)
            << task(321, 14, press, u"weld"_s, u"main"_s, u"tech"_s)
            << task(322, 59, frame, u"weld"_s, u"main"_s, u"tech"_s);
    s.tasks[0][u"chatCount"_s] = 3;
    // The press's waterjet block is cut and handed to kitting whole, as an area hands a finished task over.
    s.tasks[1][u"komplState"_s] = u"sent"_s;
    at(plate)[u"delivery"_s] = u"kompl"_s;
    s.tasks[2][u"komplState"_s] = u"sent"_s;
    // This matches what an accepted hand-over leaves behind: the task is "accepted" and the
    // conveyor's parts already carry delivery "here".
    s.tasks[3][u"komplState"_s] = u"accepted"_s;
    s.tasks[4][u"title"_s] = u"Стол — опоры и ролики"_s;
    // A block's discussion names the number of its parts.
    for (QJsonObject &t : s.tasks)
        t[u"partCount"_s] = qint64(itemsOfTask(t).size());
}

QJsonArray arrayOf(const QList<QJsonObject> &list)
{
    QJsonArray array;
    for (const QJsonObject &o : list)
        array.append(o);
    return array;
}

// Turns "лазер, гибка" into ЛАЗЕР, ГИБКА, the same form routeOf() yields. An empty parameter gives
// an empty list, with which crosses() matches no item.
QStringList queryStages(const Request &request)
{
    QStringList stages;
    for (const QString &word : request.queryValue(u"stages"_s).split(u',', Qt::SkipEmptyParts))
        stages << word.trimmed().toUpper();
    return stages;
}

// True when at least one route word is in the list. An item with an empty route therefore matches
// nothing.
bool crosses(const QJsonObject &item, const QStringList &stages)
{
    const QStringList route = routeOf(item);
    return std::any_of(route.cbegin(), route.cend(), [&](const QString &w) { return stages.contains(w); });
}

// The area items of a task: cutting sub-tasks keep their sub-area's items only.
QList<QJsonObject *> itemsOfTask(const QJsonObject &task)
{
    // The sets do not split the parts between areas: a route ЛАЗЕР;ГИБКА;СВАРКА puts the gusset in
    // both the cutting and the welding task of its project.
    static const QStringList cut{u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s};
    static const QStringList mech{u"МЕХОБР"_s, u"ЗАКАЛКА"_s};
    static const QStringList weld{u"СВАРКА"_s, u"ПИЛА"_s, u"СЛЕСОБР"_s};
    const QString area = task.value(u"area").toString();
    // Whatever is neither "cut" nor "mech" is treated as welding.
    const QStringList &own = area == u"cut" ? cut : area == u"mech" ? mech : weld;
    QList<QJsonObject *> list;
    for (QJsonObject &item : store().items) {
        if (item.value(u"projectId") != task.value(u"projectId") || !crosses(item, own))
            continue;
        const QString sub = task.value(u"subarea").toString();
        // The "main" cutting task takes every cutting part of the project, sub-area parts
        // included. The protective plate is thus counted in both task 301 (main) and task 302
        // (hydro).
        if (area == u"cut" && sub != u"main") {
            const QStringList route = routeOf(item);
            // The waterjet word is tested first, so it wins over machining. The flange,
            // ЛАЗЕР;МЕХОБР;ЗАКАЛКА, falls to "mech", and the gusset, with neither, to "obshiy".
            const QString itemSub = route.contains(u"ГДРБРЗВ"_s) ? u"hydro"_s
                                    : route.contains(u"МЕХОБР"_s) || route.contains(u"ЗАКАЛКА"_s)
                                        ? u"mech"_s
                                        : u"obshiy"_s;
            if (itemSub != sub)
                continue;
        }
        // The caller gets pointers to the stored items and may edit through them, but must not add
        // or remove items while holding the list.
        list << &item;
    }
    return list;
}

// A part's own areaStage overrides the stage of its task; an absent or empty one falls back to the
// task. moveTask() removes the overrides, so the parts follow the task again.
QString stageOf(const QJsonObject &item, const QJsonObject &task)
{
    const QString own = item.value(u"areaStage").toString();
    return own.isEmpty() ? task.value(u"stage").toString() : own;
}

Answer ok(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

// Refusals go out through the same Answer::json() as successes, so a client tells them apart by
// "ok" in the body and the reason by the code in "error".
Answer refuse(const QString &code, QJsonObject fields = {})
{
    fields.insert(u"ok"_s, false);
    fields.insert(u"error"_s, code);
    return Answer::json(fields);
}

// The acting user comes from the request body. The address is trimmed and lower-cased before the
// lookup, so its spelling there does not matter.
bool mayWork(const QJsonObject &body)
{
    return Demo::hasRight(body.value(u"actorEmail").toString().trimmed().toLower(), u"can_view_prod"_s);
}

// A missing itemIds gives an empty list, and an entry that is not a number becomes 0. Repeated ids
// are kept, so callers that count their hits count them twice.
QList<qint64> idsIn(const QJsonObject &body)
{
    QList<qint64> ids;
    for (const QJsonValue id : body.value(u"itemIds").toArray())
        ids << id.toInteger();
    return ids;
}

// A sub-node's counts follow the marks of its parts.
void recountParent(const QJsonObject &item)
{
    // Items without a parent read as 0 and leave here. Otherwise both counts are rebuilt from all
    // direct children instead of being stepped up or down, so marking the same part twice cannot
    // skew them. The parent's own state is not touched.
    const qint64 parentId = item.value(u"parentId").toInteger();
    QJsonObject *parent = parentId > 0 ? findIn(store().items, parentId) : nullptr;
    if (!parent)
        return;
    qint64 parts = 0;
    qint64 done = 0;
    for (const QJsonObject &other : std::as_const(store().items))
        if (other.value(u"parentId").toInteger() == parentId) {
            ++parts;
            done += other.value(u"state").toString() == u"done" ? 1 : 0;
        }
    (*parent)[u"partCount"_s] = parts;
    (*parent)[u"doneCount"_s] = done;
}

// Handles two kinds of mark. Without an area it sets the state of the whole part; with one it adds
// or removes that area in doneAreas and leaves the state alone. Any state word other than "done"
// clears the mark.
Answer setItemState(const QJsonObject &body)
{
    QJsonObject *item = findIn(store().items, body.value(u"id").toInteger());
    if (!item)
        return refuse(u"not_found"_s);
    const QString area = body.value(u"area").toString();
    const bool done = body.value(u"state").toString() == u"done";
    // Checked before both branches, so a part in supply can be neither marked nor unmarked.
    if (item->value(u"supplyState").toString() == u"sent")
        return refuse(u"supply_pending"_s);
    const QString actor = body.value(u"actorEmail").toString();
    // A node may be marked done only when its parts are: 2 done of 3 is refused. A node without
    // counts compares 0 with 0 and passes. Clearing a mark skips this check.
    if (area.isEmpty()) {
        if (done && item->value(u"kind").toString() == u"node" &&
            item->value(u"doneCount").toInteger() < item->value(u"partCount").toInteger())
            return refuse(u"children_not_ready"_s);
        (*item)[u"state"_s] = done ? u"done"_s : u"wait"_s;
        // Must follow the change of state, because the recount reads the new value from the store.
        recountParent(*item);
        journal(idOf(*item), done ? u"done"_s : u"undone"_s,
                done ? u"Отмечено готовым"_s : u"Отметка о готовности снята"_s, actor);
        return ok();
    }
    const QStringList route = routeOf(*item);
    // Only the first route word counts: a part that starts at ЛАЗЕР or ПЛАЗМА gets its blank from
    // cutting and must be delivered, while one that starts at ПИЛА need not wait.
    const bool blankFromCut = !route.isEmpty() && (route.first() == u"ЛАЗЕР" || route.first() == u"ПЛАЗМА");
    // The seeded gusset, with delivery "kompl", is refused here, and the flange, with "here",
    // passes. Taking a mark back is not held up by delivery.
    if (done && blankFromCut && item->value(u"delivery").toString() != u"here")
        return refuse(u"blank_not_ready"_s);
    QStringList areas = item->value(u"doneAreas").toString().split(u';', Qt::SkipEmptyParts);
    // Removing the area first keeps the list free of duplicates when a mark is repeated. Marking
    // "mech" on a part with "weld" gives "weld;mech"; marking it again gives the same.
    areas.removeAll(area);
    if (done)
        areas << area;
    (*item)[u"doneAreas"_s] = areas.join(u';');
    journal(idOf(*item), done ? u"area_done"_s : u"area_undone"_s,
            (done ? u"Участок отработал: "_s : u"Участок снял отметку: "_s) + area, actor);
    return ok();
}

// Sets a stage on single parts without moving their task. Unknown ids and parts in supply are
// passed over, and the call succeeds if at least one part moved; "nothing" means none did.
Answer itemsStage(const QJsonObject &body)
{
    int moved = 0;
    for (qint64 id : idsIn(body)) {
        QJsonObject *item = findIn(store().items, id);
        if (item && item->value(u"supplyState").toString() != u"sent") {
            (*item)[u"areaStage"_s] = body.value(u"stage").toString();
            ++moved;
        }
    }
    return moved ? ok() : refuse(u"nothing"_s);
}

// Moves a whole block to a stage. The refusals come before the first write, so a refused move
// leaves the task and its parts as they were.
Answer moveTask(qint64 taskId, const QJsonObject &body)
{
    QJsonObject *task = findIn(store().tasks, taskId);
    if (!task)
        return refuse(u"not_found"_s);
    const QString stage = body.value(u"stage").toString();
    const QList<QJsonObject *> items = itemsOfTask(*task);
    const auto pending = std::count_if(items.cbegin(), items.cend(), [](const QJsonObject *item) {
        return item->value(u"supplyState").toString() == u"sent";
    });
    // Only the move to "done" is held up by parts in supply; the answer carries their number so
    // the client can show it.
    if (stage == u"done" && pending > 0)
        return refuse(u"supply_pending"_s, {{u"pending"_s, qint64(pending)}});
    (*task)[u"stage"_s] = stage;
    for (QJsonObject *item : items) {
        // Drops the part's own stage, so that stageOf() reports the block's new stage for it.
        item->remove(u"areaStage"_s);
        journal(idOf(*item), u"stage"_s, u"Блок переведён на этап «%1»"_s.arg(stage),
                body.value(u"actorEmail").toString(), true);
    }
    return ok();
}

// Hands over single finished parts ahead of their block: it sets their delivery but leaves the
// task's komplState alone. The task is needed because stageOf() falls back to its stage for a part
// without its own.
Answer itemsKompl(const QJsonObject &body)
{
    QJsonObject *task = findIn(store().tasks, body.value(u"taskId").toInteger());
    if (!task)
        return refuse(u"not_found"_s);
    int sent = 0;
    for (qint64 id : idsIn(body)) {
        QJsonObject *item = findIn(store().items, id);
        if (item && stageOf(*item, *task) == u"done" && item->value(u"supplyState").toString() != u"sent") {
            (*item)[u"delivery"_s] = u"kompl"_s;
            ++sent;
        }
    }
    return sent ? ok() : refuse(u"nothing"_s);
}

// The hand-over of a whole task runs from empty through "sent" to "accepted", and no step can be
// repeated or skipped. Any action other than "accept" is treated as sending.
Answer taskKompl(const QJsonObject &body)
{
    QJsonObject *task = findIn(store().tasks, body.value(u"taskId").toInteger());
    if (!task)
        return refuse(u"not_found"_s);
    const QString state = task->value(u"komplState").toString();
    const QList<QJsonObject *> items = itemsOfTask(*task);
    if (body.value(u"action").toString() == u"accept") {
        if (state != u"sent")
            return refuse(u"not_sent"_s);
        (*task)[u"komplState"_s] = u"accepted"_s;
        // "here" is the value setItemState() waits for, so accepting the block lets the next areas
        // mark parts whose blanks come from cutting.
        for (QJsonObject *item : items)
            (*item)[u"delivery"_s] = u"here"_s;
        return ok();
    }
    if (task->value(u"stage").toString() != u"done")
        return refuse(u"not_ready"_s);
    if (!state.isEmpty())
        return refuse(u"already_sent"_s);
    // Every part is checked before anything is written, so one unfinished part or one in supply
    // keeps the whole block back with no part half handed over.
    for (const QJsonObject *item : items) {
        if (item->value(u"supplyState").toString() == u"sent")
            return refuse(u"supply_pending"_s);
        if (stageOf(*item, *task) != u"done")
            return refuse(u"not_done"_s);
    }
    (*task)[u"komplState"_s] = u"sent"_s;
    for (QJsonObject *item : items)
        (*item)[u"delivery"_s] = u"kompl"_s;
    return ok();
}

// Puts a linked item's DXF drawing into the supply task's discussion, named as the item's drawing file is;
// false when the item has no drawing the server holds.
bool attachDrawing(qint64 supplyTaskId, const QJsonObject &item, const QString &actor)
{
    const qint64 dxfId = item.value(u"dxfId").toInteger();
    const QByteArray bytes = dxfId > 0 ? Demo::dxfDrawing(dxfId) : QByteArray();
    if (bytes.isEmpty())
        return false;
    // The fallback name is used when no file record fits. Records are matched by drawing id and
    // item together, since the id alone is shared. Folders are cut off for either slash:
    // "Опоры/СР-01 1:2.dxf" becomes "СР-01 1:2.dxf".
    QString name = item.value(u"designation").toString() + u".dxf"_s;
    for (const File &file : std::as_const(store().files))
        if (file.id == dxfId && file.itemId == idOf(item) && !file.name.trimmed().isEmpty())
            name = file.name.section(u'/', -1).section(u'\\', -1);
    return Demo::attachToDeskTaskChat(supplyTaskId, actor, name, bytes);
}

// Linking sets each found part to "sent", which locks it against marks and stage changes. Unknown
// item ids are skipped.
Answer supplyLink(const QJsonObject &body)
{
    const qint64 taskId = body.value(u"taskId").toInteger();
    // Stays 0 when no desk task has the given id; the parts are linked all the same.
    qint64 num = 0;
    for (const QJsonObject &desk : Demo::deskTasks())
        if (idOf(desk) == taskId)
            num = desk.value(u"quilmoNum").toInteger();
    const QString actor = body.value(u"actorEmail").toString().trimmed().toLower();
    int files = 0;
    int linked = 0;
    for (qint64 id : idsIn(body)) {
        if (QJsonObject *item = findIn(store().items, id)) {
            (*item)[u"supplyState"_s] = u"sent"_s;
            (*item)[u"supplyTaskId"_s] = taskId;
            (*item)[u"supplyNum"_s] = num;
            // Adds 1 for each drawing attached, so three linked parts of which two have drawings
            // answer linked 3 and files 2.
            files += attachDrawing(taskId, *item, actor);
            ++linked;
        }
    }
    return ok({{u"files"_s, files}, {u"linked"_s, linked}});
}

// Asks for the editing right, not the viewing right that mayWork() checks. An id that matches
// nothing removes nothing and still gets ok.
Answer deleteProject(qint64 projectId, const QJsonObject &body)
{
    if (!Demo::hasRight(body.value(u"actorEmail").toString().trimmed().toLower(), u"can_prod_edit"_s))
        return refuse(u"no_permission"_s);
    Store &s = store();
    // Items and tasks both point to the project by projectId, so one test serves both lists. File
    // records stay in the store, but the files route leaves them out because their item is no
    // longer found.
    const auto of = [projectId](const QJsonObject &o) {
        return o.value(u"projectId").toInteger() == projectId;
    };
    s.items.removeIf(of);
    s.tasks.removeIf(of);
    s.projects.removeIf([projectId](const QJsonObject &o) { return idOf(o) == projectId; });
    return ok();
}

void addBig(LocalServer &server);

// Registers the routes that carry a task's or project's id in the middle of the path.
void routeTask(LocalServer &server, qint64 taskId)
{
    // The id is part of the path, so every task needs its own call, including those made after
    // start-up. The handler keeps a reference to the server and looks the task up anew on each
    // request, so a deleted task answers not_found.
    server.on("POST", u"/prod/task/%1/stage"_s.arg(taskId), [&server, taskId](const Request &request) {
        const QJsonObject body = request.json();
        if (!mayWork(body))
            return refuse(u"no_permission"_s);
        const Answer answer = moveTask(taskId, body);
        server.pushEvent(u"prod-updated"_s);
        return answer;
    });
}

} // namespace

void DemoProd::routeProject(LocalServer &server, qint64 projectId)
{
    const QString base = u"/prod/project/%1"_s.arg(projectId);
    // No mayWork() here: deleteProject() checks its own right.
    server.on("POST", base + u"/delete"_s, [&server, projectId](const Request &request) {
        const Answer answer = deleteProject(projectId, request.json());
        server.pushEvent(u"prod-updated"_s);
        return answer;
    });
    server.on("GET", base + u"/files"_s, [projectId](const Request &) {
        QJsonArray files;
        for (const File &file : std::as_const(store().files)) {
            const QJsonObject *item = findIn(store().items, file.itemId);
            // File records carry no project, so it is reached through the item. Records of a
            // removed item are skipped.
            if (item && item->value(u"projectId").toInteger() == projectId)
                files << QJsonObject{{u"id"_s, file.id},
                                     {u"fileName"_s, file.name},
                                     {u"fileExt"_s, file.ext},
                                     {u"itemId"_s, file.itemId}};
        }
        return Answer::json(QJsonObject{{u"items"_s, files}});
    });
    server.on("GET", base, [projectId](const Request &) {
        const QJsonObject *found = findIn(store().projects, projectId);
        if (!found)
            return refuse(u"not_found"_s);
        QList<QJsonObject> items;
        for (const QJsonObject &item : std::as_const(store().items))
            if (item.value(u"projectId").toInteger() == projectId)
                items << item;
        return ok({{u"project"_s, *found}, {u"items"_s, arrayOf(items)}});
    });
}

// Gives a project its cutting, machining and welding tasks. Its items must already be in the
// store, because an area without parts gets no task.
void DemoProd::openAreaTasks(LocalServer &server, qint64 projectId)
{
    Store &s = store();
    const QJsonObject *found = findIn(s.projects, projectId);
    if (!found)
        return;
    // A copy, so the tasks below do not depend on a pointer into the project list.
    const QJsonObject owner = *found;
    qint64 lastNum = 0;
    // One pass does two jobs: it stops if the project already has a task, so a second call adds
    // nothing, and it finds the highest task number across all projects.
    for (const QJsonObject &t : std::as_const(s.tasks)) {
        if (t.value(u"projectId").toInteger() == projectId)
            return;
        lastNum = std::max(lastNum, t.value(u"quilmoNum").toInteger());
    }
    for (const QString &area : {u"cut"_s, u"mech"_s, u"weld"_s}) {
        // The id and number are only tried here and used up below once the task is kept, so a
        // skipped area leaves no gap. After 123, a project with cutting and welding parts alone
        // gets 124 and 125.
        QJsonObject made = task(s.nextId, lastNum + 1, owner, area, u"main"_s, u"start"_s);
        const qint64 parts = qint64(itemsOfTask(made).size());
        if (parts == 0)
            continue;
        made[u"partCount"_s] = parts;
        ++s.nextId;
        ++lastNum;
        s.tasks << made;
        routeTask(server, idOf(made));
    }
}

namespace {

void addBig(LocalServer &server)
{
    Store &s = store();
    // Ids follow the size of the project list: with 4 projects they run from 104 to 403, and a
    // second run, finding 304, starts at 404.
    const qint64 projectBase = 100 + s.projects.size();
    static const char16_t *routes[] = {u"ЛАЗЕР;ГИБКА", u"ЛАЗЕР;МЕХОБР", u"ПЛАЗМА;СВАРКА",
                                       u"ЛАЗЕР;ГИБКА;СВАРКА"};
    for (int t = 0; t < 300; ++t) {
        const qint64 projectId = projectBase + t;
        s.projects << project(projectId, QString::number(1000 + t), u"Изделие %1"_s.arg(t + 1),
                              u"ООО «Опт»"_s);
        const qint64 taskId = 10'000 + projectId;
        // The stage cycles with the index, which gives 75 tasks on each of the four stages.
        s.tasks << task(taskId, 2000 + t, s.projects.last(), u"cut"_s, u"main"_s,
                        QStringList{u"start"_s, u"tech"_s, u"cutbend"_s, u"done"_s}.at(t % 4));
        // The count can be fixed because all four routes start with a cutting word, so each of the
        // 20 parts belongs to this "main" cutting task.
        s.tasks.last()[u"partCount"_s] = 20;
        for (int p = 0; p < 20; ++p) {
            const QString pp = QString::number(p + 1);
            const QString name = u"Деталь %1-%2"_s.arg(t + 1).arg(p + 1);
            // The part number is padded to three digits: the fifth part of the first project is
            // ИЗ-1000.005.
            const QString designation = u"ИЗ-%1.%2"_s.arg(1000 + t).arg(p + 1, 3, 10, QChar(u'0'));
            const QString material = p % 7 == 0 ? u"09Г2С"_s : u"Ст3"_s;
            const QString route = QString::fromUtf16(routes[p % 4]);
            // The texts are left empty because Part holds bare pointers and these strings are
            // built at run time; they are written into the stored item below. Every third part,
            // from the first on, has no drawing: 7 of the 20.
            const Part part{u"", u"", u"", double(1 + p % 5), u"", u"6", u"", p % 3 ? 101 : 0, 0};
            QJsonObject &item = at(addPart(s.projects.last(), part));
            item[u"pp"_s] = pp;
            item[u"name"_s] = name;
            item[u"designation"_s] = designation;
            item[u"material"_s] = material;
            item[u"stages"_s] = route;
        }
        // The loops in installProd() have already run by now, so the new ids need their routes
        // registered here.
        routeTask(server, taskId);
        routeProject(server, projectId);
    }
}

} // namespace

// Both seeds run before the loops, which register routes just for the tasks and projects present
// at that moment. Whatever is added later must call routeTask() or routeProject() itself.
void Demo::installProd(LocalServer &server)
{
    seed();
    seedAssembly();
    installJournal(server);
    for (const QJsonObject &t : std::as_const(store().tasks))
        routeTask(server, idOf(t));
    for (const QJsonObject &p : std::as_const(store().projects))
        routeProject(server, idOf(p));

    server.on("GET", u"/prod/area"_s, [](const Request &request) {
        const QStringList stages = queryStages(request);
        // Nodes are left out unless the query asks for them with nodes=1; they must still share a
        // stage word with the request.
        const bool nodes = request.queryValue(u"nodes"_s) == u"1";
        QList<QJsonObject> items;
        for (const QJsonObject &item : std::as_const(store().items))
            if (crosses(item, stages) && (nodes || item.value(u"kind").toString() != u"node"))
                items << item;
        return Answer::json(QJsonObject{{u"items"_s, arrayOf(items)}});
    });
    server.on("GET", u"/prod/tasks"_s, [](const Request &request) {
        const QString area = request.queryValue(u"area"_s);
        QList<QJsonObject> tasks;
        for (const QJsonObject &t : std::as_const(store().tasks))
            if (t.value(u"area").toString() == area)
                tasks << t;
        return Answer::json(QJsonObject{{u"items"_s, arrayOf(tasks)}});
    });
    server.on("GET", u"/prod/projects"_s, [](const Request &) {
        return Answer::json(QJsonObject{{u"items"_s, arrayOf(store().projects)}});
    });
    server.on("GET", u"/prod/nodes"_s, [](const Request &) {
        QList<QJsonObject> nodes;
        for (const QJsonObject &item : std::as_const(store().items))
            if (item.value(u"kind").toString() == u"node")
                nodes << item;
        return Answer::json(QJsonObject{{u"items"_s, arrayOf(nodes)}});
    });
    // One route per PDF in the store at this point, so a PDF inserted later would not be served by
    // this loop.
    for (auto it = store().pdfs.cbegin(); it != store().pdfs.cend(); ++it)
        server.on("GET", u"/prod/file/%1"_s.arg(it.key()), Demo::fileAnswer(it.value()));

    // Wraps a change function into a handler: check the right, apply, push the event, answer. A
    // refusal for lack of rights returns before the event. The handler captures the server and the
    // function pointer, not this local wrapper, so it stays valid after installProd() returns.
    const auto change = [&server](Answer (*apply)(const QJsonObject &)) {
        return [&server, apply](const Request &request) {
            const QJsonObject body = request.json();
            if (!mayWork(body))
                return refuse(u"no_permission"_s);
            const Answer answer = apply(body);
            server.pushEvent(u"prod-updated"_s);
            return answer;
        };
    };
    server.on("POST", u"/prod/item/state"_s, change(setItemState));
    server.on("POST", u"/prod/items/stage"_s, change(itemsStage));
    server.on("POST", u"/prod/items/kompl"_s, change(itemsKompl));
    // Kitting takes parts over on the deliveries screen, whose people may not see the production areas.
    server.on("POST", u"/prod/task/kompl"_s, [&server](const Request &request) {
        const QJsonObject body = request.json();
        // The wider right covers accepting alone. Sending a block to kitting still needs
        // mayWork(), which is why this route does not use the common wrapper.
        const bool accepting = body.value(u"action").toString() == u"accept";
        if (!mayWork(body) &&
            !(accepting && Demo::hasRight(body.value(u"actorEmail").toString().trimmed().toLower(),
                                          u"can_manage_delivery"_s)))
            return refuse(u"no_permission"_s);
        const Answer answer = taskKompl(body);
        server.pushEvent(u"prod-updated"_s);
        return answer;
    });
    server.on("POST", u"/prod/supply-link"_s, change(supplyLink));
    server.on("POST", u"/dev/prod-big"_s, [&server](const Request &) {
        addBig(server);
        server.pushEvent(u"prod-updated"_s);
        return ok();
    });
}

/*
 * Builds the production records from the server's answers. Items and projects can come from a
 * QJsonObject or from JsonFields, so their reading is written once as a template that both
 * factories call; tasks, files and journal entries are read from QJsonObject alone. No reader
 * reports an error: an id that did not read becomes 0, and some text fields have a fallback word.
 * The two methods at the top derive a route list and a title from fields already read.
 */
#include "core/records/prod_item.h"

#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/record_id.h"

using namespace Qt::StringLiterals;

namespace {

template <typename Json> QString textOf(const Json &json, QLatin1StringView key, const QString &fallback = {})
{
    return fieldText(json, key, fallback);
}

// For counts, dates and numbers that may be 0; ids go through readId instead, which turns anything
// not above 0 into 0.
template <typename Json> qint64 whole(const Json &json, QLatin1StringView key)
{
    return Api::asInt(json.value(key));
}

// A field added here reaches fromJson and fromFields alike, so an item is the same whichever way
// the answer was parsed.
template <typename Json> ProdItem readItem(const Json &json)
{
    ProdItem item;
    item.id = readId(json.value("id"_L1));
    item.projectId = readId(json.value("projectId"_L1));
    // A parent that is missing, null or unreadable gives 0, which is also the mark of a top-level
    // row.
    item.parentId = readId(json.value("parentId"_L1));
    item.pp = textOf(json, "pp"_L1);
    item.kind = textOf(json, "kind"_L1, u"part"_s);
    item.name = textOf(json, "name"_L1);
    item.designation = textOf(json, "designation"_L1);
    // The one field of an item read as a fraction: 2.5 stays 2.5, while the counts below are
    // whole.
    item.qty = Api::asDouble(json.value("qty"_L1));
    item.unit = textOf(json, "unit"_L1);
    item.material = textOf(json, "material"_L1);
    item.thickness = textOf(json, "thickness"_L1);
    item.stages = textOf(json, "stages"_L1);
    item.stageIx = whole(json, "stageIx"_L1);
    // The fallback makes isDone() false, so a row without a state counts as unfinished.
    item.state = textOf(json, "state"_L1, u"wait"_s);
    item.dxfId = readId(json.value("dxfId"_L1));
    item.pdfId = readId(json.value("pdfId"_L1));
    item.projectNum = textOf(json, "projectNum"_L1);
    item.partCount = whole(json, "partCount"_L1);
    item.doneCount = whole(json, "doneCount"_L1);
    item.subCount = whole(json, "subCount"_L1);
    item.subDone = whole(json, "subDone"_L1);
    item.loadId = readId(json.value("loadId"_L1));
    item.delivery = textOf(json, "delivery"_L1);
    item.doneAreas = textOf(json, "doneAreas"_L1);
    item.supplyTaskId = readId(json.value("supplyTaskId"_L1));
    item.supplyState = textOf(json, "supplyState"_L1);
    item.areaStage = textOf(json, "areaStage"_L1);
    item.supplyNum = whole(json, "supplyNum"_L1);
    item.blankArea = textOf(json, "blankArea"_L1);
    item.nodeNum = textOf(json, "nodeNum"_L1);
    item.status = textOf(json, "status"_L1);
    item.statusLabel = textOf(json, "statusLabel"_L1);
    item.dueDate = whole(json, "dueDate"_L1);
    return item;
}

template <typename Json> ProdProject readProject(const Json &json)
{
    ProdProject project;
    project.id = readId(json.value("id"_L1));
    project.num = textOf(json, "num"_L1);
    project.typeLabel = textOf(json, "typeLabel"_L1, u"Основа"_s);
    project.name = textOf(json, "name"_L1);
    project.zayavka = textOf(json, "zayavka"_L1);
    project.customer = textOf(json, "customer"_L1);
    // Uses project.num as the fallback, so num has to be read before this line.
    project.numLabel = textOf(json, "numLabel"_L1, project.num);
    project.parentProjectId = readId(json.value("parentProjectId"_L1));
    project.nodeItemId = readId(json.value("nodeItemId"_L1));
    project.machine = textOf(json, "machine"_L1);
    project.city = textOf(json, "city"_L1);
    project.shipDate = whole(json, "shipDate"_L1);
    // The fallback makes isManual() false for a project that names no source.
    project.source = textOf(json, "source"_L1, u"folder"_s);
    project.nodeCount = whole(json, "nodeCount"_L1);
    project.partCount = whole(json, "partCount"_L1);
    project.cutCount = whole(json, "cutCount"_L1);
    project.dxfCount = whole(json, "dxfCount"_L1);
    project.createdAt = whole(json, "createdAt"_L1);
    return project;
}

} // namespace

// "cut; ;bend;" gives "cut" and "bend". "cut; bend" gives "cut" and " bend" with its space, since
// only the blank test trims; a caller comparing stage words has to allow for that.
QStringList ProdItem::stageList() const
{
    QStringList list;
    for (const QString &piece : stages.split(u';'))
        if (!piece.trimmed().isEmpty())
            list << piece;
    return list;
}

// A title from the server wins as it stands. Otherwise project "X" with sub-area "hydro" shows as
// "X ГИДРА", and a sub-area without a word here, such as the fallback "main", shows as "X" alone.
QString ProdTask::displayTitle() const
{
    if (!title.isEmpty())
        return title;
    QString word;
    if (subarea == "hydro"_L1)
        word = u"ГИДРА"_s;
    else if (subarea == "mech"_L1)
        word = u"МЕХ"_s;
    else if (subarea == "obshiy"_L1)
        word = u"ОБЩИЙ"_s;
    return word.isEmpty() ? projectName : projectName + u' ' + word;
}

// A task that leaves them out lands in area "cut", sub-area "main", stage "tech". komplState has
// no fallback word, as empty is itself one of its states.
ProdTask ProdTask::fromJson(const QJsonObject &json)
{
    ProdTask task;
    task.id = readId(json.value("id"_L1));
    task.quilmoNum = whole(json, "quilmoNum"_L1);
    task.projectId = readId(json.value("projectId"_L1));
    task.area = textOf(json, "area"_L1, u"cut"_s);
    task.subarea = textOf(json, "subarea"_L1, u"main"_s);
    task.title = textOf(json, "title"_L1);
    task.stage = textOf(json, "stage"_L1, u"tech"_s);
    task.createdAt = whole(json, "createdAt"_L1);
    task.projectName = textOf(json, "projectName"_L1);
    task.projectNum = textOf(json, "projectNum"_L1);
    task.projectCustomer = textOf(json, "projectCustomer"_L1);
    task.partCount = whole(json, "partCount"_L1);
    task.komplState = textOf(json, "komplState"_L1);
    task.chatCount = whole(json, "chatCount"_L1);
    return task;
}

ProdFileRef ProdFileRef::fromJson(const QJsonObject &json)
{
    ProdFileRef file;
    file.id = readId(json.value("id"_L1));
    file.fileName = textOf(json, "fileName"_L1);
    file.fileExt = textOf(json, "fileExt"_L1);
    file.itemId = readId(json.value("itemId"_L1));
    return file;
}

// An entry has neither an id nor a recordKey, so shownOnce leaves a list of entries as it came,
// repeats included.
ProdLogEntry ProdLogEntry::fromJson(const QJsonObject &json)
{
    ProdLogEntry entry;
    entry.kind = textOf(json, "kind"_L1);
    entry.text = textOf(json, "text"_L1);
    entry.actorEmail = textOf(json, "actorEmail"_L1);
    entry.actorName = textOf(json, "actorName"_L1);
    entry.at = whole(json, "at"_L1);
    entry.block = Api::asFlag(json.value("block"_L1));
    return entry;
}

ProdItem ProdItem::fromJson(const QJsonObject &json)
{
    return readItem(json);
}

ProdItem ProdItem::fromFields(const JsonFields &json)
{
    return readItem(json);
}

ProdProject ProdProject::fromJson(const QJsonObject &json)
{
    return readProject(json);
}

ProdProject ProdProject::fromFields(const JsonFields &json)
{
    return readProject(json);
}

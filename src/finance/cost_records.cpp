/*
 * Turns the server's costing answers into records, either from parsed JSON objects or, for the
 * long position lists, straight from bytes. Flat records are read field by field, while those
 * holding lists pass a failure of a nested list upwards as nullopt, so a broken list rejects the
 * list around it too. The details answer is first cut into plans and each plan into positions;
 * when a step of that fails, the bytes are parsed again as one document. Both ways read a position
 * through the same template, so field names and defaults cannot drift apart.
 */
#include "finance/cost_records.h"

#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/list_answer.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

// One element of a list whose records hold lists themselves: the record and whether it read whole.
template <typename Record> struct Checked
{
    Record record;
    bool whole = true;

    static Checked fromJson(const QJsonObject &o)
    {
        // fromJson has to return an element in any case, so a failed read is kept as an empty
        // record with whole set to false, and checkedList looks at the flag afterwards.
        const std::optional<Record> read = Record::read(o);
        return {read.value_or(Record{}), read.has_value()};
    }
};

// The list at value when it and every record in it have the expected form.
template <typename Record> std::optional<QList<Record>> checkedList(const QJsonValue &value)
{
    const auto read = readRecords<Checked<Record>>(value);
    if (!read)
        return std::nullopt;
    QList<Record> records;
    records.reserve(read->size());
    for (const Checked<Record> &item : *read) {
        // One bad element rejects the lot: of three plans with a broken second one, the caller
        // gets nullopt and not the other two.
        if (!item.whole)
            return std::nullopt;
        records.append(item.record);
    }
    return records;
}

QString nodeTitle(const QString &code, const QString &node)
{
    return code.isEmpty() ? node : code + u" · "_s + node;
}

// Json is either a parsed object or JsonFields; a field added here reaches fromJson and fromFields
// alike.
template <typename Json> CostRow readRow(const Json &o)
{
    CostRow r;
    r.itemId = readId(o.value("itemId"_L1));
    r.node = fieldText(o, "node"_L1);
    r.pp = fieldText(o, "pp"_L1);
    r.designation = fieldText(o, "designation"_L1);
    r.name = fieldText(o, "name"_L1);
    r.material = fieldText(o, "material"_L1);
    r.thickness = fieldText(o, "thickness"_L1);
    r.qty = Api::asDouble(o.value("qty"_L1));
    r.mass = Api::asDouble(o.value("mass"_L1));
    r.kgSrc = fieldText(o, "kgSrc"_L1);
    r.base = Api::asDouble(o.value("base"_L1));
    r.unit = fieldText(o, "unit"_L1, u"кг"_s);
    r.price = Api::asDouble(o.value("price"_L1));
    r.sum = Api::asDouble(o.value("sum"_L1));
    r.error = fieldText(o, "error"_L1);
    return r;
}

// A plan with its positions and errors read element by element from its bytes; nullopt when it cannot be
// read that way, and the whole answer is then read as one document.
std::optional<CostPlan> splitPlan(const LongPart &element)
{
    // The order of the names matters: records(0) below takes rows and records(1) takes errors.
    const LongCut cut(element, {"rows"_L1, "errors"_L1});
    std::optional<QList<CostRow>> rows = cut.records<CostRow>(0);
    std::optional<QList<CostRow>> errors = cut.records<CostRow>(1);
    // The remainder is read only once both lists have been, since a failure in either already
    // sends the answer to the other way of reading.
    const std::optional<QJsonObject> rest = rows && errors ? cut.rest() : std::nullopt;
    std::optional<CostPlan> plan = rest ? CostPlan::read(*rest) : std::nullopt;
    if (plan) {
        // These replace whatever read made of the two lists in the remainder, so they must be set
        // after it.
        plan->rows = std::move(*rows);
        plan->errors = std::move(*errors);
    }
    return plan;
}

} // namespace

CostSectionTotal CostSectionTotal::fromJson(const QJsonObject &o)
{
    return {Api::asText(o.value(u"sectionLabel")), Api::asDouble(o.value(u"total"))};
}

std::optional<CostProject> CostProject::read(const QJsonObject &o)
{
    // Read before the plain fields, as a project with a broken section list is rejected whole.
    const auto bySection = readRecords<CostSectionTotal>(o.value(u"bySection"));
    if (!bySection)
        return std::nullopt;
    CostProject p;
    p.id = readId(o.value(u"id"));
    p.num = Api::asText(o.value(u"num"));
    p.numLabel = Api::asText(o.value(u"numLabel"));
    p.name = Api::asText(o.value(u"name"));
    p.customer = Api::asText(o.value(u"customer"));
    p.typeLabel = Api::asText(o.value(u"typeLabel"));
    p.planTotal = Api::asDouble(o.value(u"planTotal"));
    p.factTotal = Api::asDouble(o.value(u"factTotal"));
    p.rowCount = Api::asInt32(o.value(u"rowCount"));
    p.errorCount = Api::asInt32(o.value(u"errorCount"));
    p.bySection = *bySection;
    return p;
}

QString CostNode::title() const
{
    return nodeTitle(nodeCode, node);
}

CostNode CostNode::fromJson(const QJsonObject &o)
{
    CostNode n;
    n.node = Api::asText(o.value(u"node"));
    n.nodeCode = Api::asText(o.value(u"nodeCode"));
    n.rows = Api::asInt32(o.value(u"rows"));
    n.base = Api::asDouble(o.value(u"base"));
    n.unit = Api::asText(o.value(u"unit"), u"кг"_s);
    n.sum = Api::asDouble(o.value(u"sum"));
    n.errors = Api::asInt32(o.value(u"errors"));
    return n;
}

// A missing price is worded by unit: a position counted in pieces is called by its name, any other
// by material and thickness. With material "Ст3" and thickness "5" the text ends in «Ст3 5 мм».
// The codes are compared exactly, so a new one needs its own branch here to give any text.
QString CostRow::errorText() const
{
    if (error == u"bad_sum")
        return u"Нет суммы масс в тех.карте — введите вручную, кг"_s;
    if (error == u"no_price") {
        if (unit == u"шт")
            return u"Нет закупочной цены на «"_s + name + u"»"_s;
        return u"Нет закупочной цены на "_s + material + u' ' + thickness + u" мм"_s;
    }
    if (error == u"no_material")
        return u"В тех.карте не указан материал"_s;
    if (error == u"no_name")
        return u"В тех.карте нет наименования"_s;
    if (error == u"bad_qty")
        return u"В тех.карте не указано количество"_s;
    if (error == u"no_thickness")
        return u"В тех.карте не указана толщина"_s;
    return {};
}

CostRow CostRow::fromJson(const QJsonObject &o)
{
    return readRow(o);
}

CostRow CostRow::fromFields(const JsonFields &o)
{
    return readRow(o);
}

std::optional<CostPlan> CostPlan::read(const QJsonObject &o)
{
    const auto rows = readRecords<CostRow>(o.value(u"rows"));
    const auto errors = readRecords<CostRow>(o.value(u"errors"));
    const auto byNode = readRecords<CostNode>(o.value(u"byNode"));
    if (!rows || !errors || !byNode)
        return std::nullopt;
    CostPlan p;
    // The values the struct starts with are passed as fallbacks, so the defaults for section,
    // label and unit are kept in one place.
    p.section = Api::asText(o.value(u"section"), p.section);
    p.sectionLabel = Api::asText(o.value(u"sectionLabel"), p.sectionLabel);
    p.stages = Api::asText(o.value(u"stages"));
    p.unit = Api::asText(o.value(u"unit"), p.unit);
    // Only the JSON false makes a section counted in pieces.
    p.byWeight = !(o.value(u"byWeight").isBool() && !o.value(u"byWeight").toBool());
    p.total = Api::asDouble(o.value(u"total"));
    p.rows = *rows;
    p.errors = *errors;
    p.byNode = *byNode;
    return p;
}

QString CostFactNode::title() const
{
    return nodeTitle(nodeCode, node);
}

CostFactNode CostFactNode::fromJson(const QJsonObject &o)
{
    // Filled by position, so the values must follow the order of the members in the struct.
    return {Api::asText(o.value(u"node")), Api::asText(o.value(u"nodeCode")), Api::asDouble(o.value(u"sum")),
            Api::asInt32(o.value(u"tasks"))};
}

CostFactTask CostFactTask::fromJson(const QJsonObject &o)
{
    CostFactTask t;
    t.quilmoNum = Api::asInt(o.value(u"quilmoNum"));
    t.title = Api::asText(o.value(u"title"));
    t.proekt = Api::asText(o.value(u"proekt"));
    t.paid = Api::asDouble(o.value(u"paid"));
    t.schet = Api::asDouble(o.value(u"schet"));
    t.share = Api::asDouble(o.value(u"share"));
    t.amount = Api::asDouble(o.value(u"amount"));
    t.partial = Api::asFlag(o.value(u"partial"));
    return t;
}

std::optional<CostFact> CostFact::read(const QJsonObject &o)
{
    const auto byNode = readRecords<CostFactNode>(o.value(u"byNode"));
    const auto tasks = readRecords<CostFactTask>(o.value(u"tasks"));
    if (!byNode || !tasks)
        return std::nullopt;
    return CostFact{Api::asDouble(o.value(u"total")), Api::asDouble(o.value(u"common")), *byNode, *tasks};
}

namespace CostLists {

std::optional<QList<CostProject>> projects(const QJsonValue &value)
{
    return checkedList<CostProject>(value);
}

std::optional<QList<CostPlan>> plans(const QJsonValue &value)
{
    return checkedList<CostPlan>(value);
}

// Tries the cut first and falls back to a full parse. The fallback tells two failures apart: bytes
// that are not an object give nullopt for everything, while an object with a bad plans list still
// gives the object, with nullopt in the list's place.
std::optional<CutAnswer<QList<CostPlan>>> details(const QByteArray &utf8)
{
    const LongCut cut(utf8, {"plans"_L1});
    if (std::optional<QList<CostPlan>> plans = cut.each(0, splitPlan)) {
        if (std::optional<QJsonObject> rest = cut.rest())
            return CutAnswer<QList<CostPlan>>{std::move(*rest), std::move(*plans)};
    }
    std::optional<QJsonObject> answer = Api::parseObject(utf8);
    if (!answer)
        return std::nullopt;
    // The namespace has to be written out: inside this declaration plans already names the
    // variable, not the function.
    std::optional<QList<CostPlan>> plans = CostLists::plans(answer->value(u"plans"));
    return CutAnswer<QList<CostPlan>>{std::move(*answer), std::move(plans)};
}

} // namespace CostLists

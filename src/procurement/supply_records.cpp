/*
 * Turns the supply server's JSON into the structs behind the payments grid and its side panels. An
 * invoice row goes through one template whether it comes as a whole object or as fields read
 * without a tree, so both forms fill the same members from the same keys. The report is built in
 * layers: the report from its blocks, each block from its lines per currency.
 */
#include "procurement/supply_records.h"

#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/proekt_names.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

const auto kRub = u"RUB"_s;

// Keeps "no date" apart from a real number: a missing key and a JSON null both give nullopt, while
// a 0 that was sent goes on to Api::asInt.
std::optional<qint64> optionalMs(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return Api::asInt(value);
}

// One reading for both forms of a list element: a whole object, or one read without its tree.
template <typename Json> SupplyRow readRow(const Json &json)
{
    const auto text = [&json](QLatin1StringView key) { return fieldText(json, key); };
    SupplyRow row;
    row.taskId = text("taskId"_L1);
    row.title = text("title"_L1);
    row.ochorodnost = text("ochorodnost"_L1);
    row.idTaskCommon = text("idTaskCommon"_L1);
    row.quilmoNum = text("quilmoNum"_L1);
    row.deadlineMs = optionalMs(json.value("deadlineMs"_L1));
    row.prioritet = text("prioritet"_L1);
    row.zakazchik = text("zakazchik"_L1);
    row.nomerProekta = text("nomerProekta"_L1);
    // Needs nomerProekta already filled, as it is passed in here; moved above that line it would
    // hand over an empty string.
    row.proektyAll = proektNamesFromJson(json.value("proektyAll"_L1), row.nomerProekta);
    row.deliveryDate = text("deliveryDate"_L1);
    row.postavshchik = text("postavshchik"_L1);
    row.nomerScheta = text("nomerScheta"_L1);
    row.summaScheta = Api::readMoney(json.value("summaScheta"_L1));
    row.summaKOplate = Api::readMoney(json.value("summaKOplate"_L1));
    row.paymentState = text("paymentState"_L1);
    row.createdAtMs = optionalMs(json.value("createdAtMs"_L1));
    row.author = text("author"_L1);
    row.assignee = text("assignee"_L1);
    row.fromApproval = Api::asFlag(json.value("fromApproval"_L1));
    row.isBalance = Api::asFlag(json.value("isBalance"_L1));
    row.fromBalance = Api::asFlag(json.value("fromBalance"_L1));
    row.payer = text("payer"_L1);
    row.deliveryPercent = Api::asInt32(json.value("deliveryPercent"_L1));
    row.paidTotal = Api::readMoney(json.value("paidTotal"_L1));
    // Calls fieldText directly because the text lambda has no room for the fallback currency.
    row.currency = fieldText(json, "currency"_L1, kRub);
    return row;
}

} // namespace

SupplyRow SupplyRow::fromJson(const QJsonObject &json)
{
    return readRow(json);
}

SupplyRow SupplyRow::fromFields(const JsonFields &json)
{
    return readRow(json);
}

ReportMoneyLine ReportMoneyLine::fromJson(const QJsonObject &json)
{
    // Filled by position, so the order must follow the struct's declaration: the two totals share
    // a type, and swapping them would still compile.
    return {Api::asText(json.value(u"currency"), kRub), Api::asInt32(json.value(u"count")),
            Api::readMoney(json.value(u"totalScheta")), Api::readMoney(json.value(u"totalKOplate"))};
}

PlanReportBlock PlanReportBlock::fromJson(const QJsonObject &json)
{
    PlanReportBlock block;
    block.count = Api::asInt32(json.value(u"count"));
    // When no list can be read the block keeps its count and simply has no lines per currency.
    block.byCurrency =
        readRecords<ReportMoneyLine>(json.value(u"byCurrency")).value_or(QList<ReportMoneyLine>{});
    return block;
}

PlanReport PlanReport::fromJson(const QJsonObject &json)
{
    // toObject() gives an empty object for a missing or wrongly typed block, so one absent block
    // does not stop the others from being read.
    const auto block = [&json](QLatin1StringView key) {
        return PlanReportBlock::fromJson(json.value(key).toObject());
    };
    return {block("vRabote"_L1), block("vPlane"_L1), block("naSoglasovanii"_L1), block("vOplate"_L1),
            block("paidNoArrival"_L1)};
}

ArrivedUnpaidRow ArrivedUnpaidRow::fromJson(const QJsonObject &json)
{
    ArrivedUnpaidRow row;
    row.quilmoNum = Api::asText(json.value(u"quilmoNum"));
    row.title = Api::asText(json.value(u"title"));
    row.nomerProekta = Api::asText(json.value(u"nomerProekta"));
    row.postavshchik = Api::asText(json.value(u"postavshchik"));
    row.nomerScheta = Api::asText(json.value(u"nomerScheta"));
    row.summaScheta = Api::readMoney(json.value(u"summaScheta"));
    row.summaKOplate = Api::readMoney(json.value(u"summaKOplate"));
    row.currency = Api::asText(json.value(u"currency"), kRub);
    row.deliveryPercent = Api::asInt32(json.value(u"deliveryPercent"));
    row.status = Api::asText(json.value(u"status"));
    row.assignee = Api::asText(json.value(u"assignee"));
    return row;
}

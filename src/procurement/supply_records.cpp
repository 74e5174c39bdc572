#include "procurement/supply_records.h"

#include "core/net/api_json.h"
#include "core/records/proekt_names.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

const auto kRub = u"RUB"_s;

std::optional<qint64> optionalMs(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return Api::asInt(value);
}

// A sum that a wild value (1e308, text "nan") cannot turn into something later conversions choke on.
double sum(const QJsonValue &value)
{
    const double amount = Api::asDouble(value);
    return std::isfinite(amount) ? amount : 0.0;
}

} // namespace

SupplyRow SupplyRow::fromJson(const QJsonObject &json)
{
    SupplyRow row;
    row.taskId = Api::asText(json.value(u"taskId"));
    row.title = Api::asText(json.value(u"title"));
    row.ochorodnost = Api::asText(json.value(u"ochorodnost"));
    row.idTaskCommon = Api::asText(json.value(u"idTaskCommon"));
    row.quilmoNum = Api::asText(json.value(u"quilmoNum"));
    row.deadlineMs = optionalMs(json.value(u"deadlineMs"));
    row.prioritet = Api::asText(json.value(u"prioritet"));
    row.zakazchik = Api::asText(json.value(u"zakazchik"));
    row.nomerProekta = Api::asText(json.value(u"nomerProekta"));
    row.proektyAll = proektNamesFromJson(json.value(u"proektyAll"), row.nomerProekta);
    row.deliveryDate = Api::asText(json.value(u"deliveryDate"));
    row.postavshchik = Api::asText(json.value(u"postavshchik"));
    row.nomerScheta = Api::asText(json.value(u"nomerScheta"));
    row.summaScheta = sum(json.value(u"summaScheta"));
    row.summaKOplate = sum(json.value(u"summaKOplate"));
    row.paymentState = Api::asText(json.value(u"paymentState"));
    row.createdAtMs = optionalMs(json.value(u"createdAtMs"));
    row.author = Api::asText(json.value(u"author"));
    row.assignee = Api::asText(json.value(u"assignee"));
    row.fromApproval = Api::asFlag(json.value(u"fromApproval"));
    row.isBalance = Api::asFlag(json.value(u"isBalance"));
    row.fromBalance = Api::asFlag(json.value(u"fromBalance"));
    row.payer = Api::asText(json.value(u"payer"));
    row.deliveryPercent = Api::asInt32(json.value(u"deliveryPercent"));
    row.paidTotal = sum(json.value(u"paidTotal"));
    row.currency = Api::asText(json.value(u"currency"), kRub);
    return row;
}

ReportMoneyLine ReportMoneyLine::fromJson(const QJsonObject &json)
{
    return {Api::asText(json.value(u"currency"), kRub), Api::asInt32(json.value(u"count")),
            sum(json.value(u"totalScheta")), sum(json.value(u"totalKOplate"))};
}

PlanReportBlock PlanReportBlock::fromJson(const QJsonObject &json)
{
    PlanReportBlock block;
    block.count = Api::asInt32(json.value(u"count"));
    block.byCurrency =
        readRecords<ReportMoneyLine>(json.value(u"byCurrency")).value_or(QList<ReportMoneyLine>{});
    return block;
}

PlanReport PlanReport::fromJson(const QJsonObject &json)
{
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
    row.summaScheta = sum(json.value(u"summaScheta"));
    row.summaKOplate = sum(json.value(u"summaKOplate"));
    row.currency = Api::asText(json.value(u"currency"), kRub);
    row.deliveryPercent = Api::asInt32(json.value(u"deliveryPercent"));
    row.status = Api::asText(json.value(u"status"));
    row.assignee = Api::asText(json.value(u"assignee"));
    return row;
}

/*
 * Turns the server's JSON objects for the review list and for one person's pay into plain records,
 * field by field, with no result that could report a failure.
 */
#include "hr/hr_tab_review_records.h"

#include "core/net/api_json.h"

// The sheet's head lies in the same object as the pay totals, not under a key of its own, so the
// whole json goes to HrTabSheet::fromJson as well.
HrTabPendingRow HrTabPendingRow::fromJson(const QJsonObject &json)
{
    HrTabPendingRow row;
    row.sheet = HrTabSheet::fromJson(json);
    row.payCount = Api::asInt32(json.value(u"payCount"));
    row.paySum = Api::asDouble(json.value(u"paySum"));
    row.canSign = Api::asFlag(json.value(u"canSign"));
    row.waitDepts = Api::asTexts(json.value(u"waitDepts"));
    return row;
}

HrTabPayLine HrTabPayLine::fromJson(const QJsonObject &json)
{
    // Holds json by reference, which is enough as it is used only inside this call.
    const auto number = [&json](QStringView key) { return Api::asDouble(json.value(key)); };
    HrTabPayLine line;
    line.fio = Api::asText(json.value(u"fio"));
    line.payMode = Api::asText(json.value(u"payMode"));
    line.rate = number(u"rate");
    line.normHours = number(u"normHours");
    line.nightHours = number(u"nightHours");
    line.nightLeaveHours = number(u"nightLeaveHours");
    line.paidHours = number(u"paidHours");
    line.amount = number(u"amount");
    line.premium = number(u"premium");
    line.deduction = number(u"deduction");
    line.advance = number(u"advance");
    line.cardPaid = number(u"cardPaid");
    line.vacDays = number(u"vacDays");
    line.tripHours = number(u"tripHours");
    line.compDays = number(u"compDays");
    line.carryIn = number(u"carryIn");
    return line;
}

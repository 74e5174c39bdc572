/*
 * Turns the JSON of one month's pay into plain records and derives two answers from them.
 * SalaryDetail::fromJson reads its own fields and sends the three arrays through one list reader,
 * which builds each element with that record's fromJson. The derived methods use only the stored
 * numbers, so a filled record needs no further set-up.
 */
#include "finance/salary_detail.h"

#include "core/net/api_json.h"
#include "core/records/record_list.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

double num(const QJsonObject &json, QStringView key)
{
    return Api::asDouble(json.value(key));
}

QString text(const QJsonObject &json, QStringView key)
{
    return Api::asText(json.value(key));
}

// When the reader yields no list at all the result is an empty one, so the dialog cannot tell an
// unreadable array from a month without entries.
template <typename Record> QList<Record> listOf(const QJsonObject &json, QStringView key)
{
    // One odd element loses itself, not the whole breakdown.
    return readRecords<Record>(json.value(key), OddElements::Skip).value_or(QList<Record>{});
}

} // namespace

SalaryDay SalaryDay::fromJson(const QJsonObject &json)
{
    return SalaryDay{.ymd = text(json, u"ymd"),
                     .hours = num(json, u"hours"),
                     .nightHours = num(json, u"nightHours"),
                     .mark = text(json, u"mark"),
                     .compLeave = Api::asFlag(json.value(u"compLeave"))};
}

SalaryMemo SalaryMemo::fromJson(const QJsonObject &json)
{
    return SalaryMemo{
        .kind = text(json, u"kind"), .amount = num(json, u"amount"), .reason = text(json, u"reason")};
}

SalaryAdvance SalaryAdvance::fromJson(const QJsonObject &json)
{
    return SalaryAdvance{
        .amount = num(json, u"amount"), .date = text(json, u"date"), .reason = text(json, u"reason")};
}

SalaryDetail SalaryDetail::fromJson(const QJsonObject &json)
{
    SalaryDetail d;
    d.fio = text(json, u"fio");
    d.tabNum = text(json, u"tabNum");
    d.dept = text(json, u"dept");
    d.payMode = text(json, u"payMode");
    d.rate = num(json, u"rate");
    d.normHours = num(json, u"normHours");
    d.dayHours = num(json, u"dayHours");
    d.nightHours = num(json, u"nightHours");
    d.dayLeave = num(json, u"dayLeave");
    d.nightLeave = num(json, u"nightLeave");
    d.paidHours = num(json, u"paidHours");
    d.amount = num(json, u"amount");
    d.accrued = num(json, u"accrued");
    d.premium = num(json, u"premium");
    d.deduction = num(json, u"deduction");
    d.advance = num(json, u"advance");
    d.cardPaid = num(json, u"cardPaid");
    d.vacDays = num(json, u"vacDays");
    d.vacPay = num(json, u"vacPay");
    d.tripHours = num(json, u"tripHours");
    d.tripPay = num(json, u"tripPay");
    d.compDays = num(json, u"compDays");
    d.compPay = num(json, u"compPay");
    d.debtStart = num(json, u"debtStart");
    d.recalc = num(json, u"recalc");
    d.note = text(json, u"note");
    d.carryIn = num(json, u"carryIn");
    d.vacationLeftToday = num(json, u"vacationLeftToday");
    d.days = listOf<SalaryDay>(json, u"days");
    d.memos = listOf<SalaryMemo>(json, u"memos");
    d.advances = listOf<SalaryAdvance>(json, u"advances");
    d.cardFile = text(json, u"cardFile");
    return d;
}

// Half a kopeck serves as zero, since the sums are doubles: accrued 0 with amount 50000 is legacy,
// accrued 0.01 is not, and neither is a month where both are zero.
bool SalaryDetail::isLegacy() const
{
    return std::abs(accrued) < 0.005 && std::abs(amount) > 0.005;
}

// With accrued 60000, vacPay 8000, tripPay 3000 and recalc -1000 the base is 50000: recalc is
// signed, so a negative one raises the base.
double SalaryDetail::base() const
{
    return (isLegacy() ? amount : accrued) - vacPay - compPay - tripPay - recalc;
}

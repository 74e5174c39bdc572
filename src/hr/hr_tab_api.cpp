/*
 * Carries the time-sheet operations over HTTP: months, day cells, shift plans, sheet steps,
 * batches and the rights to keep sheets. The steps share one reader of their answer, the batches
 * another, and reading and marking the planned departments a third, so each group treats its
 * answers alike. Writes go through the caller's Flight. For a write left without an answer, the
 * Look functions read the matching state again and compare it with what was sent; the two about
 * plans also hand the fresh data to the caller when the write turns out to be made.
 */
#include "hr/hr_tab_api.h"

#include "core/records/record_list.h"
#include "hr/hr_api.h"
#include "hr/hr_tab_review_rules.h"

#include <QJsonArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace TabApi {
namespace {

using HrApi::kRule;

// The HR reading where a 403 is a missing right whatever its body says.
const Api::ReadRule kPendingRule{.forbiddenIsNoPermission = true,
                                 .refusal = Api::wordedWith(HrApi::errorText)};

// A step held back for want of a plan becomes a success with an empty status and `planMissing`
// set, so a caller tests `planMissing` before using the status. Other refusals stay failures, and
// an ordinary answer leaves `planMissing` unset.
Api::Result<HrTabStep> stepOf(const Api::Reply &reply)
{
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kRule);
    if (!answer && answer.error().code == u"plan_missing")
        return HrTabStep{{}, 0, Api::asTexts(answer.error().answer.value(u"missing"))};
    return answer.map([](const QJsonObject &step) {
        return HrTabStep{Api::asText(step.value(u"status")), Api::asInt(step.value(u"filled")), std::nullopt};
    });
}

// The five steps (ready, sign, reject, reopen, plan fill) differ only in path and body; reading
// the answer here makes a missing plan look the same after each of them.
QCoro::Task<Api::Result<HrTabStep>> step(Api::Flight &flight, Api::ActionRequest request)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return stepOf(reply);
}

// Either list not a list fails the read: it is never shown as no departments.
Api::Result<HrTabPlanDepts> plannedDepts(const Api::Reply &reply)
{
    return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) {
        // The second list is read inside the first one's callback, where `all` is still alive and
        // can be moved into the result.
        return textsIn(answer, u"all", reply, kRule).and_then([&](QStringList all) {
            return textsIn(answer, u"on", reply, kRule).map([&](QStringList on) {
                return HrTabPlanDepts{std::move(all), std::move(on)};
            });
        });
    });
}

// Shared by batch signing and payout loading: the two numbers are read alike, and what `count`
// counts depends on the request.
QCoro::Task<Api::Result<HrTabCount>> counted(Api::Flight &flight, Api::ActionRequest request)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply, kRule).map([](const QJsonObject &answer) {
        return HrTabCount{Api::asInt(answer.value(u"count")), Api::asInt(answer.value(u"sheets"))};
    });
}

} // namespace

// `month` runs from 1 to 12, as in QDate, whose month `dayWrittenLook` passes here unchanged.
QCoro::Task<Api::Result<HrTabMonth>> month(QString actorEmail, QString dept, int year, int month)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail},
                                {u"dept"_s, dept},
                                {u"year"_s, QString::number(year)},
                                {u"month"_s, QString::number(month)}};
    const QString path = u"/hr/tab/month"_s;
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    // A month of a big department is thousands of cells: read straight from the answer's bytes.
    co_return readLong(reply, kRule, readHrTabMonth).map([](LongAnswer<HrTabMonth> read) {
        // Only the payload goes on to the caller, moved rather than copied because of its size.
        return std::move(read.payload);
    });
}

QCoro::Task<Api::Result<HrTabPlace>> byId(QString actorEmail, qint64 id)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}, {u"id"_s, QString::number(id)}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/tab/by-id"_s, query), HrApi::kTimeout);
    co_return Api::readObject(reply, kRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<HrTabPlace> {
            // An answer that names no place is a failed read, so a caller that gets a success has
            // a sheet to open.
            if (const auto place = tabPlaceOf(answer))
                return *place;
            return Api::fail(Api::unreadable(reply, kRule));
        });
}

// The edit is sent whole, default values included, so the caller fills it in as the complete new
// cell. `dayHolds` later compares the same fields except `leaveAction`, which is an instruction
// and not part of the cell.
QCoro::Task<Api::Result<>> setDay(Api::Flight &flight, QString actorEmail, QString dept, HrTabDayEdit edit)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},   {u"dept"_s, dept},
                             {u"empId"_s, edit.empId},        {u"ymd"_s, edit.ymd},
                             {u"hours"_s, edit.hours},        {u"nightHours"_s, edit.nightHours},
                             {u"mark"_s, edit.mark},          {u"leaveAction"_s, edit.leaveAction},
                             {u"compLeave"_s, edit.compLeave}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/tab/day"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<HrTabStep>> ready(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}};
    co_return co_await step(flight, Api::ActionRequest::post(u"/hr/tab/ready"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<HrTabStep>> sign(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}};
    co_return co_await step(flight, Api::ActionRequest::post(u"/hr/tab/sign"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<HrTabStep>> reject(Api::Flight &flight, QString actorEmail, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}, {u"reason"_s, reason}};
    co_return co_await step(flight, Api::ActionRequest::post(u"/hr/tab/reject"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<HrTabStep>> reopen(Api::Flight &flight, QString actorEmail, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}, {u"reason"_s, reason}};
    co_return co_await step(flight, Api::ActionRequest::post(u"/hr/tab/reopen"_s, body, HrApi::kTimeout));
}

// Unlike the other steps, this one names the sheet by department and month instead of by id.
QCoro::Task<Api::Result<HrTabStep>> planFill(Api::Flight &flight, QString actorEmail, QString dept, int year,
                                             int month)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"dept"_s, dept}, {u"year"_s, year}, {u"month"_s, month}};
    co_return co_await step(flight, Api::ActionRequest::post(u"/hr/tab/plan/fill"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<HrTabPlan>> planSet(Api::Flight &flight, QString actorEmail, QString dept,
                                            qint64 empId, QString ymd, double hours, bool dayOff)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"dept"_s, dept},
                             {u"empId"_s, empId},           {u"ymd"_s, ymd},
                             {u"hours"_s, hours},           {u"dayOff"_s, dayOff}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/tab/plan/set"_s, body, HrApi::kTimeout));
    co_return Api::readObject(reply, kRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<HrTabPlan> {
            // An answer without a readable plan is a failure and not an empty plan, which a screen
            // would draw as all days erased. The server may have stored the day even so.
            if (auto plan = planByEmp(answer.value(u"plan")))
                return std::move(*plan);
            return Api::fail(Api::unreadable(reply, kRule));
        });
}

QCoro::Task<Api::Result<HrTabPlanDepts>> planDepts(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const Api::Reply reply =
        co_await Api::get(Api::withQuery(u"/hr/tab/plan-depts"_s, query), HrApi::kTimeout);
    co_return plannedDepts(reply);
}

QCoro::Task<Api::Result<HrTabPlanDepts>> planDeptSet(Api::Flight &flight, QString actorEmail, QString dept,
                                                     bool on)
{
    // Only the one department and its flag are sent, so the caller need not know the other marks;
    // compare `tabRightsSet`, which sends a whole list.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"dept"_s, dept}, {u"on"_s, on}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/tab/plan-depts/set"_s, body, HrApi::kTimeout));
    co_return plannedDepts(reply);
}

} // namespace TabApi

namespace HrApi {

QCoro::Task<Api::Result<QStringList>> tabRights(QString actorEmail, QString email)
{
    Api::QueryItems query{{u"actor"_s, actorEmail}};
    // An empty `email` is left out of the query instead of being sent blank.
    if (!email.isEmpty())
        query.append({u"email"_s, email});
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/tab/rights"_s, query), kTimeout);
    // A `depts` that is not a list fails the read: shown as no departments, one tick would overwrite them
    // all.
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) {
        return textsIn(answer, u"depts", reply, kRule);
    });
}

// `depts` is the user's complete list and not a change to it: to add one department, the caller
// sends the stored ones together with the new one.
QCoro::Task<Api::Result<>> tabRightsSet(Api::Flight &flight, QString actorEmail, QString email,
                                        QStringList depts)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"email"_s, email}, {u"depts"_s, QJsonArray::fromStringList(depts)}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/tab/rights/set"_s, body, kTimeout));
    co_return Api::readAction(reply, kRule);
}

} // namespace HrApi

namespace TabApi {

QCoro::Task<Api::Result<HrTabPending>> pending(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/tab/pending"_s, query), HrApi::kTimeout);
    // The same rule goes to both readers, so a refusal and a malformed `sheets` list are reported
    // under one set of rules.
    co_return Api::readObject(reply, kPendingRule).and_then([&](const QJsonObject &answer) {
        return recordsIn<HrTabPendingRow>(answer, u"sheets", reply, kPendingRule)
            .map([&](QList<HrTabPendingRow> rows) {
                return HrTabPending{std::move(rows), Api::asFlag(answer.value(u"viewOnly"))};
            });
    });
}

QCoro::Task<Api::Result<QList<HrTabPayLine>>> payLines(QString actorEmail, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const QString path = u"/hr/tab/pay/"_s + QString::number(sheetId);
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    // A line that is not an object names nobody: it is passed over.
    co_return readList<HrTabPayLine>(reply, u"rows", kRule, OddElements::Skip);
}

// The body names no sheets, only the month and the stage. The number signed comes from the answer
// and need not equal what a screen showed before.
QCoro::Task<Api::Result<HrTabCount>> signAll(Api::Flight &flight, QString actorEmail, int year, int month,
                                             QString stage)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"year"_s, year}, {u"month"_s, month}, {u"stage"_s, stage}};
    co_return co_await counted(flight,
                               Api::ActionRequest::post(u"/hr/tab/sign-all"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<HrTabCount>> cardPayLoad(Api::Flight &flight, QString actorEmail, int year, int month,
                                                 QString fileName, QList<CardPayRow> rows)
{
    QList<Api::JsonBody> lines;
    // The lines keep the order of `rows`. `std::as_const` keeps the loop from detaching the list,
    // which would copy it if it is shared.
    for (const CardPayRow &row : std::as_const(rows))
        lines << Api::JsonBody{{u"empId"_s, row.empId}, {u"fio"_s, row.fio}, {u"amount"_s, row.amount}};
    Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"year"_s, year}, {u"month"_s, month}, {u"fileName"_s, fileName}};
    body.add(u"rows"_s, lines);
    co_return co_await counted(flight,
                               Api::ActionRequest::post(u"/hr/card-pay/load"_s, body, HrApi::kTimeout));
}

namespace {

// Whether the sheet as read holds the day as it was written.
bool dayHolds(const HrTabMonth &month, const HrTabDayEdit &edit)
{
    // Hours are compared in whole tenths, so noise in the doubles does not matter: 7.5 and
    // 7.5000001 both give 75, while 7.6 gives 76.
    const auto tenths = [](double hours) { return qRound64(hours * 10); };
    const HrTabDay *day = month.dayAt(edit.empId, edit.ymd);
    // No stored cell matches only a write that cleared the day: no mark, no compensatory flag, and
    // hours that round to zero tenths. A write of 8 hours with no cell found was not made.
    if (!day)
        return edit.mark.isEmpty() && tenths(edit.hours) <= 0 && tenths(edit.nightHours) <= 0 &&
               !edit.compLeave;
    return day->mark == edit.mark && tenths(day->hours) == tenths(edit.hours) &&
           tenths(day->nightHours) == tenths(edit.nightHours) && day->compLeave == edit.compLeave;
}

} // namespace

Api::DoneLook dayWrittenLook(QString actorEmail, QString dept, HrTabDayEdit edit)
{
    return [actorEmail, dept, edit]() -> QCoro::Task<Api::Result<bool>> {
        // The month to read follows from the cell's own date, so `ymd` must be in ISO form
        // (yyyy-MM-dd); a string that does not parse gives year 0 and month 0.
        const QDate day = QDate::fromString(edit.ymd, Qt::ISODate);
        const auto read = co_await month(actorEmail, dept, day.year(), day.month());
        co_return read.map([&edit](const HrTabMonth &sheet) { return dayHolds(sheet, edit); });
    };
}

Api::DoneLook statusMovedLook(QString actorEmail, QString dept, int year, int month, QString before)
{
    return [actorEmail, dept, year, month, before]() -> QCoro::Task<Api::Result<bool>> {
        // The call is qualified because the captured number `month` hides the function of that
        // name.
        const Api::Result<HrTabMonth> read = co_await TabApi::month(actorEmail, dept, year, month);
        // Any status other than `before` counts, not just the one the step leads to, so `before`
        // must be the status read before the step was sent.
        co_return read.map([&before](const HrTabMonth &sheet) { return sheet.sheet.status != before; });
    };
}

Api::DoneLook signedAllLook(QString actorEmail, int year, int month, QString stage)
{
    return [actorEmail, year, month, stage]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrTabPending> read = co_await pending(actorEmail);
        co_return read.map([&](const HrTabPending &sheets) {
            // What is left is counted, not what was signed: one sheet still waiting at the stage
            // gives no, none gives yes. A month with nothing to sign therefore also gives yes.
            return hrReviewSignAllCount(sheets.items, {year, month}, stage) == 0;
        });
    };
}

Api::DoneLook planDayLook(QString actorEmail, QString dept, int year, int month, HrTabPlanDay day,
                          std::function<void(const HrTabPlan &)> shown)
{
    return [actorEmail, dept, year, month, day, shown]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrTabMonth> read = co_await TabApi::month(actorEmail, dept, year, month);
        co_return read.map([&](const HrTabMonth &sheet) {
            // The days are kept in a local because `value` returns a temporary, and `found` and
            // `cend` must belong to the same container. A person without a plan gets an empty one,
            // which matches an erased day.
            const HrTabPlanDays days = sheet.plan.value(day.empId);
            // Three cases follow. For no day off and 0 hours, the entry must be absent. For a day
            // off, a stored day off is enough and its hours are ignored. For 8 hours, the entry
            // must be a working day of 8 hours. `qFuzzyCompare` is unreliable against zero, but
            // the first case has already taken zero hours out.
            const auto found = days.constFind(day.ymd);
            // Neither a day off nor hours: the day is erased.
            const bool made = !day.dayOff && day.hours <= 0
                                  ? found == days.cend()
                                  : found != days.cend() && found->dayOff == day.dayOff &&
                                        (day.dayOff || qFuzzyCompare(found->hours, day.hours));
            // `shown` runs only when the write is found, before the result is returned, so a
            // failed read or a no leaves the caller's plan as it was.
            if (made)
                shown(sheet.plan);
            return made;
        });
    };
}

Api::DoneLook planDeptLook(QString actorEmail, QString dept, bool on,
                           std::function<void(const HrTabPlanDepts &)> shown)
{
    return [actorEmail, dept, on, shown]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrTabPlanDepts> read = co_await planDepts(actorEmail);
        co_return read.map([&](const HrTabPlanDepts &list) {
            // One comparison covers both directions: marking needs the department in the list,
            // unmarking needs it absent.
            const bool made = list.on.contains(dept) == on;
            if (made)
                shown(list);
            return made;
        });
    };
}

} // namespace TabApi

Api::DoneLook HrApi::tabRightsLook(QString actorEmail, QString email, QStringList depts)
{
    return [actorEmail, email, depts]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QStringList> read = co_await tabRights(actorEmail, email);
        co_return read.map([&depts](const QStringList &stored) {
            // Compared as sets, so order and repeats do not matter: A, B matches B, A, A. An empty
            // list sent matches only when no departments are stored.
            return QSet<QString>(stored.cbegin(), stored.cend()) ==
                   QSet<QString>(depts.cbegin(), depts.cend());
        });
    };
}

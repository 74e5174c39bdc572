/*
 * Turns the server's vacation plan into records and sends the requests that read or change it. A
 * load passes from Api::get through readObject to VacPlan::fromJson, which reads the rows and,
 * through them, their segments; a failure at any of these levels makes the whole answer
 * unreadable. Changes go through the caller's Flight and are judged by readAction. When a change
 * got no answer, holdsLook and goneLook load the plan again and search it for the segment. All
 * refusals take their wording from errorText by way of kRule.
 */
#include "hr/hr_vac_api.h"

#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "hr/hr_api.h"

#include <QDateTime>
#include <QJsonArray>

using namespace Qt::StringLiterals;

VacSeg VacSeg::fromJson(const QJsonObject &json)
{
    VacSeg seg;
    seg.id = readId(json.value(u"id"));
    seg.from = Api::asText(json.value(u"from"));
    seg.to = Api::asText(json.value(u"to"));
    seg.days = Api::asInt32(json.value(u"days"));
    seg.note = Api::asText(json.value(u"note"));
    return seg;
}

std::optional<VacRow> VacRow::fromJson(const QJsonObject &json, bool planCanEdit)
{
    // Read before anything else, because a damaged segment list rejects the whole row.
    auto segments = readRecords<VacSeg>(json.value(u"segments"));
    if (!segments)
        return std::nullopt;
    VacRow row;
    row.empId = readId(json.value(u"empId"));
    row.fio = Api::asText(json.value(u"fio"));
    row.dept = Api::asText(json.value(u"dept"));
    row.position = Api::asText(json.value(u"position"));
    row.schedule = Api::asText(json.value(u"schedule"));
    row.vacationLeft = Api::asDouble(json.value(u"vacationLeft"));
    // Absent and null are told apart from a number before the conversion, so the optional stays
    // empty for them.
    const QJsonValue onStart = json.value(u"vacationOnStart");
    if (!onStart.isUndefined() && !onStart.isNull())
        row.vacationOnStart = Api::asDouble(onStart);
    row.firstFrom = Api::asText(json.value(u"firstFrom"));
    row.plannedDays = Api::asInt32(json.value(u"plannedDays"));
    row.segments = std::move(*segments);
    // A row's own flag, null included, overrides the plan's; only its absence inherits.
    row.canEdit = json.contains(u"canEdit") ? Api::asFlag(json.value(u"canEdit")) : planCanEdit;
    return row;
}

std::optional<VacPlan> VacPlan::fromJson(const QJsonObject &json)
{
    VacPlan plan;
    // Read before the rows, since each row without a flag of its own inherits this one.
    plan.canEdit = Api::asFlag(json.value(u"canEdit"));
    const QJsonValue rows = json.value(u"rows");
    // Missing or null rows mean an empty plan, which is a valid result; a value of another type
    // that is not an array fails the read.
    if (rows.isUndefined() || rows.isNull())
        return plan;
    if (!rows.isArray())
        return std::nullopt;
    const QJsonArray items = rows.toArray();
    plan.items.reserve(items.size());
    for (const QJsonValue item : items) {
        if (!item.isObject())
            return std::nullopt;
        auto row = VacRow::fromJson(item.toObject(), plan.canEdit);
        if (!row)
            return std::nullopt;
        plan.items << std::move(*row);
    }
    plan.items = shownOnce(std::move(plan.items));
    return plan;
}

std::optional<QDate> vacDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // QDate alone would also take the date part of a date-time with a broken time: only a bare date is read
    // as a date, anything longer must be a whole date-time.
    QDate day;
    // "2025-03-10" has 10 characters and is read as a date; "2025-03-10T08:00:00" is longer and
    // must parse as a date-time. Text under 10 characters leaves day invalid, and so does a longer
    // one that fails to parse, so both give nothing.
    if (trimmed.size() == 10)
        day = QDate::fromString(trimmed, Qt::ISODate);
    else if (trimmed.size() > 10)
        day = QDateTime::fromString(trimmed, Qt::ISODateWithMs).date();
    if (!day.isValid())
        return std::nullopt;
    return day;
}

namespace VacApi {

namespace {

const Api::ReadRule kRule{.refusal = Api::wordedWith(errorText)};

} // namespace

QCoro::Task<Api::Result<VacPlan>> load(QString actor, int year)
{
    const Api::QueryItems query{{u"actor"_s, actor}, {u"year"_s, QString::number(year)}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/vac-plan"_s, query), HrApi::kTimeout);
    // The lambda may hold reply by reference because and_then calls it at once, while the
    // coroutine's frame still keeps reply alive.
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) -> Api::Result<VacPlan> {
        if (auto plan = VacPlan::fromJson(answer))
            return std::move(*plan);
        return Api::fail(Api::unreadable(reply, kRule));
    });
}

QCoro::Task<Api::Result<double>> leftOn(QString actor, qint64 empId, QString date)
{
    const Api::QueryItems query{{u"actor"_s, actor}, {u"empId"_s, QString::number(empId)}, {u"date"_s, date}};
    const QString path = u"/hr/vac-plan/left-on"_s;
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) -> Api::Result<double> {
        const QJsonValue left = answer.value(u"left");
        // Tested before asDouble, so an answer without the figure becomes a failed read and not a
        // number of days.
        if (left.isUndefined() || left.isNull())
            return Api::fail(Api::unreadable(reply, kRule));
        return Api::asDouble(left);
    });
}

// The texts are taken by value so that they live in the coroutine's frame across the wait. flight
// is only a reference: the caller must keep it alive until the task has finished.
QCoro::Task<Api::Result<>> add(Api::Flight &flight, QString actor, qint64 empId, QString from, QString to,
                               QString note)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"empId"_s, empId}, {u"from"_s, from}, {u"to"_s, to}, {u"note"_s, note}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/vac-plan/add"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<>> del(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/vac-plan/del"_s, body, HrApi::kTimeout));
    co_return Api::readAction(reply, kRule);
}

QString errorText(const QString &code)
{
    // Built on the first call and shared by all later ones.
    static const Api::RefusalWording words = Api::wordedBy(
        {
            {u"forbidden"_s, u"Нет права менять план отпусков этого участка."_s},
            {u"bad_dates"_s, u"Даты заданы неверно."_s},
            {u"to_before_from"_s, u"Дата окончания раньше даты начала."_s},
            {u"too_long"_s, u"Отпуск длиннее года — проверьте год в дате окончания."_s},
            {u"bad_year"_s, u"План ведётся на текущий и следующий год."_s},
            {u"no_employee"_s, u"Сотрудник не найден."_s},
            {u"no_plan"_s, u"Этот отрезок уже убран."_s},
            {u"overlap"_s, u"Эти даты пересекаются с уже намеченным отпуском этого человека."_s},
            {u"past"_s, u"Нельзя планировать отпуск на прошедшие даты — только с сегодняшнего дня."_s},
        },
        u"Не получилось."_s);
    return words(code, 0);
}

Api::DoneLook holdsLook(QString actor, int year, qint64 empId, QString from, QString to)
{
    // The arguments are copied because the look runs after holdsLook has returned. They live in
    // the lambda object, not in the coroutine's frame, so that object must outlive the task it
    // gives.
    return [actor, year, empId, from, to]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<VacPlan> plan = co_await load(actor, year);
        // map runs only on a loaded plan; a failed load is passed on as a failure, not reported as
        // "not there".
        co_return plan.map([&](const VacPlan &read) {
            for (const VacRow &row : read.items) {
                if (row.empId != empId)
                    continue;
                for (const VacSeg &seg : row.segments) {
                    // Compared as text, so from and to must be written just as the server sends
                    // them: "2025-03-10" does not match "2025-03-10T00:00:00".
                    if (seg.from == from && seg.to == to)
                        return true;
                }
            }
            return false;
        });
    };
}

// True means that no row of this year's plan has the segment. An empty plan also gives true, so
// year must be the one whose plan showed the segment; a failed load stays a failure.
Api::DoneLook goneLook(QString actor, int year, qint64 segmentId)
{
    return [actor, year, segmentId]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<VacPlan> plan = co_await load(actor, year);
        co_return plan.map([&](const VacPlan &read) {
            for (const VacRow &row : read.items) {
                for (const VacSeg &seg : row.segments) {
                    if (seg.id == segmentId)
                        return false;
                }
            }
            return true;
        });
    };
}

} // namespace VacApi

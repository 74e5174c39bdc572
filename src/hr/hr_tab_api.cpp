#include "hr/hr_tab_api.h"

#include "core/records/record_list.h"
#include "hr/hr_api.h"
#include "hr/hr_list_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace TabApi {
namespace {

QCoro::Task<HrTabStep> step(QString path, Api::JsonBody body)
{
    const Api::AnswerObject answer = co_await Api::postObject(path, body, HrApi::kTimeout, Api::failureText);
    HrTabStep result{ActionResult::of(answer, HrApi::errorText)};
    result.status = Api::asText(answer.object.value(u"status"));
    result.filled = Api::asInt(answer.object.value(u"filled"));
    result.missing = Api::asTexts(answer.object.value(u"missing"));
    co_return result;
}

HrTabPlanDepts plannedDepts(const Api::AnswerObject &answer)
{
    HrTabPlanDepts result{ActionResult::of(answer, HrApi::errorText)};
    result.all = Api::asTexts(answer.object.value(u"all"));
    result.on = Api::asTexts(answer.object.value(u"on"));
    return result;
}

QCoro::Task<HrTabCount> counted(QString path, Api::JsonBody body)
{
    const Api::AnswerObject answer = co_await Api::postObject(path, body, HrApi::kTimeout, Api::failureText);
    HrTabCount result{ActionResult::of(answer, HrApi::errorText)};
    result.count = Api::asInt(answer.object.value(u"count"));
    result.sheets = Api::asInt(answer.object.value(u"sheets"));
    co_return result;
}

} // namespace

QCoro::Task<HrTabMonth> month(QString actorEmail, QString dept, int year, int month)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail},
                                {u"dept"_s, dept},
                                {u"year"_s, QString::number(year)},
                                {u"month"_s, QString::number(month)}};
    const QString path = u"/hr/tab/month"_s;
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    // A month of a big department is thousands of cells: read straight from the answer's bytes.
    auto read = reply.completed ? readHrTabMonth(reply.body) : std::nullopt;
    const QJsonObject answer = read ? read->answer : Api::answerObject(reply, Api::failureText).object;
    if (const Api::Verdict verdict = Api::readVerdict(answer); !verdict.ok)
        co_return HrTabMonth::failed(verdict.code);
    if (!read || !read->month)
        co_return HrTabMonth::failed(QString::fromUtf8(Api::kUnreadable));
    co_return *read->month;
}

QCoro::Task<HrTabFound> byId(QString actorEmail, qint64 id)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}, {u"id"_s, QString::number(id)}};
    const QString path = u"/hr/tab/by-id"_s;
    const Api::AnswerObject answer = co_await Api::getObject(path, query, HrApi::kTimeout, Api::failureText);
    HrTabFound found{ActionResult::of(answer, HrApi::errorText)};
    if (!found.ok)
        co_return found;
    if (const auto place = tabPlaceOf(answer.object))
        found.place = *place;
    else
        found = HrTabFound{ActionResult::failed(true, QString::fromUtf8(Api::kUnreadable))};
    co_return found;
}

QCoro::Task<ActionResult> setDay(QString actorEmail, QString dept, HrTabDayEdit edit)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},   {u"dept"_s, dept},
                             {u"empId"_s, edit.empId},        {u"ymd"_s, edit.ymd},
                             {u"hours"_s, edit.hours},        {u"nightHours"_s, edit.nightHours},
                             {u"mark"_s, edit.mark},          {u"leaveAction"_s, edit.leaveAction},
                             {u"compLeave"_s, edit.compLeave}};
    const QString path = u"/hr/tab/day"_s;
    co_return co_await Api::postAction(path, body, HrApi::kTimeout, Api::failureText, HrApi::errorText);
}

QCoro::Task<HrTabStep> ready(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}};
    const QString path = u"/hr/tab/ready"_s;
    co_return co_await step(path, body);
}

QCoro::Task<HrTabStep> sign(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}};
    const QString path = u"/hr/tab/sign"_s;
    co_return co_await step(path, body);
}

QCoro::Task<HrTabStep> reject(QString actorEmail, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}, {u"reason"_s, reason}};
    const QString path = u"/hr/tab/reject"_s;
    co_return co_await step(path, body);
}

QCoro::Task<HrTabStep> reopen(QString actorEmail, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"id"_s, id}, {u"reason"_s, reason}};
    const QString path = u"/hr/tab/reopen"_s;
    co_return co_await step(path, body);
}

QCoro::Task<HrTabStep> planFill(QString actorEmail, QString dept, int year, int month)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"dept"_s, dept}, {u"year"_s, year}, {u"month"_s, month}};
    const QString path = u"/hr/tab/plan/fill"_s;
    co_return co_await step(path, body);
}

QCoro::Task<HrTabPlanSet> planSet(QString actorEmail, QString dept, qint64 empId, QString ymd, double hours,
                                  bool dayOff)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"dept"_s, dept},
                             {u"empId"_s, empId},           {u"ymd"_s, ymd},
                             {u"hours"_s, hours},           {u"dayOff"_s, dayOff}};
    const QString path = u"/hr/tab/plan/set"_s;
    const Api::AnswerObject answer = co_await Api::postObject(path, body, HrApi::kTimeout, Api::failureText);
    HrTabPlanSet result{ActionResult::of(answer, HrApi::errorText)};
    result.plan = planByEmp(answer.object.value(u"plan"));
    co_return result;
}

QCoro::Task<HrTabPlanDepts> planDepts(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/hr/tab/plan-depts"_s, query, HrApi::kTimeout, Api::failureText);
    co_return plannedDepts(answer);
}

QCoro::Task<HrTabPlanDepts> planDeptSet(QString actorEmail, QString dept, bool on)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"dept"_s, dept}, {u"on"_s, on}};
    const QString path = u"/hr/tab/plan-depts/set"_s;
    const Api::AnswerObject answer = co_await Api::postObject(path, body, HrApi::kTimeout, Api::failureText);
    co_return plannedDepts(answer);
}

} // namespace TabApi

namespace HrApi {

QCoro::Task<ListRead<QString>> tabRights(QString actorEmail, QString email)
{
    Api::QueryItems query{{u"actor"_s, actorEmail}};
    if (!email.isEmpty())
        query.append({u"email"_s, email});
    const QString path = u"/hr/tab/rights"_s;
    const Api::AnswerObject answer = co_await Api::getObject(path, query, kTimeout, Api::failureText);
    // A `depts` that is not a list fails the read: shown as no departments, one tick would overwrite them
    // all.
    co_return hrListRead(ActionResult::of(answer, errorText), readTexts(answer.object.value(u"depts")),
                         errorText);
}

QCoro::Task<ActionResult> tabRightsSet(QString actorEmail, QString email, QStringList depts)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"email"_s, email}, {u"depts"_s, QJsonArray::fromStringList(depts)}};
    const QString path = u"/hr/tab/rights/set"_s;
    co_return co_await Api::postAction(path, body, kTimeout, Api::failureText, errorText);
}

} // namespace HrApi

namespace TabApi {

QCoro::Task<HrTabPending> pending(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const QString path = u"/hr/tab/pending"_s;
    const Api::AnswerObject answer =
        co_await Api::getObject(path, query, std::chrono::seconds(25), Api::failureText);
    if (answer.status == 403)
        co_return HrTabPending{answeredWhen(failedRead<ListRead<HrTabPendingRow>>(), true), false, true};
    const ActionResult outcome = ActionResult::of(answer, HrApi::errorText);
    HrTabPending pending{hrListRead(outcome, readRecords<HrTabPendingRow>(answer.object.value(u"sheets")))};
    pending.closed = outcome.code == u"no_permission";
    if (!pending.failed)
        pending.viewOnly = Api::asFlag(answer.object.value(u"viewOnly"));
    co_return pending;
}

QCoro::Task<ListRead<HrTabPayLine>> payLines(QString actorEmail, qint64 sheetId)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const QString path = u"/hr/tab/pay/"_s + QString::number(sheetId);
    const Api::AnswerObject answer = co_await Api::getObject(path, query, HrApi::kTimeout, Api::failureText);
    const QJsonValue rows = answer.object.value(u"rows");
    if (!Api::readVerdict(answer.object).ok || !rows.isArray())
        co_return failedRead<ListRead<HrTabPayLine>>();
    QList<HrTabPayLine> lines;
    for (const QJsonValue &line : rows.toArray())
        lines << HrTabPayLine::fromJson(line.toObject());
    co_return ListRead<HrTabPayLine>{lines, false, {}};
}

QCoro::Task<HrTabCount> signAll(QString actorEmail, int year, int month, QString stage)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"year"_s, year}, {u"month"_s, month}, {u"stage"_s, stage}};
    const QString path = u"/hr/tab/sign-all"_s;
    co_return co_await counted(path, body);
}

QCoro::Task<HrTabCount> cardPayLoad(QString actorEmail, int year, int month, QString fileName,
                                    QList<CardPayRow> rows)
{
    QList<Api::JsonBody> lines;
    for (const CardPayRow &row : std::as_const(rows))
        lines << Api::JsonBody{{u"empId"_s, row.empId}, {u"fio"_s, row.fio}, {u"amount"_s, row.amount}};
    Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"year"_s, year}, {u"month"_s, month}, {u"fileName"_s, fileName}};
    body.add(u"rows"_s, lines);
    const QString path = u"/hr/card-pay/load"_s;
    co_return co_await counted(path, body);
}

} // namespace TabApi

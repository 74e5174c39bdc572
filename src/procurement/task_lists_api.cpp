#include "procurement/task_lists_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/list_answer.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kDeptTimeout = std::chrono::seconds(20);
constexpr auto kAccountingTimeout = std::chrono::seconds(30);
constexpr auto kSuggestTimeout = std::chrono::seconds(15);
constexpr auto kReportTimeout = std::chrono::seconds(60);

const auto kNoReportRight = u"Нет права на отчёты. Обратитесь к администратору."_s;

// The department's lists need status 200 and `ok` true.
const Api::ReadRule kListRule{.needs200 = true};

// The tasks of an answer read by kListRule. The list is read straight from the answer's bytes: a
// department's list runs to thousands of tasks.
Api::Result<QList<DeskTask>> taskList(const Api::Reply &reply)
{
    auto read = reply.completed ? readListAnswer<DeskTask>(reply.body, "tasks"_L1) : std::nullopt;
    if (!read)
        return Api::fail(Api::unreadable(reply, kListRule));
    if (auto verdict = Api::accepted(read->answer, reply, kListRule); !verdict)
        return Api::fail(std::move(verdict.error()));
    if (!read->records)
        return Api::fail(Api::unreadable(reply, kListRule));
    return std::move(*read->records);
}

// A report's answer counts at any status; an answer that does not read came from the server all the same:
// "no connection" only when none came.
QCoro::Task<Api::Result<QList<DeskTask>>> report(QString path, QString refusedText)
{
    const Api::Reply reply = co_await Api::get(path, kReportTimeout);
    const Api::ReadRule rule{.refusal = Api::wordedBy({{u"no_permission"_s, kNoReportRight}}, refusedText)};
    co_return Api::readObject(reply, rule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<QList<DeskTask>> {
            if (auto tasks = readRecords<DeskTask>(answer.value(u"tasks")))
                return std::move(*tasks);
            return Api::fail(Api::unreadableAs(refusedText, reply.status));
        });
}

} // namespace

ReportSuggest ReportSuggest::fromJson(const QJsonObject &json)
{
    return {Api::asText(json.value(u"num")), Api::asText(json.value(u"label"))};
}

namespace ApiClient {

QCoro::Task<Api::Result<QList<DeskTask>>> fetchSupplyDept(QString email, QString role)
{
    const QString path =
        u"/supply-dept/tasks?email="_s + Api::uriComponent(email) + u"&role="_s + Api::uriComponent(role);
    const Api::Reply reply = co_await Api::get(path, kDeptTimeout);
    co_return taskList(reply);
}

QCoro::Task<Api::Result<QList<DeskTask>>> fetchAccountingTasks()
{
    const Api::Reply reply = co_await Api::get(u"/supply/accounting"_s, kAccountingTimeout);
    co_return taskList(reply);
}

QCoro::Task<Api::Result<QList<ReportSuggest>>> reportSuggest(QString q)
{
    const Api::Reply reply =
        co_await Api::get(u"/report/suggest?q="_s + Api::uriComponent(q), kSuggestTimeout);
    co_return readList<ReportSuggest>(reply, u"items", {.absentOkAccepts = true, .needs200 = true});
}

QCoro::Task<Api::Result<QList<DeskTask>>> reportTasks(QString num, QString email)
{
    return report(u"/report/tasks?num="_s + Api::uriComponent(num) + u"&email="_s + Api::uriComponent(email),
                  u"Не удалось собрать отчёт."_s);
}

QCoro::Task<Api::Result<QList<DeskTask>>> reportAllTasks(QString email)
{
    return report(u"/report/all-tasks?email="_s + Api::uriComponent(email),
                  u"Не удалось загрузить задачи."_s);
}

} // namespace ApiClient

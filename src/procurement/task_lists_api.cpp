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

// The tasks of a department's list, which needs status 200 and `ok` true. The list is read straight from the
// answer's bytes: a department's list runs to thousands of tasks.
Api::Result<QList<DeskTask>> taskList(const Api::Reply &reply)
{
    return readLongList<DeskTask>(reply, "tasks"_L1, Api::kOkStatus200)
        .map([](LongAnswer<QList<DeskTask>> read) { return std::move(read.payload); });
}

// A report's answer counts at any status; an answer that does not read came from the server all the same:
// "no connection" only when none came. Tasks that do not read are told as a refusal.
QCoro::Task<Api::Result<QList<DeskTask>>> report(QString path, QString refusedText)
{
    const Api::Reply reply = co_await Api::get(path, kReportTimeout);
    const Api::ReadRule rule{.refusal = Api::wordedBy({{u"no_permission"_s, kNoReportRight}}, refusedText),
                             .malformed = refusedText};
    co_return readList<DeskTask>(reply, u"tasks", rule);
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
    co_return readList<ReportSuggest>(reply, u"items", Api::kStatus200);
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

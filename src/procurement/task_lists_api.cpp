#include "procurement/task_lists_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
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

// The tasks of a 200 answer with ok true; nothing for anything else. The list is read straight from the
// answer's bytes: a department's list runs to thousands of tasks.
std::optional<QList<DeskTask>> taskList(const Api::Reply &reply)
{
    if (!reply.ok200())
        return std::nullopt;
    auto read = readListAnswer<DeskTask>(reply.body, "tasks"_L1);
    if (!read || !Api::readVerdict(read->answer).ok)
        return std::nullopt;
    return std::move(read->records);
}

QCoro::Task<ListRead<DeskTask>> report(QString path, QString refusedText)
{
    const Api::Reply reply = co_await Api::get(path, kReportTimeout);
    const auto answer = reply.object();
    // An answer that does not read came from the server all the same: "no connection" only when none came.
    if (!answer)
        co_return failedRead<ListRead<DeskTask>>(Api::failureText(reply));
    const ActionResult result =
        ActionResult::from(answer, {{u"no_permission"_s, kNoReportRight}}, refusedText);
    if (!result.ok)
        co_return failedRead<ListRead<DeskTask>>(result.error);
    auto tasks = readRecords<DeskTask>(answer->value(u"tasks"));
    if (!tasks)
        co_return failedRead<ListRead<DeskTask>>(refusedText);
    co_return listReadOf(std::move(tasks));
}

} // namespace

ReportSuggest ReportSuggest::fromJson(const QJsonObject &json)
{
    return {Api::asText(json.value(u"num")), Api::asText(json.value(u"label"))};
}

namespace ApiClient {

QCoro::Task<ListRead<DeskTask>> fetchSupplyDept(QString email, QString role)
{
    const QString path =
        u"/supply-dept/tasks?email="_s + Api::uriComponent(email) + u"&role="_s + Api::uriComponent(role);
    const Api::Reply reply = co_await Api::get(path, kDeptTimeout);
    co_return answeredWhen(listReadOf(taskList(reply)), reply.completed);
}

QCoro::Task<ListRead<DeskTask>> fetchAccountingTasks()
{
    const Api::Reply reply = co_await Api::get(u"/supply/accounting"_s, kAccountingTimeout);
    co_return answeredWhen(listReadOf(taskList(reply)), reply.completed);
}

QCoro::Task<QList<ReportSuggest>> reportSuggest(QString q)
{
    const Api::Reply reply =
        co_await Api::get(u"/report/suggest?q="_s + Api::uriComponent(q), kSuggestTimeout);
    co_return answerRecords<ReportSuggest>(reply.object200(), u"items").value_or(QList<ReportSuggest>{});
}

QCoro::Task<ListRead<DeskTask>> reportTasks(QString num, QString email)
{
    return report(u"/report/tasks?num="_s + Api::uriComponent(num) + u"&email="_s + Api::uriComponent(email),
                  u"Не удалось собрать отчёт."_s);
}

QCoro::Task<ListRead<DeskTask>> reportAllTasks(QString email)
{
    return report(u"/report/all-tasks?email="_s + Api::uriComponent(email),
                  u"Не удалось загрузить задачи."_s);
}

} // namespace ApiClient

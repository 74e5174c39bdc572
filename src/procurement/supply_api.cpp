#include "procurement/supply_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/list_answer.h"
#include "core/records/list_read.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kShortTimeout = std::chrono::seconds(20);
constexpr auto kLongTimeout = std::chrono::seconds(60);

const auto kRefused = u"сервер вернул отказ"_s;

// How an answer says how many tasks the list holds.
enum class CountRule {
    Lenient,     // the key read leniently, 0 when missing
    StrictOrRows // the key as a JSON integer when present (anything else fails the load), else the row count
};

std::optional<int> strictCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

QCoro::Task<SupplyListRead> fetchList(QString path, Api::Timeout timeout, QString key, CountRule rule,
                                      QString statusText)
{
    const Api::Reply reply = co_await Api::get(path, timeout);
    const auto failed = [&reply](const QString &words) {
        return answeredWhen(failedRead<SupplyListRead>(words), reply.completed);
    };
    if (reply.completed && reply.status != 200)
        co_return failed(statusText);
    // The rows are read straight from the answer's bytes: a payment list runs to thousands of invoices.
    auto read = readListAnswer<SupplyRow>(reply.body, "rows"_L1);
    if (!read)
        co_return failed(Api::transportText(reply));
    // These lists do not need `ok`, but one that is there and not true refuses: read as no rows, a refusal
    // would show an empty column.
    if (!read->records || !Api::readVerdict(read->answer, {.absentOkAccepts = true}).ok)
        co_return failed(statusText);
    SupplyListRead data;
    data.items = std::move(*read->records);
    const QJsonValue count = read->answer.value(key);
    if (rule == CountRule::Lenient) {
        data.taskCount = Api::asInt32(count);
    } else if (count.isUndefined()) {
        data.taskCount = int(data.items.size());
    } else if (const auto strict = strictCount(count)) {
        data.taskCount = *strict;
    } else {
        co_return failed(statusText);
    }
    // The header counts what the column shows: a count beside no rows would stand above an empty column.
    if (data.items.isEmpty())
        data.taskCount = 0;
    co_return data;
}

QString refusalOf(const QJsonObject &answer)
{
    return Api::readVerdict(answer, {.missingCode = kRefused, .emptyCodeIsMissing = true}).code;
}

// The `rows` of an answer that must say ok: the failure's text when no object came back, the refusal's code
// when it refuses, `malformed` when the rows do not read.
template <typename Row> ListRead<Row> acceptedRows(const Api::Reply &reply, const QString &malformed)
{
    const auto answer = reply.object();
    if (!answer)
        return failedRead<ListRead<Row>>(Api::transportText(reply));
    if (!Api::readVerdict(*answer).ok)
        return failedRead<ListRead<Row>>(refusalOf(*answer));
    auto rows = readRecords<Row>(answer->value(u"rows"));
    if (!rows)
        return failedRead<ListRead<Row>>(malformed);
    return {std::move(*rows), false, {}};
}

} // namespace

QCoro::Task<SupplyListRead> fetchPlanOplat()
{
    return fetchList(u"/supply/plan-oplat"_s, kShortTimeout, u"taskCount"_s, CountRule::Lenient,
                     u"Ошибка загрузки данных снабжения."_s);
}

QCoro::Task<SupplyListRead> fetchFinance()
{
    return fetchList(u"/supply/finance"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки финансов."_s);
}

QCoro::Task<SupplyListRead> fetchPayments()
{
    return fetchList(u"/supply/payments"_s, kLongTimeout, u"taskCount"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки раздела «Оплаты»."_s);
}

QCoro::Task<SupplyListRead> fetchRework()
{
    return fetchList(u"/supply/rework"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки заказов в работе."_s);
}

QCoro::Task<SupplyListRead> fetchSentToday()
{
    return fetchList(u"/supply/sent-today"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки отправленных на оплату."_s);
}

QCoro::Task<SupplyListRead> fetchPaid()
{
    return fetchList(u"/supply/paid"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки оплаченных счетов."_s);
}

QCoro::Task<SupplyListRead> fetchReportList(QString block)
{
    const auto statusText = u"Ошибка загрузки списка задач отчёта."_s;
    // The block key is a path segment: one that held "/" or "?" would reach another address.
    const Api::Reply reply =
        co_await Api::get(u"/supply/report-list/"_s + Api::uriComponent(block), kLongTimeout);
    if (reply.completed && reply.status != 200)
        co_return failedRead<SupplyListRead>(statusText);
    ListRead<SupplyRow> rows = acceptedRows<SupplyRow>(reply, statusText);
    if (rows.failed)
        co_return failedRead<SupplyListRead>(rows.error);
    SupplyListRead data;
    data.items = std::move(rows.items);
    data.taskCount = int(data.items.size());
    co_return data;
}

QCoro::Task<PlanReportRead> fetchPlanReport()
{
    const Api::Reply reply = co_await Api::get(u"/supply/plan-report"_s, kShortTimeout);
    const auto answer = reply.object();
    if (!answer)
        co_return failedRead<PlanReportRead>(Api::transportText(reply));
    co_return PlanReportRead{PlanReport::fromJson(*answer), false, {}};
}

QCoro::Task<ListRead<ArrivedUnpaidRow>> fetchArrivedUnpaid()
{
    const Api::Reply reply = co_await Api::get(u"/supply/arrived-unpaid"_s, kShortTimeout);
    co_return acceptedRows<ArrivedUnpaidRow>(reply, QString::fromUtf8(Api::kMalformed));
}

} // namespace ApiClient

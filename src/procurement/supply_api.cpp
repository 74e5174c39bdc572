#include "procurement/supply_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/list_answer.h"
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

// The report's lists and the arrived tasks must say ok; a refusal shows its code as it came.
const Api::ReadRule kCodeRule{.missingCode = kRefused,
                              .emptyCodeIsMissing = true,
                              .refusal = Api::wordedByCode({}, {}),
                              .failure = Api::transportText};

const auto kReportFailed = u"Ошибка загрузки списка задач отчёта."_s;

// A report's list as kCodeRule reads, but whose status but 200 (whatever its body) and rows that do not read
// say the list's own sentence: a refusal of the body always names a code.
const Api::ReadRule kReportRule{.statusFirst = Api::StatusFirst::Refusal,
                                .missingCode = kRefused,
                                .emptyCodeIsMissing = true,
                                .refusal = Api::wordedByCode({}, kReportFailed),
                                .failure = Api::transportText,
                                .malformed = kReportFailed};

// The report's answer carries no `ok` and counts at any status; one that says `ok` false still refuses.
const Api::ReadRule kPlanReportRule{.absentOkAccepts = true, .failure = Api::transportText};

std::optional<int> strictCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::trunc(number) || number < 0 || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<int> taskCountOf(const QJsonValue &count, CountRule rule, qsizetype rows)
{
    if (rule == CountRule::Lenient)
        return Api::asInt32(count);
    if (count.isUndefined())
        return int(rows);
    return strictCount(count);
}

QCoro::Task<Api::Result<SupplyList>> fetchList(QString path, Api::Timeout timeout, QString key,
                                               CountRule countRule, QString statusText)
{
    const Api::Reply reply = co_await Api::get(path, timeout);
    // Any status but 200 (whatever its body) and any refusal say the list's own sentence, and so do rows that
    // do not read; an answer that does not read says the transport's words. `ok` need not be there, but one
    // that is there and not true refuses: read as no rows, a refusal would show an empty column.
    const Api::ReadRule rule{.absentOkAccepts = true,
                             .statusFirst = Api::StatusFirst::Refusal,
                             .refusal = Api::wordedBy({}, statusText),
                             .failure = Api::transportText,
                             .malformed = statusText};
    // The rows are read straight from the answer's bytes: a payment list runs to thousands of invoices.
    co_return readLongList<SupplyRow>(reply, "rows"_L1, rule)
        .and_then([&](LongAnswer<QList<SupplyRow>> read) -> Api::Result<SupplyList> {
            SupplyList data{std::move(read.payload)};
            const std::optional<int> count =
                taskCountOf(read.answer.value(key), countRule, data.items.size());
            if (!count)
                return Api::fail(Api::malformed(reply, rule));
            // The header counts what the column shows: a count beside no rows would stand above an empty
            // column.
            data.taskCount = data.items.isEmpty() ? 0 : *count;
            return data;
        });
}

} // namespace

QCoro::Task<Api::Result<SupplyList>> fetchPlanOplat()
{
    return fetchList(u"/supply/plan-oplat"_s, kShortTimeout, u"taskCount"_s, CountRule::Lenient,
                     u"Ошибка загрузки данных снабжения."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchFinance()
{
    return fetchList(u"/supply/finance"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки финансов."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchPayments()
{
    return fetchList(u"/supply/payments"_s, kLongTimeout, u"taskCount"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки раздела «Оплаты»."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchRework()
{
    return fetchList(u"/supply/rework"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки заказов в работе."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchSentToday()
{
    return fetchList(u"/supply/sent-today"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки отправленных на оплату."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchPaid()
{
    return fetchList(u"/supply/paid"_s, kLongTimeout, u"count"_s, CountRule::StrictOrRows,
                     u"Ошибка загрузки оплаченных счетов."_s);
}

QCoro::Task<Api::Result<SupplyList>> fetchReportList(QString block)
{
    // The block key is a path segment: one that held "/" or "?" would reach another address.
    const Api::Reply reply =
        co_await Api::get(u"/supply/report-list/"_s + Api::uriComponent(block), kLongTimeout);
    co_return readList<SupplyRow>(reply, u"rows", kReportRule).map([](QList<SupplyRow> rows) {
        const int count = int(rows.size());
        return SupplyList{std::move(rows), count};
    });
}

QCoro::Task<Api::Result<PlanReport>> fetchPlanReport()
{
    const Api::Reply reply = co_await Api::get(u"/supply/plan-report"_s, kShortTimeout);
    co_return Api::readObject(reply, kPlanReportRule).map(&PlanReport::fromJson);
}

QCoro::Task<Api::Result<QList<ArrivedUnpaidRow>>> fetchArrivedUnpaid()
{
    const Api::Reply reply = co_await Api::get(u"/supply/arrived-unpaid"_s, kShortTimeout);
    co_return readList<ArrivedUnpaidRow>(reply, u"rows", kCodeRule);
}

} // namespace ApiClient

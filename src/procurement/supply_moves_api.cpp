#include "procurement/supply_moves_api.h"

#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/list_read.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ApiClient {
namespace {

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// A move answered by most moves: an answer without `ok` counts as done, only an explicit refusal refuses.
const Api::AnswerRule kRefusalOnly{.absentOkAccepts = true};

SupplyMoveAnswer judged(const QJsonObject &answer, const Api::AnswerRule &rule)
{
    const Api::Verdict verdict = Api::readVerdict(answer, rule);
    return {.failed = false,
            .error = {},
            .accepted = verdict.ok,
            .code = verdict.code,
            .moved = Api::asInt32(answer.value(u"moved")),
            .skipped = Api::asInt32(answer.value(u"skipped"))};
}

} // namespace

QCoro::Task<SupplyMoveAnswer> postForAnswer(QString path, Api::JsonBody body, Api::Timeout timeout,
                                            QString failure, Api::AnswerRule rule)
{
    const Api::Reply reply = co_await Api::post(path, body, timeout);
    if (reply.completed && reply.status != 200)
        co_return failedRead<SupplyMoveAnswer>(u"%1 (%2)."_s.arg(failure).arg(reply.status));
    if (const auto answer = reply.object())
        co_return judged(*answer, rule);
    co_return failedRead<SupplyMoveAnswer>(reply.completed ? QString::fromUtf8(Api::kMalformed)
                                                           : QString::fromUtf8(Api::kNoConnection));
}

QCoro::Task<SupplyMoveAnswer> setOchorodnost(QStringList nums, qint64 value, QString actorEmail)
{
    const Api::JsonBody body{{u"nums"_s, texts(nums)}, {u"value"_s, value}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/set-ochorodnost"_s, body, 300s, u"Ошибка записи очерёдности"_s,
                                     kRefusalOnly);
}

QCoro::Task<SupplyMoveAnswer> quilmoToApproval(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-to-approval"_s, body, 120s, u"Ошибка переноса"_s,
                                     kRefusalOnly);
}

QCoro::Task<SupplyMoveAnswer> quilmoRework(QStringList taskIds, QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-rework"_s, body, 120s,
                                     u"Ошибка возврата на доработку"_s, kRefusalOnly);
}

QCoro::Task<SupplyMoveAnswer> financeApprove(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/finance-approve"_s, body, 300s, u"Ошибка согласования"_s,
                                     kRefusalOnly);
}

QCoro::Task<SupplyMoveAnswer> quilmoApprovalReturn(QStringList taskIds, QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-approval-return"_s, body, 120s, u"Ошибка возврата"_s,
                                     kRefusalOnly);
}

QCoro::Task<SupplyMoveAnswer> markPaid(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-mark-paid"_s, body, 300s, u"Ошибка отметки оплаты"_s,
                                     {});
}

QCoro::Task<SupplyMoveAnswer> paymentReturn(QStringList taskIds, QString actorEmail, QString reason)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"reason"_s, reason.trimmed()}, {u"taskIds"_s, texts(taskIds)}};
    const Api::Reply reply = co_await Api::post(u"/supply/quilmo-payment-return"_s, body, 60s);
    // Whatever the status, the body tells the outcome; only a body that is no object becomes a refusal.
    if (const auto answer = reply.object())
        co_return judged(*answer, {});
    co_return SupplyMoveAnswer{.accepted = false, .code = Api::transportText(reply)};
}

} // namespace ApiClient

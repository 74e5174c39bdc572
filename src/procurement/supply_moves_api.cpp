#include "procurement/supply_moves_api.h"

#include "core/net/answer_object.h"
#include "core/net/reply_failure.h"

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

// Each move words its refusals itself.
QString unworded(const QString &)
{
    return {};
}

// An exchange that brought back no answer object: no connection, or an answer that is no object.
QString moveFailure(const Api::Reply &reply)
{
    return QString::fromUtf8(reply.completed ? Api::kMalformed : Api::kNoConnection);
}

SupplyMoveResult counted(const ActionResult &outcome, const QJsonObject &answer)
{
    return {outcome, Api::asInt32(answer.value(u"moved")), Api::asInt32(answer.value(u"skipped"))};
}

} // namespace

QCoro::Task<SupplyMoveResult> postMove(QString path, Api::JsonBody body, Api::Timeout timeout,
                                       QString failure, Api::AnswerRule rule)
{
    const Api::AnswerObject answer = co_await Api::postObject(path, body, timeout, moveFailure);
    if (answer.answered && answer.status != 200)
        co_return SupplyMoveResult{ActionResult::failed(true, u"%1 (%2)."_s.arg(failure).arg(answer.status))};
    co_return counted(ActionResult::of(answer, unworded, rule), answer.object);
}

QCoro::Task<SupplyMoveResult> setOchorodnost(QStringList nums, qint64 value, QString actorEmail)
{
    const Api::JsonBody body{{u"nums"_s, texts(nums)}, {u"value"_s, value}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/set-ochorodnost"_s, body, 300s, u"Ошибка записи очерёдности"_s,
                                kRefusalOnly);
}

QCoro::Task<SupplyMoveResult> quilmoToApproval(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/quilmo-to-approval"_s, body, 120s, u"Ошибка переноса"_s,
                                kRefusalOnly);
}

QCoro::Task<SupplyMoveResult> quilmoRework(QStringList taskIds, QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/quilmo-rework"_s, body, 120s, u"Ошибка возврата на доработку"_s,
                                kRefusalOnly);
}

QCoro::Task<SupplyMoveResult> financeApprove(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/finance-approve"_s, body, 300s, u"Ошибка согласования"_s,
                                kRefusalOnly);
}

QCoro::Task<SupplyMoveResult> quilmoApprovalReturn(QStringList taskIds, QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/quilmo-approval-return"_s, body, 120s, u"Ошибка возврата"_s,
                                kRefusalOnly);
}

QCoro::Task<SupplyMoveResult> markPaid(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(u"/supply/quilmo-mark-paid"_s, body, 300s, u"Ошибка отметки оплаты"_s, {});
}

QCoro::Task<SupplyMoveResult> paymentReturn(QStringList taskIds, QString actorEmail, QString reason)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"reason"_s, reason.trimmed()}, {u"taskIds"_s, texts(taskIds)}};
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/supply/quilmo-payment-return"_s, body, 60s, Api::transportText);
    // Whatever the status, the body tells the outcome; even the stand-in for no answer object is read as the
    // refusal it is, never as a failed exchange.
    co_return counted(ActionResult::of({.object = answer.object}, unworded), answer.object);
}

} // namespace ApiClient

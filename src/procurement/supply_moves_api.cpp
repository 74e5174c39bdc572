#include "procurement/supply_moves_api.h"

#include "core/net/api_base.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ApiClient {
namespace {

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

} // namespace

QCoro::Task<Fetched<QJsonObject>> postForAnswer(QString path, Api::JsonBody body, Api::Timeout timeout,
                                                QString failure)
{
    const Api::Reply reply = co_await Api::post(path, body, timeout);
    if (reply.completed && reply.status != 200)
        co_return Fetched<QJsonObject>::failed(u"%1 (%2)."_s.arg(failure).arg(reply.status));
    if (const auto answer = reply.object())
        co_return Fetched<QJsonObject>{*answer, {}};
    co_return Fetched<QJsonObject>::failed(reply.completed ? u"Некорректный ответ сервера."_s
                                                           : QString::fromUtf8(Api::kNoConnection));
}

QCoro::Task<Fetched<QJsonObject>> setOchorodnost(QStringList nums, qint64 value, QString actorEmail)
{
    const Api::JsonBody body{{u"nums"_s, texts(nums)}, {u"value"_s, value}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/set-ochorodnost"_s, body, 300s,
                                     u"Ошибка записи очерёдности"_s);
}

QCoro::Task<Fetched<QJsonObject>> quilmoToApproval(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-to-approval"_s, body, 120s, u"Ошибка переноса"_s);
}

QCoro::Task<Fetched<QJsonObject>> quilmoRework(QStringList taskIds, QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-rework"_s, body, 120s,
                                     u"Ошибка возврата на доработку"_s);
}

QCoro::Task<Fetched<QJsonObject>> financeApprove(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/finance-approve"_s, body, 300s, u"Ошибка согласования"_s);
}

QCoro::Task<Fetched<QJsonObject>> quilmoApprovalReturn(QStringList taskIds, QString reason,
                                                       QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-approval-return"_s, body, 120s, u"Ошибка возврата"_s);
}

QCoro::Task<Fetched<QJsonObject>> markPaid(QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postForAnswer(u"/supply/quilmo-mark-paid"_s, body, 300s, u"Ошибка отметки оплаты"_s);
}

QCoro::Task<QJsonObject> paymentReturn(QStringList taskIds, QString actorEmail, QString reason)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"reason"_s, reason.trimmed()}, {u"taskIds"_s, texts(taskIds)}};
    const Api::Reply reply = co_await Api::post(u"/supply/quilmo-payment-return"_s, body, 60s);
    // Whatever the status, the body tells the outcome; only a body that is no object becomes a refusal.
    if (const auto answer = reply.object())
        co_return *answer;
    const QString error =
        !reply.completed
            ? (reply.transportError.isEmpty() ? QString::fromUtf8(Api::kNoConnection) : reply.transportError)
            : u"Некорректный ответ сервера."_s;
    co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, error}};
}

} // namespace ApiClient

#include "procurement/delivery_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kDeliveriesTimeout = std::chrono::seconds(30);
constexpr auto kMarkTimeout = std::chrono::seconds(20);

QString writeoffError(const QString &code)
{
    if (code == u"bad_sum"_s)
        return u"Сумма должна быть больше нуля."_s;
    if (code == u"not_balance"_s)
        return u"Сервер устарел: обновите серверную часть."_s;
    if (code == u"no_permission"_s)
        return u"Нет права на отметку поставки."_s;
    return u"Не удалось внести списание."_s;
}

} // namespace

namespace ApiClient {

QCoro::Task<ListRead<DeskTask>> fetchDeliveryTasks()
{
    const Api::Reply reply = co_await Api::get(u"/supply/deliveries"_s, kDeliveriesTimeout);
    co_return answeredWhen(listReadOf(acceptedRecords<DeskTask>(reply.object200(), u"tasks")),
                           reply.completed);
}

QCoro::Task<Api::Verdict> setDeliveryPercent(qint64 taskId, int percent, QString actorEmail)
{
    Api::JsonBody body{{u"taskId"_s, taskId}, {u"percent"_s, percent}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await Api::post(u"/supply/set-delivery"_s, std::move(body), kMarkTimeout);
    co_return Api::readVerdict(reply.object200());
}

QCoro::Task<ListRead<WriteOff>> writeoffs(qint64 taskId)
{
    const Api::Reply reply = co_await Api::get(u"/supply/task/%1/writeoffs"_s.arg(taskId), kMarkTimeout);
    co_return listReadOf(acceptedRecords<WriteOff>(reply.object(), u"writeoffs"));
}

QCoro::Task<ListRead<WriteOff>> deleteWriteoff(qint64 writeoffId, QString actorEmail)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await Api::post(u"/supply/writeoff/%1/delete"_s.arg(writeoffId), std::move(body), kMarkTimeout);
    co_return listReadOf(acceptedRecords<WriteOff>(reply.object(), u"writeoffs"));
}

QCoro::Task<WriteoffResult> addWriteoff(qint64 taskId, QString summa, QString opisanie, QString actorEmail,
                                        bool confirmOverSchet)
{
    Api::JsonBody body{{u"summa"_s, summa},
                       {u"opisanie"_s, opisanie},
                       {u"actorEmail"_s, actorEmail},
                       {u"confirmOverSchet"_s, confirmOverSchet}};
    const Api::Reply reply =
        co_await Api::post(u"/supply/task/%1/writeoff"_s.arg(taskId), std::move(body), kMarkTimeout);
    const auto answer = reply.object();
    if (!answer)
        co_return WriteoffResult{.error = QString::fromUtf8(Api::kNoConnection)};
    const Api::Verdict verdict = Api::readVerdict(*answer);
    if (verdict.ok) {
        // The record is written whatever the list looks like: reporting a failure here would invite a second,
        // duplicate record, so odd elements are passed over.
        auto list = readRecords<WriteOff>(answer->value(u"writeoffs"), OddElements::Skip);
        co_return WriteoffResult{.ok = true, .list = list.value_or(QList<WriteOff>{})};
    }
    if (verdict.code == u"over_schet"_s)
        co_return WriteoffResult{.over = OverSchet::fromJson(*answer)};
    co_return WriteoffResult{.error = writeoffError(verdict.code)};
}

} // namespace ApiClient

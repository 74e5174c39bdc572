/*
 * Reads and changes supply deliveries on the server: the task list, a task's arrival percent and
 * its write-off records. Requests go out through Api::get or the caller's Api::Flight, and the
 * reply becomes an Api::Result through a list reader or one of the read rules. Each of the three
 * changes has a matching look, a callable that reads the server again and tells whether the change
 * is in effect there. The looks only read, so running one again alters nothing.
 */
#include "procurement/delivery_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_list.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kDeliveriesTimeout = std::chrono::seconds(30);
constexpr auto kMarkTimeout = std::chrono::seconds(20);

// Words a refusal by its code alone; a code not listed falls through to the general text at the
// end. over_schet has no wording here because addWriteoff takes it out before an error is passed
// on.
QString writeoffError(const QString &code, int)
{
    if (code == u"bad_sum"_s)
        return u"Сумма должна быть больше нуля."_s;
    if (code == u"not_balance"_s)
        return u"Сервер устарел: обновите серверную часть."_s;
    if (code == u"no_permission"_s)
        return u"Нет права на отметку поставки."_s;
    return u"Не удалось внести списание."_s;
}

// An added record's refusal is worded by its code; no answer, as no connection.
const Api::ReadRule kWriteoffRule{.refusal = writeoffError, .failure = Api::noAnswerText};

// Only a 200 answer tells the outcome: any other status is no answer of this action, not its refusal.
const Api::ReadRule kSetDeliveryPercentRule{.statusFirst = Api::StatusFirst::Unreadable};

} // namespace

namespace ApiClient {

QCoro::Task<Api::Result<QList<DeskTask>>> fetchDeliveryTasks()
{
    const Api::Reply reply = co_await Api::get(u"/supply/deliveries"_s, kDeliveriesTimeout);
    co_return readList<DeskTask>(reply, u"tasks", Api::kOkStatus200);
}

// actorEmail comes by value so that the coroutine's frame owns a copy across the wait. flight is
// only referred to, so it must outlive the operation.
QCoro::Task<Api::Result<>> setDeliveryPercent(Api::Flight &flight, qint64 taskId, int percent,
                                              QString actorEmail)
{
    const Api::JsonBody body{{u"taskId"_s, taskId}, {u"percent"_s, percent}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/supply/set-delivery"_s, body, kMarkTimeout));
    co_return Api::readAction(reply, kSetDeliveryPercentRule);
}

namespace {

// The percent must match exactly: with 50 asked for task 7, a list showing 50 gives true, while 49
// or a list without the task gives false. A failed read stays a failure, since it says nothing
// about the change.
QCoro::Task<Api::Result<bool>> showsPercent(qint64 taskId, int percent)
{
    const Api::Result<QList<DeskTask>> tasks = co_await fetchDeliveryTasks();
    if (!tasks)
        co_return Api::fail(tasks.error());
    co_return std::any_of(tasks->cbegin(), tasks->cend(), [&](const DeskTask &task) {
        return task.id == taskId && task.deliveryPercent == percent;
    });
}

} // namespace

Api::DoneLook deliveryPercentLook(qint64 taskId, int percent)
{
    return [=] { return showsPercent(taskId, percent); };
}

QCoro::Task<Api::Result<QList<WriteOff>>> writeoffs(qint64 taskId)
{
    const Api::Reply reply = co_await Api::get(u"/supply/task/%1/writeoffs"_s.arg(taskId), kMarkTimeout);
    co_return readList<WriteOff>(reply, u"writeoffs");
}

QCoro::Task<Api::Result<QList<WriteOff>>> deleteWriteoff(Api::Flight &flight, qint64 writeoffId,
                                                         QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/writeoff/%1/delete"_s.arg(writeoffId), body, kMarkTimeout));
    co_return readList<WriteOff>(reply, u"writeoffs");
}

namespace {

// known holds the ids seen before sending, so an older record of the same sum does not count as
// the new one. Sums are compared in whole kopecks because the product need not be exact: 0.29 *
// 100 falls just short of 29 as a double, and rounding restores 29.
QCoro::Task<Api::Result<bool>> writeoffAdded(qint64 taskId, QList<qint64> known, qint64 kopecks)
{
    const Api::Result<QList<WriteOff>> records = co_await writeoffs(taskId);
    if (!records)
        co_return Api::fail(records.error());
    co_return std::any_of(records->cbegin(), records->cend(), [&](const WriteOff &record) {
        return !known.contains(record.id) && qRound64(record.summa * 100) == kopecks;
    });
}

} // namespace

Api::DoneLook writeoffAddedLook(qint64 taskId, QList<qint64> known, qint64 kopecks)
{
    return [=] { return writeoffAdded(taskId, known, kopecks); };
}

Api::DoneLook writeoffRemovedLook(qint64 taskId, qint64 writeoffId)
{
    return [taskId, writeoffId]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<WriteOff>> records = co_await writeoffs(taskId);
        // No records left also counts as removed, since none_of is true for an empty list.
        co_return records.map([writeoffId](const QList<WriteOff> &read) {
            return std::none_of(read.cbegin(), read.cend(),
                                [writeoffId](const WriteOff &record) { return record.id == writeoffId; });
        });
    };
}

QCoro::Task<Api::Result<WriteoffAdded>> addWriteoff(Api::Flight &flight, qint64 taskId, QString summa,
                                                    QString opisanie, QString actorEmail,
                                                    bool confirmOverSchet)
{
    Api::JsonBody body{{u"summa"_s, summa},
                       {u"opisanie"_s, opisanie},
                       {u"actorEmail"_s, actorEmail},
                       {u"confirmOverSchet"_s, confirmOverSchet}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/supply/task/%1/writeoff"_s.arg(taskId), body, kMarkTimeout));
    auto answer = Api::readObject(reply, kWriteoffRule);
    if (!answer) {
        // Exceeding the invoice is an outcome rather than an error: the caller gets over filled
        // from the refusal's own body and can send again with confirmOverSchet set.
        if (answer.error().code == u"over_schet")
            co_return WriteoffAdded{.over = OverSchet::fromJson(answer.error().answer)};
        co_return Api::fail(answer.error());
    }
    // The record is written whatever the list looks like: reporting a failure here would invite a second,
    // duplicate record, so odd elements are passed over.
    auto list = readRecords<WriteOff>(answer->value(u"writeoffs"), OddElements::Skip);
    // An unreadable list becomes an empty one in a successful result, so an empty list here does
    // not prove that the task has no records.
    co_return WriteoffAdded{.list = list.value_or(QList<WriteOff>{})};
}

} // namespace ApiClient

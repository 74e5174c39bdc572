/*
 * Sends each payment-road move through the caller's flight and turns the reply into counts or a
 * failure. Six of the seven moves only build a JSON body and hand it to postMove with their own
 * path, duration, failure words and `ok` rule; paymentReturn sends for itself, as its reply is
 * read by another rule. The two look builders at the end serve a move that got no answer: they
 * return coroutines that read the grid's list again and judge from its rows whether the move took
 * effect. Nothing is kept between calls; what a look counted leaves through the shared pointer it
 * was given.
 */
#include "procurement/supply_moves_api.h"

#include "core/net/reply_failure.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ApiClient {
namespace {

QJsonArray texts(const QStringList &list)
{
    return QJsonArray::fromStringList(list);
}

// Each move words its refusals itself.
QString unworded(const QString &, int)
{
    return {};
}

// An exchange that brought back no answer object: no connection, an error status told with that status in
// the move's words (no answer of this move came back, whatever the body), or an answer that is no object.
Api::FailureWording moveFailure(QString failure)
{
    return [failure = std::move(failure)](const Api::Reply &reply) {
        // Tested before the status, so that an exchange that did not complete is not told with a
        // status number.
        if (!reply.completed)
            return QString::fromUtf8(Api::kNoConnection);
        // With the words "Ошибка переноса" and status 503 this gives "Ошибка переноса (503).". The
        // words go in before the status, so they must hold no place marker of their own.
        if (reply.status != 200)
            return u"%1 (%2)."_s.arg(failure).arg(reply.status);
        return QString::fromUtf8(Api::kMalformed);
    };
}

// The return to approval: a refusal carries its code and no words.
const Api::ReadRule kPaymentReturnRule{.refusal = unworded, .failure = Api::transportText};

SupplyMoved counted(const QJsonObject &answer)
{
    return {Api::asInt32(answer.value(u"moved")), Api::asInt32(answer.value(u"skipped"))};
}

} // namespace

// The request and the words are taken by value and live in the coroutine across the wait, but the
// flight is a reference: the caller keeps it alive until this task has finished.
QCoro::Task<Api::Result<SupplyMoved>> postMove(Api::Flight &flight, Api::ActionRequest request,
                                               QString failure, OkMayBeAbsent okMayBeAbsent)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    const Api::ReadRule rule{.absentOkAccepts = okMayBeAbsent == OkMayBeAbsent::Yes,
                             .statusFirst = Api::StatusFirst::Unreadable,
                             .refusal = unworded,
                             .failure = moveFailure(std::move(failure))};
    co_return Api::readObject(reply, rule).map(counted);
}

QCoro::Task<Api::Result<SupplyMoved>> setOchorodnost(Api::Flight &flight, QStringList nums, qint64 value,
                                                     QString actorEmail)
{
    const Api::JsonBody body{{u"nums"_s, texts(nums)}, {u"value"_s, value}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/set-ochorodnost"_s, body, 300s),
                                u"Ошибка записи очерёдности"_s, OkMayBeAbsent::Yes);
}

QCoro::Task<Api::Result<SupplyMoved>> quilmoToApproval(Api::Flight &flight, QStringList taskIds,
                                                       QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/quilmo-to-approval"_s, body, 120s),
                                u"Ошибка переноса"_s, OkMayBeAbsent::Yes);
}

QCoro::Task<Api::Result<SupplyMoved>> quilmoRework(Api::Flight &flight, QStringList taskIds, QString reason,
                                                   QString actorEmail)
{
    // Blanks round the reason are cut, and a reason of blanks alone goes out empty, so a caller
    // that needs one checks it first.
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/quilmo-rework"_s, body, 120s),
                                u"Ошибка возврата на доработку"_s, OkMayBeAbsent::Yes);
}

QCoro::Task<Api::Result<SupplyMoved>> financeApprove(Api::Flight &flight, QStringList taskIds,
                                                     QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/finance-approve"_s, body, 300s),
                                u"Ошибка согласования"_s, OkMayBeAbsent::Yes);
}

QCoro::Task<Api::Result<SupplyMoved>> quilmoApprovalReturn(Api::Flight &flight, QStringList taskIds,
                                                           QString reason, QString actorEmail)
{
    const Api::JsonBody body{
        {u"taskIds"_s, texts(taskIds)}, {u"reason"_s, reason.trimmed()}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight,
                                Api::ActionRequest::post(u"/supply/quilmo-approval-return"_s, body, 120s),
                                u"Ошибка возврата"_s, OkMayBeAbsent::Yes);
}

QCoro::Task<Api::Result<SupplyMoved>> markPaid(Api::Flight &flight, QStringList taskIds, QString actorEmail)
{
    const Api::JsonBody body{{u"taskIds"_s, texts(taskIds)}, {u"actorEmail"_s, actorEmail}};
    // The one call of postMove that demands `ok`: an answer with `moved` 3 and no `ok` counts as
    // done for the other five, but not here.
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/quilmo-mark-paid"_s, body, 300s),
                                u"Ошибка отметки оплаты"_s, OkMayBeAbsent::No);
}

// The email comes before the reason here, the reverse of quilmoApprovalReturn. Both are QString,
// so the compiler does not notice a swap.
QCoro::Task<Api::Result<SupplyMoved>> paymentReturn(Api::Flight &flight, QStringList taskIds,
                                                    QString actorEmail, QString reason)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actorEmail}, {u"reason"_s, reason.trimmed()}, {u"taskIds"_s, texts(taskIds)}};
    // Whatever the status, the body tells the outcome.
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/supply/quilmo-payment-return"_s, body, 60s));
    co_return Api::readObject(reply, kPaymentReturnRule).map(counted);
}

QString supplyTaskRecord(const QString &key)
{
    return u"supply task "_s + key;
}

Api::DoneLook tasksGoneLook(SupplyListRead read, QStringList taskIds, std::shared_ptr<SupplyMoved> found)
{
    // The captures live in the returned function object and not in the coroutine it starts, so the
    // holder of the look keeps it until the read has finished.
    return [read, taskIds, found]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<SupplyList> list = co_await read();
        co_return list.map([&](const SupplyList &shown) {
            // For tasks a, b, c and a list that still shows b, two are gone: `found` gets moved 2
            // and the look says true. An empty list counts every task as gone, and an id given
            // twice counts twice.
            int gone = 0;
            for (const QString &id : taskIds) {
                if (std::none_of(shown.items.cbegin(), shown.items.cend(),
                                 [&id](const SupplyRow &row) { return row.taskId == id; }))
                    ++gone;
            }
            *found = SupplyMoved{.moved = gone};
            return gone > 0;
        });
    };
}

Api::DoneLook orderShownLook(SupplyListRead read, QStringList nums, qint64 value)
{
    return [read, nums, value]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<SupplyList> list = co_await read();
        co_return list.map([&](const SupplyList &shown) {
            // Stays false when no row carries one of the numbers, so an order that cannot be seen
            // is not taken for one that was set.
            bool seen = false;
            for (const SupplyRow &row : shown.items) {
                // A number may stand in either field of a row, so a row is passed over only when
                // neither matches.
                if (!nums.contains(row.idTaskCommon) && !nums.contains(row.quilmoNum))
                    continue;
                bool readable = false;
                // The grid's order is text, so it is compared as a number: "3,0" becomes 3.0 and
                // equals a value of 3. The copy is needed because replace changes the string in
                // place.
                const double order =
                    QString(row.ochorodnost).replace(u',', u'.').trimmed().toDouble(&readable);
                // One matching row with an empty, unreadable or different order settles the look
                // as not done, whatever the other rows show.
                if (!readable || order != double(value))
                    return false;
                seen = true;
            }
            return seen;
        });
    };
}

} // namespace ApiClient

/*
 * Names each logistics change with a key and tells, by reading the server again, whether a change
 * took effect. The keys are built from the record names of requestRecord() and taskRecord(), and
 * the under-way checks use the same names, so both sides must change together. The look functions
 * return a deferred read that compares the day, or a task's request, with what was sent. outcome()
 * hands such a look to settleAction() with the result of the send and reports a success that only
 * the look could confirm.
 */
#include "logistics/logi_actions.h"

#include "core/ui/run_action.h"
#include "core/ui/toast.h"
#include "logistics/logi_route.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace LogiActions {
namespace {

// The same text serves requestKey() and requestUnderWay(); if they differed, a running action on
// the request would not be found.
QString requestRecord(qint64 id)
{
    return u"logi request "_s + QString::number(id);
}

QString taskRecord(qint64 taskId)
{
    return u"logi task "_s + QString::number(taskId);
}

bool samePlace(double a, double b)
{
    // Coordinates may come back slightly rounded, so they are not compared exactly. 55.7500001 and
    // 55.7500004 are the same place, 55.75 and 55.7501 are not; the tolerance is about a tenth of
    // a metre of latitude.
    return std::abs(a - b) < 1e-6;
}

// Whether the request holds every field sent for it.
bool holds(const LogiRequest &request, const LogiFields &fields)
{
    for (const auto &[key, value] : fields) {
        // A key without a branch below is not compared and leaves this true. A new field sent to
        // the server needs its branch here, or a look will not notice that it was not stored.
        bool same = true;
        if (key == u"kind")
            same = request.kind == value.toString();
        else if (key == u"taskId")
            same = request.taskId == value.toInteger();
        else if (key == u"company")
            same = request.company == value.toString();
        else if (key == u"address")
            same = request.address == value.toString();
        else if (key == u"lat")
            same = samePlace(request.lat, value.toDouble());
        else if (key == u"lon")
            same = samePlace(request.lon, value.toDouble());
        else if (key == u"contact")
            same = request.contact == value.toString();
        else if (key == u"phone")
            same = request.phone == value.toString();
        else if (key == u"orderNo")
            same = request.orderNo == value.toString();
        else if (key == u"deadline")
            same = request.deadline == value.toString();
        else if (key == u"dept")
            same = request.dept == value.toString();
        else if (key == u"comment")
            same = request.comment == value.toString();
        if (!same)
            return false;
    }
    return true;
}

QList<LogiRequest> shown(const LogiDay &day)
{
    // Both lists are searched because a request may stand in the pool or already on the route.
    return day.pool + day.route;
}

std::optional<LogiRequest> found(const LogiDay &day, qint64 id)
{
    for (const LogiRequest &request : shown(day)) {
        if (request.id == id)
            return request;
    }
    return std::nullopt;
}

// One read of the day and what `shows` makes of it.
template <typename Shows> Api::DoneLook dayLook(QString actor, QString date, Shows shows)
{
    // The arguments are captured by value, as the read starts only when the look is called. The
    // lambda holds them for the coroutine and must stay alive until the task ends.
    return [actor, date, shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<LogiDay> day = co_await LogiApi::day(actor, date);
        co_return day.map([&shows](const LogiDay &read) { return bool(shows(read)); });
    };
}

QCoro::Task<Api::Result<bool>> createdFor(QString actor, LogiFields fields)
{
    // Zero stands for a request without a task, and only an id from 1 up takes the by-task path.
    qint64 taskId = 0;
    for (const auto &[key, value] : std::as_const(fields)) {
        if (key == u"taskId")
            taskId = value.toInteger();
    }
    if (taskId >= 1) {
        // A task's request is read where the task shows it: the pool may be the logist's alone.
        const Api::Result<LogiTaskInfo> info = co_await LogiApi::byTask(actor, taskId);
        co_return info.map(
            [&fields](const LogiTaskInfo &read) { return read.item && holds(*read.item, fields); });
    }
    const Api::Result<LogiDay> day = co_await LogiApi::day(actor, QString());
    co_return day.map([&](const LogiDay &read) {
        // Without a task there is no id to look for, so the request is recognised by its author
        // and by every compared field. Only the pool is searched, not the route.
        return std::any_of(read.pool.cbegin(), read.pool.cend(), [&](const LogiRequest &request) {
            return request.createdBy.compare(actor, Qt::CaseInsensitive) == 0 && holds(request, fields);
        });
    });
}

} // namespace

Api::ActionKey createKey(const QString &actor, const LogiFields &fields)
{
    QStringList parts;
    for (const auto &[key, value] : fields) {
        // A task has one request: the task alone tells it apart.
        if (key == u"taskId" && value.toInteger() >= 1)
            return {u"logi.create"_s, taskRecord(value.toInteger())};
        // Without a task the key is made of the fields that tell requests apart, in the order they
        // are iterated. Kind "k", company "A" and address "B" sent by "Ivan" give "k|A|B|ivan".
        // Contact, phone, deadline, department and comment stay out, so changing only those gives
        // the same key.
        if (key == u"kind" || key == u"taskId" || key == u"company" || key == u"address" || key == u"orderNo")
            parts << value.toVariant().toString();
    }
    parts << actor.toLower();
    return {u"logi.create"_s, parts.join(u'|')};
}

Api::ActionKey requestKey(const QString &action, qint64 id)
{
    return {action, requestRecord(id)};
}

Api::ActionKey routeKey(const QString &date)
{
    return {u"logi.route"_s, u"logi route "_s + date};
}

Api::ActionKey baseKey()
{
    return {u"logi.base"_s, u"logi plant"_s};
}

bool requestUnderWay(qint64 id)
{
    // Asks by record without naming an action, since requestKey() pairs the same record with
    // different actions.
    return Api::Flights::instance().recordUnderWay(requestRecord(id));
}

bool taskSendUnderWay(qint64 taskId)
{
    // Has to be the very key createKey() gives for a task, action name included.
    return Api::Flights::instance().underWay({u"logi.create"_s, taskRecord(taskId)});
}

Api::DoneLook createdLook(QString actor, LogiFields fields)
{
    return [actor, fields] { return createdFor(actor, fields); };
}

Api::DoneLook updatedLook(QString actor, qint64 id, QString date, LogiFields fields)
{
    return dayLook(std::move(actor), std::move(date), [id, fields](const LogiDay &day) {
        const std::optional<LogiRequest> request = found(day, id);
        // A request found neither in the pool nor on the route counts as not updated.
        return request && holds(*request, fields);
    });
}

Api::DoneLook cancelledLook(QString actor, qint64 id, QString date)
{
    // A withdrawn request leaves the pool and the route.
    return dayLook(std::move(actor), std::move(date),
                   [id](const LogiDay &day) { return !found(day, id).has_value(); });
}

Api::DoneLook recalledLook(QString actor, qint64 taskId, qint64 id)
{
    return [actor, taskId, id]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<LogiTaskInfo> info = co_await LogiApi::byTask(actor, taskId);
        // A different request on the task also proves the recall: if request 7 was withdrawn and
        // the task now shows 9, then 7 is gone.
        co_return info.map([id](const LogiTaskInfo &read) { return !read.item || read.item->id != id; });
    };
}

Api::DoneLook routeLook(QString actor, QString date, QList<qint64> ids)
{
    return dayLook(std::move(actor), date, [ids](const LogiDay &day) {
        QList<qint64> open;
        // Only the active requests are compared, in route order, so `ids` must be given the same
        // way. An open route of 3, 5 matches 3, 5 but not 5, 3.
        for (const LogiRequest &request : LogiRoute::active(LogiRoute::sorted(day.route)))
            open << request.id;
        return open == ids;
    });
}

Api::DoneLook markedLook(QString actor, qint64 id, QString date, bool done)
{
    return dayLook(std::move(actor), std::move(date), [id, done](const LogiDay &day) {
        const std::optional<LogiRequest> request = found(day, id);
        // Serves both directions, marking as done and taking the mark back. A missing request
        // proves neither.
        return request && request->isDone() == done;
    });
}

Api::DoneLook placedLook(QString actor, qint64 id, QString date, LogiPoint point)
{
    return dayLook(std::move(actor), std::move(date), [id, point](const LogiDay &day) {
        const std::optional<LogiRequest> request = found(day, id);
        // The point is latitude first, longitude second.
        return request && samePlace(request->lat, point.first) && samePlace(request->lon, point.second);
    });
}

Api::DoneLook baseLook(QString actor, LogiPoint point)
{
    return dayLook(std::move(actor), QString(), [point](const LogiDay &day) {
        // The set flag is tested first, so the coordinates of a base that was not set are not
        // taken for a match.
        return day.base.set && samePlace(day.base.lat, point.first) && samePlace(day.base.lon, point.second);
    });
}

QCoro::Task<std::optional<Api::Result<>>> outcome(QWidget *owner, Api::Flight &flight, Api::Result<> sent,
                                                  Api::DoneLook look)
{
    // The owner may be destroyed during the wait below, so after it the owner is reached only once
    // this pointer has been checked.
    const QPointer self(owner);
    // Built outside the coroutine's awaits.
    const bool answered = sent.has_value() || sent.error().refused();
    // `sent` is moved away here, which is why `answered` is worked out before this line.
    Api::Result<> result = co_await settleAction(owner, flight, std::move(sent), std::move(look));
    // With the owner gone, a failure has no one left to be shown to and the caller gets nothing. A
    // success is still returned, so the caller can act on the change.
    if (!self && !result)
        co_return std::nullopt;
    // The checking line goes; a caller with words of its own for the change says them over this.
    if (self && !answered && result)
        QToast::ok(owner, QString::fromUtf8(Api::kActionDone));
    co_return result;
}

} // namespace LogiActions

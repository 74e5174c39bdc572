/*
 * Carries out each logistics and map-data operation as one exchange with the server and turns its
 * JSON answer into records. Reads go out through Api::get with the actor in the query, while
 * operations given a flight post a JSON body through it. The reply then passes a read rule that
 * words any failure, and only an accepted object reaches the parsers. For the day, the plan and
 * the address hits, a container of the wrong type fails the whole answer, while a malformed entry
 * inside a list of requests, line points or hits is skipped. The functions are coroutines that
 * take their data by value, so it lives across co_await; the flight is a reference and must
 * outlive the task.
 */
#include "logistics/logi_api.h"

#include "core/net/action.h"
#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "core/session/app_session.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace LogiApi {
namespace {

constexpr auto kTimeout = std::chrono::seconds(25);

// A refusal is worded by its code; an exchange that brought back no answer, as no connection.
const Api::ReadRule kRule{.refusal = Api::wordedWith(errorText), .failure = Api::noAnswerText};

// The day is the screen's one read: a refusal without a code says that the day did not load, and a failed
// exchange says so before its own words ("no connection" only when no answer came).
QString dayErrorText(const QString &code)
{
    // A code the table does not know says no more than no code: the day did not load.
    const QString words = errorText(code);
    // "no_permission" keeps its own sentence, while an empty code or one outside the table gives
    // the day sentence. The comparison is how an unlisted code is noticed, since errorText gives
    // no other sign of it.
    return code.isEmpty() || words == errorText({}) ? u"Не удалось загрузить маршрут на день."_s : words;
}

QString dayFailure(const Api::Reply &reply)
{
    // The empty code forces the day sentence, so the user first reads what did not load and then
    // why.
    return dayErrorText({}) + u' ' + Api::failureText(reply);
}

const Api::ReadRule kDayRule{.refusal = Api::wordedWith(dayErrorText), .failure = dayFailure};

// A value that must be an array when present: true when it is absent, null (an empty list) or an array.
bool arrayOrAbsent(const QJsonValue &value)
{
    // QJsonObject::value gives Undefined for a missing key, which is how absence is told from a
    // wrong type such as a string. After this check toArray() can be called directly: it turns
    // both Undefined and null into an empty array.
    return value.isUndefined() || value.isNull() || value.isArray();
}

QList<LogiRequest> listOf(const QJsonValue &value)
{
    QList<LogiRequest> list;
    const QJsonArray array = value.toArray();
    list.reserve(array.size());
    for (const QJsonValue &entry : array) {
        // A stray entry costs only itself: an array of one object and the number 5 gives one
        // request.
        if (entry.isObject())
            list.append(LogiRequest::fromJson(entry.toObject()));
    }
    return shownOnce(std::move(list));
}

} // namespace

std::optional<LogiDay> readDay(const QJsonObject &answer)
{
    // All container shapes are checked before any field is read, so an answer is refused whole or
    // read whole. An explicit null is refused for the base, though for the pool or route it means
    // an empty list.
    const QJsonValue base = answer.value(u"base");
    if (!arrayOrAbsent(answer.value(u"pool")) || !arrayOrAbsent(answer.value(u"route")) ||
        !(base.isUndefined() || base.isObject()))
        return std::nullopt;
    LogiDay day;
    day.today = Api::asText(answer.value(u"today"));
    day.date = Api::asText(answer.value(u"date"));
    day.isLogist = Api::asFlag(answer.value(u"isLogist"));
    if (base.isObject())
        day.base = LogiBase::fromJson(base.toObject());
    day.pool = listOf(answer.value(u"pool"));
    day.route = listOf(answer.value(u"route"));
    // Presence of the key and its type are kept apart, which gives three cases: no key leaves both
    // flags false, a null sets only hasGeoStatus, and an object sets both. The ok flag and the two
    // dates are read in the last case alone.
    day.hasGeoStatus = answer.contains(u"geoStatus");
    const QJsonValue geo = answer.value(u"geoStatus");
    day.geoInstalled = geo.isObject();
    if (day.geoInstalled) {
        const QJsonObject status = geo.toObject();
        day.geoOk = Api::asFlag(status.value(u"ok"));
        day.geoDate = Api::asText(status.value(u"date"));
        day.geoLastOk = Api::asText(status.value(u"lastOk"));
    }
    return day;
}

namespace {

std::optional<LogiPlan> planOf(const QJsonObject &answer)
{
    const QJsonValue order = answer.value(u"order");
    const QJsonValue geometry = answer.value(u"geometry");
    if (!arrayOrAbsent(order) || !arrayOrAbsent(geometry))
        return std::nullopt;
    LogiPlan plan;
    // No entry is dropped here, unlike in the geometry below, so plan.order is as long as the
    // answer's list and positions in it stay aligned.
    for (const QJsonValue &entry : order.toArray())
        plan.order.append(Api::asInt(entry));
    plan.distance = Api::asInt(answer.value(u"distance"));
    plan.duration = Api::asInt(answer.value(u"duration"));
    const QJsonArray line = geometry.toArray();
    plan.geometry.reserve(line.size());
    for (const QJsonValue &entry : line) {
        const QJsonArray pair = entry.toArray();
        // The pair is taken by position, so its order must match that of the geometry's point
        // type. Three numbers give a point from the first two; a single number is skipped.
        if (entry.isArray() && pair.size() >= 2)
            plan.geometry.append({Api::asDouble(pair.at(0)), Api::asDouble(pair.at(1))});
    }
    return plan;
}

Api::JsonBody bodyOf(const QString &actor, const LogiFields &fields)
{
    // The actor goes in first and the fields follow in list order, which is the order they travel
    // in.
    Api::JsonBody body{{u"actorEmail"_s, actor}};
    for (const auto &[key, value] : fields)
        body.add(key, value);
    return body;
}

// An action whose answer carries nothing but `ok`.
QCoro::Task<Api::Result<>> changed(Api::Flight &flight, Api::ActionRequest request)
{
    // The request is this coroutine's own copy, so it can be moved into the flight while the
    // caller goes on.
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kRule);
}

} // namespace

QCoro::Task<Api::Result<LogiDay>> day(QString actor, QString date)
{
    const Api::QueryItems query{{u"actor"_s, actor}, {u"date"_s, date}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/logistics/list"_s, query), kTimeout);
    co_return Api::readObject(reply, kDayRule)
        .and_then([](const QJsonObject &object) -> Api::Result<LogiDay> {
            // The parser's empty optional becomes a failure here, worded with the day sentence
            // first like the other failures of this read. The explicit move matters because
            // `*read` is no local variable and would otherwise be copied.
            if (auto read = readDay(object))
                return std::move(*read);
            return Api::fail(
                Api::unreadableAs(dayErrorText({}) + u' ' + QString::fromUtf8(Api::kUnreadable), 200));
        });
}

QCoro::Task<Api::Result<LogiTaskInfo>> byTask(QString actor, qint64 taskId)
{
    const Api::QueryItems query{{u"actor"_s, actor}};
    const QString path = u"/logistics/by-task/"_s + QString::number(taskId);
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), kTimeout);
    // Uses map and not and_then because nothing in this step can fail: a task with no request is a
    // normal answer, and a missing or null item leaves info.item at its default.
    co_return Api::readObject(reply, kRule).map([](const QJsonObject &object) {
        LogiTaskInfo info;
        const QJsonValue item = object.value(u"item");
        if (item.isObject())
            info.item = LogiRequest::fromJson(item.toObject());
        info.canSend = Api::asFlag(object.value(u"canSend"));
        info.canRecall = Api::asFlag(object.value(u"canRecall"));
        return info;
    });
}

QCoro::Task<Api::Result<qint64>> create(Api::Flight &flight, QString actor, LogiFields fields)
{
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/logistics/create"_s, bodyOf(actor, fields), kTimeout));
    // The whole object is read here, not just its `ok`, because the caller needs the id. A missing
    // id does not fail the call: readId is handed an undefined value and its result is returned as
    // a success.
    co_return Api::readObject(reply, kRule).map([](const QJsonObject &object) {
        return readId(object.value(u"id"));
    });
}

QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, LogiFields fields)
{
    // The id is put into this call's own copy, so the caller's list stays as it was. The body then
    // runs actorEmail, id, edited fields.
    fields.prepend({u"id"_s, id});
    co_return co_await changed(
        flight, Api::ActionRequest::post(u"/logistics/update"_s, bodyOf(actor, fields), kTimeout));
}

QCoro::Task<Api::Result<>> cancel(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}};
    co_return co_await changed(flight, Api::ActionRequest::post(u"/logistics/cancel"_s, body, kTimeout));
}

QCoro::Task<Api::Result<>> saveRoute(Api::Flight &flight, QString actor, QString date, QList<qint64> ids)
{
    // The position in the array is the only thing that tells the order of stops: ids 7, 3, 9
    // travel as [7, 3, 9]. An empty list is still sent, as an empty array.
    QJsonArray list;
    for (const qint64 id : ids)
        list.append(id);
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"date"_s, date}, {u"ids"_s, list}};
    co_return co_await changed(flight, Api::ActionRequest::post(u"/logistics/route"_s, body, kTimeout));
}

QCoro::Task<Api::Result<>> done(Api::Flight &flight, QString actor, qint64 id, bool done)
{
    // The wanted state travels in the body, so setting and clearing the mark share one endpoint.
    // Inside this function `done` means the parameter, which hides the function's name.
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}, {u"done"_s, done}};
    co_return co_await changed(flight, Api::ActionRequest::post(u"/logistics/done"_s, body, kTimeout));
}

QCoro::Task<Api::Result<>> setPoint(Api::Flight &flight, QString actor, qint64 id, double lat, double lon)
{
    // No range check is made before sending; a refusal with "bad_point" is worded by errorText.
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"id"_s, id}, {u"lat"_s, lat}, {u"lon"_s, lon}};
    co_return co_await changed(flight, Api::ActionRequest::post(u"/logistics/point"_s, body, kTimeout));
}

QCoro::Task<Api::Result<>> setBase(Api::Flight &flight, QString actor, double lat, double lon)
{
    const Api::JsonBody body{
        {u"actorEmail"_s, actor}, {u"lat"_s, lat}, {u"lon"_s, lon}, {u"label"_s, u"Завод"_s}};
    co_return co_await changed(flight, Api::ActionRequest::post(u"/logistics/base"_s, body, kTimeout));
}

QCoro::Task<Api::Result<LogiPlan>> plan(Api::Flight &flight, QString actor, QList<LogiPoint> points,
                                        bool optimize)
{
    QJsonArray list;
    // The binding follows the member order of LogiPoint, not its names. Swapping those members
    // would still compile and would send longitude as latitude.
    for (const auto &[lat, lon] : points)
        list.append(QJsonArray{lat, lon});
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"points"_s, list}, {u"optimize"_s, optimize}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/logistics/plan"_s, body, kTimeout));
    co_return Api::readObject(reply, kRule).and_then([](const QJsonObject &object) -> Api::Result<LogiPlan> {
        if (auto read = planOf(object))
            return std::move(*read);
        return Api::fail(Api::unreadableAs(QString::fromUtf8(Api::kUnreadable), 200));
    });
}

QCoro::Task<Api::Result<QList<GeoHit>>> suggest(QString actor, QString q)
{
    const Api::QueryItems query{{u"actor"_s, actor}, {u"q"_s, q}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/geo/suggest"_s, query), kTimeout);
    co_return Api::readObject(reply, kRule)
        .and_then([](const QJsonObject &object) -> Api::Result<QList<GeoHit>> {
            const QJsonValue items = object.value(u"items");
            // A missing or null list is a successful search with no hits; only another type makes
            // the answer unreadable.
            if (!arrayOrAbsent(items))
                return Api::fail(Api::unreadableAs(QString::fromUtf8(Api::kUnreadable), 200));
            QList<GeoHit> hits;
            for (const QJsonValue &entry : items.toArray()) {
                if (entry.isObject())
                    hits.append(GeoHit::fromJson(entry.toObject()));
            }
            return hits;
        });
}

QString tileUrl(int zoom, int column, int row)
{
    // The address is escaped because a plus or an ampersand in it would change the query. It is
    // appended after the arg() calls on purpose: an escaped plus is "%2B", and arg() would take
    // its "%2" for a place marker.
    return Api::urlText(u"/geo/tile/%1/%2/%3.png?actor="_s.arg(zoom).arg(column).arg(row) +
                        Api::uriComponent(AppSession::email));
}

QString errorText(const QString &code)
{
    static const Api::RefusalTexts texts{
        {u"no_permission"_s, u"Нет доступа."_s},
        {u"not_assignee"_s, u"Отправить на забор может только исполнитель задачи."_s},
        {u"already_sent"_s, u"По этой задаче заявка уже у логиста."_s},
        {u"task_cancelled"_s, u"Задача отменена — забирать нечего."_s},
        {u"no_task"_s, u"Задача не найдена."_s},
        {u"no_company"_s, u"Укажите компанию."_s},
        {u"no_address"_s, u"Укажите адрес."_s},
        {u"no_contact"_s, u"Укажите контактное лицо."_s},
        {u"no_phone"_s, u"Укажите телефон."_s},
        {u"no_order"_s, u"Укажите номер заказа или счёта."_s},
        {u"bad_deadline"_s, u"Укажите срок."_s},
        {u"no_dept"_s, u"Выберите отдел-заказчик."_s},
        {u"company_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"address_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"contact_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"phone_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"order_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"dept_too_long"_s, u"Слишком длинное значение в одном из полей."_s},
        {u"bad_kind"_s, u"Непонятный вид заявки."_s},
        {u"comment_too_long"_s, u"Комментарий длиннее 1000 знаков — сократите."_s},
        {u"closed"_s, u"Заявка уже выполнена или отозвана."_s},
        {u"in_route"_s, u"Заявка уже в маршруте — отозвать её может только логист."_s},
        {u"not_found"_s, u"Заявка не найдена — возможно, её уже отозвали."_s},
        {u"not_done"_s, u"Отметки на заявке нет."_s},
        {u"duplicate"_s, u"Заявка стоит в маршруте дважды."_s},
        {u"bad_date"_s, u"Непонятная дата маршрута."_s},
        {u"bad_point"_s, u"Точка вне карты."_s},
        {u"osrm_unavailable"_s, u"Маршрутизатор не отвечает — карта ещё не установлена (install_geo.sh)."_s},
        {u"no_route"_s, u"Маршрут не построился — проверьте точки на карте."_s},
        {u"too_many"_s, u"Слишком много точек в одном маршруте (больше 60)."_s},
        {u"geo_unavailable"_s, u"Реестр адресов ещё не установлен (install_geo.sh)."_s},
    };
    // dayErrorText recognises unlisted codes by this fallback sentence. It may be reworded here
    // freely, but a table entry given the same words would lose them on the day screen.
    static const Api::RefusalWording words = Api::wordedBy(texts, u"Не получилось."_s);
    return words(code, 0);
}

} // namespace LogiApi

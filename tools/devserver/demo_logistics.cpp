/*
 * Plays the logistics desk from memory: pickup and delivery requests wait in a pool, go on a day's
 * route and end as done or cancelled. The state is one LogiDemo behind demo(), filled by seed()
 * before the paths are registered. Handlers that change a request check the actor and the values
 * first; when the status or the task link changes, syncTask carries the status to the desk task
 * and raises a flag. The changed wrapper then reads the answer and that flag to choose the events.
 * Route planning and address search use simple geometry and a short street list.
 */
#include "demo.h"

#include "support/local_server.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// With installed false, plan and suggest refuse and dayOf sends a null geoStatus. With ok false
// they keep working, and geoStatus reports a failed update with an older lastOk.
struct Geo
{
    bool installed = true;
    bool ok = true;
};

// requests is in order of creation, and cancelled ones stay in it with their status changed.
// nextId is the id that the next call of request() takes. While baseSet is false, dayOf sends 0
// for both plant coordinates.
struct LogiDemo
{
    QList<QJsonObject> requests;
    qint64 nextId = 1;
    bool baseSet = true;
    double baseLat = 55.0302;
    double baseLon = 82.9204;
    Geo geo;
};

LogiDemo &demo()
{
    static LogiDemo state;
    return state;
}

QString iso(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

// Going through QVariant accepts a number where text is expected: 1234 becomes "1234". A missing
// or null field becomes an empty string, which is what checkOf tests for.
QString text(const QJsonObject &body, const QString &key)
{
    return body.value(key).toVariant().toString().trimmed();
}

bool sameEmail(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The demo's logistician: the administrator and a dedicated logistics login.
bool isLogist(const QString &email)
{
    return sameEmail(email, u"admin@quilmo.local"_s) || sameEmail(email, u"logist@quilmo.local"_s);
}

// Someone who is not on the staff list still gets a readable name, the part of the address before
// the @.
QString nameOf(const QString &email)
{
    for (const QJsonObject &person : Demo::staff()) {
        if (sameEmail(person.value(u"email").toString(), email))
            return person.value(u"fio").toString();
    }
    return email.section(u'@', 0, 0);
}

// No HTTP status is passed here, so a refusal is told by ok and error in the body; the changed
// wrapper goes by the body too.
Answer refuse(const QString &code)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}});
}

Answer okAnswer(QJsonObject fields = {})
{
    fields.insert(u"ok"_s, true);
    return Answer::json(fields);
}

// The pointer leads into demo().requests, so writing through it changes the stored request. It
// must not be kept across an append, which may move the elements. Cancelled requests are found as
// well, so callers test the status themselves.
QJsonObject *find(qint64 id)
{
    for (QJsonObject &request : demo().requests) {
        if (request.value(u"id").toInteger() == id)
            return &request;
    }
    return nullptr;
}

// Set when a change moved a task's pickup mark: the task lists show it and are told to reload.
bool &taskMarkMoved()
{
    // Stays raised after the handler that set it has returned, until the changed wrapper reads and
    // clears it.
    static bool moved = false;
    return moved;
}

// The task's pickup mark follows its open request.
void syncTask(const QJsonObject &request)
{
    const qint64 taskId = request.value(u"taskId").toInteger();
    if (taskId <= 0)
        return;
    taskMarkMoved() = true;
    const QString status = request.value(u"status").toString();
    // A cancelled request takes the mark off its task; other statuses are copied as they are.
    Demo::setLogiState(taskId, status == u"cancelled" ? QString() : status);
}

QJsonObject request(const QString &kind, const QString &company, const QString &address, double lat,
                    double lon, const QString &deadline, const QString &createdBy)
{
    // Builds a pool request without storing it; the caller appends it. Braces are evaluated from
    // left to right, so id takes nextId before orderNo reads the raised value: with nextId 1 the
    // request gets id 1 and an order number ending in 1002. Each call uses up an id, even when
    // create() refuses afterwards.
    return QJsonObject{{u"id"_s, demo().nextId++},
                       {u"kind"_s, kind},
                       {u"taskId"_s, 0},
                       {u"taskNum"_s, 0},
                       {u"taskAssignee"_s, QString()},
                       {u"company"_s, company},
                       {u"address"_s, address},
                       {u"lat"_s, lat},
                       {u"lon"_s, lon},
                       {u"contact"_s, u"Петров Сергей"_s},
                       {u"phone"_s, u"+7 913 555-12-34"_s},
                       {u"orderNo"_s, u"СЧ-%1"_s.arg(1000 + demo().nextId)},
                       {u"deadline"_s, deadline},
                       {u"dept"_s, kind == u"delivery" ? u"Сервис"_s : QString()},
                       {u"status"_s, u"pool"_s},
                       {u"routeDate"_s, QString()},
                       {u"routeOrd"_s, 0},
                       {u"carried"_s, 0},
                       {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()},
                       {u"createdBy"_s, createdBy},
                       {u"createdName"_s, nameOf(createdBy)},
                       {u"doneAt"_s, 0},
                       {u"doneName"_s, QString()},
                       {u"comment"_s, QString()},
                       {u"setterName"_s, QString()}};
}

// Sets the status to route, so a request meant to be done on that day needs its "done" written
// after this call.
void inRoute(QJsonObject &r, const QDate &day, int ord)
{
    r.insert(u"status"_s, u"route"_s);
    r.insert(u"routeDate"_s, iso(day));
    r.insert(u"routeOrd"_s, ord);
}

void seed()
{
    LogiDemo &d = demo();
    // Must come before the first request(), which takes its id from this state; the numbering
    // starts again at 1.
    d = LogiDemo{};
    const QDate today = QDate::currentDate();
    const QString buyer = u"buyer@quilmo.local"_s;
    const QString admin = u"admin@quilmo.local"_s;
    // Stores a copy, so a request has to be complete before it is added.
    auto add = [&](QJsonObject r) { d.requests << r; };

    QJsonObject a = request(u"pickup"_s, u"ООО «Металлснаб»"_s, u"улица Станционная, 32"_s, 54.9958, 82.8791,
                            iso(today.addDays(1)), admin);
    inRoute(a, today, 1);
    QJsonObject b = request(u"delivery"_s, u"АО «Сибирь-Энерго»"_s, u"Красный проспект, 82"_s, 55.0416,
                            82.9168, iso(today.addDays(-2)), admin);
    inRoute(b, today, 2);
    b.insert(u"carried"_s, 1);
    b.insert(u"comment"_s, u"Въезд со двора, пропуск заказан на водителя."_s);
    QJsonObject c = request(u"pickup"_s, u"ИП Кузнецов"_s, u"улица Кирова, 44"_s, 0, 0, iso(today), admin);
    inRoute(c, today, 3);
    QJsonObject done = request(u"pickup"_s, u"ООО «Крепёж-Сибирь»"_s, u"улица Большевистская, 101"_s, 55.0187,
                               82.9536, iso(today), admin);
    inRoute(done, today, 0);
    done.insert(u"status"_s, u"done"_s);
    done.insert(u"doneAt"_s, QDateTime::currentMSecsSinceEpoch());
    done.insert(u"doneName"_s, nameOf(admin));
    add(a);
    add(b);
    add(c);
    add(done);

    QJsonObject y = request(u"pickup"_s, u"ООО «Электрокабель»"_s, u"улица Петухова, 69"_s, 54.9603, 82.8793,
                            iso(today.addDays(-1)), buyer);
    inRoute(y, today.addDays(-1), 1);
    y.insert(u"status"_s, u"done"_s);
    // 86,400,000 milliseconds are one day, which puts the finish at this time yesterday, matching
    // the route date.
    y.insert(u"doneAt"_s, QDateTime::currentMSecsSinceEpoch() - 86'400'000);
    y.insert(u"doneName"_s, nameOf(admin));
    add(y);
    QJsonObject t = request(u"delivery"_s, u"ООО «Агрокомплекс»"_s, u"Гусинобродское шоссе, 20"_s, 55.0405,
                            83.0157, iso(today.addDays(3)), admin);
    inRoute(t, today.addDays(1), 1);
    add(t);

    add(request(u"pickup"_s, u"ООО «Подшипник-Центр»"_s, u"улица Фрунзе, 5"_s, 55.0395, 82.9363,
                iso(today.addDays(2)), buyer));
    QJsonObject late = request(u"pickup"_s, u"ООО «Сталь-М»"_s, u"улица Тайгинская, 4"_s, 0, 0,
                               iso(today.addDays(-3)), buyer);
    late.insert(u"setterName"_s, nameOf(u"master@quilmo.local"_s));
    add(late);
    add(request(u"delivery"_s, u"ЗАО «Гидропресс»"_s, u"улица Богдана Хмельницкого, 2"_s, 55.0871, 82.9667,
                iso(today.addDays(5)), admin));

    // The desk tasks that carry a pickup mark get their requests.
    for (const QJsonObject &task : Demo::deskTasks()) {
        const QString state = task.value(u"logiState").toString();
        if (state.isEmpty())
            continue;
        QJsonObject r =
            request(u"pickup"_s, task.value(u"supplier").toString(), u"Северный проезд, 1"_s, 55.0589,
                    82.9071, iso(today.addDays(1)), task.value(u"assigneeEmail").toString());
        r.insert(u"taskId"_s, task.value(u"id"));
        r.insert(u"taskNum"_s, task.value(u"quilmoNum"));
        r.insert(u"taskAssignee"_s, task.value(u"assigneeEmail"));
        r.insert(u"taskTitle"_s, task.value(u"title"));
        r.insert(u"orderNo"_s, task.value(u"nomerScheta"));
        r.insert(u"setterName"_s, task.value(u"authorName"));
        // A state other than route or done leaves the request in the pool. Place 4 follows the
        // three open stops seeded for today, and place 2 below follows the single stop of
        // yesterday.
        if (state == u"route")
            inRoute(r, today, 4);
        if (state == u"done") {
            inRoute(r, today.addDays(-1), 2);
            r.insert(u"status"_s, u"done"_s);
        }
        add(r);
    }
}

QJsonObject geoStatus()
{
    const Geo &geo = demo().geo;
    // Holds the first day of the current month, not the current day: on the 17th, 1 - 17 = -16
    // days are added. After a failed update, lastOk is instead one month before the current day.
    const QString today = iso(QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    return QJsonObject{{u"ok"_s, geo.ok},
                       {u"date"_s, today},
                       {u"lastOk"_s, geo.ok ? today : iso(QDate::currentDate().addMonths(-1))}};
}

Answer dayOf(const LocalServer::Request &r)
{
    const QString actor = r.queryValue(u"actor"_s);
    QString date = r.queryValue(u"date"_s);
    const QDate today = QDate::currentDate();
    if (date.isEmpty())
        date = iso(today);
    if (!QDate::fromString(date, u"yyyy-MM-dd"_s).isValid())
        return refuse(u"bad_date"_s);
    QJsonArray pool;
    QJsonArray route;
    // The pool goes out whichever day is asked for, a route or done request on its own day, and a
    // cancelled one in neither list. Comparing dates as text works because both sides are
    // yyyy-MM-dd. The route keeps the stored order, and routeOrd carries the place of a stop.
    for (const QJsonObject &request : demo().requests) {
        const QString status = request.value(u"status").toString();
        if (status == u"pool")
            pool << request;
        else if ((status == u"route" || status == u"done") && request.value(u"routeDate").toString() == date)
            route << request;
    }
    const LogiDemo &d = demo();
    QJsonObject answer{{u"today"_s, iso(today)},
                       {u"date"_s, date},
                       {u"isLogist"_s, isLogist(actor)},
                       {u"base"_s, QJsonObject{{u"set"_s, d.baseSet},
                                               {u"lat"_s, d.baseSet ? d.baseLat : 0},
                                               {u"lon"_s, d.baseSet ? d.baseLon : 0},
                                               {u"label"_s, u"Завод"_s}}},
                       {u"pool"_s, pool},
                       {u"route"_s, route},
                       {u"geoStatus"_s, d.geo.installed ? QJsonValue(geoStatus()) : QJsonValue()}};
    return okAnswer(answer);
}

// The logistician, the creator and the assignee of the linked task pass. update and cancel add a
// limit for the last two: they may act just while the request is in the pool.
bool mayEdit(const QJsonObject &request, const QString &actor)
{
    return isLogist(actor) || sameEmail(request.value(u"createdBy").toString(), actor) ||
           sameEmail(request.value(u"taskAssignee").toString(), actor);
}

// The request's values checked as the server does; "" when they are acceptable.
QString checkOf(const QJsonObject &body)
{
    const QString kind = text(body, u"kind"_s);
    if (kind != u"pickup" && kind != u"delivery")
        return u"bad_kind"_s;
    // The order of the pairs is the order of the checks, so with company and phone both empty the
    // answer is no_company.
    const std::pair<const char16_t *, const char16_t *> required[] = {{u"company", u"no_company"},
                                                                      {u"address", u"no_address"},
                                                                      {u"contact", u"no_contact"},
                                                                      {u"phone", u"no_phone"},
                                                                      {u"orderNo", u"no_order"}};
    for (const auto &[key, code] : required) {
        if (text(body, QString::fromUtf16(key)).isEmpty())
            return QString::fromUtf16(code);
        // The code is built from the field name, with orderNo shortened: company_too_long, but
        // order_too_long. Exactly 200 characters pass.
        if (text(body, QString::fromUtf16(key)).size() > 200)
            return QString::fromUtf16(key).replace(u"orderNo"_s, u"order"_s) + u"_too_long"_s;
    }
    // Checks that the text is a real date; a day in the past is accepted.
    if (!QDate::fromString(text(body, u"deadline"_s), u"yyyy-MM-dd"_s).isValid())
        return u"bad_deadline"_s;
    if (kind == u"delivery" && text(body, u"dept"_s).isEmpty())
        return u"no_dept"_s;
    if (text(body, u"comment"_s).size() > 1000)
        return u"comment_too_long"_s;
    return {};
}

// Expects the whole form: a field missing from the body is emptied and missing coordinates become
// 0. The id, the status, the route fields and the task link stay as they were.
void apply(QJsonObject &request, const QJsonObject &body)
{
    for (const QString &key : {u"kind"_s, u"company"_s, u"address"_s, u"contact"_s, u"phone"_s, u"orderNo"_s,
                               u"deadline"_s, u"dept"_s, u"comment"_s})
        request.insert(key, text(body, key));
    request.insert(u"lat"_s, body.value(u"lat").toDouble());
    request.insert(u"lon"_s, body.value(u"lon").toDouble());
}

// A done request counts too, so a task can be sent again just after its request was cancelled. The
// result is a copy, and an empty object means there is none.
QJsonObject openRequestOf(qint64 taskId)
{
    for (const QJsonObject &request : demo().requests) {
        if (request.value(u"taskId").toInteger() == taskId && request.value(u"status") != u"cancelled"_s)
            return request;
    }
    return {};
}

// The match is copied into a static object so that the pointer outlives the loop. The next
// successful call overwrites it, so two results cannot be held at once.
const QJsonObject *taskOf(qint64 taskId)
{
    static QJsonObject found;
    for (const QJsonObject &task : Demo::deskTasks()) {
        if (task.value(u"id").toInteger() == taskId) {
            found = task;
            return &found;
        }
    }
    return nullptr;
}

Answer create(const QJsonObject &body)
{
    const QString actor = text(body, u"actorEmail"_s);
    const qint64 taskId = body.value(u"taskId").toInteger();
    QJsonObject r = request(u"pickup"_s, {}, {}, 0, 0, {}, actor);
    if (taskId > 0) {
        const QJsonObject *task = taskOf(taskId);
        if (!task)
            return refuse(u"no_task"_s);
        // The assignee alone may send a task; being the logistician does not help here.
        if (!sameEmail(task->value(u"assigneeEmail").toString(), actor))
            return refuse(u"not_assignee"_s);
        if (task->value(u"status").toString() == u"cancelled")
            return refuse(u"task_cancelled"_s);
        if (!openRequestOf(taskId).isEmpty())
            return refuse(u"already_sent"_s);
        r.insert(u"taskId"_s, taskId);
        r.insert(u"taskNum"_s, task->value(u"quilmoNum"));
        r.insert(u"taskAssignee"_s, task->value(u"assigneeEmail"));
        r.insert(u"setterName"_s, task->value(u"authorName"));
    }
    if (const QString code = checkOf(body); !code.isEmpty())
        return refuse(code);
    // Replaces the empty values given to request() above, the kind included, and leaves the task
    // fields just set.
    apply(r, body);
    demo().requests << r;
    syncTask(r);
    return okAnswer({{u"id"_s, r.value(u"id")}});
}

Answer update(const QJsonObject &body)
{
    const QString actor = text(body, u"actorEmail"_s);
    QJsonObject *r = find(body.value(u"id").toInteger());
    // A cancelled request is answered as if it did not exist, a done one as closed.
    if (!r || r->value(u"status") == u"cancelled"_s)
        return refuse(u"not_found"_s);
    if (r->value(u"status") == u"done"_s)
        return refuse(u"closed"_s);
    if (!mayEdit(*r, actor))
        return refuse(u"no_permission"_s);
    if (!isLogist(actor) && r->value(u"status") != u"pool"_s)
        return refuse(u"in_route"_s);
    if (const QString code = checkOf(body); !code.isEmpty())
        return refuse(code);
    apply(*r, body);
    // The server links the request to the task the client names: 0 unlinks it.
    const qint64 taskId = body.value(u"taskId").toInteger();
    // The old number is read before the insert because syncTask sees just the new one. Moving from
    // task 7 to task 9 clears the mark of 7 here and gives 9 the request's status.
    const qint64 before = r->value(u"taskId").toInteger();
    if (taskId != before) {
        if (before > 0)
            Demo::setLogiState(before, QString());
        r->insert(u"taskId"_s, taskId);
        syncTask(*r);
    }
    return okAnswer();
}

Answer cancel(const QJsonObject &body)
{
    const QString actor = text(body, u"actorEmail"_s);
    QJsonObject *r = find(body.value(u"id").toInteger());
    if (!r || r->value(u"status") == u"cancelled"_s)
        return refuse(u"not_found"_s);
    if (r->value(u"status") == u"done"_s)
        return refuse(u"closed"_s);
    if (!mayEdit(*r, actor))
        return refuse(u"no_permission"_s);
    if (!isLogist(actor) && r->value(u"status") != u"pool"_s)
        return refuse(u"in_route"_s);
    // The record stays in the list, but openRequestOf skips it, so its task can be sent again.
    r->insert(u"status"_s, u"cancelled"_s);
    syncTask(*r);
    return okAnswer();
}

Answer saveRoute(const QJsonObject &body)
{
    if (!isLogist(text(body, u"actorEmail"_s)))
        return refuse(u"no_permission"_s);
    const QString date = text(body, u"date"_s);
    if (!QDate::fromString(date, u"yyyy-MM-dd"_s).isValid())
        return refuse(u"bad_date"_s);
    QList<qint64> ids;
    // The whole list is checked before the first change, so a refused route leaves the stored one
    // as it was. A request on another day's route passes and is moved to this day.
    for (const QJsonValue id : body.value(u"ids").toArray()) {
        if (ids.contains(id.toInteger()))
            return refuse(u"duplicate"_s);
        QJsonObject *r = find(id.toInteger());
        if (!r || r->value(u"status") == u"cancelled"_s)
            return refuse(u"not_found"_s);
        if (r->value(u"status") == u"done"_s)
            return refuse(u"closed"_s);
        ids << id.toInteger();
    }
    // Open stops left out go back to the pool, while done ones of the day are not touched. With 1,
    // 2 and 3 on the route and ids 3, 5 sent, 1 and 2 return to the pool, 3 becomes stop 1 and 5
    // stop 2. An empty list clears the day's open stops.
    for (QJsonObject &r : demo().requests) {
        if (r.value(u"status") == u"route"_s && r.value(u"routeDate").toString() == date &&
            !ids.contains(r.value(u"id").toInteger())) {
            r.insert(u"status"_s, u"pool"_s);
            r.insert(u"routeDate"_s, QString());
            syncTask(r);
        }
    }
    for (qsizetype i = 0; i < ids.size(); ++i) {
        // Needs no null test: the first loop found each of these ids, and nothing has been removed
        // since.
        QJsonObject *r = find(ids[i]);
        r->insert(u"status"_s, u"route"_s);
        r->insert(u"routeDate"_s, date);
        r->insert(u"routeOrd"_s, i + 1);
        syncTask(*r);
    }
    return okAnswer();
}

Answer markDone(const QJsonObject &body)
{
    const QString actor = text(body, u"actorEmail"_s);
    if (!isLogist(actor))
        return refuse(u"no_permission"_s);
    QJsonObject *r = find(body.value(u"id").toInteger());
    if (!r || r->value(u"status") == u"cancelled"_s)
        return refuse(u"not_found"_s);
    // A body without done reads as false, which means reopening the request.
    const bool done = body.value(u"done").toBool();
    if (!done && r->value(u"status") != u"done"_s)
        return refuse(u"not_done"_s);
    if (done) {
        r->insert(u"status"_s, u"done"_s);
        r->insert(u"doneAt"_s, QDateTime::currentMSecsSinceEpoch());
        r->insert(u"doneName"_s, nameOf(actor));
    } else {
        // routeDate is kept while a request is done, so reopening puts it back on its route; with
        // no date it returns to the pool.
        r->insert(u"status"_s, r->value(u"routeDate").toString().isEmpty() ? u"pool"_s : u"route"_s);
        r->insert(u"doneAt"_s, 0);
        r->insert(u"doneName"_s, QString());
    }
    syncTask(*r);
    return okAnswer();
}

// The limits themselves lie outside. Missing coordinates arrive as 0 and fail here, so they cannot
// overwrite a stored point.
bool onMap(double lat, double lon)
{
    return lat > 54.5 && lat < 55.5 && lon > 82.3 && lon < 83.5;
}

// Both points share the permission and range checks; base chooses the plant, otherwise the id in
// the body names the request.
Answer setPoint(const QJsonObject &body, bool base)
{
    if (!isLogist(text(body, u"actorEmail"_s)))
        return refuse(u"no_permission"_s);
    const double lat = body.value(u"lat").toDouble();
    const double lon = body.value(u"lon").toDouble();
    if (!onMap(lat, lon))
        return refuse(u"bad_point"_s);
    if (base) {
        demo().baseSet = true;
        demo().baseLat = lat;
        demo().baseLon = lon;
        return okAnswer();
    }
    QJsonObject *r = find(body.value(u"id").toInteger());
    if (!r)
        return refuse(u"not_found"_s);
    r->insert(u"lat"_s, lat);
    r->insert(u"lon"_s, lon);
    return okAnswer();
}

using Point = std::pair<double, double>;

// Treats the ground as flat, which is close enough within a city, and shrinks the longitude
// difference by the cosine of the mean latitude. 0.01 degree is about 1112 m in latitude and, near
// 55 degrees north, about 638 m in longitude. Points hold the latitude first.
double metresBetween(const Point &a, const Point &b)
{
    const double k = M_PI / 180;
    const double dLat = (b.first - a.first) * k;
    const double dLon = (b.second - a.second) * k * std::cos((a.first + b.first) / 2 * k);
    return 6'371'000 * std::sqrt(dLat * dLat + dLon * dLon);
}

// Nearest neighbour from the plant (position 0) over the other points; a road-like line of right angles.
Answer plan(const QJsonObject &body)
{
    if (!demo().geo.installed)
        return refuse(u"osrm_unavailable"_s);
    QList<Point> points;
    for (const QJsonValue p : body.value(u"points").toArray())
        points << Point{p.toArray().at(0).toDouble(), p.toArray().at(1).toDouble()};
    if (points.size() > 60)
        return refuse(u"too_many"_s);
    if (points.size() < 2)
        return refuse(u"no_route"_s);
    QList<int> order;
    if (body.value(u"optimize").toBool()) {
        QList<bool> seen(points.size(), false);
        int at = 0;
        seen[0] = true;
        order << 0;
        for (qsizetype n = 1; n < points.size(); ++n) {
            int best = -1;
            for (int i = 1; i < points.size(); ++i) {
                if (!seen[i] && (best < 0 || metresBetween(points[at], points[i]) <
                                                 metresBetween(points[at], points[best])))
                    best = i;
            }
            seen[best] = true;
            order << best;
            at = best;
        }
    } else {
        for (int i = 0; i < points.size(); ++i)
            order << i;
    }
    double metres = 0;
    QJsonArray geometry;
    QJsonArray orderJson;
    for (qsizetype i = 0; i < order.size(); ++i) {
        orderJson << order[i];
        const Point a = points[order[i]];
        geometry << QJsonArray{a.first, a.second};
        if (i + 1 < order.size()) {
            const Point b = points[order[i + 1]];
            // The corner has the latitude of a and the longitude of b, so a leg is two straight
            // pieces and its length is their sum. Three points give a line of five: each stop,
            // with a corner between neighbours.
            const Point corner{a.first, b.second};
            geometry << QJsonArray{corner.first, corner.second};
            metres += metresBetween(a, corner) + metresBetween(corner, b);
        }
    }
    // The time assumes 28 km an hour: 14,000 m give 14 / 28 * 3600 = 1800 seconds. Distance and
    // time are cut to whole numbers.
    return okAnswer({{u"order"_s, orderJson},
                     {u"distance"_s, qint64(metres)},
                     {u"duration"_s, qint64(metres / 1000 / 28 * 3600)},
                     {u"geometry"_s, geometry}});
}

Answer suggest(const LocalServer::Request &r)
{
    if (!demo().geo.installed)
        return refuse(u"geo_unavailable"_s);
    struct Street
    {
        const char16_t *name;
        double lat;
        double lon;
    };
    static const Street streets[] = {
        {u"Красный проспект", 55.0415, 82.9177}, {u"улица Ленина", 55.0301, 82.9145},
        {u"улица Кирова", 55.0232, 82.9388},     {u"улица Станционная", 54.9958, 82.8791},
        {u"улица Фрунзе", 55.0395, 82.9363},     {u"Северный проезд", 55.0589, 82.9071}};
    // The client writes the query form-style: a space travels as "+".
    const QString q = r.queryValue(u"q"_s).replace(u'+', u' ').trimmed();
    // The last word is taken as a house number when it starts with a digit; otherwise the whole
    // query is matched against the street names.
    const QString number = q.section(u' ', -1).trimmed().remove(u',');
    const bool hasNumber = !number.isEmpty() && number.at(0).isDigit();
    QJsonArray items;
    for (const Street &street : streets) {
        const QString name = QString::fromUtf16(street.name);
        const QString words = hasNumber ? q.section(u' ', 0, -2).remove(u',').trimmed() : q;
        if (!name.contains(words, Qt::CaseInsensitive))
            continue;
        if (hasNumber) {
            // Makes up a position for the house: 44 on улица Кирова shifts by 44 * 0.0002 =
            // 0.0088, so latitude 55.0232 becomes 55.0320. A number with a letter makes toInt give
            // 0 and lands on the street's own point. The street itself follows as a second item.
            const double shift = number.toInt() * 0.0002;
            items << QJsonObject{{u"label"_s, name + u", "_s + number},
                                 {u"lat"_s, street.lat + shift},
                                 {u"lon"_s, street.lon + shift},
                                 {u"exact"_s, true},
                                 {u"streetOnly"_s, false}};
        }
        items << QJsonObject{{u"label"_s, name},
                             {u"lat"_s, street.lat},
                             {u"lon"_s, street.lon},
                             {u"exact"_s, false},
                             {u"streetOnly"_s, true}};
    }
    return okAnswer({{u"items"_s, items}});
}

// A day of 500 pool requests and a route of 60 for today, to feel the screen on a large day.
void seedBig()
{
    const QDate today = QDate::currentDate();
    // The first 60 go on the route with places from 100, behind the seeded stops, and the other
    // 500 stay in the pool. The points form a grid of 40 by 14, and deadlines run from three days
    // ago to five days ahead. Calling it again adds another 560.
    for (int i = 0; i < 560; ++i) {
        QJsonObject r =
            request(i % 3 ? u"pickup"_s : u"delivery"_s, u"ООО «Поставщик %1»"_s.arg(i + 1),
                    u"улица Промышленная, %1"_s.arg(i + 1), 54.95 + (i % 40) * 0.004, 82.85 + (i / 40) * 0.01,
                    iso(today.addDays(i % 9 - 3)), u"admin@quilmo.local"_s);
        if (i < 60)
            inRoute(r, today, 100 + i);
        demo().requests << r;
    }
}

} // namespace

// Logistics: the plant point, requests of both kinds in the pool and in the routes of three days, some of
// them for desk tasks, and every /logistics path with its refusals; a change pushes "logistics-updated".
void Demo::installLogistics(LocalServer &server)
{
    seed();
    const auto changed = [&server](Answer answer) {
        // Searches the serialized text, so it relies on JSON written without a space after the
        // colon. A refusal holds false there and pushes no logistics event.
        if (answer.body.contains("\"ok\":true"))
            server.pushEvent(u"logistics-updated"_s);
        // exchange reads and clears the flag in one step, so a moved mark is not announced again
        // by the next request.
        if (std::exchange(taskMarkMoved(), false))
            server.pushEvent(u"supply-updated"_s);
        return answer;
    };
    server.on("GET", u"/logistics/list"_s, [](const LocalServer::Request &r) { return dayOf(r); });
    server.onPrefix("GET", u"/logistics/by-task/"_s, [](const LocalServer::Request &r) {
        const QString actor = r.queryValue(u"actor"_s);
        const qint64 taskId = r.path.section(u'/', -1).toLongLong();
        const QJsonObject *task = taskOf(taskId);
        if (!task)
            return refuse(u"no_task"_s);
        const QJsonObject item = openRequestOf(taskId);
        const bool assignee = sameEmail(task->value(u"assigneeEmail").toString(), actor);
        const QString status = item.value(u"status").toString();
        // A null item means the task has no open request. canRecall depends on the status: in the
        // pool the assignee or the logistician may recall, on a route just the logistician, and a
        // done request gives false.
        return okAnswer(
            {{u"item"_s, item.isEmpty() ? QJsonValue() : QJsonValue(item)},
             {u"canSend"_s, item.isEmpty() && assignee && task->value(u"status") != u"cancelled"_s},
             {u"canRecall"_s, status == u"pool" && (assignee || isLogist(actor)) ||
                                  (status == u"route" && isLogist(actor))}});
    });
    server.on("POST", u"/logistics/create"_s,
              [changed](const LocalServer::Request &r) { return changed(create(r.json())); });
    server.on("POST", u"/logistics/update"_s,
              [changed](const LocalServer::Request &r) { return changed(update(r.json())); });
    server.on("POST", u"/logistics/cancel"_s,
              [changed](const LocalServer::Request &r) { return changed(cancel(r.json())); });
    server.on("POST", u"/logistics/route"_s,
              [changed](const LocalServer::Request &r) { return changed(saveRoute(r.json())); });
    server.on("POST", u"/logistics/done"_s,
              [changed](const LocalServer::Request &r) { return changed(markDone(r.json())); });
    server.on("POST", u"/logistics/point"_s,
              [changed](const LocalServer::Request &r) { return changed(setPoint(r.json(), false)); });
    server.on("POST", u"/logistics/base"_s,
              [changed](const LocalServer::Request &r) { return changed(setPoint(r.json(), true)); });
    server.on("POST", u"/logistics/plan"_s, [](const LocalServer::Request &r) { return plan(r.json()); });
    server.on("GET", u"/geo/suggest"_s, [](const LocalServer::Request &r) { return suggest(r); });
    // /dev/geo?installed=0&ok=0: the server's map data missing or its last update failed.
    server.on("GET", u"/dev/geo"_s, [&server](const LocalServer::Request &r) {
        // A value other than "0" counts as on, a missing parameter included, so calling the path
        // without parameters restores both switches.
        demo().geo.installed = r.queryValue(u"installed"_s) != u"0";
        demo().geo.ok = r.queryValue(u"ok"_s) != u"0";
        server.pushEvent(u"logistics-updated"_s);
        return okAnswer();
    });
    server.on("GET", u"/dev/logi-big"_s, [&server](const LocalServer::Request &) {
        // Adds to the stored requests without going through changed, so the event is pushed here.
        // The answer counts the whole list, not just the new ones.
        seedBig();
        server.pushEvent(u"logistics-updated"_s);
        return okAnswer({{u"requests"_s, demo().requests.size()}});
    });
}

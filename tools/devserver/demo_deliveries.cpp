/*
 * Answers the delivery calls: it lists the supply tasks, sets the arrival percent by hand, and
 * adds, lists and deletes the write-offs that record arrivals against an invoice. Tasks and
 * write-offs are read through deskTasks and changed through editDeskTask or references passed in
 * by the caller; only the id counter lives here. Adding or deleting a write-off recalculates the
 * percent from the remaining sums, then pushes supply-updated to the clients.
 */
#include "demo_deliveries.h"
#include "demo.h"
#include "demo_prod_store.h"
#include "demo_users.h"

#include <QDateTime>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Incremented before use, so the first record added gets 501. Deletion searches all tasks by this
// id alone, so it must not repeat.
qint64 g_nextWriteoff = 500;

Answer refuse(const QString &code)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}});
}

bool mayMark(const QJsonObject &body)
{
    return Demo::hasRight(body.value(u"actorEmail").toString(), u"can_manage_delivery"_s);
}

double totalOf(const QJsonArray &writeoffs)
{
    double total = 0;
    for (const QJsonValue record : writeoffs)
        total += record.toObject().value(u"summa").toDouble();
    return total;
}

// The arrival percent follows the sums recorded against the invoice.
void follow(QJsonObject &task, const QJsonArray &writeoffs)
{
    // Without an invoice sum there is nothing to divide by, and the percent stays as it was.
    // Arrivals of 30,000 against 120,000 give 25; anything above the invoice is capped at 100.
    const double schet = task.value(u"summaScheta").toDouble();
    if (schet > 0)
        task.insert(u"deliveryPercent"_s,
                    std::min<qint64>(100, std::llround(totalOf(writeoffs) * 100 / schet)));
}

// An excess takes two requests. With an invoice of 1,000, 900 recorded and 200 coming in, the
// first answer is over_schet with willBe 1,100 and over 100, and nothing is stored. The same
// request with confirmOverSchet set is then recorded.
Answer addWriteoff(LocalServer &server, const QJsonObject &body, QJsonObject &task, QJsonArray &writeoffs)
{
    if (!mayMark(body))
        return refuse(u"no_permission"_s);
    // The sum is expected as text; a JSON number reads as an empty string, hence 0. The negated
    // test below also refuses NaN, which a plain "<= 0" would let through.
    const double adding = body.value(u"summa").toString().toDouble();
    if (!(adding > 0))
        return refuse(u"bad_sum"_s);
    const double schet = task.value(u"summaScheta").toDouble();
    const double already = totalOf(writeoffs);
    const double willBe = already + adding;
    // The 0.005 of slack keeps rounding in the added sums from counting as an excess. Without an
    // invoice sum there is no excess at all.
    const bool over = schet > 0 && willBe > schet + 0.005;
    if (over && !body.value(u"confirmOverSchet").toBool())
        return Answer::json(QJsonObject{{u"ok"_s, false},
                                        {u"error"_s, u"over_schet"_s},
                                        {u"schet"_s, schet},
                                        {u"already"_s, already},
                                        {u"adding"_s, adding},
                                        {u"willBe"_s, willBe},
                                        {u"over"_s, willBe - schet}});
    writeoffs << QJsonObject{{u"id"_s, ++g_nextWriteoff},
                             {u"summa"_s, adding},
                             {u"opisanie"_s, body.value(u"opisanie").toString()},
                             {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()}};
    // A confirmed excess sends the task back to its assignee for the extra payment.
    if (over)
        task.insert(u"status"_s, u"need_extra_pay"_s);
    follow(task, writeoffs);
    server.pushEvent(u"supply-updated"_s);
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"writeoffs"_s, writeoffs}});
}

Answer deleteWriteoff(LocalServer &server, const LocalServer::Request &request)
{
    const qint64 id = request.path.section(u'/', 3, 3).toLongLong();
    if (!mayMark(request.json()))
        return refuse(u"no_permission"_s);
    // Stays unset until the record is found, which tells "not found" apart from a task whose last
    // record was removed and whose list is now empty.
    std::optional<QJsonArray> left;
    for (const QJsonObject &desk : Demo::deskTasks()) {
        Demo::editDeskTask(desk.value(u"id").toInteger(), [&](QJsonObject &task, QJsonArray &writeoffs) {
            for (qsizetype i = 0; i < writeoffs.size(); ++i)
                if (writeoffs.at(i).toObject().value(u"id").toInteger() == id) {
                    // Removal shifts the later indexes, so the loop ends here; the percent is
                    // recalculated before the list is copied for the answer.
                    writeoffs.removeAt(i);
                    follow(task, writeoffs);
                    left = writeoffs;
                    return;
                }
        });
        if (left)
            break;
    }
    if (!left)
        return refuse(u"not_found"_s);
    server.pushEvent(u"supply-updated"_s);
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"writeoffs"_s, *left}});
}

// The production tasks handed to kitting, each with the number of its own parts.
QJsonArray komplTasks()
{
    QJsonArray tasks;
    for (const QJsonObject &task : std::as_const(DemoProd::store().tasks))
        if (task.value(u"komplState").toString() == u"sent")
            tasks << task;
    return tasks;
}

} // namespace

// Works on a task and list that the caller has already looked up, and changes them through the
// references. With the leading slash, piece 4 is the fourth path segment, which names the action.
Answer Demo::writeoffAnswer(LocalServer &server, const LocalServer::Request &request, QJsonObject &task,
                            QJsonArray &writeoffs)
{
    const QString action = request.path.section(u'/', 4, 4);
    if (request.method == "GET" && action == u"writeoffs")
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"writeoffs"_s, writeoffs}});
    if (request.method == "POST" && action == u"writeoff")
        return addWriteoff(server, request.json(), task, writeoffs);
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404);
}

// The deliveries screen: the supply tasks in work and closed, the arrival percent, arrival records against
// the invoice, and the production tasks handed to kitting.
void Demo::installDeliveries(LocalServer &server)
{
    server.on("GET", u"/supply/deliveries"_s, [](const LocalServer::Request &) {
        QJsonArray tasks;
        for (const QJsonObject &task : Demo::deskTasks())
            tasks << task;
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, tasks}});
    });
    server.on("POST", u"/supply/set-delivery"_s, [&server](const LocalServer::Request &request) {
        const QJsonObject body = request.json();
        if (!mayMark(body))
            return refuse(u"no_permission"_s);
        // Out-of-range values are pulled to 0 or 100 rather than refused. A percent set here lasts
        // until the next write-off change on a task with an invoice sum, when follow() overwrites
        // it.
        const qint64 percent = std::clamp<qint64>(body.value(u"percent").toInteger(), 0, 100);
        if (!editDeskTask(body.value(u"taskId").toInteger(), [percent](QJsonObject &task, QJsonArray &) {
                task.insert(u"deliveryPercent"_s, percent);
            }))
            return refuse(u"not_found"_s);
        server.pushEvent(u"supply-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    // A POST under this prefix deletes the record whose id comes next in the path; adding goes
    // through writeoffAnswer.
    server.onPrefix("POST", u"/supply/writeoff/"_s, [&server](const LocalServer::Request &request) {
        return deleteWriteoff(server, request);
    });
    server.on("GET", u"/prod/kompl"_s, [](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, komplTasks()}});
    });
}

/*
 * Keeps every demo user's notices in memory and answers the bell's requests from them. All access
 * goes through notices(), which fills the state on its first call, so requests and Demo::notify
 * see the same lists. Users are keyed by what ApiClient::emailKey makes of an address, and
 * requests are normalised that way before a lookup. The handlers that add notices or mark them
 * read then push "notifications-updated", after the change, so that a client that reloads on the
 * event reads the new state.
 */
#include "demo.h"
#include "demo_hr_tab.h"

#include "support/local_server.h"

#include "core/session/avatar_api.h"
#include "hr/hr_tab_marks.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The notifications behind the bell: seeded per demo user, on first use, so that every route of the bell
// opens something (an existing record, a list without one, an unknown code), read and unread, from minutes
// ago to last month.
//   POST /dev/notify?to=<e-mail>&title=...&body=...&route=...&taskId=...   a notification, then its event
namespace {

// Times and ages are in milliseconds, the unit of currentMSecsSinceEpoch().
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

struct Notice
{
    // Ids are handed out from 1 across all users, so 0 can stand for "no id" in the read request.
    qint64 id = 0;
    QString title;
    QString body;
    QString route;
    // The id of the record the route opens: a desk task, a time sheet or a hiring request,
    // depending on the route; 0 when there is none.
    qint64 taskId = 0;
    bool read = false;
    qint64 at = 0;
};

struct Notices
{
    // The list request walks these lists backwards and does not sort by time, so the order of
    // appending is what the client sees.
    QHash<QString, QList<Notice>> byUser; // oldest first
    qint64 nextId = 1;
    bool seeded = false;

    // Appends without sorting: a caller adding several notices for one user must go from the
    // largest age to the smallest. An age of 26 * kHour puts the notice 93,600,000 ms before now.
    // The e-mail is used as the key just as it comes.
    void add(const QString &email, const QString &title, const QString &body, const QString &route,
             qint64 taskId, bool read, qint64 ago)
    {
        byUser[email].append(
            {nextId++, title, body, route, taskId, read, QDateTime::currentMSecsSinceEpoch() - ago});
    }
    // Reads through value(), so asking about an unknown user gives 0 and leaves no empty list
    // behind.
    int unread(const QString &email) const
    {
        int total = 0;
        for (const Notice &notice : byUser.value(email))
            total += notice.read ? 0 : 1;
        return total;
    }
};

// The desk task of that number (its id, which the routes open), 0 when there is none.
qint64 deskTask(qint64 number)
{
    // The number is what people see in the texts, while routes need the id, hence the search by
    // one and the return of the other.
    for (const QJsonObject &task : Demo::deskTasks())
        if (task.value(u"quilmoNum").toInteger() == number)
            return task.value(u"id").toInteger();
    return 0;
}

// This month's time sheet of the department, 0 when there is none.
qint64 thisMonthsSheet(const QString &dept)
{
    const QDate today = QDate::currentDate();
    for (const Demo::TabSheetHead &sheet : Demo::tabSheets())
        if (sheet.dept == dept && sheet.year == today.year() && sheet.month == today.month())
            return sheet.id;
    return 0;
}

// Lower case, because the month stands in the middle of a sentence in the notice's body.
QString thisMonth()
{
    const QDate today = QDate::currentDate();
    return hrMonthName(today.month()).toLower() + u" "_s + QString::number(today.year());
}

// Every notice that names a record names one the demo has: a desk task by its id (found by its number, as
// the text quotes it), a hiring request, a time sheet. Runs once the other areas have made their records.
void seed(Notices &n)
{
    // These addresses go to add() unchanged, so each must already have the form emailKey() gives,
    // or requests would look under another key. Each user's notices below run from oldest to
    // newest, as add() needs.
    const QString admin = u"admin@quilmo.local"_s;
    n.add(admin, u"Новый сотрудник"_s, u"Заявка на приём: сварщик, 2 смены"_s, u"hr_hire"_s, 3, true,
          32 * kDay);
    n.add(admin, u"Табель на проверку"_s, u"Заготовительный цех, "_s + thisMonth(), u"hr_tab"_s,
          thisMonthsSheet(u"Заготовительный цех"_s), true, 3 * kDay);
    n.add(admin, u"Служебная записка"_s, QString(), u"hr_memo"_s, 0, false, 26 * kHour);
    n.add(admin, u"Рейс назначен"_s, u"Забор груза у поставщика завтра в 9:00"_s, u"logistics"_s, 0, true,
          5 * kHour);
    n.add(admin, u"Счёт в плане оплат"_s, u"Заявка №1204 ждёт включения в план"_s, u"plan_oplat"_s,
          deskTask(1204), false, 3 * kHour);
    n.add(admin, u"Счёт на согласование"_s, u"ООО «Металлснаб», 128 400 ₽"_s, u"approval"_s,
          deskTask(1205), false, 50 * kMinute);
    n.add(admin, u"Счёт согласован к оплате"_s, u"Оплата до пятницы"_s, u"payments"_s, deskTask(1206), false,
          12 * kMinute);
    n.add(admin, u"Новый комментарий к заявке"_s, u"Поставщик подтвердил сроки поставки листа 10 мм"_s,
          u"desk_comment"_s, deskTask(1201), false, 3 * kMinute);
    // Half a minute old, the newest of the seeded ones.
    n.add(admin, u"Изменения в отделе снабжения"_s, u"Откройте список заявок"_s, u"supply_info"_s, 0, false,
          kMinute / 2);

    const QString buyer = u"buyer@quilmo.local"_s;
    n.add(buyer, u"Заявка закрыта"_s, u"Документы по заявке №1212 приняты"_s, u"desk_done"_s, deskTask(1212),
          true, 9 * kDay);
    n.add(buyer, u"Счёт в плане оплат"_s, u"Заявка №1204"_s, u"plan_oplat"_s, deskTask(1204), false,
          2 * kHour);
    n.add(buyer, u"Счёт на согласовании"_s, u"Согласует финансовый отдел"_s, u"approval"_s, deskTask(1205),
          false, 20 * kMinute);

    const QString master = u"master@quilmo.local"_s;
    n.add(master, u"Табель возвращён"_s, u"Сборочный участок: не проставлены ночные часы за первую неделю"_s,
          u"hr_tab"_s, thisMonthsSheet(u"Сборочный участок"_s), false, 4 * kHour);
    n.add(master, u"Материал поступил"_s, u"Заявка №1210: профильная труба на складе"_s, u"delivered"_s,
          deskTask(1210), false, 40 * kMinute);
}

// Seeds on first use and not at installation, because seed() looks up desk tasks and time sheets
// that must exist by then. The flag is set before seeding, so a nested call during seeding would
// get the partly filled state and not start over.
Notices &notices()
{
    static Notices state;
    if (!state.seeded) {
        state.seeded = true;
        seed(state);
    }
    return state;
}

// For requests that name the user in the query string.
QString userOf(const Request &request, const QString &key)
{
    return ApiClient::emailKey(request.queryValue(key));
}

// For requests that name the user in the JSON body; a missing field counts as an empty address.
QString actorOf(const Request &request)
{
    return ApiClient::emailKey(request.json().value(u"actorEmail").toString());
}

} // namespace

// Changes the stored notices through the reference operator[] returns; value() would give a copy
// and lose the change. It pushes no event, so a caller that wants clients to refresh does that
// itself, as the read-all route does.
void Demo::markNoticesRead(const QString &email)
{
    for (Notice &notice : notices().byUser[ApiClient::emailKey(email)])
        notice.read = true;
}

// Lets other demo areas raise a notice. It is stored as unread with an age of 0, and the id lands
// in taskId.
void Demo::notify(LocalServer &server, const QString &email, const QString &title, const QString &body,
                  const QString &route, qint64 id)
{
    notices().add(ApiClient::emailKey(email), title, body, route, id, false, 0);
    server.pushEvent(u"notifications-updated"_s);
}

// The handlers that push events hold the server by reference, so it has to outlive them.
void Demo::installNotifications(LocalServer &server)
{
    server.on("GET", u"/notifications/count"_s, [](const Request &request) {
        return Answer::json(QJsonObject{{u"unread"_s, notices().unread(userOf(request, u"email"_s))}});
    });
    server.on("GET", u"/notifications"_s, [](const Request &request) {
        const QString email = userOf(request, u"email"_s);
        const QList<Notice> list = notices().byUser.value(email);
        // A missing or malformed limit becomes 0 and gives an empty list; the unread count still
        // covers all the user's notices.
        const int limit = request.queryValue(u"limit"_s).toInt();
        QJsonArray items;
        // Stored oldest first, sent newest first: with a limit of 2, the admin's seeds start with
        // the 30-second-old notice, then the 3-minute-old one.
        for (auto it = list.crbegin(); it != list.crend() && items.size() < limit; ++it)
            items.append(QJsonObject{{u"id"_s, it->id},
                                     {u"taskId"_s, it->taskId},
                                     {u"title"_s, it->title},
                                     {u"body"_s, it->body},
                                     {u"route"_s, it->route},
                                     {u"isRead"_s, it->read},
                                     {u"createdAt"_s, it->at}});
        return Answer::json(
            QJsonObject{{u"ok"_s, true}, {u"items"_s, items}, {u"unread"_s, notices().unread(email)}});
    });
    // By task id, every notification of that task; otherwise the one notification.
    server.on("POST", u"/notifications/read"_s, [&server](const Request &request) {
        const QString email = actorOf(request);
        const qint64 id = request.json().value(u"id").toInteger();
        const qint64 taskId = request.json().value(u"taskId").toInteger();
        for (Notice &notice : notices().byUser[email]) {
            // A positive taskId wins and the id is then ignored: taskId 7 with id 3 marks all
            // notices of record 7. When neither is positive nothing is marked, yet the event and
            // the count still go out.
            if ((taskId > 0 && notice.taskId == taskId) || (taskId <= 0 && id > 0 && notice.id == id))
                notice.read = true;
        }
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, notices().unread(email)}});
    });
    server.on("POST", u"/notifications/read-all"_s, [&server](const Request &request) {
        markNoticesRead(actorOf(request));
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    server.on("POST", u"/dev/notify"_s, [&server](const Request &request) {
        // All values come from the query string here, not the body; without a taskId the notice
        // gets 0, meaning no record.
        notices().add(userOf(request, u"to"_s), request.queryValue(u"title"_s), request.queryValue(u"body"_s),
                      request.queryValue(u"route"_s), request.queryValue(u"taskId"_s).toLongLong(), false, 0);
        server.pushEvent(u"notifications-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

/*
 * Answers the vacation plan requests from one in-memory list of segments. load goes through
 * people(), which picks the eligible staff and seeds each one once, then turns the shared list
 * into rows with day totals and a forecast balance. add and del work on the same list, so a later
 * load shows their result, while leftOn reads just the staff record. Two questions decide on
 * access: keeps() tells who edits a department, seesAll() who may look at the rest.
 */
#include "demo.h"
#include "demo_hr_tab.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <set>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The vacation plans of this year and the next over the HR demo's people on 5/2 and 3/3 (casual workers,
// fired people and drafts have none). A person's segments are made the first time a plan shows him, so the
// people of /dev/hr-big get plans too. The spread gives days with one, two and three or more people away;
// the first person runs into next January, the first with a negative balance takes a long vacation in
// advance. Those who keep a department's time sheet edit its plan; can_hr_vac_all (hr@) sees the whole plant
// read-only. Every add and delete announces "hr-updated".
namespace {

// Days earned in 365 days; leftBy uses it to project a balance, so 73 days ahead add 28 * 73 / 365
// = 5.6 days.
constexpr double kDaysPerYear = 28;

// Both ends are days of the vacation, so the length is from.daysTo(to) + 1 and a one-day segment
// has equal ends. del finds a segment by id; empId is the id of the staff record.
struct Segment
{
    qint64 id = 0;
    qint64 empId = 0;
    QDate from;
    QDate to;
    QString note;
};

Answer ok(QJsonObject extra = {})
{
    extra.insert(u"ok"_s, true);
    return Answer::json(extra);
}

Answer refuse(const QString &code, int status = 400)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

QString iso(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

QDate readDay(const QJsonValue &value)
{
    return QDate::fromString(value.toString().trimmed(), u"yyyy-MM-dd"_s);
}

double rounded(double days)
{
    return std::round(days * 100) / 100;
}

class VacDemo
{
public:
    explicit VacDemo(LocalServer &server) : m_server(server) {}

    // The handlers capture this, so the object has to stay alive while the server can call them.
    void install()
    {
        m_server.on("GET", u"/hr/vac-plan"_s, [this](const Request &r) { return load(r); });
        m_server.on("GET", u"/hr/vac-plan/left-on"_s, [this](const Request &r) { return leftOn(r); });
        m_server.on("POST", u"/hr/vac-plan/add"_s, [this](const Request &r) { return add(r); });
        m_server.on("POST", u"/hr/vac-plan/del"_s, [this](const Request &r) { return del(r); });
    }

private:
    static bool planned(const QJsonObject &e)
    {
        const QString schedule = e.value(u"schedule").toString().trimmed();
        return e.value(u"status").toString() == u"active" && (schedule == u"5/2" || schedule == u"3/3");
    }

    static bool seesAll(const QString &actor)
    {
        return Demo::isSuperAdmin(actor) || Demo::hasRight(actor, u"can_hr_vac_all"_s);
    }

    // An entry in tabKeepers() settles the question by its own department list, with super admins
    // let through; Demo::tabKeeps is asked just when the actor has no entry. The lookup uses a
    // trimmed, lower-case address.
    static bool keeps(const QString &actor, const QString &dept)
    {
        const QString trimmed = dept.trimmed();
        if (const auto kept = Demo::tabKeepers().constFind(actor.trimmed().toLower());
            kept != Demo::tabKeepers().cend())
            return Demo::isSuperAdmin(actor) || kept->contains(trimmed);
        return Demo::tabKeeps(actor, trimmed);
    }

    static bool planYear(int year) { return year == thisYear() || year == thisYear() + 1; }
    static int thisYear() { return QDate::currentDate().year(); }

    // Someone outside the plan gives the same empty result as an unknown id, so leftOn and add
    // answer no_employee for both.
    std::optional<QJsonObject> person(qint64 empId) const
    {
        for (const QJsonObject &e : Demo::staff())
            if (e.value(u"id").toInteger() == empId && planned(e))
                return e;
        return std::nullopt;
    }

    // The made-up plan of one person: spread over the year so that the days overlap in ones, twos and more.
    void seed(const QJsonObject &e, int nth)
    {
        const qint64 id = e.value(u"id").toInteger();
        // A second call for the same person stops here; without it each load would add his plan
        // again and bring back deleted segments.
        if (!m_seeded.insert(id).second)
            return;
        const int year = thisYear();
        // days counts both ends, hence days - 1: 15 days from 26 December end on 9 January.
        const auto put = [&](const QDate &from, int days, const QString &note) {
            m_segments.append({++m_lastId, id, from, from.addDays(days - 1), note});
        };
        // nth is the position among the people of the plan. The first one gets this segment on top
        // of the usual ones below, as this branch does not return.
        if (nth == 0) {
            put(QDate(year, 12, 26), 15, u"Новогодние"_s);
        } else if (e.value(u"vacationLeft").toDouble() < 0 && !m_advanced) {
            m_advanced = true;
            put(QDate::currentDate().addDays(10), 28, u"В счёт будущего отпуска"_s);
            return;
        }
        // The id scatters the starts without a random number, so within a year the same id gives
        // the same plan: id 10 gives 370 % 200 = 170 days after 1 January and, being even, 7 days.
        put(QDate(year, 1, 1).addDays(int(id * 37 % 200)), id % 2 ? 14 : 7, QString());
        if (id % 3 == 0)
            put(QDate(year, 8, 5).addDays(int(id % 20)), 10, u"Дача"_s);
        put(QDate(year + 1, 6, 1).addDays(int(id * 11 % 60)), 14, QString());
    }

    QList<QJsonObject> people()
    {
        QList<QJsonObject> list;
        for (const QJsonObject &e : Demo::staff()) {
            if (!planned(e))
                continue;
            // The person is not in the list yet, so its size is his zero-based position; appending
            // first would shift it by one.
            seed(e, int(list.size()));
            list << e;
        }
        return list;
    }

    // Cuts the segment to the calendar year before counting. 26 December to 9 January gives 6 days
    // in the old year and 9 in the new; a segment wholly outside leaves first after last and gives
    // 0.
    static int daysWithin(const Segment &s, int year)
    {
        const QDate first = std::max(s.from, QDate(year, 1, 1));
        const QDate last = std::min(s.to, QDate(year, 12, 31));
        return first <= last ? int(first.daysTo(last)) + 1 : 0;
    }

    // Adds what will be earned until the day to the current balance; a past day counts as today. A
    // balance of 10 and a day 73 days ahead give 15.6. Planned segments are not subtracted.
    static double leftBy(const QJsonObject &e, const QDate &day)
    {
        const qint64 ahead = std::max<qint64>(0, QDate::currentDate().daysTo(day));
        return rounded(e.value(u"vacationLeft").toDouble() + kDaysPerYear * double(ahead) / 365.0);
    }

    Answer load(const Request &r)
    {
        const QString actor = r.queryValue(u"actor"_s);
        const int year = r.queryValue(u"year"_s).toInt();
        if (!planYear(year))
            return refuse(u"bad_year"_s);
        const bool all = seesAll(actor);
        bool editable = false;
        QList<std::pair<QJsonObject, bool>> shown;
        for (const QJsonObject &e : people()) {
            const bool edit = keeps(actor, e.value(u"dept").toString());
            if (all || edit)
                shown.append({e, edit});
            editable = editable || edit;
        }
        if (shown.isEmpty() && !all)
            return refuse(u"forbidden"_s, 403);
        const QDate today = QDate::currentDate();
        QJsonArray rows;
        for (const auto &[e, edit] : shown) {
            const qint64 id = e.value(u"id").toInteger();
            QJsonArray segments;
            int days = 0;
            QDate firstFrom;
            for (const Segment &s : m_segments) {
                if (s.empId != id || s.to.year() < year || s.from.year() > year)
                    continue;
                segments << QJsonObject{{u"id"_s, s.id},
                                        {u"from"_s, iso(s.from)},
                                        {u"to"_s, iso(s.to)},
                                        {u"days"_s, int(s.from.daysTo(s.to)) + 1},
                                        {u"note"_s, s.note}};
                // The total takes the part inside the year, while the segment's own days field
                // above is its full length.
                days += daysWithin(s, year);
                // Segments are stored in order of adding, not of date, so the earliest start is
                // searched for. One already under way is passed over; one starting today counts.
                if (s.from >= today && (!firstFrom.isValid() || s.from < firstFrom))
                    firstFrom = s.from;
            }
            QJsonObject row{{u"empId"_s, id},
                            {u"tabNum"_s, e.value(u"tabNum")},
                            {u"hireDate"_s, e.value(u"hireDate")},
                            {u"fio"_s, e.value(u"fio")},
                            {u"dept"_s, e.value(u"dept")},
                            {u"position"_s, e.value(u"position")},
                            {u"schedule"_s, e.value(u"schedule")},
                            {u"vacationLeft"_s, e.value(u"vacationLeft")},
                            {u"vacationOnStart"_s, firstFrom.isValid() ? QJsonValue(leftBy(e, firstFrom))
                                                                       : QJsonValue(QJsonValue::Null)},
                            {u"firstFrom"_s, firstFrom.isValid() ? iso(firstFrom) : QString()},
                            {u"plannedDays"_s, days},
                            {u"segments"_s, segments}};
            // Only a row that differs from the plan says so.
            if (edit != editable)
                row.insert(u"canEdit"_s, edit);
            rows << row;
        }
        return ok({{u"year"_s, year}, {u"canEdit"_s, editable}, {u"rows"_s, rows}});
    }

    Answer leftOn(const Request &r)
    {
        const auto e = person(r.queryValue(u"empId"_s).toLongLong());
        if (!e)
            return refuse(u"no_employee"_s, 404);
        const QDate day = readDay(r.queryValue(u"date"_s));
        if (!day.isValid())
            return refuse(u"bad_dates"_s);
        return ok({{u"left"_s, leftBy(*e, day)}});
    }

    // The first failed check names the refusal, and the list changes after the last one has
    // passed. Just the start must lie in a plan year, so a vacation may begin next December and
    // end in the January after.
    Answer add(const Request &r)
    {
        const QJsonObject b = r.json();
        const QString actor = b.value(u"actorEmail").toString();
        const qint64 empId = b.value(u"empId").toInteger();
        const auto e = person(empId);
        if (!e)
            return refuse(u"no_employee"_s, 404);
        if (!keeps(actor, e->value(u"dept").toString()))
            return refuse(u"forbidden"_s, 403);
        const QDate from = readDay(b.value(u"from"));
        const QDate to = readDay(b.value(u"to"));
        if (!from.isValid() || !to.isValid())
            return refuse(u"bad_dates"_s);
        if (to < from)
            return refuse(u"to_before_from"_s);
        if (!planYear(from.year()))
            return refuse(u"bad_year"_s);
        if (from < QDate::currentDate())
            return refuse(u"past"_s);
        // daysTo leaves out the first day, so the longest accepted vacation is 366 days with both
        // ends counted.
        if (from.daysTo(to) >= 366)
            return refuse(u"too_long"_s);
        // A shared day is a clash: beside 10 to 20 June, 20 to 25 June is refused and 21 to 25
        // June fits.
        for (const Segment &s : m_segments)
            if (s.empId == empId && s.from <= to && from <= s.to)
                return refuse(u"overlap"_s, 409);
        m_segments.append({++m_lastId, empId, from, to, b.value(u"note").toString().trimmed()});
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"id"_s, m_lastId}});
    }

    Answer del(const Request &r)
    {
        const QJsonObject b = r.json();
        const qint64 id = b.value(u"id").toInteger();
        for (qsizetype i = 0; i < m_segments.size(); ++i) {
            if (m_segments.at(i).id != id)
                continue;
            const auto e = person(m_segments.at(i).empId);
            // When the person is no longer in the plan, e is empty and the permission is asked for
            // an empty department name.
            if (!keeps(b.value(u"actorEmail").toString(), e ? e->value(u"dept").toString() : QString()))
                return refuse(u"forbidden"_s, 403);
            m_segments.removeAt(i);
            m_server.pushEvent(u"hr-updated"_s);
            return ok();
        }
        return refuse(u"no_plan"_s, 404);
    }

    LocalServer &m_server;
    QList<Segment> m_segments;
    std::set<qint64> m_seeded;
    bool m_advanced = false;
    qint64 m_lastId = 0;
};

std::unique_ptr<VacDemo> vacDemo;

} // namespace

void Demo::installHrVac(LocalServer &server)
{
    vacDemo = std::make_unique<VacDemo>(server);
    vacDemo->install();
}

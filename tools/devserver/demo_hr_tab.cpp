/*
 * Answers the time-sheet requests of a development server from memory, with no storage behind it.
 * A request is parsed, finds its sheet either by department and month (made on first use) or by
 * id, changes it, pushes an update event and gets JSON back. One object holds the sheets, their
 * day cells, shift plans and open leaves; the free functions at the end read and change that same
 * object. installHrTab has to run first: until then the sheet list is empty and setting a status
 * does nothing.
 */
#include "demo_hr_tab.h"
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include "hr/hr_tab_marks.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// Time sheets over the HR demo's people. Master keeps the welding and the assembly sheets (assembly needs a
// shift plan), hr@ checks, master signs as production head, director@ signs last; admin reopens.
//   POST /dev/hr-tab-big   adds a 300-person department with every day of this month filled
namespace {

// These texts are compared with the department field of each person and form part of the sheet
// key. The seed table spells two of them out again, so a renamed department must change in both
// places, or its seeded status lands on a different sheet.
const auto kWelding = u"Сварочный участок"_s;
const auto kAssembly = u"Сборочный участок"_s;
const auto kBig = u"Большой участок"_s;

// One department's sheet for one month. Its status walks draft, check, prod, dir, closed, one step
// per signature, and a rejection or a reopening returns it to draft.
struct Sheet
{
    qint64 id = 0;
    QString dept;
    int year = 0;
    int month = 0;
    QString status = u"draft"_s;
    // Holds a person's name, while rejectBy below holds the login as it came in the request.
    QString readyBy;
    QString rejectReason;
    QString rejectBy;
    QMap<QString, QJsonObject> days; // "empId|ymd"
    QMap<QString, QJsonObject> plan; // "empId|ymd"
    // Keyed by employee alone, so a person has at most one open leave per sheet and opening
    // another replaces it.
    QHash<qint64, QJsonObject> leaves;
};

QString ymd(int y, int m, int d)
{
    return QDate(y, m, d).toString(Qt::ISODate);
}

// Days and plan share this key, which lets planFill look up a planned shift among the filled days.
// Employee 12 on 5 March 2025 gives "12|2025-03-05".
QString key(qint64 emp, const QString &date)
{
    return QString::number(emp) + u'|' + date;
}

// The two fields go in last, so they win over anything of the same name in extra. Extra carries
// details of the refusal, such as the names without a plan.
Answer refuse(const QString &code, QJsonObject extra = {})
{
    extra.insert(u"ok"_s, false);
    extra.insert(u"error"_s, code);
    return Answer::json(extra);
}

Answer ok(QJsonObject extra = {})
{
    extra.insert(u"ok"_s, true);
    return Answer::json(extra);
}

// Holds the whole state of the demo and its request handlers. The constructor seeds the sheets, so
// they exist before install registers the first route.
class TabDemo
{
public:
    explicit TabDemo(LocalServer &server) : m_server(server) { seed(); }

    // The handlers capture this, so the object must outlive any request the server may still pass
    // to them; the static pointer in tabDemo keeps it alive. Reject and reopen share one method
    // and differ by its flag.
    void install()
    {
        m_server.on("GET", u"/hr/tab/rights"_s, [this](const Request &r) { return rights(r); });
        m_server.on("GET", u"/hr/tab/month"_s, [this](const Request &r) { return month(r); });
        m_server.on("GET", u"/hr/tab/by-id"_s, [this](const Request &r) { return byId(r); });
        m_server.on("POST", u"/hr/tab/day"_s, [this](const Request &r) { return day(body(r)); });
        m_server.on("POST", u"/hr/tab/ready"_s, [this](const Request &r) { return ready(body(r)); });
        m_server.on("POST", u"/hr/tab/sign"_s, [this](const Request &r) { return sign(body(r)); });
        m_server.on("POST", u"/hr/tab/reject"_s, [this](const Request &r) { return back(body(r), true); });
        m_server.on("POST", u"/hr/tab/reopen"_s, [this](const Request &r) { return back(body(r), false); });
        m_server.on("POST", u"/hr/tab/plan/set"_s, [this](const Request &r) { return planSet(body(r)); });
        m_server.on("POST", u"/hr/tab/plan/fill"_s, [this](const Request &r) { return planFill(body(r)); });
        m_server.on("POST", u"/dev/hr-tab-big"_s, [this](const Request &) { return big(); });
    }

private:
    // A body that is not a JSON object becomes an empty one, so its fields read as zero or empty
    // text. Such a day write ends in bad_date, and such a signature in not_found, since no sheet
    // has id 0.
    static QJsonObject body(const Request &r) { return QJsonDocument::fromJson(r.body).object(); }

    // Leaves out people whose own status is draft, which has nothing to do with the draft status
    // of a sheet. The big department's people live in m_big and are added here, so callers need
    // not treat it apart.
    QList<QJsonObject> peopleOf(const QString &dept) const
    {
        QList<QJsonObject> people;
        for (const QJsonObject &e : Demo::staff())
            if (e.value(u"dept").toString() == dept && e.value(u"status").toString() != u"draft")
                people << e;
        if (dept == kBig)
            people << m_big;
        return people;
    }

    static bool keeps(const QString &actor, const QString &dept) { return Demo::tabKeeps(actor, dept); }

    // Finds or makes the sheet, so it has no "not found" result and even a plain read of a new
    // month creates a draft. The returned reference stays usable while further sheets are added,
    // because map nodes do not move; seed relies on this when it holds two sheets at once.
    Sheet &sheet(const QString &dept, int year, int month)
    {
        const QString k = dept + u'|' + QString::number(year) + u'|' + QString::number(month);
        auto it = m_sheets.find(k);
        if (it == m_sheets.end()) {
            it = m_sheets.insert(k, Sheet{});
            // Counted up before use: starting from 100, the first sheet gets 101. Ids are not
            // reused, so their order is also the order of creation.
            it->id = ++m_lastId;
            it->dept = dept;
            it->year = year;
            it->month = month;
        }
        return *it;
    }

    // Walks the sheets one by one, since the map is keyed by department and month, not by id. The
    // pointer leads into the map itself, so changes made through it last.
    Sheet *byIdOf(qint64 id)
    {
        for (Sheet &s : m_sheets)
            if (s.id == id)
                return &s;
        return nullptr;
    }

    bool maySign(const QString &actor, const Sheet &s) const { return Demo::tabMaySign(actor, s.status); }

public:
    QList<Demo::TabSheetHead> heads() const
    {
        QList<Demo::TabSheetHead> list;
        for (const Sheet &s : m_sheets)
            list << Demo::TabSheetHead{s.id, s.dept, s.year, s.month, s.status, s.readyBy};
        // The map runs in the text order of its keys, where month 10 comes before month 2, so the
        // list is put in id order here.
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.id < b.id; });
        return list;
    }

    // Sets the status directly, with no check of rights or of the stage the sheet stands at. An
    // unknown id changes nothing, yet the event still goes out.
    void setStatus(qint64 id, const QString &status)
    {
        if (Sheet *s = byIdOf(id))
            s->status = status;
        m_server.pushEvent(u"hr-updated"_s);
    }

private:
    // Names the people who still block handing in. A department outside the required set yields an
    // empty list, which ready takes as permission to go on.
    QStringList planMissing(const Sheet &s) const
    {
        QStringList missing;
        if (!Demo::planRequiredDepts().contains(s.dept))
            return missing;
        for (const QJsonObject &e : peopleOf(s.dept)) {
            // A plan is asked only of people paid by the hour on the 3/3 schedule; the others are
            // passed over.
            if (e.value(u"payMode").toString() != u"hour" ||
                e.value(u"schedule").toString().trimmed() != u"3/3")
                continue;
            // The separator belongs to the prefix: without it employee 12 would also match the
            // keys of employee 123.
            const QString prefix = QString::number(e.value(u"id").toInteger()) + u'|';
            bool planned = false;
            // One planned working shift is enough, and the search stops there. Days off do not
            // count, so a person with nothing but days off in the plan is still reported.
            for (auto it = s.plan.cbegin(); it != s.plan.cend() && !planned; ++it)
                planned = it.key().startsWith(prefix) && !it->value(u"dayOff").toBool();
            if (!planned)
                missing << e.value(u"fio").toString();
        }
        return missing;
    }

    Answer rights(const Request &r) const
    {
        // The email parameter wins over actor when both are given.
        const QString who =
            r.queryValue(u"email"_s).isEmpty() ? r.queryValue(u"actor"_s) : r.queryValue(u"email"_s);
        QJsonArray depts;
        // The keepers' table is asked first, by trimmed lower-case login, and its answer is final;
        // the master's fixed list below is reached only by a login absent from it.
        if (const auto kept = Demo::tabKeepers().constFind(who.trimmed().toLower());
            kept != Demo::tabKeepers().cend())
            return ok({{u"depts"_s, QJsonArray::fromStringList(*kept)}});
        // Once added, the big department comes first, so the master's sheet screen opens on it.
        if (who.compare(u"master@quilmo.local"_s, Qt::CaseInsensitive) == 0)
            depts = m_big.isEmpty() ? QJsonArray{kWelding, kAssembly} : QJsonArray{kBig, kWelding, kAssembly};
        return ok({{u"depts"_s, depts}});
    }

    Answer month(const Request &r)
    {
        const QString actor = r.queryValue(u"actor"_s);
        const int year = r.queryValue(u"year"_s).toInt();
        const int mon = r.queryValue(u"month"_s).toInt();
        // Has to come before the lookup, which would otherwise create a sheet for a month that
        // does not exist.
        if (year < 2000 || mon < 1 || mon > 12)
            return refuse(u"bad_month"_s);
        const Sheet &s = sheet(r.queryValue(u"dept"_s), year, mon);
        QJsonArray employees;
        QJsonObject planNorm;
        for (const QJsonObject &e : peopleOf(s.dept))
            employees << e;
        QJsonArray days;
        for (const QJsonObject &d : s.days)
            days << d;
        QJsonArray plan;
        QHash<qint64, double> norms;
        for (const QJsonObject &p : s.plan) {
            plan << p;
            // Days off stay in the plan list but add nothing to the norm: two shifts of 11 hours
            // and one day off give that person 22.
            if (!p.value(u"dayOff").toBool())
                norms[p.value(u"empId").toInteger()] += p.value(u"hours").toDouble();
        }
        for (auto it = norms.cbegin(); it != norms.cend(); ++it)
            planNorm.insert(QString::number(it.key()), it.value());
        QJsonArray leaves;
        for (auto it = s.leaves.cbegin(); it != s.leaves.cend(); ++it)
            leaves << it.value();
        // Editing needs a draft, while signing is possible only at check, prod or dir, so the two
        // flags are never true together. The handlers repeat these tests themselves, so a changed
        // rule must change in both places.
        const bool edit = s.status == u"draft" && keeps(actor, s.dept);
        const bool sign = maySign(actor, s);
        const bool planRequired = Demo::planRequiredDepts().contains(s.dept);
        QJsonObject skud;
        if (s.dept == kWelding && !employees.isEmpty()) {
            const QString id = QString::number(employees.first().toObject().value(u"id").toInteger());
            // Sample entries for the first person of the welding department: the 2nd has both
            // times and a day value, the 3rd has only an entrance and a warning, so both shapes
            // reach the screen.
            skud.insert(
                id, QJsonObject{{ymd(year, mon, 2),
                                 QJsonObject{{u"in"_s, u"07:58"_s}, {u"out"_s, u"17:04"_s}, {u"day"_s, 8}}},
                                {ymd(year, mon, 3),
                                 QJsonObject{{u"in"_s, u"08:01"_s}, {u"warn"_s, u"нет отметки ухода"_s}}}});
        }
        return ok({{u"sheet"_s, QJsonObject{{u"id"_s, s.id},
                                            {u"dept"_s, s.dept},
                                            {u"year"_s, s.year},
                                            {u"month"_s, s.month},
                                            {u"status"_s, s.status},
                                            {u"readyBy"_s, s.readyBy},
                                            {u"rejectReason"_s, s.rejectReason},
                                            {u"rejectBy"_s, s.rejectBy}}},
                   {u"employees"_s, employees},
                   {u"days"_s, days},
                   {u"skud"_s, skud},
                   {u"leaveOpen"_s, leaves},
                   {u"plan"_s, plan},
                   {u"planNorm"_s, planNorm},
                   {u"normHours"_s, mon == 2 ? 0 : 168},
                   {u"canPlan"_s, edit && planRequired},
                   {u"planRequired"_s, planRequired},
                   {u"planMissing"_s, QJsonArray::fromStringList(planMissing(s))},
                   {u"canEdit"_s, edit},
                   {u"canReady"_s, edit},
                   {u"canSign"_s, sign},
                   {u"canReject"_s, sign},
                   {u"canReopen"_s, s.status == u"closed" && Demo::isSuperAdmin(actor)}});
    }

    // Turns an id into the department, year and month that the month request takes. Year and month
    // go out as text here, while month sends them as numbers.
    Answer byId(const Request &r)
    {
        const Sheet *s = byIdOf(r.queryValue(u"id"_s).toLongLong());
        if (!s)
            return refuse(u"not_found"_s);
        return ok({{u"dept"_s, s->dept},
                   {u"year"_s, QString::number(s->year)},
                   {u"month"_s, QString::number(s->month)}});
    }

    // The sheet of a day write or a plan change, or why there is none.
    Sheet *sheetOfDay(const QJsonObject &b, QString &refusal)
    {
        // The date alone decides the month's sheet, so a write cannot put a day into a sheet of
        // another month.
        const QDate when = QDate::fromString(b.value(u"ymd").toString(), Qt::ISODate);
        if (!when.isValid()) {
            refusal = u"bad_date"_s;
            return nullptr;
        }
        Sheet &s = sheet(b.value(u"dept").toString(), when.year(), when.month());
        if (!keeps(b.value(u"actorEmail").toString(), s.dept)) {
            refusal = u"no_permission"_s;
            return nullptr;
        }
        return &s;
    }

    // All checks come before the first change, so a refused write leaves cells and leaves as they
    // were.
    Answer day(const QJsonObject &b)
    {
        QString refusal;
        Sheet *found = sheetOfDay(b, refusal);
        if (!found)
            return refuse(refusal);
        Sheet &s = *found;
        const QString date = b.value(u"ymd").toString();
        if (s.status != u"draft")
            return refuse(u"tab_locked"_s);
        const QString mark = b.value(u"mark").toString();
        const double hours = b.value(u"hours").toDouble();
        const double night = b.value(u"nightHours").toDouble();
        const bool comp = b.value(u"compLeave").toBool();
        // The comparison is exact and case counts, so a lower-case "б" is refused as bad_mark.
        static const QStringList marks{u""_s, u"Б"_s, u"О"_s, u"К9"_s, u"К10"_s, u"К11"_s, u"К12"_s, u"П"_s};
        if (!marks.contains(mark))
            return refuse(u"bad_mark"_s);
        if (hours < 0 || hours > 24)
            return refuse(u"bad_hours"_s);
        if (night < 0 || night > 24)
            return refuse(u"bad_night"_s);
        // Each figure may be in range while the sum is not: 20 day hours and 5 night hours make 25
        // and are refused.
        if (hours + night > 24)
            return refuse(u"bad_day_total"_s);
        if (comp && mark == u"О")
            return refuse(u"comp_with_vacation"_s);
        const qint64 emp = b.value(u"empId").toInteger();
        const QString action = b.value(u"leaveAction").toString();
        // The leave starts on the date of this very cell and takes its mark as the kind. Closing a
        // leave that is not open changes nothing.
        if (action == u"open")
            s.leaves.insert(emp, QJsonObject{{u"empId"_s, emp}, {u"kind"_s, mark}, {u"startYmd"_s, date}});
        else if (action == u"close")
            s.leaves.remove(emp);
        // A cell with no mark, no hours and no compensatory leave is removed, not stored as zeros;
        // planFill can then fill that day from the plan.
        if (mark.isEmpty() && hours <= 0 && night <= 0 && !comp) {
            s.days.remove(key(emp, date));
        } else {
            // A mark overrides the hours: "Б" sent with 8 hours is stored with 0. The cell is
            // replaced whole, so nothing of the earlier one survives.
            s.days.insert(key(emp, date), QJsonObject{{u"empId"_s, emp},
                                                      {u"ymd"_s, date},
                                                      {u"hours"_s, mark.isEmpty() ? hours : 0},
                                                      {u"nightHours"_s, mark.isEmpty() ? night : 0},
                                                      {u"mark"_s, mark},
                                                      {u"inLeave"_s, action == u"keep"},
                                                      {u"compLeave"_s, comp}});
        }
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    // Hands a draft over to checking. The order of tests decides the error: unknown sheet, then
    // rights, then stage, then the missing plan, whose refusal also lists the names.
    Answer ready(const QJsonObject &b)
    {
        Sheet *s = byIdOf(b.value(u"id").toInteger());
        if (!s)
            return refuse(u"not_found"_s);
        if (!keeps(b.value(u"actorEmail").toString(), s->dept))
            return refuse(u"no_permission"_s);
        if (s->status != u"draft")
            return refuse(u"wrong_stage"_s);
        const QStringList missing = planMissing(*s);
        if (!missing.isEmpty())
            return refuse(u"plan_missing"_s, {{u"missing"_s, QJsonArray::fromStringList(missing)}});
        s->status = u"check"_s;
        s->readyBy = Demo::employeeName(b.value(u"actorEmail").toString());
        m_server.pushEvent(u"hr-updated"_s);
        // The checker hears of it at once; the bell opens this very sheet.
        Demo::notify(m_server, u"hr@quilmo.local"_s, u"Табель на проверку"_s,
                     s->dept + u", "_s + hrMonthName(s->month).toLower() + u" "_s + QString::number(s->year),
                     u"hr_tab"_s, s->id);
        return ok();
    }

    Answer sign(const QJsonObject &b)
    {
        Sheet *s = byIdOf(b.value(u"id").toInteger());
        if (!s)
            return refuse(u"not_found"_s);
        // maySign fails both for a missing right and for a stage nobody signs. A draft or closed
        // sheet therefore answers wrong_stage, and the other stages answer no_permission.
        if (!maySign(b.value(u"actorEmail").toString(), *s))
            return refuse(s->status == u"draft" || s->status == u"closed" ? u"wrong_stage"_s
                                                                          : u"no_permission"_s);
        // Only check, prod and dir get this far, so the last branch stands for dir alone. A sheet
        // at check needs three calls to become closed.
        s->status = s->status == u"check" ? u"prod"_s : s->status == u"prod" ? u"dir"_s : u"closed"_s;
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"status"_s, s->status}});
    }

    // Rejecting is open to whoever may sign at the current stage, reopening only to a super admin
    // on a closed sheet. Either failure answers wrong_stage, even when the cause is a missing
    // right.
    Answer back(const QJsonObject &b, bool rejecting)
    {
        Sheet *s = byIdOf(b.value(u"id").toInteger());
        if (!s)
            return refuse(u"not_found"_s);
        const QString actor = b.value(u"actorEmail").toString();
        if (rejecting ? !maySign(actor, *s) : !(s->status == u"closed" && Demo::isSuperAdmin(actor)))
            return refuse(u"wrong_stage"_s);
        const QString reason = b.value(u"reason").toString().trimmed();
        // Counted after trimming, so " ok " has two characters and is refused. Reopening needs a
        // reason as well, though it is not kept.
        if (reason.size() < 3)
            return refuse(u"need_reason"_s);
        s->status = u"draft"_s;
        // Reopening clears both fields, so an old rejection does not stay on a sheet that was
        // later closed and opened again.
        s->rejectReason = rejecting ? reason : QString();
        s->rejectBy = rejecting ? actor : QString();
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    QJsonArray planList(const Sheet &s) const
    {
        QJsonArray list;
        for (const QJsonObject &p : s.plan)
            list << p;
        return list;
    }

    // Writes one cell of the shift plan and answers with the whole plan after the change.
    Answer planSet(const QJsonObject &b)
    {
        QString refusal;
        Sheet *found = sheetOfDay(b, refusal);
        if (!found)
            return refuse(refusal);
        Sheet &s = *found;
        const QString date = b.value(u"ymd").toString();
        const qint64 emp = b.value(u"empId").toInteger();
        const double hours = b.value(u"hours").toDouble();
        const bool off = b.value(u"dayOff").toBool();
        // Zero hours without the day-off flag delete the entry, while a day off is stored even
        // with zero hours. An entry in the plan is thus either a shift with hours or an explicit
        // day off.
        if (hours <= 0 && !off)
            s.plan.remove(key(emp, date));
        else
            s.plan.insert(
                key(emp, date),
                QJsonObject{{u"empId"_s, emp}, {u"ymd"_s, date}, {u"hours"_s, hours}, {u"dayOff"_s, off}});
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"plan"_s, planList(s)}});
    }

    // Copies planned shifts into the day cells. Inserting inside the loop does not disturb it,
    // because the loop walks the plan and the insertion goes to the days.
    Answer planFill(const QJsonObject &b)
    {
        Sheet &s = sheet(b.value(u"dept").toString(), b.value(u"year").toInt(), b.value(u"month").toInt());
        if (s.status != u"draft")
            return refuse(u"tab_locked"_s);
        int filled = 0;
        for (const QJsonObject &p : s.plan) {
            const QString k = key(p.value(u"empId").toInteger(), p.value(u"ymd").toString());
            // A day that already has a cell is kept, so hours entered by hand survive and a second
            // run in a row reports 0 filled.
            if (p.value(u"dayOff").toBool() || s.days.contains(k))
                continue;
            s.days.insert(k, QJsonObject{{u"empId"_s, p.value(u"empId")},
                                         {u"ymd"_s, p.value(u"ymd")},
                                         {u"hours"_s, p.value(u"hours")}});
            ++filled;
        }
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"filled"_s, filled}});
    }

    Answer big()
    {
        const QDate today = QDate::currentDate();
        // The people are made once, with ids 90000 to 90299. A repeated call skips this and only
        // writes the days again.
        if (m_big.isEmpty()) {
            for (int i = 0; i < 300; ++i)
                m_big << QJsonObject{{u"id"_s, 90000 + i},
                                     {u"fio"_s, u"Работник %1 Тестович"_s.arg(i + 1)},
                                     {u"tabNum"_s, QString::number(5000 + i)},
                                     {u"position"_s, u"Слесарь-сборщик"_s},
                                     {u"schedule"_s, u"5/2"_s},
                                     {u"payMode"_s, u"calendar"_s},
                                     {u"dept"_s, kBig}};
        }
        Sheet &s = sheet(kBig, today.year(), today.month());
        for (const QJsonObject &e : m_big) {
            const qint64 emp = e.value(u"id").toInteger();
            // Weekends are filled too, so a 31-day month gives 9300 cells. Existing cells are
            // overwritten with plain 8 hours.
            for (int d = 1; d <= today.daysInMonth(); ++d) {
                const QString date = ymd(today.year(), today.month(), d);
                s.days.insert(key(emp, date),
                              QJsonObject{{u"empId"_s, emp}, {u"ymd"_s, date}, {u"hours"_s, 8}});
            }
        }
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    // Makes twelve sheets, ids 101 to 112, two for each of six departments, this month's before
    // last month's. Then it adds a rejection to the assembly sheet and day cells to the welding
    // one.
    void seed()
    {
        const QDate today = QDate::currentDate();
        // addMonths shortens the day when needed: 31 March goes to the end of February, so this is
        // the previous month on any day.
        const QDate last = today.addMonths(-1);
        // Every stage this month, one rejected, the drafts holding the others back; last month handed in
        // everywhere and standing at all three signatures.
        const std::tuple<const char16_t *, const char16_t *, const char16_t *> stages[] = {
            {u"Сварочный участок", u"draft", u"check"},   {u"Сборочный участок", u"draft", u"check"},
            {u"Заготовительный цех", u"check", u"check"}, {u"Малярный участок", u"prod", u"prod"},
            {u"Конструкторский отдел", u"dir", u"dir"},   {u"Администрация", u"closed", u"check"},
        };
        for (const auto &[dept, now, before] : stages) {
            Sheet &current = sheet(QString::fromUtf16(dept), today.year(), today.month());
            current.status = QString::fromUtf16(now);
            Sheet &previous = sheet(QString::fromUtf16(dept), last.year(), last.month());
            previous.status = QString::fromUtf16(before);
            previous.readyBy = u"Мастер Участков"_s;
            // A draft has not been handed in, so this month's drafts keep an empty name.
            if (current.status != u"draft")
                current.readyBy = u"Мастер Участков"_s;
        }
        Sheet &assembly = sheet(kAssembly, today.year(), today.month());
        assembly.rejectReason = u"Не проставлены ночные часы за первую неделю"_s;
        assembly.rejectBy = u"hr@quilmo.local"_s;
        Sheet &welding = sheet(kWelding, today.year(), today.month());
        const QList<QJsonObject> people = peopleOf(kWelding);
        for (int i = 0; i < people.size(); ++i) {
            const qint64 emp = people[i].value(u"id").toInteger();
            // Stops at yesterday, so on the 1st of the month no day is filled yet.
            for (int d = 1; d < today.day(); ++d) {
                const QDate date(today.year(), today.month(), d);
                if (date.dayOfWeek() >= 6)
                    continue;
                QJsonObject cell{{u"empId"_s, emp}, {u"ymd"_s, date.toString(Qt::ISODate)}, {u"hours"_s, 8}};
                // The first four people each show a special case; with fewer people the later
                // cases just do not appear. The first gets night hours on days 5, 10, 15 and so
                // on, when they are weekdays.
                if (i == 0 && d % 5 == 0)
                    cell.insert(u"nightHours"_s, 3);
                // The cell is replaced, not extended, because a marked day carries no hours.
                if (i == 1 && d >= 3 && d <= 7)
                    cell = QJsonObject{
                        {u"empId"_s, emp}, {u"ymd"_s, date.toString(Qt::ISODate)}, {u"mark"_s, u"Б"_s}};
                if (i == 2 && d == 4)
                    cell.insert(u"compLeave"_s, true);
                welding.days.insert(key(emp, date.toString(Qt::ISODate)), cell);
            }
            // Stands outside the day loop, so the open leave exists even on the 1st, when no cells
            // are made.
            if (i == 3)
                welding.leaves.insert(emp, QJsonObject{{u"empId"_s, emp},
                                                       {u"kind"_s, u"О"_s},
                                                       {u"startYmd"_s, ymd(today.year(), today.month(), 1)}});
        }
    }

    // A reference, so the server has to outlive this object.
    LocalServer &m_server;
    QMap<QString, Sheet> m_sheets;
    QList<QJsonObject> m_big;
    qint64 m_lastId = 100;
};

} // namespace

namespace {

// Empty until installHrTab fills it, which is why the functions below test it before use. The
// static inside the function is made at the first call, so it does not depend on start-up order.
std::unique_ptr<TabDemo> &tabDemo()
{
    static std::unique_ptr<TabDemo> demo;
    return demo;
}

} // namespace

// A super admin keeps any department; the master only the three named here, with the case of the
// login ignored.
bool Demo::tabKeeps(const QString &actor, const QString &dept)
{
    return Demo::isSuperAdmin(actor) || (actor.compare(u"master@quilmo.local"_s, Qt::CaseInsensitive) == 0 &&
                                         (dept == kWelding || dept == kAssembly || dept == kBig));
}

// The required set is replaced, not added to, so the demo starts with assembly alone in it.
void Demo::installHrTab(LocalServer &server)
{
    planRequiredDepts() = {kAssembly};
    tabDemo() = std::make_unique<TabDemo>(server);
    tabDemo()->install();
}

QList<Demo::TabSheetHead> Demo::tabSheets()
{
    return tabDemo() ? tabDemo()->heads() : QList<TabSheetHead>();
}

void Demo::tabSetStatus(qint64 id, const QString &status)
{
    if (tabDemo())
        tabDemo()->setStatus(id, status);
}

// Each stage has its own right. Any other status, draft and closed included, gives false whatever
// rights the login has, and the handlers rely on this to keep such sheets from being signed or
// rejected.
bool Demo::tabMaySign(const QString &login, const QString &status)
{
    if (status == u"check")
        return Demo::hasRight(login, u"can_hr_tab_check"_s);
    if (status == u"prod")
        return Demo::hasRight(login, u"can_hr_tab_prod"_s);
    if (status == u"dir")
        return Demo::hasRight(login, u"can_hr_tab_dir"_s);
    return false;
}

// Returns the set itself, so callers can change it; planMissing reads it anew each time, and a
// change takes effect at the next request.
QSet<QString> &Demo::planRequiredDepts()
{
    static QSet<QString> depts;
    return depts;
}

/*
 * Answers the routes for reviewing handed-in time sheets and writes a sample bank register for the
 * payout load. Sheets, staff and rights live in the shared Demo state; the object here adds card
 * payouts and the production calendar, both keyed by year and month. Pay is not stored: it is
 * worked out from the register and the loaded payouts on each request, so a new load shows up the
 * next time a sheet is read. Signing moves the sheets of a month one stage further, provided no
 * department still has a draft for that month.
 */
#include "demo.h"
#include "demo_hr_tab.h"
#include "demo_users.h"

#include "support/local_server.h"

#include "shared/xlsx/xlsx_writer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The review of handed-in sheets over the time-sheet demo: their pay, signing a month at once, the bank's
// card payouts, the production calendar and the departments that need a shift plan. hr@ checks and loads the
// payouts, master signs as production head, director@ signs last; a login with none of the review rights is
// refused; a login with the review right alone only looks. The administration's sheets carry no saved pay.
namespace {

// Sheets of this department get no pay lines, so they are listed with a count and a sum of zero.
const auto kNoCalc = u"Администрация"_s;

// By default a refusal travels with HTTP status 200 and is told apart by ok being false; callers
// that want 403 or 404 pass it.
Answer refuse(const QString &code, int status = 200)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

Answer ok(QJsonObject extra = {})
{
    extra.insert(u"ok"_s, true);
    return Answer::json(extra);
}

// A body that is not a JSON object gives an empty object. Fields then read as empty strings and
// zeros, and the checks in the handlers deal with them.
QJsonObject bodyOf(const Request &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// The month is not padded: March 2025 gives "2025|3". As text "2025|10" sorts before "2025|2", so
// walking the map does not give months in order.
QString monthKey(int year, int month)
{
    return QString::number(year) + u'|' + QString::number(month);
}

// One of the four rights opens the review; whether the actor may also sign is asked separately in
// maySignAny().
bool mayReview(const QString &actor)
{
    for (const auto right :
         {u"can_hr_tab_review", u"can_hr_tab_check", u"can_hr_tab_prod", u"can_hr_tab_dir"})
        if (Demo::hasRight(actor, QString::fromUtf16(right)))
            return true;
    return false;
}

// Asks about the three stages in which a sheet can be signed. When none is open to the actor,
// pending() reports viewOnly.
bool maySignAny(const QString &actor)
{
    for (const auto status : {u"check", u"prod", u"dir"})
        if (Demo::tabMaySign(actor, QString::fromUtf16(status)))
            return true;
    return false;
}

class ReviewDemo
{
public:
    explicit ReviewDemo(LocalServer &server) : m_server(server) { seedCalendars(); }

    // The handlers capture this, so the object must outlive their use. The pay route is matched by
    // prefix because the sheet id is the last part of its path.
    void install()
    {
        m_server.on("GET", u"/hr/tab/pending"_s, [this](const Request &r) { return pending(r); });
        m_server.onPrefix("GET", u"/hr/tab/pay/"_s, [this](const Request &r) { return pay(r); });
        m_server.on("POST", u"/hr/tab/sign-all"_s, [this](const Request &r) { return signAll(bodyOf(r)); });
        m_server.on("POST", u"/hr/card-pay/load"_s, [this](const Request &r) { return cardPay(bodyOf(r)); });
        m_server.on("GET", u"/hr/calendar"_s, [this](const Request &r) { return calendar(r); });
        m_server.on("POST", u"/hr/calendar/set"_s,
                    [this](const Request &r) { return calendarSet(bodyOf(r)); });
        m_server.on("GET", u"/hr/tab/plan-depts"_s, [this](const Request &r) { return planDepts(r); });
        m_server.on("POST", u"/hr/tab/plan-depts/set"_s,
                    [this](const Request &r) { return planDeptSet(bodyOf(r)); });
    }

private:
    // The departments whose sheet of the same month is not handed in yet.
    QStringList waitDepts(const Demo::TabSheetHead &sheet) const
    {
        QStringList waiting;
        for (const Demo::TabSheetHead &other : Demo::tabSheets())
            if (other.year == sheet.year && other.month == sheet.month && other.status == u"draft")
                waiting << other.dept;
        return waiting;
    }

    // Makes up a month's pay for the active staff of one department. The variety comes from i, the
    // person's position among those counted, so the same register and payouts give the same
    // figures again.
    QList<QJsonObject> payLines(const Demo::TabSheetHead &sheet) const
    {
        QList<QJsonObject> lines;
        if (sheet.dept == kNoCalc)
            return lines;
        // A month with no load gives an empty hash, and cardPaid is then 0 for everyone.
        const QHash<qint64, double> card = m_cardPay.value(monthKey(sheet.year, sheet.month));
        int i = 0;
        for (const QJsonObject &e : Demo::staff()) {
            if (e.value(u"dept").toString() != sheet.dept || e.value(u"status").toString() != u"active")
                continue;
            const qint64 id = e.value(u"id").toInteger();
            const bool hourly = e.value(u"payMode").toString() == u"hour";
            const double norm = 168;
            // A casual worker on hourly pay may carry a monthly figure in the register: pay it by the hour.
            const double given = e.value(u"rate").toDouble();
            // Hourly staff with 33600 in the register get 33600 / 168 = 200 an hour; 350 is not
            // above 5000 and stays as it is.
            const double rate = hourly && given > 5000 ? std::round(given / norm) : given;
            const double paid = norm - (i % 4 == 1 ? 16 : 0);
            // Position 1 is paid for 168 - 16 = 152 hours. At 200 an hour that is 30400; a monthly
            // 50000 is cut in proportion to 50000 * 152 / 168, about 45238.10.
            const double gross = hourly ? rate * paid : rate * paid / norm;
            const double premium = i % 5 == 0 ? 3000 : 0;
            const double deduction = i % 7 == 3 ? 500 : 0;
            const double advance = gross > 20000 ? 10000 : 0;
            const double cardPaid = card.value(id);
            // Carried over separately and not part of amount; whoever wants the full sum has to
            // add carryIn, as pending() does.
            const double carry = i == 1 ? -1250.5 : i == 2 ? 800 : 0;
            // Position 0 at 200 an hour with no card payout: gross 33600, plus premium 3000, less
            // advance 10000, makes an amount of 26600.
            lines << QJsonObject{{u"empId"_s, id},
                                 {u"fio"_s, e.value(u"fio")},
                                 {u"tabNum"_s, e.value(u"tabNum")},
                                 {u"payMode"_s, hourly ? u"hour"_s : u"calendar"_s},
                                 {u"rate"_s, rate},
                                 {u"normHours"_s, norm},
                                 {u"nightHours"_s, i % 4 == 2 ? 12 : 0},
                                 {u"nightLeaveHours"_s, i % 6 == 2 ? 3 : 0},
                                 {u"paidHours"_s, paid},
                                 {u"premium"_s, premium},
                                 {u"deduction"_s, deduction},
                                 {u"advance"_s, advance},
                                 {u"cardPaid"_s, cardPaid},
                                 {u"vacDays"_s, i % 6 == 3 ? 5 : 0},
                                 {u"tripHours"_s, i % 8 == 5 ? 16 : 0},
                                 {u"compDays"_s, i % 9 == 4 ? 2 : 0},
                                 {u"carryIn"_s, carry},
                                 {u"amount"_s, gross + premium - deduction - advance - cardPaid}};
            // Advanced just for people who got a line; those skipped above do not shift the
            // pattern.
            ++i;
        }
        return lines;
    }

    Answer pending(const Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        if (!mayReview(actor))
            return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403);
        QJsonArray sheets;
        for (const Demo::TabSheetHead &s : Demo::tabSheets()) {
            // Drafts and closed sheets stay out: the list shows what awaits one of the three
            // signatures.
            if (s.status != u"check" && s.status != u"prod" && s.status != u"dir")
                continue;
            double sum = 0;
            const QList<QJsonObject> lines = payLines(s);
            // The total includes the carry: an amount of 20400 with a carry of -1250.5 adds
            // 19149.5.
            for (const QJsonObject &line : lines)
                sum += line.value(u"amount").toDouble() + line.value(u"carryIn").toDouble();
            sheets << QJsonObject{{u"id"_s, s.id},
                                  {u"dept"_s, s.dept},
                                  {u"year"_s, s.year},
                                  {u"month"_s, s.month},
                                  {u"status"_s, s.status},
                                  {u"readyBy"_s, s.readyBy},
                                  {u"payCount"_s, int(lines.size())},
                                  {u"paySum"_s, sum},
                                  {u"canSign"_s, Demo::tabMaySign(actor, s.status)},
                                  {u"waitDepts"_s, QJsonArray::fromStringList(waitDepts(s))}};
        }
        // canSign speaks for one sheet at its present stage, while viewOnly says the actor can
        // sign at no stage at all.
        return ok({{u"viewOnly"_s, !maySignAny(actor)}, {u"sheets"_s, sheets}});
    }

    Answer pay(const Request &r) const
    {
        if (!mayReview(r.queryValue(u"actor"_s)))
            return refuse(u"no_permission"_s, 403);
        // Text that is not a number becomes 0 here and goes through the same search as a real id.
        const qint64 id = r.path.section(u'/', -1).toLongLong();
        for (const Demo::TabSheetHead &s : Demo::tabSheets()) {
            if (s.id != id)
                continue;
            QJsonArray rows;
            // A sheet without saved pay still answers ok, with an empty list of rows; not_found is
            // kept for an unknown id.
            for (const QJsonObject &line : payLines(s))
                rows << line;
            return ok({{u"rows"_s, rows}});
        }
        return refuse(u"not_found"_s, 404);
    }

    Answer signAll(const QJsonObject &b)
    {
        const QString actor = b.value(u"actorEmail").toString();
        const QString stage = b.value(u"stage").toString();
        if (!Demo::tabMaySign(actor, stage))
            return refuse(u"no_permission"_s);
        const int year = b.value(u"year").toInt();
        const int month = b.value(u"month").toInt();
        // Ids are gathered first and the statuses changed afterwards, so the loop and waitDepts()
        // see the sheets as they were when the request came in.
        QList<qint64> ready;
        bool waiting = false;
        for (const Demo::TabSheetHead &s : Demo::tabSheets()) {
            if (s.status != stage || s.year != year || s.month != month)
                continue;
            // Waiting depends on year and month alone, so the sheets of one request are either all
            // ready or all held back by the same drafts.
            if (waitDepts(s).isEmpty())
                ready << s.id;
            else
                waiting = true;
        }
        // Tells a month held up by drafts from one that has no sheet at this stage.
        if (ready.isEmpty())
            return refuse(waiting ? u"wait_depts"_s : u"nothing"_s);
        // The stages run check, prod, dir, closed; a call moves a sheet by one step.
        const QString next = stage == u"check" ? u"prod"_s : stage == u"prod" ? u"dir"_s : u"closed"_s;
        for (const qint64 id : ready)
            Demo::tabSetStatus(id, next);
        return ok({{u"count"_s, int(ready.size())}});
    }

    Answer cardPay(const QJsonObject &b)
    {
        const QString actor = b.value(u"actorEmail").toString();
        if (!Demo::hasRight(actor, u"can_hr_tab_check"_s) && !Demo::hasRight(actor, u"can_hr_tab_review"_s))
            return refuse(u"no_permission"_s);
        const int year = b.value(u"year").toInt();
        const int month = b.value(u"month").toInt();
        QHash<qint64, double> sums;
        const QJsonArray rows = b.value(u"rows").toArray();
        for (const QJsonValue &row : rows)
            sums[row[u"empId"].toInteger()] += row[u"amount"].toDouble();
        // A second load for the month replaces the first.
        m_cardPay.insert(monthKey(year, month), sums);
        // Counts the month's sheets still under check for the answer; there is nothing to rewrite
        // in them, since payLines() reads the payouts afresh.
        int recalculated = 0;
        for (const Demo::TabSheetHead &s : Demo::tabSheets())
            if (s.status == u"check" && s.year == year && s.month == month)
                ++recalculated;
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"count"_s, int(rows.size())}, {u"sheets"_s, recalculated}});
    }

    void seedCalendars()
    {
        // This year half filled, next year empty: both show months waiting to be filled.
        const int year = QDate::currentDate().year();
        const int days[] = {17, 19, 21, 22, 18, 19, 23, 21, 22, 23, 19, 22};
        // The first six months get eight hours a day, with one hour less in March: January has 17
        // * 8 = 136 and March 21 * 8 - 1 = 167. An empty object marks a month that is known but
        // not filled.
        for (int m = 1; m <= 12; ++m) {
            m_calendar.insert(monthKey(year, m),
                              m <= 6 ? QJsonObject{{u"workDays"_s, days[m - 1]},
                                                   {u"normHours"_s, days[m - 1] * 8 - (m == 3 ? 1 : 0)}}
                                     : QJsonObject{});
            m_calendar.insert(monthKey(year + 1, m), QJsonObject{});
        }
    }

    Answer calendar(const Request &r) const
    {
        const int year = r.queryValue(u"year"_s).toInt();
        QJsonArray months;
        for (int m = 1; m <= 12; ++m) {
            // Goes by month number to keep calendar order. Months without an entry are left out,
            // so a year that was neither seeded nor set gives an empty list.
            const auto found = m_calendar.constFind(monthKey(year, m));
            if (found == m_calendar.cend())
                continue;
            QJsonObject month = *found;
            month.insert(u"year"_s, year);
            month.insert(u"month"_s, m);
            // Gives an unfilled month explicit zeros, so each month in the answer has the same
            // fields. The stored object is untouched, because month is a copy.
            month.insert(u"workDays"_s, month.value(u"workDays").toInt());
            month.insert(u"normHours"_s, month.value(u"normHours").toDouble());
            months << month;
        }
        return ok({{u"months"_s, months}});
    }

    Answer calendarSet(const QJsonObject &b)
    {
        if (!Demo::hasRight(b.value(u"actorEmail").toString(), u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        const int year = b.value(u"year").toInt();
        const int month = b.value(u"month").toInt();
        const int days = b.value(u"workDays").toInt();
        const double hours = b.value(u"normHours").toDouble();
        if (year < 2000 || year > 2100 || month < 1 || month > 12)
            return refuse(u"bad_month"_s);
        if (days < 0 || days > 31)
            return refuse(u"bad_days"_s);
        // The upper bound equals 31 * 24. Missing hours read as 0 and are refused, whereas 0
        // working days passes the check above.
        if (hours <= 0 || hours > 744)
            return refuse(u"bad_hours"_s);
        // Replaces the whole entry, or adds one when the year was not seeded.
        m_calendar.insert(monthKey(year, month), QJsonObject{{u"workDays"_s, days}, {u"normHours"_s, hours}});
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    // Sorted so that the answer does not depend on the order in which the container yields its
    // departments.
    static QJsonArray onList()
    {
        QStringList on(Demo::planRequiredDepts().cbegin(), Demo::planRequiredDepts().cend());
        on.sort();
        return QJsonArray::fromStringList(on);
    }

    Answer planDepts(const Request &) const
    {
        // Departments are gathered from the sheets, where one can appear once for each month,
        // hence the check for repeats. They keep the order in which they are first met.
        QStringList all;
        for (const Demo::TabSheetHead &s : Demo::tabSheets())
            if (!all.contains(s.dept))
                all << s.dept;
        return ok({{u"all"_s, QJsonArray::fromStringList(all)}, {u"on"_s, onList()}});
    }

    Answer planDeptSet(const QJsonObject &b)
    {
        if (!Demo::hasRight(b.value(u"actorEmail").toString(), u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s);
        const QString dept = b.value(u"dept").toString();
        // A missing or non-boolean flag reads as false and takes the department off. The answer
        // carries the whole list as it stands after the change.
        if (b.value(u"on").toBool())
            Demo::planRequiredDepts().insert(dept);
        else
            Demo::planRequiredDepts().remove(dept);
        m_server.pushEvent(u"hr-updated"_s);
        return ok({{u"on"_s, onList()}});
    }

    LocalServer &m_server;
    QHash<QString, QHash<qint64, double>> m_cardPay; // "year|month" → employee → sum
    QMap<QString, QJsonObject> m_calendar;           // "year|month"
};

} // namespace

void Demo::installHrReview(LocalServer &server)
{
    // Static, so the object behind the handlers lives on after this function returns. A second
    // call replaces it, and payouts and calendar edits made until then are gone.
    static std::unique_ptr<ReviewDemo> demo;
    demo = std::make_unique<ReviewDemo>(server);
    demo->install();
}

// Returns the path of the written file, or an empty string on failure. The port is part of the
// file name, so servers on different ports do not overwrite each other's register.
QString Demo::writeBankPayout(quint16 port)
{
    // What a bank sends: its letterhead above the table, capitals, "ё", doubled spaces, a person nobody knows
    // and the total line.
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Реестр"_s);
    sheet.setText(0, 0, u"ПАО «Демобанк»"_s);
    sheet.setText(2, 0, u"Реестр зачислений на карты сотрудников"_s);
    // The table head sits at row index 7 and people start at 8, so a reader has to find the head
    // below the letterhead instead of assuming the first row.
    sheet.setText(7, 0, u"№"_s);
    sheet.setText(7, 1, u"Сотрудник"_s);
    sheet.setText(7, 2, u"Номер счёта"_s);
    sheet.setText(7, 3, u"Всего включено в ведомости, руб."_s);
    int row = 8;
    int n = 0;
    for (const QJsonObject &e : Demo::staff()) {
        if (e.value(u"dept").toString() != u"Сварочный участок" || e.value(u"status").toString() != u"active")
            continue;
        QString fio = e.value(u"fio").toString();
        // The first three people get one distortion each, and the rest keep the register's
        // spelling; matching by name has to cope with all of these.
        if (n == 0)
            fio = fio.toUpper();
        else if (n == 1)
            fio.replace(u' ', u"  "_s);
        else if (n == 2)
            fio.replace(u'е', u'ё');
        sheet.setText(row, 0, QString::number(n + 1));
        sheet.setText(row, 1, fio);
        sheet.setText(row, 2, u"40817810%1"_s.arg(100000000 + n * 7919));
        // Sums are text with a space and a decimal comma: "10 500,00", then "11 537,00". The
        // second part stays between 500 and 999, so it always has three digits.
        sheet.setText(row, 3, u"%1 %2,00"_s.arg(10 + n).arg(500 + n * 37 % 500));
        ++row;
        ++n;
    }
    sheet.setText(row, 0, QString::number(n + 1));
    // The increment comes after the name is written, so row - 1 below is still this person's row
    // and the total lands on the next one.
    sheet.setText(row++, 1, u"Неизвестнов Пётр Сергеевич"_s);
    sheet.setText(row - 1, 3, u"5 000,00"_s);
    sheet.setText(row, 1, u"Итого"_s);
    // A fixed text, not added up from the rows above.
    sheet.setText(row, 3, u"99 999,00"_s);
    const QString path = QDir::temp().filePath(u"quilmo_demo_bank_payout_%1.xlsx"_s.arg(port));
    QFile file(path);
    const auto bytes = book.toBytes();
    // The order matters: bytes is looked into only once it is known to hold a value. A short write
    // counts as a failure too.
    if (!bytes || !file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
        return {};
    // The file is closed, and its buffer flushed, as the function returns, before the caller can
    // open the path.
    return path;
}

/*
 * Serves cash desk endpoints of a development server from lists held in memory. Demo::installCash
 * creates one object, which first fills itself with generated history and then registers its
 * handlers. Money is derived from the operations: the balance, sheet totals and paid sums are
 * added up again on request, with operations tied to a sheet by sheetId and to a salary line by
 * sheetId plus empId. The exception is carryOut, which is frozen when a line is closed. Handlers
 * under /cash check the actor's right before touching data, and those that change the lists push
 * "cash-updated" so that listeners can reload.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Kept in lower case, because names() keys its map by lower-case email and createdBy is looked up
// there.
const auto kCashier = u"finance@quilmo.local"_s;

// One movement of money. The amount is stored positive and kind gives the direction, "out" being
// subtracted in balance(). A sheetId of 0 means the operation belongs to no sheet, and a
// receiverId of 0 means nobody else took the money.
struct Op
{
    qint64 id = 0;
    QString kind;
    qint64 empId = 0;
    QString empFio;
    QString reason;
    double amount = 0;
    qint64 createdAt = 0;
    QString createdBy;
    qint64 sheetId = 0;
    qint64 receiverId = 0;
    QString receiverFio;
    QByteArray sign; // empty: no signature stored
};

// Advance and salary sheets share this type and one id counter, so an id is unique across both
// kinds and handlers must check kind after a lookup.
struct Sheet
{
    qint64 id = 0;
    int year = 0;
    int month = 0;
    QString kind;
    qint64 createdAt = 0;
};

// One employee's row on a salary sheet, identified by sheetId and empId together. The sum already
// paid is not stored here, since paidOn() derives it from the operations. toPay already includes
// carryIn.
struct Line
{
    qint64 sheetId = 0;
    qint64 empId = 0;
    QString fio;
    QString dept;
    double carryIn = 0;
    double toPay = 0;
    QString note;
    bool closed = false;
    QString closedBy;
    double carryOut = 0;
    int shape = 0; // which breakdown the line shows
};

// A signature-like scrawl, drawn pixel by pixel (the server has no fonts).
QByteArray scrawl(int seed)
{
    // The wave stays between y = 55 and y = 145 (100 plus or minus 45), well inside the 200 pixel
    // height. The seed changes the wavelength, so seeds 0 to 6 give different curves and seed 7
    // repeats seed 0.
    QImage image(600, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 40; x < 560; ++x) {
        const double y = 100 + 45 * std::sin(x / (14.0 + seed % 7)) * std::cos(x / 61.0);
        // Three pixels per column make the stroke thick enough to read as a pen line.
        for (int d = -1; d <= 1; ++d)
            image.setPixel(x, std::clamp(int(y) + d, 0, 199), qRgb(20, 30, 90));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Holds the whole state of the desk. Handlers capture this, so the object must stay at one address
// for as long as the server can call them.
class CashDemo
{
public:
    explicit CashDemo(LocalServer &server) : m_server(server) {}

    void install()
    {
        // Seeding comes before the routes so that the first request already finds data.
        seed();
        // Wraps a member function in a lambda. The handler parameter is auto because some of the
        // handlers are const and others are not, which gives them different pointer types.
        const auto route = [this](const QByteArray &method, const QString &path, auto handler) {
            m_server.on(method, path,
                        [this, handler](const LocalServer::Request &r) { return (this->*handler)(r); });
        };
        route("GET", u"/cash/state"_s, &CashDemo::state);
        route("POST", u"/cash/sheet/open"_s, &CashDemo::open);
        route("POST", u"/cash/add"_s, &CashDemo::add);
        route("POST", u"/cash/salary/close"_s, &CashDemo::close);
        route("POST", u"/cash/salary/reject"_s, &CashDemo::reject);
        // Prefix routes carry ids in the rest of the path, which each handler cuts off and parses
        // itself.
        m_server.onPrefix("GET", u"/cash/sheet/"_s,
                          [this](const LocalServer::Request &r) { return sheet(r); });
        m_server.onPrefix("GET", u"/cash/salary/"_s,
                          [this](const LocalServer::Request &r) { return salary(r); });
        m_server.onPrefix("GET", u"/cash/sign/"_s, [this](const LocalServer::Request &r) { return sign(r); });
        m_server.on("POST", u"/dev/cash-signfail"_s, [this](const LocalServer::Request &) {
            // Arms a one-time switch that add() consumes: the next accepted operation is stored
            // without its signature and answered with signFailed set to true.
            m_dropNextSign = true;
            return Answer::json(QJsonObject{{u"ok"_s, true}});
        });
        m_server.on("POST", u"/dev/cash-big"_s, [this](const LocalServer::Request &) { return big(); });
    }

private:
    // Builds the common error reply with status 400. The ok and error keys are inserted last, so
    // they win over equal keys in more, which carries extras such as the current balance.
    static Answer refuse(const QString &code, QJsonObject more = {})
    {
        more.insert(u"ok"_s, false);
        more.insert(u"error"_s, code);
        return Answer::json(more, 400);
    }

    // The right to manage implies the right to view, so a manager needs no separate view right.
    static bool mayView(const QString &actor)
    {
        return Demo::hasRight(actor, u"can_cash_view"_s) || mayManage(actor);
    }

    static bool mayManage(const QString &actor) { return Demo::hasRight(actor, u"can_cash_manage"_s); }

    // Anyone the staff register lists may take or bring money, also people hired since the start.
    static QString fioOf(qint64 empId)
    {
        // An empty result doubles as "no such employee", and add() relies on that to reject
        // unknown ids.
        for (const QJsonObject &e : Demo::staff()) {
            if (e.value(u"id").toInteger() == empId)
                return e.value(u"fio").toString();
        }
        return {};
    }

    QJsonObject names() const
    {
        QJsonObject names;
        // Keys are lowered to match createdBy, which add() also stores in lower case. A mixed-case
        // key would leave the operation without a display name.
        for (const QString &email : Demo::employeeEmails())
            names.insert(email.toLower(), Demo::employeeName(email));
        return names;
    }

    // Sums all operations without any date filter. Rounding to two decimals removes the drift that
    // adding many doubles leaves, so 0.1 + 0.2 gives 0.3 rather than 0.30000000000000004.
    double balance() const
    {
        double sum = 0;
        for (const Op &op : m_ops)
            sum += op.kind == u"out" ? -op.amount : op.amount;
        return std::round(sum * 100) / 100;
    }

    // Sends hasSign in place of the image bytes, which keeps long lists small. The picture itself
    // is fetched by operation id through sign().
    static QJsonObject opJson(const Op &op)
    {
        return QJsonObject{{u"id"_s, op.id},
                           {u"kind"_s, op.kind},
                           {u"empId"_s, op.empId},
                           {u"empFio"_s, op.empFio},
                           {u"reason"_s, op.reason},
                           {u"amount"_s, op.amount},
                           {u"opDate"_s, QString()},
                           {u"createdAt"_s, op.createdAt},
                           {u"createdBy"_s, op.createdBy},
                           {u"sheetId"_s, op.sheetId},
                           {u"receiverId"_s, op.receiverId},
                           {u"receiverFio"_s, op.receiverFio},
                           {u"hasSign"_s, !op.sign.isEmpty()}};
    }

    // Returns pointers into m_ops, so the result must be used up before anything is added to or
    // removed from that list. The order is that of m_ops.
    QList<const Op *> payouts(qint64 sheetId) const
    {
        QList<const Op *> list;
        for (const Op &op : m_ops) {
            if (op.sheetId == sheetId)
                list << &op;
        }
        return list;
    }

    QJsonObject sheetJson(const Sheet &s) const
    {
        double total = 0;
        // Stays 0 when the sheet has no payouts, and state() reads that 0 as a cue to date the
        // sheet by its creation instead.
        qint64 last = 0;
        const auto list = payouts(s.id);
        for (const Op *op : list) {
            total += op->amount;
            last = std::max(last, op->createdAt);
        }
        return QJsonObject{{u"id"_s, s.id},
                           {u"year"_s, s.year},
                           {u"month"_s, s.month},
                           {u"total"_s, total},
                           {u"count"_s, int(list.size())},
                           {u"lastAt"_s, last},
                           {u"createdAt"_s, s.createdAt},
                           {u"createdBy"_s, kCashier},
                           {u"kind"_s, s.kind}};
    }

    Answer state(const LocalServer::Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s);
        // A missing or malformed date parses to an invalid QDate, which leaves that side of the
        // period open. With neither date given, everything is returned.
        const QDate from = QDate::fromString(r.queryValue(u"from"_s), Qt::ISODate);
        const QDate to = QDate::fromString(r.queryValue(u"to"_s), Qt::ISODate);
        // Compares calendar days in local time with both ends included, so an operation at 23:50
        // on the last day still counts.
        const auto inside = [&](qint64 ms) {
            const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
            return (!from.isValid() || day >= from) && (!to.isValid() || day <= to);
        };
        QJsonArray ops;
        // These totals cover just the chosen period, while the balance in the same reply covers
        // the full history. The difference of the two totals therefore need not equal the balance.
        double in = 0;
        double out = 0;
        for (const Op &op : m_ops) {
            if (!inside(op.createdAt))
                continue;
            ops << opJson(op);
            (op.kind == u"out" ? out : in) += op.amount;
        }
        QJsonArray sheets;
        for (const Sheet &s : m_sheets) {
            const QJsonObject json = sheetJson(s);
            // A sheet is placed by its latest payout. One created on the 15th and last paid on the
            // 3rd of the next month shows up in that next month.
            const qint64 at = json.value(u"lastAt").toInteger();
            if (inside(at > 0 ? at : s.createdAt))
                sheets << json;
        }
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"ops"_s, ops},
                                        {u"sheets"_s, sheets},
                                        {u"balance"_s, balance()},
                                        {u"totalIn"_s, in},
                                        {u"totalOut"_s, out},
                                        {u"canManage"_s, mayManage(actor)},
                                        {u"names"_s, names()}});
    }

    // The pointer refers into m_sheets and becomes stale once a sheet is added or removed. Ids
    // start at 1, so a lookup of 0, which is also what toLongLong() gives for text that is no
    // number, finds nothing.
    const Sheet *findSheet(qint64 id) const
    {
        for (const Sheet &s : m_sheets) {
            if (s.id == id)
                return &s;
        }
        return nullptr;
    }

    Answer sheet(const LocalServer::Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s);
        const Sheet *s = findSheet(r.path.mid(u"/cash/sheet/"_s.size()).toLongLong());
        // A salary sheet's id is answered as no_sheet here, because its rows have another shape
        // and are served by salary().
        if (!s || s->kind != u"advance")
            return refuse(u"no_sheet"_s);
        QJsonArray rows;
        for (const Op *op : payouts(s->id))
            rows << opJson(*op);
        const QJsonObject json = sheetJson(*s);
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"sheet"_s, json},
                                        {u"rows"_s, rows},
                                        {u"names"_s, names()},
                                        {u"total"_s, json.value(u"total")},
                                        {u"canManage"_s, mayManage(actor)}});
    }

    // Opens the advance sheet of a month, at most one per month. Asking again for the same month
    // returns the existing id, adds nothing and pushes no event, so a repeated request is
    // harmless.
    Answer open(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!mayManage(body.value(u"actorEmail").toString()))
            return refuse(u"no_permission"_s);
        const int year = body.value(u"year").toInt();
        const int month = body.value(u"month").toInt();
        if (month < 1 || month > 12 || year < 2000)
            return refuse(u"bad_pay_month"_s);
        for (const Sheet &s : m_sheets) {
            if (s.kind == u"advance" && s.year == year && s.month == month)
                return Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, s.id}});
        }
        m_sheets << Sheet{++m_lastSheet, year, month, u"advance"_s, QDateTime::currentMSecsSinceEpoch()};
        m_server.pushEvent(u"cash-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, m_lastSheet}});
    }

    // Records an operation after a chain of checks, each with its own error code. Nothing is
    // stored and no id is used up until all of them pass, so a refused request leaves the state as
    // it was. Salary and advance payouts also come in here, told apart by the sheet that sheetId
    // points to.
    Answer add(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        const QString actor = body.value(u"actorEmail").toString();
        if (!mayManage(actor))
            return refuse(u"no_permission"_s);
        const QByteArray png = QByteArray::fromBase64(body.value(u"signPng").toString().toLatin1());
        if (png.isEmpty())
            return refuse(u"need_sign"_s);
        // Compares the first four bytes with the PNG header and does not decode the picture.
        if (!png.startsWith("\x89PNG"))
            return refuse(u"bad_sign"_s);
        Op op;
        op.kind = body.value(u"kind").toString();
        op.empId = body.value(u"empId").toInteger();
        op.empFio = fioOf(op.empId);
        if (op.empFio.isEmpty())
            return refuse(u"no_employee"_s);
        op.reason = body.value(u"reason").toString().trimmed();
        if (op.reason.size() < 3)
            return refuse(u"need_reason"_s);
        bool ok = false;
        // The amount is expected as a JSON string. For a JSON number toString() gives an empty
        // string, which fails to parse and ends in bad_amount.
        op.amount = body.value(u"amount").toString().toDouble(&ok);
        // Written as a negated comparison so that NaN is refused too, since each comparison with
        // NaN is false. Infinity is caught by the upper limit.
        if (!ok || !(op.amount > 0) || op.amount > 1e9)
            return refuse(u"bad_amount"_s);
        // The small tolerance keeps floating point noise from blocking a payout of exactly the
        // whole balance: with 500.00 in the desk, 500.00 passes and 500.01 is refused.
        if (op.kind == u"out" && op.amount > balance() + 0.001)
            return refuse(u"no_money"_s, {{u"balance"_s, QString::number(balance(), 'f', 2)}});
        op.sheetId = body.value(u"sheetId").toInteger();
        if (op.sheetId != 0 && !findSheet(op.sheetId))
            return refuse(u"no_sheet"_s);
        op.receiverId = body.value(u"receiverId").toInteger();
        if (op.receiverId != 0) {
            op.receiverFio = fioOf(op.receiverId);
            if (op.receiverFio.isEmpty())
                return refuse(u"no_receiver"_s);
            // Someone collecting their own money is not a separate receiver, so the name is
            // dropped. The receiverId stays as sent.
            if (op.receiverId == op.empId)
                op.receiverFio.clear();
        }
        op.id = ++m_lastOp;
        op.createdAt = QDateTime::currentMSecsSinceEpoch();
        op.createdBy = actor.toLower();
        // Reads and clears the switch in one step, so one operation loses its signature. Because
        // this happens after the checks, a refused request does not use the switch up.
        const bool dropSign = std::exchange(m_dropNextSign, false);
        if (!dropSign)
            op.sign = png;
        m_ops << op;
        m_server.pushEvent(u"cash-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, op.id}, {u"signFailed"_s, dropSign}});
    }

    Answer sign(const LocalServer::Request &r) const
    {
        // Errors are plain text with 403 or 404, unlike the JSON refusals elsewhere, because this
        // address answers with an image.
        if (!mayView(r.queryValue(u"actor"_s)))
            return Answer::raw("no", "text/plain", 403);
        const qint64 id = r.path.mid(u"/cash/sign/"_s.size()).toLongLong();
        for (const Op &op : m_ops) {
            // An operation that exists but has no stored signature gets the same 404 as an unknown
            // id.
            if (op.id == id && !op.sign.isEmpty())
                return Answer::raw(op.sign, "image/png");
        }
        return Answer::raw("not found", "text/plain", 404);
    }

    // Adds up what this employee received on this sheet. Several part payments simply accumulate:
    // 20000 and then 28301 give 48301.
    double paidOn(const Line &line) const
    {
        double sum = 0;
        for (const Op &op : m_ops) {
            if (op.sheetId == line.sheetId && op.empId == line.empId)
                sum += op.amount;
        }
        return sum;
    }

    QJsonObject lineJson(const Line &l) const
    {
        // Computed once for both paid and left. The left value follows later payments and is
        // negative after an overpayment, while carryOut keeps the value from the moment of
        // closing.
        const double paid = paidOn(l);
        return QJsonObject{{u"empId"_s, l.empId},       {u"fio"_s, l.fio},           {u"dept"_s, l.dept},
                           {u"carryIn"_s, l.carryIn},   {u"toPay"_s, l.toPay},       {u"paid"_s, paid},
                           {u"left"_s, l.toPay - paid}, {u"note"_s, l.note},         {u"closed"_s, l.closed},
                           {u"closedBy"_s, l.closedBy}, {u"carryOut"_s, l.carryOut}, {u"accrued"_s, l.toPay},
                           {u"closedAt"_s, 0}};
    }

    // A sheet without lines counts as not closed, which is why any is tracked separately.
    bool allClosed(qint64 sheetId) const
    {
        bool any = false;
        for (const Line &l : m_lines) {
            if (l.sheetId == sheetId) {
                any = true;
                if (!l.closed)
                    return false;
            }
        }
        return any;
    }

    // Answers two forms of path: "7" lists all rows of sheet 7, and "7/emp/12" gives the breakdown
    // for employee 12 on that sheet.
    Answer salary(const LocalServer::Request &r) const
    {
        if (!mayView(r.queryValue(u"actor"_s)))
            return refuse(u"no_permission"_s);
        const QStringList parts = r.path.mid(u"/cash/salary/"_s.size()).split(u'/');
        const Sheet *s = findSheet(parts.value(0).toLongLong());
        if (!s || s->kind != u"salary")
            return refuse(u"no_sheet"_s);
        if (parts.size() == 3 && parts.at(1) == u"emp") {
            for (const Line &l : m_lines) {
                if (l.sheetId == s->id && l.empId == parts.at(2).toLongLong())
                    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"detail"_s, detail(l, *s)}});
            }
            return refuse(u"no_employee"_s);
        }
        QJsonArray rows;
        for (const Line &l : m_lines) {
            if (l.sheetId == s->id)
                rows << lineJson(l);
        }
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"sheet"_s, sheetJson(*s)},
                                        {u"rows"_s, rows},
                                        {u"allClosed"_s, allClosed(s->id)}});
    }

    // Invents a plausible breakdown for one line. The shape number switches variants on through
    // remainders, so the twelve seeded lines cover different combinations and the same line gives
    // the same variant each time. The advances are real operations, not invented.
    QJsonObject detail(const Line &l, const Sheet &s) const
    {
        const bool hourly = l.shape % 3 == 0;
        // Shape 4 reports accrued as 0 and an empty note, while amount still carries the computed
        // sum.
        const bool legacy = l.shape == 4;
        QJsonArray days;
        const QDate first(s.year, s.month, 1);
        double hours = 0;
        // Runs until the month number changes, which handles months of 28 to 31 days without a
        // length table.
        for (QDate d = first; d.month() == s.month; d = d.addDays(1)) {
            const bool weekend = d.dayOfWeek() > 5;
            QJsonObject day{{u"ymd"_s, d.toString(Qt::ISODate)}};
            // The marked day is the 9th to the 13th depending on shape, for example the 11th for
            // shape 2. If it falls on a weekend the month has no mark. A marked day gets no hours
            // and adds none to the total.
            if (!weekend && d.day() == 9 + l.shape % 5)
                day.insert(u"mark"_s, u"Б"_s);
            else if (!weekend) {
                // Working days on the 7th, 14th, 21st and 28th are half an hour shorter. The sum
                // below must use the same rule, or dayHours would disagree with the listed days.
                day.insert(u"hours"_s, d.day() % 7 == 0 ? 7.5 : 8);
                hours += d.day() % 7 == 0 ? 7.5 : 8;
                if (l.shape % 4 == 1 && d.day() % 3 == 0)
                    day.insert(u"nightHours"_s, 2);
            }
            if (l.shape == 5 && d.day() == 20)
                day.insert(u"compLeave"_s, true);
            days << day;
        }
        QJsonArray advances;
        double advance = 0;
        for (const Op &op : m_ops) {
            const Sheet *a = findSheet(op.sheetId);
            // Matches by the month of the advance sheet, not by the payment date, so an advance
            // handed out late still counts for the month it was meant for. Operations without a
            // sheet drop out because findSheet(0) gives null.
            if (a && a->kind == u"advance" && a->year == s.year && a->month == s.month &&
                op.empId == l.empId) {
                advance += op.amount;
                advances << QJsonObject{
                    {u"amount"_s, op.amount},
                    {u"date"_s, QDateTime::fromMSecsSinceEpoch(op.createdAt).date().toString(Qt::ISODate)},
                    {u"reason"_s, l.shape % 2 ? op.reason : QString()}};
            }
        }
        const double premium = l.shape % 4 == 2 ? 3000 : 0;
        const double deduction = l.shape % 5 == 3 ? 1500 : 0;
        const double card = l.shape % 6 == 1 ? 10000 : 0;
        const double vacPay = l.shape == 2 ? 8000 : 0;
        // Works backwards from toPay so that the parts add up to it. For shape 3 with toPay
        // 53951.5, carryIn 2500, an advance of 10000 and a deduction of 1500, accrued is 53951.5 -
        // 2500 + 10000 + 1500 = 62951.5.
        const double accrued = l.toPay - l.carryIn + advance + card - premium + deduction;
        QJsonArray memos;
        if (premium > 0)
            memos << QJsonObject{
                {u"kind"_s, u"premium"_s}, {u"amount"_s, premium}, {u"reason"_s, u"За срочный заказ"_s}};
        if (deduction > 0)
            memos << QJsonObject{
                {u"kind"_s, u"deduction"_s}, {u"amount"_s, deduction}, {u"reason"_s, QString()}};
        return QJsonObject{{u"empId"_s, l.empId},
                           {u"fio"_s, l.fio},
                           {u"tabNum"_s, QString::number(1000 + l.empId)},
                           {u"dept"_s, l.dept},
                           {u"payMode"_s, hourly ? u"hour"_s : u"calendar"_s},
                           {u"rate"_s, hourly ? 320 : 62000},
                           {u"normHours"_s, 168},
                           {u"dayHours"_s, hours},
                           {u"nightHours"_s, l.shape % 4 == 1 ? 16 : 0},
                           {u"dayLeave"_s, 0},
                           {u"nightLeave"_s, 0},
                           {u"paidHours"_s, hours},
                           {u"amount"_s, accrued},
                           {u"accrued"_s, legacy ? 0.0 : accrued},
                           {u"premium"_s, premium},
                           {u"deduction"_s, deduction},
                           {u"advance"_s, advance},
                           {u"cardPaid"_s, card},
                           {u"cardFile"_s, card > 0 ? u"sber_zp.xlsx"_s : QString()},
                           {u"vacDays"_s, vacPay > 0 ? 5 : 0},
                           {u"vacPay"_s, vacPay},
                           {u"carryIn"_s, l.carryIn},
                           {u"vacationLeftToday"_s, l.shape == 7 ? -1.5 : 12.5},
                           {u"note"_s, legacy ? QString() : u"Расчёт по закрытому табелю."_s},
                           {u"days"_s, days},
                           {u"memos"_s, memos},
                           {u"advances"_s, advances}};
    }

    // Gives a writable pointer into m_lines so that close() can change the line in place. It must
    // not be kept across changes to the list.
    Line *findLine(qint64 sheetId, qint64 empId)
    {
        for (Line &l : m_lines) {
            if (l.sheetId == sheetId && l.empId == empId)
                return &l;
        }
        return nullptr;
    }

    // Closes an employee's line, or opens it again when reopen is set. Reopening clears everything
    // that closing wrote, so a later close computes the remainder afresh.
    Answer close(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        const QString actor = body.value(u"actorEmail").toString();
        if (!mayManage(actor))
            return refuse(u"no_permission"_s);
        const qint64 sheetId = body.value(u"sheetId").toInteger();
        Line *line = findLine(sheetId, body.value(u"empId").toInteger());
        if (!line)
            return refuse(u"no_sheet"_s);
        if (body.value(u"reopen").toBool()) {
            line->closed = false;
            line->closedBy.clear();
            line->carryOut = 0;
        } else {
            // Refusing a second close protects the first closer's name and the frozen remainder
            // from being overwritten.
            if (line->closed)
                return refuse(u"already"_s);
            line->closed = true;
            line->closedBy = Demo::employeeName(actor);
            // The remainder may have either sign: 48301 due and 49301 paid leaves -1000. Payments
            // booked after this point do not change it until the line is reopened and closed
            // again.
            line->carryOut = line->toPay - paidOn(*line);
        }
        m_server.pushEvent(u"cash-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"allClosed"_s, allClosed(sheetId)}});
    }

    // Deletes a month's salary sheet together with its lines and payouts. If money was already
    // paid, the first request is answered with confirm_wipe and the list of payments, and nothing
    // is removed until the request comes back with wipePaid set.
    Answer reject(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!mayManage(body.value(u"actorEmail").toString()))
            return refuse(u"no_permission"_s);
        if (body.value(u"reason").toString().trimmed().size() < 3)
            return refuse(u"need_reason"_s);
        const int year = body.value(u"year").toInt();
        const int month = body.value(u"month").toInt();
        qint64 sheetId = 0;
        for (const Sheet &s : m_sheets) {
            if (s.kind == u"salary" && s.year == year && s.month == month)
                sheetId = s.id;
        }
        if (sheetId == 0)
            return refuse(u"nothing"_s);
        QJsonArray rows;
        double paid = 0;
        for (const Op *op : payouts(sheetId)) {
            rows << QJsonObject{{u"fio"_s, op->empFio}, {u"amount"_s, op->amount}};
            paid += op->amount;
        }
        if (!rows.isEmpty() && !body.value(u"wipePaid").toBool())
            return refuse(u"confirm_wipe"_s, {{u"rows"_s, rows}, {u"paid"_s, paid}});
        // Collected before the lines are removed, because the reply counts the distinct
        // departments that were on the sheet.
        QSet<QString> depts;
        for (const Line &l : m_lines) {
            if (l.sheetId == sheetId)
                depts.insert(l.dept);
        }
        // All three lists are cleared of this sheet together, so no line or operation is left
        // pointing at a missing one. As the balance is summed from m_ops, wiped payouts flow back
        // into it.
        m_ops.removeIf([sheetId](const Op &op) { return op.sheetId == sheetId; });
        m_lines.removeIf([sheetId](const Line &l) { return l.sheetId == sheetId; });
        m_sheets.removeIf([sheetId](const Sheet &s) { return s.id == sheetId; });
        m_server.pushEvent(u"cash-updated"_s);
        return Answer::json(
            QJsonObject{{u"ok"_s, true}, {u"count"_s, int(depts.size())}, {u"wiped"_s, paid}});
    }

    // Adds 20000 operations on each call, for trying the desk with a long list. Every third one is
    // income, and amounts run from 100 to 999.
    Answer big()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < 20000; ++i) {
            const QJsonObject &e = m_staff.at(i % m_staff.size());
            Op op{0,
                  i % 3 ? u"out"_s : u"in"_s,
                  e.value(u"id").toInteger(),
                  e.value(u"fio").toString(),
                  u"Операция из большой выборки"_s,
                  100.0 + i % 900};
            op.id = ++m_lastOp;
            // Steps back half an hour per operation, which spreads the set over about 417 days.
            // These are appended without sorting, so m_ops is no longer in time order afterwards.
            op.createdAt = now - qint64(i) * 1800'000;
            op.createdBy = kCashier;
            m_ops << op;
        }
        m_server.pushEvent(u"cash-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"count"_s, int(m_ops.size())}});
    }

    // Builds an operation but does not store it, so the caller can still set a sheet or receiver
    // before appending. The employee index wraps around the staff list. A signed operation needs
    // m_signs to be filled already.
    Op seeded(qint64 empIndex, const QString &kind, double amount, const QString &reason, qint64 at,
              bool signed_)
    {
        const QJsonObject &e = m_staff.at(empIndex % m_staff.size());
        Op op;
        op.id = ++m_lastOp;
        op.kind = kind;
        op.empId = e.value(u"id").toInteger();
        op.empFio = e.value(u"fio").toString();
        op.reason = reason;
        op.amount = amount;
        op.createdAt = at;
        op.createdBy = op.id % 5 ? kCashier : u"admin@quilmo.local"_s;
        if (signed_)
            op.sign = m_signs.at(op.id % m_signs.size());
        return op;
    }

    // Creates the starting data: everyday operations, then advance sheets, then salary sheets, and
    // a final sort by time. With no usable staff it leaves the desk empty.
    void seed()
    {
        for (const QJsonObject &e : Demo::staff()) {
            if (e.value(u"status").toString() != u"draft")
                m_staff << e;
            // Caps the pool at 41 people. Draft entries are skipped and do not count towards it.
            if (m_staff.size() == 41)
                break;
        }
        if (m_staff.isEmpty())
            return;
        for (int i = 0; i < 4; ++i)
            m_signs << scrawl(i);
        const QDate today = QDate::currentDate();
        const QTime nine(9, 0);
        // Fourteen months of the desk's everyday life: money brought from the bank, advances returned, small
        // purchases paid out; every tenth left unsigned.
        int n = 0;
        for (QDate day = today.addMonths(-14); day <= today; day = day.addDays(1)) {
            if (day.dayOfWeek() > 5)
                continue;
            // Spreads operations over the working day, from 9:00 to 16:59 at the latest. For n =
            // 10 it adds 2 hours and 70 % 60 = 10 minutes, giving 11:10.
            const qint64 at =
                QDateTime(day, nine).addSecs(n % 8 * 3600 + n * 7 % 60 * 60).toMSecsSinceEpoch();
            // Mondays bring money in and are tested first, so they are signed whatever n is. On
            // other days a multiple of ten turns the signed argument into false.
            if (day.dayOfWeek() == 1)
                m_ops << seeded(n, u"in"_s, 150000, u"Подкрепление кассы из банка"_s, at, true);
            else if (n % 4 == 1)
                m_ops << seeded(n, u"in"_s, 1200.5 + n % 7 * 300, u"Возврат неизрасходованного аванса"_s, at,
                                n % 10);
            else
                m_ops << seeded(n, u"out"_s, 850 + n % 11 * 415.25, u"На закупку расходников"_s, at, n % 10);
            ++n;
        }
        // Advance sheets of the last three months, a few advances taken by someone else.
        for (int back = 2; back >= 0; --back) {
            const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
            // Advance sheets are dated the 15th at 9:00, and their payouts follow at ten minute
            // steps.
            const qint64 created = QDateTime(month.addDays(14), nine).toMSecsSinceEpoch();
            m_sheets << Sheet{++m_lastSheet, month.year(), month.month(), u"advance"_s, created};
            if (back == 0 && today.day() < 16)
                continue; // this month's sheet has had no payouts yet
            for (int i = 0; i < 8; ++i) {
                // Amounts cycle through 10000, 15000 and 20000. The sixth payout on each sheet is
                // left unsigned.
                Op op = seeded(i, u"out"_s, 10000 + i % 3 * 5000,
                               u"Аванс за "_s +
                                   QLocale(QLocale::Russian).standaloneMonthName(month.month()).toLower() +
                                   u' ' + QString::number(month.year()),
                               created + i * 600'000, i != 5);
                op.sheetId = m_lastSheet;
                // Holds for i = 2 and i = 6, whose money is collected by the employee seven places
                // further on in the list.
                if (i % 4 == 2) {
                    const QJsonObject &taker = m_staff.at((i + 7) % m_staff.size());
                    op.receiverId = taker.value(u"id").toInteger();
                    op.receiverFio = taker.value(u"fio").toString();
                    op.reason += u", получил "_s + op.receiverFio;
                }
                m_ops << op;
            }
        }
        // Salary sheets of the three months before this one.
        for (int back = 3; back >= 1; --back) {
            const QDate month = QDate(today.year(), today.month(), 1).addMonths(-back);
            // Salary sheets are dated the 5th of the following month at 9:00.
            const qint64 created = QDateTime(month.addMonths(1).addDays(4), nine).toMSecsSinceEpoch();
            m_sheets << Sheet{++m_lastSheet, month.year(), month.month(), u"salary"_s, created};
            for (int i = 0; i < 12; ++i) {
                const QJsonObject &e = m_staff.at(i);
                Line line{m_lastSheet, e.value(u"id").toInteger(), e.value(u"fio").toString(),
                          e.value(u"dept").toString()};
                // The row number becomes the shape, so each row of a sheet shows a different
                // breakdown in detail().
                line.shape = i;
                line.toPay = 42000 + i * 3150.5;
                line.carryIn = i == 3 ? 2500 : i == 6 ? -300 : 0;
                // carryIn is folded into toPay here, and detail() subtracts it again. Row 3 has
                // 51451.5 + 2500 = 53951.5 and row 6 has 60903 - 300 = 60603.
                line.toPay += line.carryIn;
                line.note = i == 8 ? u"Премия учтена по записке №14"_s : QString();
                m_lines << line;
                // Older months are paid out and closed; the last one is half way.
                const bool done = back > 1 || i < 4;
                // Row 2 is overpaid by 1000 and row 9 underpaid by 500, so closed sheets show both
                // signs of carryOut. On the half-way sheet rows 6 and 9 have a part payment of
                // 20000 and the other open rows have none.
                const double part = done ? (i == 2   ? line.toPay + 1000
                                            : i == 9 ? line.toPay - 500
                                                     : line.toPay)
                                         : (i % 3 == 0 ? 20000 : 0);
                if (part > 0) {
                    Op op = seeded(i, u"out"_s, part, u"Зарплата"_s, created + i * 900'000, true);
                    op.empId = line.empId;
                    op.empFio = line.fio;
                    op.sheetId = m_lastSheet;
                    m_ops << op;
                }
                if (done) {
                    // The list holds its own copy of the line, so closing has to change that copy;
                    // changes to the local variable would be lost.
                    Line &stored = m_lines.last();
                    stored.closed = true;
                    stored.closedBy = Demo::employeeName(kCashier);
                    stored.carryOut = stored.toPay - part;
                }
            }
        }
        // The three groups were generated one after another and overlap in time, so sorting puts
        // the register in date order. Ids were handed out earlier and therefore do not rise with
        // the date. Operations with equal times keep the order they were created in.
        std::stable_sort(m_ops.begin(), m_ops.end(),
                         [](const Op &a, const Op &b) { return a.createdAt < b.createdAt; });
    }

    LocalServer &m_server;
    QList<QJsonObject> m_staff;
    QList<QByteArray> m_signs;
    QList<Op> m_ops;
    QList<Sheet> m_sheets;
    QList<Line> m_lines;
    // Last id given out, raised before use, so the first is 1 and 0 stays free to mean none. The
    // counters never go down, so ids of deleted records are not reused.
    qint64 m_lastOp = 0;
    qint64 m_lastSheet = 0;
    bool m_dropNextSign = false;
};

// Keeps the object alive after installCash returns, since the registered handlers go on using it.
std::unique_ptr<CashDemo> cashDemo;

} // namespace

void Demo::installCash(LocalServer &server)
{
    cashDemo = std::make_unique<CashDemo>(server);
    cashDemo->install();
}

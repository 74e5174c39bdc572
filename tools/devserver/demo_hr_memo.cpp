/*
 * Keeps the HR memos of the demo server in memory and moves them along their route: a memo is
 * written, gathers three signatures in turn and becomes done, or is returned to its author with a
 * reason. Creating and resubmitting share one write path, which puts the memo under approval with
 * its signatures blank. Signing and rejecting share one gate that admits memos under approval
 * alone. Changes are made in the list first and announced to the clients afterwards, and a
 * finished rate memo also alters the staff register.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// big() picks a kind by n % 4, so this list has to keep at least four entries. The rate_ prefix
// matters as well: write(), made() and sign() use it to tell a new rate from a one-time amount.
const QStringList kKinds{u"premium"_s, u"deduction"_s, u"rate_up"_s, u"rate_down"_s};
const QString kHr = u"hr@quilmo.local"_s;
const QString kDirector = u"director@quilmo.local"_s;
const QString kAdmin = u"admin@quilmo.local"_s;

Answer refuse(const QString &code, int status = 400)
{
    return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

Answer ok()
{
    return Answer::json(QJsonObject{{u"ok"_s, true}});
}

// The server's reading of a typed sum: spaces between thousands and a decimal comma are fine.
std::optional<double> readSum(const QJsonValue &value)
{
    // Going through QVariant lets the sum arrive as a JSON number or as text: 1500.5 and "1
    // 500,50" both end up as 1500.5.
    QString text = value.toVariant().toString();
    for (const QChar space : {QChar(u' '), QChar(0x00A0), QChar(0x202F), QChar(0x2009)})
        text.remove(space);
    text.replace(u',', u'.');
    bool fine = false;
    const double sum = text.toDouble(&fine);
    // Writing !(sum > 0) turns away NaN together with zero and negatives, because a comparison
    // with NaN is false. A text like "1,500.00" fails too: after the replacement it reads
    // 1.500.00, which does not parse.
    if (!fine || !(sum > 0) || sum > 100'000'000)
        return std::nullopt;
    return sum;
}

// One of the three rights is enough. Which signature the actor then gives depends on the order of
// the slots in sign(), not on the right held.
bool maySign(const QString &actor)
{
    return Demo::hasRight(actor, u"can_hr_approve"_s) || Demo::hasRight(actor, u"can_hr_exec"_s) ||
           Demo::hasRight(actor, u"can_hr_gen"_s);
}

class MemoDemo
{
public:
    explicit MemoDemo(LocalServer &server) : m_server(server) { seed(); }

    // The handlers capture this, so the object must stay alive for as long as the server may call
    // them. Create and update go to the same write() and differ by the flag.
    void install()
    {
        m_server.on("GET", u"/hr/memo/list"_s, [this](const LocalServer::Request &r) { return list(r); });
        m_server.on("POST", u"/hr/memo/create"_s,
                    [this](const LocalServer::Request &r) { return write(r.json(), false); });
        m_server.on("POST", u"/hr/memo/update"_s,
                    [this](const LocalServer::Request &r) { return write(r.json(), true); });
        m_server.on("POST", u"/hr/memo/sign"_s,
                    [this](const LocalServer::Request &r) { return sign(r.json()); });
        m_server.on("POST", u"/hr/memo/reject"_s,
                    [this](const LocalServer::Request &r) { return reject(r.json()); });
        m_server.on("POST", u"/hr/memo/delete"_s,
                    [this](const LocalServer::Request &r) { return remove(r.json()); });
        m_server.on("POST", u"/dev/hr-memos-big"_s, [this](const LocalServer::Request &) { return big(); });
    }

private:
    Answer list(const LocalServer::Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        const bool canCreate = Demo::isSuperAdmin(actor) || Demo::hasRight(actor, u"can_hr_memo"_s);
        const bool canSign = maySign(actor);
        // The view right alone is enough to read the list; the canCreate and canSign flags then go
        // out as false.
        if (!canCreate && !canSign && !Demo::hasRight(actor, u"can_view_hr"_s))
            return refuse(u"no_permission"_s, 403);
        QJsonArray memos;
        // Walking backwards puts the memo added last at the top. Position in the list decides the
        // order; createdAt is not compared.
        for (auto it = m_memos.crbegin(); it != m_memos.crend(); ++it)
            memos << withNames(*it);
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"memos"_s, memos},
                                        {u"canCreate"_s, canCreate},
                                        {u"canSign"_s, canSign},
                                        {u"canDelete"_s, Demo::isSuperAdmin(actor)}});
    }

    // Works on a copy, so the names travel with the answer and are not stored in m_memos. The map
    // is keyed by lowercased email: a reader must lowercase an address before looking it up, and
    // one person in two roles gives one entry.
    static QJsonObject withNames(QJsonObject memo)
    {
        QJsonObject names;
        for (const auto key : {u"createdBy", u"approveBy", u"execBy", u"genBy", u"rejectBy"}) {
            const QString email = memo.value(key).toString().toLower();
            const QString name = Demo::employeeName(email);
            if (!email.isEmpty() && !name.isEmpty())
                names.insert(email, name);
        }
        memo.insert(u"names"_s, names);
        return memo;
    }

    // The pointer leads into m_memos itself, so edits through it change the stored memo. Adding or
    // removing memos can invalidate it.
    QJsonObject *find(qint64 id)
    {
        for (QJsonObject &memo : m_memos) {
            if (memo.value(u"id").toInteger() == id)
                return &memo;
        }
        return nullptr;
    }

    std::optional<QJsonObject> employee(qint64 id) const
    {
        for (const QJsonObject &e : Demo::staff()) {
            if (e.value(u"id").toInteger() == id && e.value(u"status").toString() != u"fired")
                return e;
        }
        return std::nullopt;
    }

    // Checks everything before touching the list, so a refused request leaves no half-written
    // memo. An update must also come from the memo's author, compared without regard to case, and
    // the memo must have been returned; the memo right alone does not open someone else's memo.
    Answer write(const QJsonObject &body, bool update)
    {
        const QString actor = body.value(u"actorEmail").toString();
        if (!Demo::isSuperAdmin(actor) && !Demo::hasRight(actor, u"can_hr_memo"_s))
            return refuse(u"no_permission"_s, 403);
        QJsonObject *memo = nullptr;
        if (update) {
            memo = find(body.value(u"id").toInteger());
            if (!memo)
                return refuse(u"not_found"_s, 404);
            if (memo->value(u"createdBy").toString().compare(actor, Qt::CaseInsensitive) != 0)
                return refuse(u"not_author"_s, 403);
            if (memo->value(u"status").toString() != u"returned")
                return refuse(u"not_returned"_s);
        }
        const QString kind = body.value(u"kind").toString();
        if (!kKinds.contains(kind))
            return refuse(u"bad_kind"_s);
        const auto person = employee(body.value(u"empId").toInteger());
        if (!person)
            return refuse(u"no_employee"_s);
        const QString reason = body.value(u"reason").toString().trimmed();
        // The length is measured after trimming, so blanks cannot make up the three characters.
        if (reason.size() < 3)
            return refuse(u"need_reason"_s);
        // The kind decides which field of the body is read: rate_up with newRate "350" stores
        // newRate 350 and amount 0, while premium reads amount and leaves newRate at 0.
        const bool rate = kind.startsWith(u"rate_");
        const auto sum = readSum(body.value(rate ? u"newRate" : u"amount"));
        if (!sum)
            return refuse(u"bad_amount"_s);
        // Blank signatures and an empty reject reason are part of the set on purpose: a
        // resubmitted memo starts the route again from the first signature. Name and department
        // are taken from the register, not from the request.
        QJsonObject fields{{u"kind"_s, kind},
                           {u"empId"_s, person->value(u"id")},
                           {u"empFio"_s, person->value(u"fio")},
                           {u"empDept"_s, person->value(u"dept")},
                           {u"reason"_s, reason},
                           {u"amount"_s, rate ? 0.0 : *sum},
                           {u"newRate"_s, rate ? *sum : 0.0},
                           {u"fromDate"_s, rate ? body.value(u"fromDate").toString() : QString()},
                           {u"payYear"_s, body.value(u"payYear").toInt()},
                           {u"payMonth"_s, body.value(u"payMonth").toInt()},
                           {u"status"_s, u"approval"_s},
                           {u"approveBy"_s, QString()},
                           {u"execBy"_s, QString()},
                           {u"genBy"_s, QString()},
                           {u"rejectBy"_s, QString()},
                           {u"rejectReason"_s, QString()}};
        // The id, creation time and author are set here alone, so a resubmitted memo keeps the
        // ones it was born with.
        if (!memo) {
            m_memos << QJsonObject{{u"id"_s, ++m_lastId},
                                   {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()},
                                   {u"createdBy"_s, actor}};
            // Taken after the append, because growing the list may move its elements.
            memo = &m_memos.last();
        }
        for (auto it = fields.begin(); it != fields.end(); ++it)
            memo->insert(it.key(), it.value());
        m_server.pushEvent(u"hr-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, memo->value(u"id")}});
    }

    // A signer's step on a memo under approval: the memo, or why the step is refused.
    std::variant<QJsonObject *, Answer> waitingFor(const QJsonObject &body)
    {
        if (!maySign(body.value(u"actorEmail").toString()))
            return refuse(u"no_permission"_s, 403);
        QJsonObject *memo = find(body.value(u"id").toInteger());
        if (!memo)
            return refuse(u"not_found"_s, 404);
        // This one code covers both other states: a memo that is done and a memo that was
        // returned.
        if (memo->value(u"status").toString() != u"approval")
            return refuse(u"already_signed"_s);
        return memo;
    }

    Answer sign(const QJsonObject &body)
    {
        const auto step = waitingFor(body);
        // get_if gives null when the variant holds the memo pointer, which makes the get below
        // valid.
        if (const auto *refused = std::get_if<Answer>(&step))
            return *refused;
        QJsonObject *memo = std::get<QJsonObject *>(step);
        const QString actor = body.value(u"actorEmail").toString();
        // The route's three signatures in turn; the last makes the memo done and a rate memo takes effect.
        for (const auto key : {u"approveBy", u"execBy", u"genBy"}) {
            // One call fills one slot, the first empty one, and the break keeps the actor out of
            // the next. The seeded rateUp memo has approveBy and execBy filled, so a single
            // signature puts the actor in genBy and finishes it.
            if (memo->value(key).toString().isEmpty()) {
                memo->insert(key, actor);
                break;
            }
        }
        if (!memo->value(u"genBy").toString().isEmpty()) {
            memo->insert(u"status"_s, u"done"_s);
            // Premiums and deductions stop at the done status. For a rate memo the new rate is
            // written to the employee's record at this moment; fromDate is not consulted.
            if (memo->value(u"kind").toString().startsWith(u"rate_"))
                Demo::staffSet(memo->value(u"empId").toInteger(),
                               QJsonObject{{u"rate"_s, memo->value(u"newRate")}});
        }
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    Answer reject(const QJsonObject &body)
    {
        const auto step = waitingFor(body);
        if (const auto *refused = std::get_if<Answer>(&step))
            return *refused;
        QJsonObject *memo = std::get<QJsonObject *>(step);
        const QString actor = body.value(u"actorEmail").toString();
        const QString reason = body.value(u"reason").toString().trimmed();
        if (reason.size() < 3)
            return refuse(u"need_reason"_s);
        // Signatures gathered so far stay on the returned memo; write() clears them when the
        // author resubmits.
        memo->insert(u"status"_s, u"returned"_s);
        memo->insert(u"rejectBy"_s, actor);
        memo->insert(u"rejectReason"_s, reason);
        m_server.pushEvent(u"hr-updated"_s);
        return ok();
    }

    // A super admin may delete a memo in whatever state; others may delete just their own memo
    // while it is returned.
    Answer remove(const QJsonObject &body)
    {
        const QString actor = body.value(u"actorEmail").toString();
        const qint64 id = body.value(u"id").toInteger();
        for (qsizetype i = 0; i < m_memos.size(); ++i) {
            const QJsonObject &memo = m_memos.at(i);
            if (memo.value(u"id").toInteger() != id)
                continue;
            const bool ownReturned =
                memo.value(u"status").toString() == u"returned" &&
                memo.value(u"createdBy").toString().compare(actor, Qt::CaseInsensitive) == 0;
            if (!Demo::isSuperAdmin(actor) && !ownReturned)
                return refuse(u"only_superadmin"_s, 403);
            // The reference memo dangles after this line, so the rights are settled above it and
            // the method returns without going on with the loop.
            m_memos.removeAt(i);
            m_server.pushEvent(u"hr-updated"_s);
            return ok();
        }
        return refuse(u"not_found"_s, 404);
    }

    // Three thousand more memos, for trying the screen under load.
    Answer big()
    {
        const QList<QJsonObject> staff = Demo::staff();
        // The staff check also guards the n % staff.size() below against division by zero. Sums
        // run from 1000 to 30990, each third memo is done, and n doubles as the age in days.
        for (int n = 0; n < 3000 && !staff.isEmpty(); ++n)
            m_memos << made(staff.at(n % staff.size()), kKinds.at(n % 4),
                            n % 3 == 0 ? u"done"_s : u"approval"_s,
                            u"Запись для проверки под нагрузкой № %1"_s.arg(n + 1), 1000 + n * 10, n);
        m_server.pushEvent(u"hr-updated"_s);
        // The count is that of the whole list, seeded memos and earlier loads included.
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"count"_s, int(m_memos.size())}});
    }

    // Builds a complete memo and uses up an id, but leaves adding it to the caller. With status
    // done it fills all three signatures, as sign() would have, yet it does not touch the staff
    // register.
    QJsonObject made(const QJsonObject &person, const QString &kind, const QString &status,
                     const QString &reason, double sum, int ageDays, const QString &author = kHr)
    {
        // A rate starts between 14 days ahead and 15 days back, by age: 3 days old gives today +
        // 11, 20 days old gives today - 6, and 40 days old gives today + 4, since 40 % 30 is 10.
        const QDate today = QDate::currentDate();
        const bool rate = kind.startsWith(u"rate_");
        return QJsonObject{
            {u"id"_s, ++m_lastId},
            {u"kind"_s, kind},
            {u"empId"_s, person.value(u"id")},
            {u"empFio"_s, person.value(u"fio")},
            {u"empDept"_s, person.value(u"dept")},
            {u"reason"_s, reason},
            {u"amount"_s, rate ? 0.0 : sum},
            {u"newRate"_s, rate ? sum : 0.0},
            {u"fromDate"_s, rate ? today.addDays(14 - ageDays % 30).toString(Qt::ISODate) : QString()},
            {u"payYear"_s, today.year()},
            {u"payMonth"_s, today.month()},
            {u"status"_s, status},
            {u"createdAt"_s, today.addDays(-ageDays).startOfDay().toMSecsSinceEpoch()},
            {u"createdBy"_s, author},
            {u"approveBy"_s, status == u"done" ? kDirector : QString()},
            {u"execBy"_s, status == u"done" ? kAdmin : QString()},
            {u"genBy"_s, status == u"done" ? kDirector : QString()},
            {u"rejectBy"_s, QString()},
            {u"rejectReason"_s, QString()}};
    }

    void seed()
    {
        const QList<QJsonObject> staff = Demo::staff();
        // The highest index used below is 11. With a shorter register the list simply starts
        // empty.
        if (staff.size() < 12)
            return;
        // Two months back, despite the name. Year and month are both taken from it, so in January
        // the year steps back as well.
        const QDate lastMonth = QDate::currentDate().addMonths(-2);
        auto premium = made(staff.at(5), u"premium"_s, u"approval"_s,
                            u"За выполнение сменного задания на 130% в прошлом месяце"_s, 5000, 1);
        auto deduction = made(staff.at(6), u"deduction"_s, u"approval"_s,
                              u"Опоздания на смену три дня подряд"_s, 1500.5, 2);
        // One signature given, so the next signer fills execBy.
        deduction.insert(u"approveBy"_s, kDirector);
        auto rateUp = made(staff.at(7), u"rate_up"_s, u"approval"_s, u"Сдал на четвёртый разряд"_s, 350, 3);
        rateUp.insert(u"approveBy"_s, kDirector);
        rateUp.insert(u"execBy"_s, kAdmin);
        auto returnedMine =
            made(staff.at(8), u"premium"_s, u"returned"_s, u"За срочный заказ в выходные"_s, 12000, 20);
        returnedMine.insert(u"payYear"_s, lastMonth.year());
        returnedMine.insert(u"payMonth"_s, lastMonth.month());
        returnedMine.insert(u"rejectBy"_s, kDirector);
        returnedMine.insert(u"rejectReason"_s, u"Сумма завышена: согласуйте с мастером участка"_s);
        // Written by kAdmin, so an update from kHr is refused as not_author, while the memo above
        // can be resubmitted by kHr.
        auto returnedOther =
            made(staff.at(9), u"deduction"_s, u"returned"_s, u"Порча материала"_s, 3000, 6, kAdmin);
        returnedOther.insert(u"rejectBy"_s, kDirector);
        returnedOther.insert(u"rejectReason"_s, u"Нет акта о порче"_s);
        auto doneRate =
            made(staff.at(10), u"rate_up"_s, u"done"_s, u"Перевод на оклад мастера"_s, 87500.5, 40);
        auto donePremium =
            made(staff.at(11), u"premium"_s, u"done"_s, u"Рационализаторское предложение"_s, 7500, 50);
        auto rateDown = made(staff.at(5), u"rate_down"_s, u"approval"_s, u"Снят с бригадирства"_s, 300, 4);
        rateDown.insert(u"fromDate"_s, u"2024/01/01"_s); // an old record's date, shown as it is
        // The order here sets the order on the screen, reversed: premium comes first there. Ids
        // follow the order of the made() calls instead, so they do not run with the list.
        for (const QJsonObject &memo :
             {donePremium, doneRate, returnedOther, returnedMine, rateDown, rateUp, deduction, premium})
            m_memos << memo;
    }

    LocalServer &m_server;
    QList<QJsonObject> m_memos; // oldest first; the list gives the newest first
    // Raised before use, so the first id is 1, and not lowered on deletion, so an id is not given
    // out twice.
    qint64 m_lastId = 0;
};

// Owns the object behind the handlers; were it a local of the install function, they would be left
// with a dangling this.
std::unique_ptr<MemoDemo> memoDemo;

} // namespace

// A repeated call starts over with fresh seed data and destroys the previous object, so the
// earlier server must not be serving its routes any more.
void Demo::installHrMemo(LocalServer &server)
{
    memoDemo = std::make_unique<MemoDemo>(server);
    memoDemo->install();
}

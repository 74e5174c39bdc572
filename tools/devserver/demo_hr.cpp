/*
 * Keeps a staff register in memory and serves its list, cards, departments, position levels and
 * changes. The records are JSON objects in one ordered list, seeded when the object is made, and
 * each request checks the actor's rights before touching them. Stored records stay complete: the
 * chief's name, a missing level and the hiding of pay are worked out on a copy as an answer is
 * built. Changes push hr-updated so that clients reload. The functions at the end let other areas
 * read and change the same register, and do nothing harmful before it is installed.
 */
#include "demo.h"
#include "demo_dicts.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

// Positions of the demo staff with their level of subordination (0: none set).
constexpr std::pair<const char16_t *, int> kPositionLevels[] = {
    {u"Генеральный директор", 5},
    {u"Исполнительный директор", 4},
    {u"Начальник производства", 4},
    {u"Главный инженер", 3},
    {u"Мастер участка", 2},
    {u"Инспектор по кадрам", 2},
    {u"Бухгалтер", 2},
    {u"Инженер-конструктор", 1},
    {u"Специалист по снабжению", 1},
    {u"Электросварщик", 1},
    {u"Оператор лазерной резки", 1},
    {u"Слесарь-сборщик", 0},
    {u"Маляр", 0},
    {u"Кладовщик", 0},
    {u"Водитель погрузчика", 0},
};

// Generated people are spread over these by n modulo the table's length, and seed also makes them
// valid department names.
constexpr const char16_t *kShopDepts[] = {
    u"Заготовительный цех",   u"Сварочный участок", u"Сборочный участок", u"Малярный участок",
    u"Конструкторский отдел", u"Администрация",     u"Логистика"};

// The generator picks from these three tables by index arithmetic, so changing a table's length
// changes most of the generated names.
constexpr const char16_t *kSurnames[] = {u"Иванов",   u"Кузнецов", u"Попов",   u"Васильев", u"Соколов",
                                         u"Михайлов", u"Новиков",  u"Морозов", u"Волков",   u"Алексеев",
                                         u"Лебедев",  u"Семёнов",  u"Егоров",  u"Павлов",   u"Козлов",
                                         u"Степанов", u"Николаев", u"Орлов",   u"Андреев",  u"Макаров"};
constexpr const char16_t *kNames[] = {u"Александр", u"Дмитрий", u"Максим", u"Сергей", u"Андрей", u"Алексей",
                                      u"Артём",     u"Илья",    u"Кирилл", u"Михаил", u"Никита", u"Роман"};
constexpr const char16_t *kPatronymics[] = {u"Александрович", u"Сергеевич",  u"Петрович",
                                            u"Иванович",      u"Викторович", u"Олегович"};

QString text(const char16_t *t)
{
    return QString::fromUtf16(t);
}

// The levels as an administrator has set them; every employee's `positionLevel` follows.
QHash<QString, int> &levels()
{
    // Filled on first use and kept for the life of the process, apart from HrDemo, so a register
    // installed anew still sees levels that were set before.
    static QHash<QString, int> table = [] {
        QHash<QString, int> seeded;
        for (const auto &[name, level] : kPositionLevels)
            seeded.insert(text(name), level);
        return seeded;
    }();
    return table;
}

int levelOf(const QString &position)
{
    // value() gives 0 for a position not in the table and does not add it, so an unknown position
    // looks like one with no level set.
    return levels().value(position);
}

QJsonArray levelRows()
{
    QJsonArray rows;
    // Walks the constant table for a steady order, which the hash does not have, while the levels
    // themselves come from the hash.
    for (const auto &[name, level] : kPositionLevels)
        rows << QJsonObject{{u"position"_s, text(name)}, {u"level"_s, levelOf(text(name))}};
    return rows;
}

class HrDemo
{
public:
    // Seeding here means the register is already filled when the first route is installed.
    explicit HrDemo(LocalServer &server) : m_server(server) { seed(); }

    const QList<QJsonObject> &people() const { return m_people; }

    // The handlers capture this, so the object has to live as long as the server can call them.
    void install()
    {
        m_server.on("GET", u"/hr/employees"_s, [this](const LocalServer::Request &r) { return list(r); });
        m_server.on("GET", u"/hr/depts"_s, [this](const LocalServer::Request &r) { return depts(r); });
        // The trailing slash keeps /hr/employees out of this prefix; whatever follows it is read
        // as the id.
        m_server.onPrefix("GET", u"/hr/employee/"_s,
                          [this](const LocalServer::Request &r) { return card(r); });
        m_server.on("POST", u"/hr/employee/add"_s, [this](const LocalServer::Request &r) { return add(r); });
        m_server.on("POST", u"/hr/employee/update"_s,
                    [this](const LocalServer::Request &r) { return update(r); });
        m_server.on("POST", u"/dev/hr-big"_s, [this](const LocalServer::Request &) { return big(); });
        m_server.on("GET", u"/hr/positions/levels"_s, [](const LocalServer::Request &) {
            return Answer::json(QJsonObject{{u"ok"_s, true}, {u"positions"_s, levelRows()}});
        });
        m_server.on("POST", u"/hr/positions/levels/set"_s,
                    [this](const LocalServer::Request &r) { return setLevel(r); });
        // Three paths share one handler, since finding the record, checking the right and
        // announcing the change are the same for each.
        for (const auto &[path, change] : {std::pair{u"/hr/employee/fire"_s, Change::Fire},
                                           {u"/hr/employee/restore"_s, Change::Restore},
                                           {u"/hr/employee/delete"_s, Change::Delete}})
            m_server.on("POST", path,
                        [this, change](const LocalServer::Request &r) { return apply(r, change); });
    }

    // The hiring route's effects on the register; each announces the change.
    qint64 addPerson(QJsonObject e)
    {
        // The register's own id, number and status overwrite whatever the caller passed in. After
        // the 60 seeded people the next id is 61 and the next tabNum 1061.
        e.insert(u"id"_s, ++m_lastId);
        e.insert(u"tabNum"_s, QString::number(++m_lastTab));
        e.insert(u"status"_s, u"active"_s);
        m_people << e;
        m_server.pushEvent(u"hr-updated"_s);
        return m_lastId;
    }

    void setFields(qint64 id, const QJsonObject &fields)
    {
        // Merges the fields into the record: keys not mentioned keep their values, and an unknown
        // id changes nothing, though the event still goes out. Values are stored as given, without
        // the checks of the update route.
        for (QJsonObject &e : m_people) {
            if (e.value(u"id").toInteger() == id) {
                for (auto it = fields.begin(); it != fields.end(); ++it)
                    e.insert(it.key(), it.value());
            }
        }
        m_server.pushEvent(u"hr-updated"_s);
    }

private:
    enum class Change { Fire, Restore, Delete };

    Answer apply(const LocalServer::Request &r, Change change)
    {
        const QJsonObject body = r.json();
        if (!mayKeepRecords(body.value(u"actorEmail").toString()))
            return refuse(u"only_superadmin"_s, 403);
        const qint64 id = body.value(u"id").toInteger();
        for (qsizetype i = 0; i < m_people.size(); ++i) {
            QJsonObject &e = m_people[i];
            if (e.value(u"id").toInteger() != id)
                continue;
            const bool fired = e.value(u"status").toString() == u"fired";
            if (change == Change::Fire) {
                // A second dismissal is refused so that it cannot overwrite the first fireDate.
                if (fired)
                    return refuse(u"already_fired"_s);
                e.insert(u"status"_s, u"fired"_s);
                e.insert(u"fireDate"_s, body.value(u"fireDate").toString());
            } else if (change == Change::Restore) {
                // Sets the record active whatever its status was, so a draft becomes active this
                // way too.
                e.insert(u"status"_s, u"active"_s);
                e.insert(u"fireDate"_s, QString());
            } else {
                // Removing the element invalidates the reference e and shifts the later indexes,
                // so nothing may use e afterwards and the loop has to end, as the return below
                // makes sure.
                m_people.removeAt(i);
            }
            m_server.pushEvent(u"hr-updated"_s);
            return Answer::json(QJsonObject{{u"ok"_s, true}});
        }
        return refuse(u"not_found"_s, 404);
    }

    Answer setLevel(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        const QString actor = body.value(u"actorEmail").toString();
        if (!Demo::isSuperAdmin(actor) && !Demo::hasRight(actor, u"can_manage_dicts"_s))
            return refuse(u"no_permission"_s, 403);
        const QString position = body.value(u"position").toString();
        // A missing or non-numeric level becomes -1, which the range check below refuses instead
        // of taking it for 0, a valid level.
        const int level = body.value(u"level").toInt(-1);
        // Only positions already in the table can be set, so the table does not grow here and
        // levelRows covers all of it.
        if (!levels().contains(position))
            return refuse(u"not_found"_s, 404);
        if (level < 0 || level > 5)
            return refuse(u"bad_level"_s);
        levels().insert(position, level);
        m_server.pushEvent(u"hr-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"positions"_s, levelRows()}});
    }

    static Answer refuse(const QString &code, int status = 400)
    {
        return Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
    }

    // Besides a super administrator, whoever enters people into the register at the end of the hiring route
    // keeps the records by hand; the employee dialog sends the pay terms too, so that person must also see
    // pay.
    static bool mayKeepRecords(const QString &actor)
    {
        return Demo::isSuperAdmin(actor) ||
               (Demo::hasRight(actor, u"can_hr_skud"_s) && Demo::hasRight(actor, u"can_view_hr_pay"_s));
    }

    static bool mayView(const QString &actor)
    {
        // The cash desk picks the people it pays from this list too.
        return Demo::isSuperAdmin(actor) || Demo::hasRight(actor, u"can_view_hr"_s) ||
               Demo::hasRight(actor, u"can_cash_view"_s) || Demo::hasRight(actor, u"can_cash_manage"_s);
    }

    // Prepares one record for an answer. It takes the record by value, so the additions and
    // removals here do not reach the register.
    QJsonObject shown(QJsonObject e, bool pay) const
    {
        // A level stored in the record itself wins over the table; one seeded person has 99 this
        // way.
        if (!e.contains(u"positionLevel"))
            e.insert(u"positionLevel"_s, levelOf(e.value(u"position").toString()));
        const QString chief = e.value(u"chiefPosition").toString();
        QString chiefName;
        // The chief is the first person in list order who holds the position and is not fired, so
        // a draft counts as well. With no holder, or no chiefPosition, the name stays empty.
        for (const QJsonObject &other : m_people) {
            if (!chief.isEmpty() && other.value(u"position").toString() == chief &&
                other.value(u"status").toString() != u"fired") {
                chiefName = other.value(u"fio").toString();
                break;
            }
        }
        e.insert(u"chiefName"_s, chiefName);
        // The pay keys are removed altogether, not blanked, so a client cannot mistake hidden pay
        // for zero.
        if (!pay) {
            for (const auto key : {u"payMode", u"rate", u"officialSalary"})
                e.remove(key);
        }
        return e;
    }

    Answer list(const LocalServer::Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s, 403);
        // Looked up once for the whole list. Seeing pay needs its own right, separate from the
        // right to view the list.
        const bool pay = Demo::hasRight(actor, u"can_view_hr_pay"_s);
        const bool withFired = r.queryValue(u"withFired"_s) == u"1";
        QJsonArray items;
        for (const QJsonObject &e : m_people) {
            // Drafts are listed like active people; fired ones appear only when the query says
            // withFired=1.
            if (withFired || e.value(u"status").toString() != u"fired")
                items << shown(e, pay);
        }
        return Answer::json(QJsonObject{{u"ok"_s, true},
                                        {u"items"_s, items},
                                        {u"canSeePay"_s, pay},
                                        {u"canEdit"_s, mayKeepRecords(actor)}});
    }

    Answer card(const LocalServer::Request &r) const
    {
        const QString actor = r.queryValue(u"actor"_s);
        if (!mayView(actor))
            return refuse(u"no_permission"_s, 403);
        // Text that is not a number converts to 0, and as ids start at 1 it ends in not_found.
        const qint64 id = r.path.mid(u"/hr/employee/"_s.size()).toLongLong();
        for (const QJsonObject &e : m_people) {
            if (e.value(u"id").toInteger() == id) {
                // Unlike the list, the card also answers for fired people without being asked to.
                const bool pay = Demo::hasRight(actor, u"can_view_hr_pay"_s);
                return Answer::json(QJsonObject{{u"ok"_s, true},
                                                {u"employee"_s, shown(e, pay)},
                                                {u"canSeePay"_s, pay},
                                                {u"canEdit"_s, mayKeepRecords(actor)}});
            }
        }
        return refuse(u"not_found"_s, 404);
    }

    Answer depts(const LocalServer::Request &) const
    {
        // Counts by the exact department text, leaving out the fired. People with a blank
        // department are counted under a key that no listed name matches, so they do not show up
        // in the answer.
        QHash<QString, int> people;
        for (const QJsonObject &e : m_people) {
            if (e.value(u"status").toString() != u"fired")
                ++people[e.value(u"dept").toString()];
        }
        QJsonArray list;
        for (const QString &name : m_depts)
            list << QJsonObject{{u"name"_s, name}, {u"people"_s, people.value(name)}};
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"depts"_s, list}});
    }

    // The server's own checks of a record, as the dialog leaves them to it.
    std::optional<QString> refusal(const QJsonObject &body) const
    {
        // The first failing rule gives the code. Updates pass through here as well, so a body must
        // carry fio and dept even when only another field changes.
        const QString fio = body.value(u"fio").toString().trimmed();
        if (fio.size() < 3)
            return u"bad_fio"_s;
        if (fio.size() > 200)
            return u"too_long"_s;
        const QString dept = body.value(u"dept").toString();
        if (dept.isEmpty())
            return u"bad_dept"_s;
        if (!m_depts.contains(dept))
            return u"unknown_dept"_s;
        const QString schedule = body.value(u"schedule").toString();
        // Calendar pay is refused for this schedule; an empty payMode passes, as it also does in
        // the mode check below.
        if (schedule == u"Приходящий" && body.value(u"payMode").toString() == u"calendar")
            return u"casual_needs_hourly"_s;
        const QString mode = body.value(u"payMode").toString();
        if (!mode.isEmpty() && mode != u"hour" && mode != u"calendar")
            return u"bad_mode"_s;
        // Going through QVariant accepts numeric text as well as numbers, so "45000" is compared
        // as 45000.
        if (body.value(u"rate").toVariant().toDouble() > 10'000'000)
            return u"bad_rate"_s;
        return std::nullopt;
    }

    QJsonObject fieldsOf(const QJsonObject &body) const
    {
        // Copies only the listed keys, so id, tabNum, status and fireDate in a body are ignored. A
        // key absent from the body stays absent, which lets an update leave the stored value
        // alone, while a key sent empty clears it.
        QJsonObject e;
        for (const auto key :
             {u"fio", u"birthDate", u"position", u"razryad", u"phone", u"hireDate", u"userEmail", u"note",
              u"payMode", u"chiefPosition", u"schedule", u"officialDate", u"dept"}) {
            if (body.contains(key))
                e.insert(key, body.value(key).toString().trimmed());
        }
        // Stored as numbers even when sent as text; text that is not a number becomes 0.
        for (const auto key : {u"rate", u"officialSalary", u"vacationStart", u"debtStart"}) {
            if (body.contains(key))
                e.insert(key, body.value(key).toVariant().toDouble());
        }
        if (body.contains(u"official"))
            e.insert(u"official"_s, body.value(u"official").toBool());
        return e;
    }

    Answer add(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        const QString actor = body.value(u"actorEmail").toString();
        if (!mayKeepRecords(actor))
            return refuse(u"only_superadmin"_s, 403);
        if (const auto code = refusal(body))
            return refuse(*code);
        const QString fio = body.value(u"fio").toString().trimmed();
        // The name check is a question to the user: repeating the request with force set adds the
        // namesake. It ignores case and also finds fired people, and the answer carries the
        // existing record.
        if (!body.value(u"force").toBool()) {
            for (const QJsonObject &e : m_people) {
                if (e.value(u"fio").toString().compare(fio, Qt::CaseInsensitive) == 0)
                    return Answer::json(
                        QJsonObject{{u"ok"_s, false}, {u"error"_s, u"duplicate_fio"_s}, {u"existing"_s, e}},
                        409);
            }
        }
        QJsonObject e = fieldsOf(body);
        // Numbers are assigned only after all the checks, so a refused request uses up none.
        e.insert(u"id"_s, ++m_lastId);
        e.insert(u"tabNum"_s, QString::number(++m_lastTab));
        e.insert(u"status"_s, u"active"_s);
        m_people << e;
        m_server.pushEvent(u"hr-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, e.value(u"id")}});
    }

    Answer update(const LocalServer::Request &r)
    {
        const QJsonObject body = r.json();
        if (!mayKeepRecords(body.value(u"actorEmail").toString()))
            return refuse(u"only_superadmin"_s, 403);
        if (const auto code = refusal(body))
            return refuse(*code);
        const qint64 id = body.value(u"id").toInteger();
        for (QJsonObject &e : m_people) {
            if (e.value(u"id").toInteger() != id)
                continue;
            const QJsonObject fields = fieldsOf(body);
            // Merges instead of replacing, so that values the dialog does not send, such as the
            // tabNum and the vacation figures, survive.
            for (auto it = fields.begin(); it != fields.end(); ++it)
                e.insert(it.key(), it.value());
            m_server.pushEvent(u"hr-updated"_s);
            return Answer::json(QJsonObject{{u"ok"_s, true}});
        }
        return refuse(u"not_found"_s, 404);
    }

    // Two thousand more people, for trying the register under load.
    Answer big()
    {
        // The current size serves as n, so the generated series goes on where the list ends; a
        // second call continues from there.
        for (int i = 0; i < 2000; ++i)
            m_people << person(int(m_people.size()), QDate::currentDate());
        m_server.pushEvent(u"hr-updated"_s);
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"count"_s, int(m_people.size())}});
    }

    // Derives a person from n alone, apart from the date and the two counters, so the same n gives
    // the same name and position on each start.
    QJsonObject person(int n, const QDate &today)
    {
        // Steps through a list by 7 plus a salt, wrapping at its length, so that the name parts do
        // not move together. For n = 5 the indexes are 36 % 20 = 16, 40 % 12 = 4 and 37 % 6 = 1,
        // giving Николаев Андрей Сергеевич.
        const auto pick = [n](const auto &list, int salt) {
            return text(list[(n * 7 + salt) % std::size(list)]);
        };
        const QString surname = pick(kSurnames, n / 3);
        const QString fio = surname + u' ' + pick(kNames, n) + u' ' + pick(kPatronymics, n / 2);
        const QString position = text(kPositionLevels[n % std::size(kPositionLevels)].first);
        // Ages run from 20 to 59 years, plus up to 364 days to spread the birthdays: n = 5 is born
        // 25 years and 185 days ago.
        const QDate born = today.addYears(-(20 + n % 40)).addDays(-(n * 37 % 365));
        // Every third person is paid by the hour, at 250 to 475; the rest get 45,000 to 92,500 a
        // month. For n = 5 that is 45,000 + 5 * 2,500 = 57,500.
        const bool hourly = n % 3 == 0;
        return QJsonObject{
            {u"id"_s, ++m_lastId},
            {u"tabNum"_s, QString::number(++m_lastTab)},
            {u"fio"_s, fio},
            {u"birthDate"_s, born.toString(Qt::ISODate)},
            {u"position"_s, position},
            {u"phone"_s, u"+7 913 %1-%2-%3"_s.arg(100 + n % 900).arg(10 + n % 90).arg(10 + (n * 3) % 90)},
            {u"hireDate"_s, today.addMonths(-(1 + n % 120)).toString(Qt::ISODate)},
            {u"status"_s, u"active"_s},
            {u"payMode"_s, hourly ? u"hour"_s : u"calendar"_s},
            {u"rate"_s, hourly ? 250.0 + n % 10 * 25 : 45000.0 + n % 20 * 2500},
            {u"razryad"_s, n % 4 == 0 ? QString::number(2 + n % 5) : QString()},
            {u"chiefPosition"_s, u"Мастер участка"_s},
            {u"schedule"_s, n % 5 == 0 ? u"3/3"_s : u"5/2"_s},
            {u"official"_s, n % 2 == 0},
            {u"officialDate"_s, n % 2 == 0 ? today.addMonths(-(n % 100)).toString(Qt::ISODate) : QString()},
            {u"officialSalary"_s, n % 2 == 0 ? 30000.0 : 0.0},
            {u"dept"_s, text(kShopDepts[n % std::size(kShopDepts)])},
            {u"vacationLeft"_s, (n % 50) / 2.0 - 3},
            {u"vacationEarned"_s, 28.0},
            {u"vacationUsed"_s, 14.0},
            {u"vacationMonths"_s, 12},
        };
    }

    void seed()
    {
        const QDate today = QDate::currentDate();
        for (const char16_t *dept : kShopDepts)
            m_depts << text(dept);
        // No seeded person belongs to these two, so they show a department with a count of zero.
        for (const auto dept : {u"Производство", u"Сервисный отдел"})
            m_depts << text(dept);
        // The demo logins under their own names.
        const auto login = [&](const QString &email, const QString &position, const QString &dept, int n) {
            // Starts from a generated person, so the fields not set below are filled like everyone
            // else's.
            QJsonObject e = person(n, today);
            const QString name =
                Demo::employeeName(email); // "Имя Фамилия": the register writes surname first
            e.insert(u"fio"_s, name.section(u' ', 1) + u' ' + name.section(u' ', 0, 0));
            e.insert(u"position"_s, position);
            e.insert(u"dept"_s, dept);
            e.insert(u"userEmail"_s, email);
            m_people << e;
        };
        login(u"director@quilmo.local"_s, u"Генеральный директор"_s, u"Администрация"_s, 0);
        login(u"admin@quilmo.local"_s, u"Исполнительный директор"_s, u"Администрация"_s, 1);
        login(u"master@quilmo.local"_s, u"Мастер участка"_s, u"Сварочный участок"_s, 2);
        login(u"hr@quilmo.local"_s, u"Инспектор по кадрам"_s, u"Администрация"_s, 3);
        login(u"buyer@quilmo.local"_s, u"Специалист по снабжению"_s, u"Логистика"_s, 4);
        // The logins took n = 0 to 4, so each n from here on equals the person's index in the
        // list. The numbered changes below rely on that and on the list being at least 34 long.
        for (int n = 5; n < 60; ++n)
            m_people << person(n, today);

        // The odd ones a register has to show well.
        auto &casual = m_people[10];
        // The hourly mode has to go with this schedule, since refusal turns the calendar one down
        // when the record is saved.
        casual.insert(u"schedule"_s, u"Приходящий"_s);
        casual.insert(u"payMode"_s, u"hour"_s);
        // No pay terms at all: an empty mode with a zero rate, which the checks accept.
        m_people[11].insert(u"payMode"_s, QString());
        m_people[11].insert(u"rate"_s, 0);
        // Left out of the department counts and of the list unless withFired is asked for.
        m_people[12].insert(u"status"_s, u"fired"_s);
        m_people[12].insert(u"fireDate"_s, today.addMonths(-2).toString(Qt::ISODate));
        m_people[13].insert(u"status"_s, u"draft"_s);
        // Empty here and only spaces in the next row: saving gives bad_dept for the first and
        // unknown_dept for the second until a department is chosen.
        m_people[14].insert(u"dept"_s, QString());
        m_people[15].insert(u"dept"_s, u"  "_s);
        // A birthday that falls on the day the server starts; the next two rows hold a date with
        // slashes instead of ISO form and a birth in the future.
        m_people[16].insert(u"birthDate"_s, today.addYears(-35).toString(Qt::ISODate));
        m_people[17].insert(u"birthDate"_s, u"1985/03/01"_s);
        m_people[18].insert(u"birthDate"_s, today.addYears(1).toString(Qt::ISODate));
        // A number where the other records hold text, so a reader that expects only strings sees
        // nothing; the next two are empty and not numeric.
        m_people[19].insert(u"tabNum"_s, 17);
        m_people[20].insert(u"tabNum"_s, QString());
        m_people[21].insert(u"tabNum"_s, u"Б/Н"_s);
        // A positive and a negative opening debt, so that both signs occur.
        m_people[22].insert(u"debtStart"_s, 1250.5);
        m_people[23].insert(u"debtStart"_s, -300);
        m_people[24].insert(u"chiefPosition"_s, u"Главный инженер"_s); // nobody holds it: vacant
        m_people[25].insert(u"fio"_s, m_people[26].value(u"fio"));     // namesakes
        m_people[27].insert(u"position"_s, u"Токарь-универсал"_s);     // gone from the dictionary
        // The digits 120 occur in this phone and, in the next row, as the whole tabNum.
        m_people[28].insert(u"phone"_s, u"+7 913 120-12-12"_s);
        m_people[29].insert(u"tabNum"_s, u"120"_s);
        // Beyond the 0 to 5 that setLevel allows, and kept by shown because the key is already in
        // the record.
        m_people[30].insert(u"positionLevel"_s, 99);
        m_people[31].insert(u"vacationLeft"_s, -4.5);
        // Angle brackets and an ampersand have to appear as typed wherever a name is shown as rich
        // text.
        m_people[32].insert(u"fio"_s, u"Ёлкина Дарья <Тест> & Ко"_s);
        m_people[33].insert(u"schedule"_s, QString());
        // Keeps the counter at or above the highest id in the list, so the next person added gets
        // a free one.
        for (const QJsonObject &e : m_people)
            m_lastId = std::max(m_lastId, e.value(u"id").toInteger());
    }

    LocalServer &m_server;
    // In order of adding, which is also the order of the answers and decides which holder of a
    // position counts as chief.
    QList<QJsonObject> m_people;
    // The only department names that refusal accepts, in the order the department list shows them.
    QStringList m_depts;
    qint64 m_lastId = 0;
    // Raised before use, so the first tabNum is 1001; it runs separately from the ids.
    qint64 m_lastTab = 1000;
};

} // namespace

namespace {
// Owns the register that the routes point into and that the functions below reach; null until
// installHr runs.
std::unique_ptr<HrDemo> hrDemo;
}

void Demo::installHr(LocalServer &server)
{
    hrDemo = std::make_unique<HrDemo>(server);
    hrDemo->install();
}

qint64 Demo::staffAdd(const QJsonObject &person)
{
    // 0 means that no register is installed, which cannot be confused with a real id because those
    // start at 1.
    return hrDemo ? hrDemo->addPerson(person) : 0;
}

void Demo::staffSet(qint64 id, const QJsonObject &fields)
{
    if (hrDemo)
        hrDemo->setFields(id, fields);
}

QList<QJsonObject> Demo::staff()
{
    // Returns the list by value, so a caller holds a snapshot that later changes to the register
    // do not alter.
    return hrDemo ? hrDemo->people() : QList<QJsonObject>{};
}

/*
 * Reads the server's answers about a department's timesheet month into records and answers
 * questions about that month, such as a person's hours, norm or planned day. A month can be read
 * from a parsed JSON tree or, for long answers, with its bulky parts taken straight from the
 * bytes; both routes meet in monthOf, which assembles the result. Reading is all or nothing: a
 * part of the wrong shape makes the whole month unreadable, while a missing or null table of
 * terminal days, leaves or norms counts as empty. Days are filed by employee id and then by date
 * text, and the lookups rely on that filing.
 */
#include "hr/hr_tab_records.h"

#include "core/net/api_json.h"
#include "core/records/json_fields.h"
#include "core/records/list_answer.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

#include <QDate>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString text(const QJsonObject &json, QStringView key)
{
    return Api::asText(json.value(key));
}

bool flag(const QJsonObject &json, QStringView key)
{
    return Api::asFlag(json.value(key));
}

// Keys that are employee ids written as text; anything unreadable files under 0.
qint64 idKey(const QString &key)
{
    // " 42 " becomes 42 and "abc" becomes 0, so several unreadable keys share one entry.
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

// Days filed by person and date, a later day replacing an earlier one. The list comes person by person, so a
// person's table is looked up once per run of his days.
template <typename Day> QHash<qint64, QHash<QString, Day>> fileByEmp(const QList<Day> &days)
{
    QHash<qint64, QHash<QString, Day>> filed;
    // Points into the outer hash, where an insertion may move the tables. It stays usable because
    // the outer hash is touched only when the person changes, and the pointer is taken anew right
    // then.
    QHash<QString, Day> *person = nullptr;
    for (qsizetype i = 0; i < days.size(); ++i) {
        // The first pass has no previous day to compare with and must set the pointer. If a
        // person's days come in several runs, the later run finds the same table and adds to it.
        if (i == 0 || days[i].empId != days[i - 1].empId)
            person = &filed[days[i].empId];
        person->insert(days[i].ymd, days[i]);
    }
    return filed;
}

std::optional<QHash<qint64, HrSkudDays>> skudByEmp(const QJsonValue &value)
{
    QHash<qint64, HrSkudDays> filed;
    if (isAbsent(value))
        return filed;
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject outer = value.toObject();
    for (auto emp = outer.begin(); emp != outer.end(); ++emp) {
        // Two keys that read as the same id, such as "7" and " 7", add to one table instead of
        // replacing each other.
        HrSkudDays &days = filed[idKey(emp.key())];
        const QJsonValue inner = emp.value();
        if (isAbsent(inner))
            continue;
        if (!inner.isObject())
            return std::nullopt;
        const QJsonObject byDate = inner.toObject();
        for (auto day = byDate.begin(); day != byDate.end(); ++day) {
            const QJsonValue item = day.value();
            if (!isAbsent(item) && !item.isObject())
                return std::nullopt;
            // A null day still gets an entry: toObject gives an empty object, so the date is kept
            // with a record read from no fields.
            days.insert(day.key(), HrSkudDay::fromJson(item.toObject()));
        }
    }
    return filed;
}

std::optional<QHash<qint64, HrLeaveOpen>> leavesByEmp(const QJsonValue &value)
{
    QHash<qint64, HrLeaveOpen> filed;
    if (isAbsent(value))
        return filed;
    if (!value.isArray())
        return std::nullopt;
    for (const QJsonValue item : value.toArray()) {
        if (!item.isObject())
            return std::nullopt;
        const QJsonObject json = item.toObject();
        // One open leave is held per person; a later element with the same id replaces the earlier
        // one.
        filed.insert(readId(json.value(u"empId")), HrLeaveOpen::fromJson(json));
    }
    return filed;
}

// The caller's function turns the JSON key into the hash key, so one reader serves both norms by
// schedule kind and norms by employee id. Of two keys that convert to the same value, the one
// visited last stays.
template <typename Key>
std::optional<QHash<Key, double>> numbersByKey(const QJsonValue &value, Key (*keyOf)(const QString &))
{
    QHash<Key, double> filed;
    if (isAbsent(value))
        return filed;
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject json = value.toObject();
    for (auto it = json.begin(); it != json.end(); ++it)
        filed.insert(keyOf(it.key()), Api::asDouble(it.value()));
    return filed;
}

QString sameKey(const QString &key)
{
    return key;
}

} // namespace

HrTabSheet HrTabSheet::fromJson(const QJsonObject &json)
{
    HrTabSheet sheet;
    sheet.id = readId(json.value(u"id"));
    sheet.dept = text(json, u"dept");
    sheet.year = Api::asInt32(json.value(u"year"));
    sheet.month = Api::asInt32(json.value(u"month"));
    sheet.status = Api::asText(json.value(u"status"), u"draft"_s);
    sheet.readyBy = text(json, u"readyBy");
    sheet.rejectReason = text(json, u"rejectReason");
    sheet.rejectBy = text(json, u"rejectBy");
    return sheet;
}

QString HrTabSheet::stageName() const
{
    if (status == u"draft")
        return u"Заполняется"_s;
    if (status == u"check")
        return u"Техническая проверка"_s;
    if (status == u"prod")
        return u"Утверждение начальником производства"_s;
    if (status == u"dir")
        return u"Утверждение исполнительным директором"_s;
    if (status == u"closed")
        return u"Закрыт"_s;
    // A status unknown here is shown as the server sent it, not hidden behind an empty label.
    return status;
}

int HrTabSheet::step() const
{
    if (status == u"check")
        return 1;
    if (status == u"prod")
        return 2;
    if (status == u"dir")
        return 3;
    // Draft, closed and unknown statuses share 0, so a caller that has to tell them apart must
    // look at the status itself.
    return 0;
}

namespace {

// One reading for both forms of a list element: a whole object, or one read without its tree.
template <typename Json> HrTabDay readDay(const Json &json)
{
    HrTabDay day;
    day.empId = readId(json.value("empId"_L1));
    day.ymd = fieldText(json, "ymd"_L1);
    day.hours = Api::asDouble(json.value("hours"_L1));
    day.nightHours = Api::asDouble(json.value("nightHours"_L1));
    day.mark = fieldText(json, "mark"_L1);
    day.inLeave = Api::asFlag(json.value("inLeave"_L1));
    day.compLeave = Api::asFlag(json.value("compLeave"_L1));
    return day;
}

template <typename Json> HrSkudDay readSkudDay(const Json &json)
{
    // The values are matched to the record's fields by position, so their order must follow the
    // order of declaration in HrSkudDay.
    return HrSkudDay{fieldText(json, "in"_L1), fieldText(json, "out"_L1), Api::asDouble(json.value("day"_L1)),
                     Api::asDouble(json.value("night"_L1)), fieldText(json, "warn"_L1)};
}

template <typename Json> HrTabPlanDay readPlanDay(const Json &json)
{
    return HrTabPlanDay{readId(json.value("empId"_L1)), fieldText(json, "ymd"_L1),
                        Api::asDouble(json.value("hours"_L1)), Api::asFlag(json.value("dayOff"_L1))};
}

} // namespace

HrTabDay HrTabDay::fromJson(const QJsonObject &json)
{
    return readDay(json);
}

HrTabDay HrTabDay::fromFields(const JsonFields &json)
{
    return readDay(json);
}

QString HrTabDay::showHours(double hours)
{
    // Written as a negation so that NaN, for which every ordering comparison is false, gives an
    // empty text as zero and negative hours do.
    if (!(hours > 0))
        return {};
    // Formatted as text, never cast to an integer: a huge value from a bad answer must not overflow.
    if (std::isfinite(hours) && hours == std::floor(hours))
        return QString::number(hours, 'f', 0);
    // One decimal with a comma: 7.5 becomes "7,5", while 11 has already left above as "11".
    return QString::number(hours, 'f', 1).replace(u'.', u',');
}

QString HrTabDay::cell() const
{
    // A mark takes the place of the hours, and hoursOf leaves marked days out in the same way, so
    // the cells agree with the total.
    return mark.isEmpty() ? showHours(hours) : mark;
}

QString HrTabDay::nightCell() const
{
    return mark.isEmpty() ? showHours(nightHours) : QString();
}

HrTabPlanDay HrTabPlanDay::fromJson(const QJsonObject &json)
{
    return readPlanDay(json);
}

HrTabPlanDay HrTabPlanDay::fromFields(const JsonFields &json)
{
    return readPlanDay(json);
}

HrLeaveOpen HrLeaveOpen::fromJson(const QJsonObject &json)
{
    return HrLeaveOpen{text(json, u"kind"), text(json, u"startYmd")};
}

QString HrLeaveOpen::word() const
{
    // Only the one kind has its own word; any other, including an empty one, reads as leave.
    return kind == u"Б" ? u"больничный"_s : u"отпуск"_s;
}

HrSkudDay HrSkudDay::fromJson(const QJsonObject &json)
{
    return readSkudDay(json);
}

HrSkudDay HrSkudDay::fromFields(const JsonFields &json)
{
    return readSkudDay(json);
}

HrTabLogEntry HrTabLogEntry::fromJson(const QJsonObject &json)
{
    return HrTabLogEntry{Api::asInt(json.value(u"at")), text(json, u"actor"), text(json, u"action"),
                         text(json, u"details")};
}

namespace {

// The terminal days as skudByEmp files them, read straight from the bytes of the "skud" object. nullopt when
// the bytes are of another shape, or two of their people come to the same id (the whole reading then
// decides).
std::optional<QHash<qint64, HrSkudDays>> skudFromBytes(const LongPart &skud)
{
    QHash<qint64, HrSkudDays> filed;
    const bool read = skud.forEachMember([&](QLatin1StringView empKey, const LongPart &inner) {
        const qint64 id = idKey(QString(empKey));
        // skudByEmp would merge two such people in the order its object lists them. Stopping here
        // sends the answer to that route, so both give the same result.
        if (filed.contains(id))
            return false;
        HrSkudDays &days = filed[id];
        // A person whose days are null keeps an empty table, as in skudByEmp.
        return inner.isNull() || inner.forEachMember([&](QLatin1StringView date, const LongPart &item) {
            if (item.isNull()) {
                days.insert(QString(date), HrSkudDay::fromJson({}));
                return true;
            }
            std::optional<HrSkudDay> day = item.record<HrSkudDay>();
            if (day)
                days.insert(QString(date), std::move(*day));
            return day.has_value();
        });
    });
    return read ? std::optional(std::move(filed)) : std::nullopt;
}

// The month of an answer whose day and plan lists and terminal days were read already (their places in it may
// be empty).
std::optional<HrTabMonth> monthOf(const QJsonObject &answer, const std::optional<QList<HrTabDay>> &days,
                                  const std::optional<QList<HrTabPlanDay>> &planDays,
                                  std::optional<QHash<qint64, HrSkudDays>> skud)
{
    HrTabMonth month;
    const QJsonValue sheet = answer.value(u"sheet");
    // A month whose people came as null did not read: shown, it would be a department without anyone whose
    // sheet may still be signed.
    if (!days || (!isAbsent(sheet) && !sheet.isObject()) || answer.value(u"employees").isNull())
        return std::nullopt;
    month.days = fileByEmp(*days);
    // A missing or null sheet becomes an empty object here, so the sheet is read from no fields
    // and the month is still accepted.
    month.sheet = HrTabSheet::fromJson(sheet.toObject());
    auto employees = readRecords<HrEmployee>(answer.value(u"employees"));
    auto log = readRecords<HrTabLogEntry>(answer.value(u"log"));
    auto normByKind = numbersByKey<QString>(answer.value(u"normByKind"), sameKey);
    auto leaves = leavesByEmp(answer.value(u"leaveOpen"));
    auto plan = planDays ? std::optional(planByEmp(*planDays)) : std::nullopt;
    auto planNorm = numbersByKey<qint64>(answer.value(u"planNorm"), idKey);
    auto planMissing = readTexts(answer.value(u"planMissing"));
    // The parts are read into optionals first and checked together before any of them is
    // unwrapped, so a caller never receives a half-filled month.
    if (!employees || !log || !skud || !normByKind || !leaves || !plan || !planNorm || !planMissing)
        return std::nullopt;
    month.employees = std::move(*employees);
    month.log = std::move(*log);
    month.skud = std::move(*skud);
    month.normHours = Api::asDouble(answer.value(u"normHours"));
    month.normByKind = std::move(*normByKind);
    month.leaveOpen = std::move(*leaves);
    month.plan = std::move(*plan);
    month.planNorm = std::move(*planNorm);
    month.canPlan = flag(answer, u"canPlan");
    month.planRequired = flag(answer, u"planRequired");
    month.planMissing = std::move(*planMissing);
    month.canEdit = flag(answer, u"canEdit");
    month.canReady = flag(answer, u"canReady");
    month.canSign = flag(answer, u"canSign");
    month.canReject = flag(answer, u"canReject");
    month.canReopen = flag(answer, u"canReopen");
    return month;
}

} // namespace

std::optional<HrTabMonth> HrTabMonth::fromAnswer(const QJsonObject &answer)
{
    return monthOf(answer, readRecords<HrTabDay>(answer.value(u"days")),
                   readRecords<HrTabPlanDay>(answer.value(u"plan")), skudByEmp(answer.value(u"skud")));
}

// Tries the cheap route first: the long parts are read from the bytes and only the rest becomes a
// JSON tree. If the cut or any of those parts fails, the whole text is parsed instead, so an
// unusual shape costs time but is still judged by the full reading.
std::optional<CutAnswer<HrTabMonth>> readHrTabMonth(const QByteArray &utf8)
{
    // The numbers passed to records and object below are positions in these two lists: 0 is "days"
    // and 1 is "plan" in the first, 0 is "skud" in the second. Reordering a list means changing
    // those calls.
    const LongCut cut(utf8, {"days"_L1, "plan"_L1}, {"skud"_L1});
    if (cut.isCut()) {
        auto days = cut.records<HrTabDay>(0);
        auto plan = cut.records<HrTabPlanDay>(1);
        auto skud = skudFromBytes(cut.object(0));
        std::optional<QJsonObject> rest = days && plan && skud ? cut.rest() : std::nullopt;
        if (rest)
            return CutAnswer<HrTabMonth>{*rest, monthOf(*rest, days, plan, std::move(skud))};
    }
    std::optional<QJsonObject> whole = Api::parseObject(utf8);
    if (!whole)
        return std::nullopt;
    // Two levels of failure: no result means the bytes did not parse as an object, while a result
    // with an empty month means the object was read but its month was not. The caller still gets
    // the object in the second case.
    return CutAnswer<HrTabMonth>{*whole, HrTabMonth::fromAnswer(*whole)};
}

bool HrTabMonth::byPlan(const HrEmployee &employee) const
{
    return planRequired && employee.payMode == u"hour" && employee.scheduleKind() == u"3/3";
}

double HrTabMonth::normOf(const HrEmployee &employee) const
{
    // Checked first, so a casual employee has norm 0 even if the pay mode and schedule would put
    // him on the plan.
    if (employee.isCasual())
        return 0;
    if (byPlan(employee))
        return planNorm.value(employee.id, 0);
    return normHours;
}

double HrTabMonth::hoursOf(qint64 empId) const
{
    double sum = 0;
    // A day of 11 hours and a marked day that carries 8 add up to 11. An unknown id yields an
    // empty table and a sum of 0.
    for (const HrTabDay &day : days.value(empId))
        if (day.mark.isEmpty())
            sum += day.hours;
    return sum;
}

double HrTabMonth::nightHoursOf(qint64 empId) const
{
    double sum = 0;
    for (const HrTabDay &day : days.value(empId))
        if (day.mark.isEmpty())
            sum += day.nightHours;
    return sum;
}

// The pointer leads into this month's own table, so it must not be kept after the month is changed
// or destroyed. The date has to equal the stored text exactly; an unknown person and an unknown
// date both give null.
const HrTabDay *HrTabMonth::dayAt(qint64 empId, const QString &ymd) const
{
    const auto person = days.constFind(empId);
    if (person == days.cend())
        return nullptr;
    const auto day = person->constFind(ymd);
    return day == person->cend() ? nullptr : &*day;
}

const HrTabPlanDay *HrTabMonth::planAt(qint64 empId, const QString &ymd) const
{
    const auto person = plan.constFind(empId);
    if (person == plan.cend())
        return nullptr;
    const auto day = person->constFind(ymd);
    return day == person->cend() ? nullptr : &*day;
}

const HrLeaveOpen *HrTabMonth::openLeave(qint64 empId) const
{
    const auto open = leaveOpen.constFind(empId);
    return open == leaveOpen.cend() ? nullptr : &*open;
}

QStringList HrTabMonth::missingNorms() const
{
    // One shared norm covers everybody who is neither casual nor on the plan, so the answer holds
    // at most one entry, and the first such person settles it.
    if (normHours > 0)
        return {};
    for (const HrEmployee &employee : employees)
        if (!byPlan(employee) && !employee.isCasual())
            return {u"5/2"_s};
    return {};
}

QList<HrEmployee> HrTabMonth::missingPlan() const
{
    QList<HrEmployee> missing;
    // The negated comparison reports a missing, zero, negative or NaN norm alike.
    for (const HrEmployee &employee : employees)
        if (byPlan(employee) && !(planNorm.value(employee.id, 0) > 0))
            missing << employee;
    return missing;
}

std::optional<HrTabPlan> planByEmp(const QJsonValue &list)
{
    const auto days = readRecords<HrTabPlanDay>(list);
    // An unreadable list gives nothing, which a caller can tell from a plan that was read and has
    // no days.
    if (!days)
        return std::nullopt;
    return planByEmp(*days);
}

HrTabPlan planByEmp(const QList<HrTabPlanDay> &days)
{
    return fileByEmp(days);
}

int daysInMonth(int year, int month)
{
    // February 2024 gives 29. A month outside 1 to 12 makes an invalid QDate, for which Qt returns
    // 0.
    return QDate(year, month, 1).daysInMonth();
}

QString ymdOf(int year, int month, int day)
{
    // Zero padding gives "2024-03-05" for 2024, 3, 5. Dates are looked up as text, so "2024-3-5"
    // would not find the same day.
    return u"%1-%2-%3"_s.arg(year, 4, 10, QChar(u'0'))
        .arg(month, 2, 10, QChar(u'0'))
        .arg(day, 2, 10, QChar(u'0'));
}

std::optional<HrTabPlace> tabPlaceOf(const QJsonObject &answer)
{
    if (!Api::asFlag(answer.value(u"ok")))
        return std::nullopt;
    HrTabPlace place{Api::asText(answer.value(u"dept")).trimmed(), 0, 0};
    bool yearRead = false;
    bool monthRead = false;
    const int year = Api::asText(answer.value(u"year")).trimmed().toInt(&yearRead);
    const int month = Api::asText(answer.value(u"month")).trimmed().toInt(&monthRead);
    // A sheet without a department or with a month outside the year names no sheet at all: showing another
    // department's month in its place could have an approver sign the wrong one.
    if (place.dept.isEmpty() || (monthRead && (month < 1 || month > 12)))
        return std::nullopt;
    // Zero stands for a year or month that could not be read. Month "13" has been refused above,
    // while month "abc" passes and comes out as 0, as does a negative year.
    place.year = yearRead && year > 0 ? year : 0;
    place.month = monthRead ? month : 0;
    return place;
}

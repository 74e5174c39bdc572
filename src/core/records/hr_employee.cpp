/*
 * Reads a staff record from the server's JSON and derives from it what is shown: state, schedule,
 * chief, age, dates and day counts. fromJson stores texts untouched, so the methods that interpret
 * a schedule, department, chief or date trim it themselves. Date texts are interpreted through
 * parseDate, which age, birthdayToday and showDate share, so they agree on what is readable. The
 * static helpers work on bare values and need no record.
 */
#include "core/records/hr_employee.h"

#include "core/net/api_json.h"
#include "core/net/read_left_out.h"
#include "core/records/record_id.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Compared letter for letter with the trimmed schedule in isCasual, isKnownSchedule and
// scheduleTitle. If it stopped matching the stored text, scheduleKind would take such a person for
// "5/2".
const auto kCasual = u"Приходящий"_s;

QString text(const QJsonObject &json, QStringView key)
{
    return Api::asText(json.value(key));
}

Api::Read<double> money(const QJsonObject &json, QStringView key)
{
    return Api::readMoney(json.value(key));
}

Api::Read<double> days(const QJsonObject &json, QStringView key)
{
    return Api::readReal(json.value(key));
}

int whole(const QJsonObject &json, QStringView key)
{
    return Api::asInt32(json.value(key));
}

// Expects text that is already trimmed: " 3/3" with its space would not be known.
bool isKnownSchedule(const QString &trimmed)
{
    return trimmed == u"5/2" || trimmed == u"3/3" || trimmed == kCasual;
}

} // namespace

HrEmployee HrEmployee::fromJson(const QJsonObject &json)
{
    HrEmployee e;
    e.id = readId(json.value(u"id"));
    e.tabNum = text(json, u"tabNum");
    e.fio = text(json, u"fio");
    e.birthDate = text(json, u"birthDate");
    e.position = text(json, u"position");
    e.phone = text(json, u"phone");
    e.hireDate = text(json, u"hireDate");
    e.fireDate = text(json, u"fireDate");
    // With the "active" fallback a person counts as neither fired nor a draft.
    e.status = Api::asText(json.value(u"status"), u"active"_s);
    e.userEmail = text(json, u"userEmail");
    e.note = text(json, u"note");
    e.positionLevel = whole(json, u"positionLevel");
    e.payMode = text(json, u"payMode");
    e.rate = money(json, u"rate");
    e.razryad = text(json, u"razryad");
    e.chiefPosition = text(json, u"chiefPosition");
    e.chiefName = text(json, u"chiefName");
    e.schedule = text(json, u"schedule");
    e.officialDate = text(json, u"officialDate");
    e.official = Api::asFlag(json.value(u"official"));
    e.dept = text(json, u"dept");
    e.officialSalary = money(json, u"officialSalary");
    // The server may leave out this figure and the next, so their readers are wrapped; the other
    // figures are read directly.
    e.vacationStart = Api::noneWhenLeftOut(json.value(u"vacationStart"), Api::readReal);
    e.debtStart = Api::noneWhenLeftOut(json.value(u"debtStart"), Api::readMoney);
    e.vacationEarned = days(json, u"vacationEarned");
    e.vacationUsed = days(json, u"vacationUsed");
    e.vacationLeft = days(json, u"vacationLeft");
    e.vacationMonths = whole(json, u"vacationMonths");
    return e;
}

bool HrEmployee::isFired() const
{
    return status == u"fired";
}

bool HrEmployee::isDraft() const
{
    return status == u"draft";
}

bool HrEmployee::isCasual() const
{
    return schedule.trimmed() == kCasual;
}

// Reduces a free text to one of the three known schedules, for code that must pick one: " 3/3 "
// gives "3/3", while "2/2" or an empty text gives "5/2". Use scheduleShown to show what the record
// really holds.
QString HrEmployee::scheduleKind() const
{
    const QString trimmed = schedule.trimmed();
    return isKnownSchedule(trimmed) ? trimmed : u"5/2"_s;
}

// An unknown schedule such as "2/2" is shown as it is; only a blank one becomes "не задан".
QString HrEmployee::scheduleShown() const
{
    const QString trimmed = schedule.trimmed();
    return trimmed.isEmpty() ? u"не задан"_s : trimmed;
}

bool HrEmployee::hasDept() const
{
    return !dept.trimmed().isEmpty();
}

QString HrEmployee::chiefShown() const
{
    return showChief(chiefPosition, chiefName);
}

// Vacant means that a position is named but nobody holds it. With both texts blank there is no
// chief's position at all, and the answer is false.
bool HrEmployee::chiefVacant() const
{
    return !chiefPosition.trimmed().isEmpty() && chiefName.trimmed().isEmpty();
}

int HrEmployee::age(const QDate &today) const
{
    const auto born = parseDate(birthDate);
    if (!born)
        return -1;
    int years = today.year() - born->year();
    // The birthday has not come yet this year: born 2000-05-20, a person is 24 - 1 = 23 on
    // 2024-05-19 and 24 the next day. Someone born on 29 February turns a year older on 1 March in
    // a common year.
    if (today.month() < born->month() || (today.month() == born->month() && today.day() < born->day()))
        --years;
    return years;
}

bool HrEmployee::birthdayToday(const QDate &today) const
{
    const auto born = parseDate(birthDate);
    return born && born->day() == today.day() && born->month() == today.month();
}

std::optional<QDate> HrEmployee::parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The length refuses a date followed by a time, and unpadded forms such as "2024-5-1" with its
    // 8 characters.
    if (trimmed.size() != 10)
        return std::nullopt;
    const QStringList parts = trimmed.split(u'-');
    if (parts.size() != 3)
        return std::nullopt;
    int values[3] = {};
    // An empty part or one with letters fails toInt, and the whole date is then unreadable.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    const auto [year, month, day] = values;
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    // QDate refuses a day beyond the month's end (the 30th of February) instead of rolling it over.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QString HrEmployee::showDate(const QString &text)
{
    const auto date = parseDate(text);
    if (!date)
        return u"—"_s;
    // Day and month are padded to two digits: 2024-03-05 gives "05.03.2024".
    return u"%1.%2.%3"_s.arg(date->day(), 2, 10, QChar(u'0'))
        .arg(date->month(), 2, 10, QChar(u'0'))
        .arg(date->year());
}

QString HrEmployee::toIso(const QDate &date)
{
    // Calendars turn every shown day into its key: the common four-digit year is written without arg()'s
    // parsing, which would cost several times more.
    if (const int year = date.year(); year >= 0 && year <= 9999) {
        // Each digit is cut out by division: for 2024 they are 2, 20 % 10 = 0, 202 % 10 = 2 and
        // 2024 % 10 = 4. An invalid QDate has year, month and day 0 and so comes out as
        // "0000-00-00", which parseDate refuses.
        const int month = date.month(), day = date.day();
        const char16_t text[10] = {char16_t(u'0' + year / 1000),
                                   char16_t(u'0' + year / 100 % 10),
                                   char16_t(u'0' + year / 10 % 10),
                                   char16_t(u'0' + year % 10),
                                   u'-',
                                   char16_t(u'0' + month / 10),
                                   char16_t(u'0' + month % 10),
                                   u'-',
                                   char16_t(u'0' + day / 10),
                                   char16_t(u'0' + day % 10)};
        // QChar holds a single 16-bit unit, so the array can be read as QChars. The length is
        // passed because the array has no closing zero, and QString copies the units before the
        // array goes away.
        return QString(reinterpret_cast<const QChar *>(text), 10);
    }
    return u"%1-%2-%3"_s.arg(date.year(), 4, 10, QChar(u'0'))
        .arg(date.month(), 2, 10, QChar(u'0'))
        .arg(date.day(), 2, 10, QChar(u'0'));
}

QString HrEmployee::showDays(double days)
{
    // Adding 0.0 turns a rounded -0 into 0, so -0.004 shows as "0".
    const double rounded = std::round(days * 100) / 100 + 0.0;
    // Whole counts need no decimals. Infinity and NaN also leave here, before the code that edits
    // the decimals.
    if (!std::isfinite(rounded) || rounded == std::trunc(rounded))
        return QString::number(rounded, 'f', 0);
    // Two decimals are written and one closing zero is cut: 12.5 goes "12.50", "12.5", "12,5".
    // Both decimals cannot be zero, since whole numbers have already returned.
    QString shown = QString::number(rounded, 'f', 2);
    if (shown.endsWith(u'0'))
        shown.chop(1);
    return shown.replace(u'.', u',');
}

// A count that was read as 0 shows "0", so the dash stands only for one that did not read.
QString HrEmployee::showDays(const Api::Read<double> &days)
{
    return days ? showDays(*days) : u"—"_s;
}

// The position decides: without it the result is "—" even when a name is given, and without a name
// the position stands alone.
QString HrEmployee::showChief(const QString &position, const QString &name)
{
    const QString p = position.trimmed();
    const QString n = name.trimmed();
    if (p.isEmpty())
        return u"—"_s;
    return n.isEmpty() ? p : p + u" — "_s + n;
}

QString HrEmployee::scheduleTitle(const QString &schedule)
{
    const QString trimmed = schedule.trimmed();
    if (trimmed == u"5/2")
        return u"Пятидневка 5/2"_s;
    if (trimmed == u"3/3")
        return u"Сменный 3/3"_s;
    if (trimmed == kCasual)
        return u"Приходящий (по часам)"_s;
    // Unlike scheduleShown, this gives an unknown text such as "2/2" the same title as a blank
    // one.
    return u"не задан"_s;
}

HrDept HrDept::fromJson(const QJsonObject &json)
{
    return HrDept{Api::asText(json.value(u"name")), Api::asInt32(json.value(u"people"))};
}

#pragma once

#include "core/net/read_value.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

#include <optional>

// One person on the plant's staff list, as the server describes him. Dates are yyyy-mm-dd texts; texts are
// kept as sent (not trimmed), numbers read leniently; the pay and leave figures, which are shown and sent
// back, keep "not read".
struct HrEmployee
{
    qint64 id = 0;
    QString tabNum;
    QString fio;
    QString birthDate;
    QString position;
    QString phone;
    QString hireDate;
    QString fireDate;
    QString status = QStringLiteral("active"); // "active", "fired" or "draft"
    QString userEmail;
    QString note;
    int positionLevel = 0; // 0 = not set, else 1 to 5
    QString payMode;       // "calendar", "hour" or empty
    Api::Read<double> rate;
    QString razryad;
    QString chiefPosition;
    QString chiefName; // empty while the chief's position is vacant
    QString schedule;  // "5/2", "3/3", "Приходящий" or anything the server kept
    QString officialDate;
    bool official = false;
    QString dept;
    Api::Read<double> officialSalary;
    Api::Read<double> vacationStart = 0.0; // days; none when the server leaves it out
    Api::Read<double> debtStart = 0.0;     // none when the server leaves it out
    Api::Read<double> vacationEarned;
    Api::Read<double> vacationUsed;
    Api::Read<double> vacationLeft;
    int vacationMonths = 0;

    static HrEmployee fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }

    bool isFired() const;
    bool isDraft() const;
    bool isCasual() const;
    QString scheduleKind() const;
    QString scheduleShown() const;
    bool hasDept() const;
    QString chiefShown() const;
    bool chiefVacant() const;
    // Whole years on `today`; -1 for an unreadable birth date (negative too for one in the future).
    int age(const QDate &today) const;
    bool birthdayToday(const QDate &today) const;

    // The only reader of the record's date texts: exactly "yyyy-mm-dd" after trimming, a real calendar day.
    static std::optional<QDate> parseDate(const QString &text);
    // "dd.mm.yyyy", or "—" when unreadable.
    static QString showDate(const QString &text);
    static QString toIso(const QDate &date);
    // A day count rounded to hundredths: 12 → "12", 12.5 → "12,5", 12.345 → "12,35".
    static QString showDays(double days);
    // As above, or "—" for a count of days that did not read.
    static QString showDays(const Api::Read<double> &days);
    static QString showChief(const QString &position, const QString &name);
    // "Пятидневка 5/2", "Сменный 3/3", "Приходящий (по часам)" or "не задан".
    static QString scheduleTitle(const QString &schedule);
};

// A department of the customers dictionary with the number of people in it.
struct HrDept
{
    QString name;
    int people = 0;

    static HrDept fromJson(const QJsonObject &json);
};

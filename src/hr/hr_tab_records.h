#pragma once

#include "core/records/list_answer.h"
#include "hr/hr_staff_api.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One month of one department's time sheet as the server sends it. Dates are "yyyy-mm-dd" texts; numbers are
// read leniently, so one odd value never fails the sheet, while a list or object of the wrong kind does.

// The head of a sheet and where it stands on its route.
struct HrTabSheet
{
    qint64 id = 0;
    QString dept;
    int year = 0;
    int month = 0;
    QString status = QStringLiteral("draft");
    QString readyBy;
    QString rejectReason;
    QString rejectBy;

    static HrTabSheet fromJson(const QJsonObject &json);

    QString stageName() const;
    // 1 to 3 on the signing route, 0 for a draft, a closed sheet or a status outside the route.
    int step() const;
    bool isDraft() const { return status == u"draft"; }
    bool isClosed() const { return status == u"closed"; }
    bool wasRejected() const { return !rejectReason.isEmpty(); }
};

class JsonFields;

// One filled cell: a person on a date.
struct HrTabDay
{
    qint64 empId = 0;
    QString ymd;
    double hours = 0;
    double nightHours = 0;
    QString mark; // empty when the day holds hours
    bool inLeave = false;
    bool compLeave = false;

    static HrTabDay fromJson(const QJsonObject &json);
    static HrTabDay fromFields(const JsonFields &json);

    // "" for nothing, "8" for a whole number, "7,5" otherwise (one decimal).
    static QString showHours(double hours);
    QString cell() const;
    QString nightCell() const;
    // No mark and no hours: a day that holds at most the compensation sign.
    bool isBlank() const { return mark.isEmpty() && hours <= 0 && nightHours <= 0; }
};

struct HrTabPlanDay
{
    qint64 empId = 0;
    QString ymd;
    double hours = 0;
    bool dayOff = false;

    static HrTabPlanDay fromJson(const QJsonObject &json);
    static HrTabPlanDay fromFields(const JsonFields &json);
};

// A sick leave ("Б") or vacation ("О") that has started and is not closed yet.
struct HrLeaveOpen
{
    QString kind;
    QString startYmd;

    static HrLeaveOpen fromJson(const QJsonObject &json);
    QString word() const;
};

// The turnstile terminal's own count of a day, shown beside the sheet and never paid.
struct HrSkudDay
{
    QString in;
    QString out;
    double day = 0;
    double night = 0;
    QString warn; // not empty: the terminal did not count the day, and this says why

    static HrSkudDay fromJson(const QJsonObject &json);
    static HrSkudDay fromFields(const JsonFields &json);
};

struct HrTabLogEntry
{
    qint64 at = 0;
    QString actor;
    QString action;
    QString details;

    static HrTabLogEntry fromJson(const QJsonObject &json);
};

using HrTabDays = QHash<QString, HrTabDay>;         // by date
using HrTabPlanDays = QHash<QString, HrTabPlanDay>; // by date
using HrTabPlan = QHash<qint64, HrTabPlanDays>;     // by employee
using HrSkudDays = QHash<QString, HrSkudDay>;       // by date

struct HrTabMonth
{
    HrTabSheet sheet;
    QList<HrEmployee> employees;
    QHash<qint64, HrTabDays> days;
    QHash<qint64, HrSkudDays> skud;
    QHash<qint64, HrLeaveOpen> leaveOpen;
    HrTabPlan plan;
    QHash<qint64, double> planNorm;
    bool canPlan = false;
    bool planRequired = false;
    QStringList planMissing;
    double normHours = 0;
    bool canEdit = false;
    bool canReady = false;
    bool canSign = false;
    bool canReject = false;
    bool canReopen = false;
    QList<HrTabLogEntry> log;
    QHash<QString, double> normByKind;

    // The month of an accepted answer; nothing when a list or object has the wrong kind.
    static std::optional<HrTabMonth> fromAnswer(const QJsonObject &answer);

    bool byPlan(const HrEmployee &employee) const;
    double normOf(const HrEmployee &employee) const;
    double hoursOf(qint64 empId) const;
    double nightHoursOf(qint64 empId) const;
    const HrTabDay *dayAt(qint64 empId, const QString &ymd) const;
    const HrTabPlanDay *planAt(qint64 empId, const QString &ymd) const;
    const HrLeaveOpen *openLeave(qint64 empId) const;
    QStringList missingNorms() const;
    QList<HrEmployee> missingPlan() const;
};

// The answer object and its month as HrTabMonth::fromAnswer gives them, read straight from the answer's
// bytes: the day and plan lists (a cell per person and day) without a document tree. nullopt when the bytes
// are not one JSON object.
std::optional<CutAnswer<HrTabMonth>> readHrTabMonth(const QByteArray &utf8);

// The plan-day list of an answer filed by employee and date (a later day replaces an earlier one); missing or
// null gives an empty plan, a value of another kind nothing.
std::optional<HrTabPlan> planByEmp(const QJsonValue &list);
HrTabPlan planByEmp(const QList<HrTabPlanDay> &days);

// The last day number of the month (28 to 31).
int daysInMonth(int year, int month);
// "yyyy-mm-dd" with leading zeros.
QString ymdOf(int year, int month, int day);

// Where a by-id answer points: a readable department, year and month 1 to 12; nothing otherwise.
struct HrTabPlace
{
    QString dept;
    int year = 0;
    int month = 0;
};
std::optional<HrTabPlace> tabPlaceOf(const QJsonObject &byIdAnswer);

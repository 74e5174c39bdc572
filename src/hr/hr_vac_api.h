#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "hr/hr_api.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// A year's vacation plan as the server keeps it. The client never counts accrual itself: every figure here is
// the server's, and a reload replaces the records whole. Texts are kept as sent (a department is compared
// after trimming, never trimmed here), numbers read leniently.

// One planned segment, both ends included.
struct VacSeg
{
    qint64 id = 0;
    QString from;
    QString to;
    int days = 0; // as the server counts them
    QString note;

    static VacSeg fromJson(const QJsonObject &json);
};

// One person in the plan.
struct VacRow
{
    qint64 empId = 0; // how a row is found again after a reload
    QString fio;
    QString dept;
    QString position;
    QString schedule;
    double vacationLeft = 0;               // as of today; negative after an advance
    std::optional<double> vacationOnStart; // by firstFrom; none when the server gave none (0 is a figure)
    QString firstFrom;
    int plannedDays = 0;
    QList<VacSeg> segments;
    bool canEdit = false;

    qint64 recordKey() const { return empId; }
    // Nothing when a segment is not an object: a damaged answer is never shown as a shorter plan.
    static std::optional<VacRow> fromJson(const QJsonObject &json, bool planCanEdit);
};

// The plan as read: its rows and whether the user may change it.
struct VacPlan
{
    QList<VacRow> items;
    bool canEdit = false;

    // Nothing unless every row and segment reads: a damaged answer is never shown as a shorter plan.
    static std::optional<VacPlan> fromJson(const QJsonObject &json);
};

// The date reader of plan texts: a trimmed ISO date or date-time, taken as its calendar day (the day as
// written, whatever zone a time names). Nothing for anything else, so such a segment marks no days.
std::optional<QDate> vacDate(const QString &text);

// The plan operations under /hr/vac-plan, over the HR request conventions, refusals worded by errorText.
namespace VacApi {

// The plan only for an answer whose `ok` is the JSON true and whose every row reads.
QCoro::Task<Api::Result<VacPlan>> load(QString actor, int year);
// The days the person will have accrued by `date` (a date text); an answer without the figure does not read.
QCoro::Task<Api::Result<double>> leftOn(QString actor, qint64 empId, QString date);
// `note` goes out even when empty.
QCoro::Task<Api::Result<>> add(Api::Flight &flight, QString actor, qint64 empId, QString from, QString to,
                               QString note);
QCoro::Task<Api::Result<>> del(Api::Flight &flight, QString actor, qint64 id);
// The reads that settle a plan change sent without an answer: the plan of the year shows the person with the
// segment `from`–`to`, or no longer shows the segment.
Api::DoneLook holdsLook(QString actor, int year, qint64 empId, QString from, QString to);
Api::DoneLook goneLook(QString actor, int year, qint64 segmentId);

// The sentence for a refusal code (exact, case-sensitive); any other text as it is, the empty one a short
// general sentence.
QString errorText(const QString &code);

} // namespace VacApi

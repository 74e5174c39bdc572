#pragma once

#include "core/records/list_read.h"
#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One month of the production calendar: the working days (0: not given) and the norm of hours a monthly
// salary is measured against (0: not filled in).
struct HrMonth
{
    int month = 0;
    int workDays = 0;
    double normHours = 0;

    static HrMonth fromJson(const QJsonObject &json);

    bool isFilled() const { return normHours > 0; }
};

// A year of the calendar as loaded; `failed` when it could not be had, so an empty year is never mistaken
// for a year with nothing filled in.
using HrCalendarYear = ListRead<HrMonth>;

namespace HrApi {

QCoro::Task<HrCalendarYear> calendar(QString actorEmail, int year);
QCoro::Task<ActionResult> calendarSet(QString actorEmail, int year, int month, int workDays,
                                      double normHours);

} // namespace HrApi

namespace HrCalendar {

// A norm for display: two decimals, trailing zeros and point dropped, a decimal comma (151.5 → "151,5").
QString _num(double value);

} // namespace HrCalendar

#pragma once

#include "core/net/action.h"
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

namespace HrApi {

// The months of a year the calendar has; a failed read is never mistaken for a year with nothing filled in.
QCoro::Task<Api::Result<QList<HrMonth>>> calendar(QString actorEmail, int year);
// The read that settles a month set without an answer: the year's calendar holds the month with those
// working days and norm.
Api::DoneLook calendarHoldsLook(QString actorEmail, int year, int month, int workDays, double normHours);
QCoro::Task<Api::Result<>> calendarSet(Api::Flight &flight, QString actorEmail, int year, int month,
                                       int workDays, double normHours);

} // namespace HrApi

namespace HrCalendar {

// A norm for display: two decimals, trailing zeros and point dropped, a decimal comma (151.5 → "151,5").
QString _num(double value);

} // namespace HrCalendar

/*
 * Gives tests a way to read the state of VacCalendarsView and to find the points to click, by
 * forwarding to the view's own methods. As a nested type it has a member's access to the view, so
 * nothing has to be made public for the tests.
 */
#pragma once

#include "hr/hr_vac_calendars_view.h"

// What the overview and the cards show, and where on the viewport their parts stand.
struct VacCalendarsView::TestSeam
{
    using CardSpot = VacCalendarsView::CardSpot;

    static int maxAtOnce(const VacCalendarsView &view) { return view.maxAtOnce(); }
    static int countOn(const VacCalendarsView &view, const QDate &day) { return view.countOn(day); }
    static bool isExpanded(const VacCalendarsView &view) { return view.isExpanded(); }
    static QStringList groupTitles(const VacCalendarsView &view) { return view.groupTitles(); }
    static QPoint foldPoint(const VacCalendarsView &view) { return view.foldPoint(); }
    static QPoint overviewDayPoint(const VacCalendarsView &view, const QDate &day)
    {
        return view.overviewDayPoint(day);
    }
    static QPoint cardPoint(const VacCalendarsView &view, qint64 empId, CardSpot spot)
    {
        return view.cardPoint(empId, spot);
    }
};

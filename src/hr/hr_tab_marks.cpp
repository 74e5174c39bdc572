/*
 * Holds the fixed tables of day marks, month names and weekday names, each built on the first call
 * and shared by later ones.
 */
#include "hr/hr_tab_marks.h"

#include <QStringList>

using namespace Qt::StringLiterals;

const QList<HrTabMark> &hrTabMarks()
{
    static const QList<HrTabMark> marks{
        {u"Б"_s, u"Больничный"_s},
        {u"О"_s, u"Отпуск"_s},
        {u"К9"_s, u"Командировка 9 ч"_s},
        {u"К10"_s, u"Командировка 10 ч"_s},
        {u"К11"_s, u"Командировка 11 ч"_s},
        {u"К12"_s, u"Командировка 12 ч"_s},
        {u"П"_s, u"Прогул"_s},
    };
    return marks;
}

QString hrMonthName(int month)
{
    static const QStringList names{u"Январь"_s,   u"Февраль"_s, u"Март"_s,   u"Апрель"_s,
                                   u"Май"_s,      u"Июнь"_s,    u"Июль"_s,   u"Август"_s,
                                   u"Сентябрь"_s, u"Октябрь"_s, u"Ноябрь"_s, u"Декабрь"_s};
    // Months count from 1 and the list from 0, so 12 reads names[11]. The range is tested first
    // because QStringList must not be indexed outside its bounds.
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString hrWeekdayShort(int dayOfWeek)
{
    static const QStringList names{u"пн"_s, u"вт"_s, u"ср"_s, u"чт"_s, u"пт"_s, u"сб"_s, u"вс"_s};
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? names[dayOfWeek - 1] : QString();
}

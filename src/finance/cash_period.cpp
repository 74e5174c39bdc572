/*
 * Gives each quick period its caption and its bounds as text, both ends included. The result
 * depends only on the day passed in, and the whole past is a pair of empty bounds.
 */
#include "finance/cash_period.h"

#include "finance/cash_text.h"

using namespace Qt::StringLiterals;

QString cashQuickTitle(CashQuick quick)
{
    switch (quick) {
    case CashQuick::AllTime:
        return u"Всё время"_s;
    case CashQuick::Today:
        return u"Сегодня"_s;
    case CashQuick::Week:
        return u"7 дней"_s;
    case CashQuick::ThisMonth:
        return u"Этот месяц"_s;
    case CashQuick::LastMonth:
        return u"Прошлый месяц"_s;
    }
    return {};
}

CashPeriod cashQuickPeriod(CashQuick quick, const QDate &today)
{
    using CashText::ymd;
    const QDate firstOfMonth(today.year(), today.month(), 1);
    switch (quick) {
    case CashQuick::AllTime:
        return {};
    case CashQuick::Today:
        return {ymd(today), ymd(today)};
    case CashQuick::Week:
        // Calendar days, not 6 × 24 hours: a day of a daylight-saving change is 23 or 25 hours long.
        return {ymd(today.addDays(-6)), ymd(today)};
    case CashQuick::ThisMonth:
        return {ymd(firstOfMonth), ymd(today)};
    case CashQuick::LastMonth:
        // Both ends are reckoned from the first of this month: on 15 March 2024 they are 1
        // February and 29 February, and in January the year steps back as well.
        return {ymd(firstOfMonth.addMonths(-1)), ymd(firstOfMonth.addDays(-1))};
    }
    return {};
}

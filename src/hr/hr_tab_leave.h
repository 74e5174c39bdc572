#pragma once

#include "hr/hr_tab_records.h"

#include <QString>

// The question a day edit raises about the person's sick leave or vacation, decided before anything is sent.
struct HrLeaveQuestion
{
    enum class Kind {
        None,  // nothing to ask: send `action`
        YesNo, // "yes" sends "open"; otherwise the edit is dropped
        Close, // working in an open period: "yes" sends "close"; otherwise the notice, then "keep"
        Erase, // emptying the period's first day: "yes" sends "close"; otherwise ""
    };
    Kind kind = Kind::None;
    QString action; // what Kind::None sends
    QString title;
    QString text;
    QString yes;
    QString no;
    QString notice; // the higher-rate notice of Kind::Close
};

// `open` is the person's open period or null. A day before that period's first day (a month filled
// afterwards) asks nothing: the period cannot be closed before it began, nor the day paid at the higher rate.
HrLeaveQuestion hrLeaveQuestion(const HrLeaveOpen *open, const QString &fio, const QString &ymd,
                                const QString &mark, double hours, double night);

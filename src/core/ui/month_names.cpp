/*
 * Looks the name up in a list built once: month 12 reads index 11, while 0 and 13 miss and give an
 * empty string.
 */
#include "core/ui/month_names.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString ruMonthGenitive(int month)
{
    static const QStringList months{u"января"_s,   u"февраля"_s, u"марта"_s,  u"апреля"_s,
                                    u"мая"_s,      u"июня"_s,    u"июля"_s,   u"августа"_s,
                                    u"сентября"_s, u"октября"_s, u"ноября"_s, u"декабря"_s};
    return months.value(month - 1);
}

/*
 * Turns day counts, balances and dates into short texts, and names the plan's colours out of the
 * theme's palette. The functions keep no state, so they may be called in any order.
 */
#include "hr/hr_vac_texts.h"

#include "core/ui/plural.h"
#include "core/ui/theme.h"
#include "hr/hr_staff_api.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace VacText {

// A count of -79 leaves -79, then 21 once 100 is added, and so takes the word of 21.
QString _days(int n)
{
    // The word follows the non-negative remainders, so a negative count reads like its remainder.
    const int rest = ((n % 100) + 100) % 100;
    return QString::number(n) + u' ' + ruPlural(rest, u"день"_s, u"дня"_s, u"дней"_s);
}

QString _days2(double days)
{
    return HrEmployee::showDays(days) + u" дн."_s;
}

QString _humanD(const QDate &day)
{
    return day.toString(u"dd.MM.yyyy"_s);
}

QString _ymd(const QDate &day)
{
    return day.toString(u"yyyy-MM-dd"_s);
}

QString _pill(const QString &label, const QString &value, const QColor &colour)
{
    // The four values go in with one arg call, so a "%1" typed inside a label or value stays plain
    // text.
    return u"<span style=\"color:%1;font-size:12px\">%2: </span><b style=\"color:%3\">%4</b>"_s.arg(
        Theme::css(Theme::kTextSecondary), label.toHtmlEscaped(), Theme::css(colour), value.toHtmlEscaped());
}

} // namespace VacText

namespace VacColors {

QColor green()
{
    return Theme::kSuccess;
}

QColor amber()
{
    return Theme::kAmber;
}

QColor red()
{
    return Theme::kError;
}

QColor dim()
{
    return Theme::mix(Theme::kTextSecondary, Theme::kBackground, 0.5);
}

} // namespace VacColors

#include "shared/chat/chat_days.h"

#include "core/ui/month_names.h"

#include <QDateTime>
#include <QHash>

using namespace Qt::StringLiterals;

QString chatDayLabel(qint64 ms)
{
    return chatDayLabel(ms, QDate::currentDate());
}

QString chatDayLabel(qint64 ms, const QDate &today)
{
    if (ms < 1)
        return {};
    // Calendar days, so a day of 23 or 25 hours around a clock change still counts as one.
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    const qint64 days = day.daysTo(today);
    if (days == 0)
        return u"Сегодня"_s;
    if (days == 1)
        return u"Вчера"_s;
    QString label = u"%1 %2"_s.arg(day.day()).arg(ruMonthGenitive(day.month()));
    if (day.year() != today.year())
        label += u" %1"_s.arg(day.year());
    return label;
}

bool sameChatDay(qint64 a, qint64 b)
{
    if (a < 1 || b < 1)
        return false;
    return QDateTime::fromMSecsSinceEpoch(a).date() == QDateTime::fromMSecsSinceEpoch(b).date();
}

DayRows dayRows(const QList<qint64> &times, const std::function<QString(int index)> &keyOf)
{
    DayRows out;
    out.rows.reserve(times.size() * 2);
    out.keys.reserve(times.size() * 2);
    const QString today = QString::number(QDate::currentDate().toJulianDay());
    QHash<QString, int> seen;
    for (int i = 0; i < times.size(); ++i) {
        if (i == 0 || !sameChatDay(times.at(i - 1), times.at(i))) {
            out.rows.append(DayRow{.message = i, .separator = true});
            out.keys.append(u"day|%1|"_s.arg(times.at(i)) + today);
        }
        out.rows.append(DayRow{.message = i});
        const QString key = u"msg|"_s + keyOf(i);
        const int repeat = seen[key]++;
        out.keys.append(repeat ? key + u'#' + QString::number(repeat) : key);
    }
    return out;
}

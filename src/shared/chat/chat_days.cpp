/*
 * Turns message times into day labels and into the rows of a chat list with day separators.
 * dayRows walks the times once in list order, asks a DayBreaks object about each, and writes rows
 * and keys side by side, so that both lists keep the same length and index.
 */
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

bool DayBreaks::startsDay(qint64 ms)
{
    const bool first = !m_seen;
    const qint64 previous = m_previous;
    // Remembered even for a missing time, so the message after an untimed one starts a day again.
    m_seen = true;
    m_previous = ms;
    if (ms < 1)
        return true;
    // Within the remembered day no date is worked out; the end is exclusive, so midnight itself
    // opens the next day.
    if (!first && previous >= 1 && ms >= m_dayFrom && ms < m_dayTo)
        return false;
    const QDate day = QDateTime::fromMSecsSinceEpoch(ms).date();
    m_dayFrom = day.startOfDay().toMSecsSinceEpoch();
    m_dayTo = day.addDays(1).startOfDay().toMSecsSinceEpoch();
    return true;
}

DayRows dayRows(const QList<qint64> &times, const std::function<QString(int index)> &keyOf)
{
    DayRows out;
    // Room for the worst case, a separator above every message.
    out.rows.reserve(times.size() * 2);
    out.keys.reserve(times.size() * 2);
    const QString today = QString::number(QDate::currentDate().toJulianDay());
    QHash<QString, int> seen;
    DayBreaks breaks;
    for (int i = 0; i < times.size(); ++i) {
        if (breaks.startsDay(times.at(i))) {
            out.rows.append(DayRow{.message = i, .separator = true});
            out.keys.append(u"day|%1|"_s.arg(times.at(i)) + today);
        }
        out.rows.append(DayRow{.message = i});
        const QString key = u"msg|"_s + keyOf(i);
        // Counts earlier uses of the key: three equal keys k become k, k#1 and k#2, in list order.
        const int repeat = seen[key]++;
        out.keys.append(repeat ? key + u'#' + QString::number(repeat) : key);
    }
    return out;
}

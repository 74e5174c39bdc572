#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// "Сегодня", "Вчера", "3 марта", "1 января 2025"; "" for no time. `today` is the local day to count from.
QString chatDayLabel(qint64 ms);
QString chatDayLabel(qint64 ms, const QDate &today);
// Both times on one local calendar day; never for a missing time (below 1).
bool sameChatDay(qint64 a, qint64 b);

// Tells, message after message in list order, which ones start a new local day (the first one, one without
// a time, one of another day than the message before): a long chat costs a time-zone reckoning per day, not
// two per message.
class DayBreaks
{
public:
    bool startsDay(qint64 ms);

private:
    bool m_seen = false;
    qint64 m_previous = 0;
    qint64 m_dayFrom = 0; // the previous message's local day, [from, to) in ms since the epoch
    qint64 m_dayTo = 0;
};

// One row of a chat's list: the message (its index) or the day separator above it.
struct DayRow
{
    int message = 0;
    bool separator = false;
};

// A chat's rows and their keys for the message list: a day separator before the first message and before
// each message of another day than the one above it, then the message. keyOf(index) says everything the
// message's row shows; two messages with one key still get a row each. A separator's key holds its day and
// today, so "Сегодня" turns into "Вчера" with the next day's reload.
struct DayRows
{
    QList<DayRow> rows;
    QStringList keys;
};
DayRows dayRows(const QList<qint64> &times, const std::function<QString(int index)> &keyOf);

// The same for a chat's own messages, each timed by its `time` field.
template <typename Message>
DayRows dayRows(const QList<Message> &messages, qint64 Message::*time,
                const std::function<QString(int index)> &keyOf)
{
    QList<qint64> times;
    times.reserve(messages.size());
    for (const Message &message : messages)
        times.append(message.*time);
    return dayRows(times, keyOf);
}

#pragma once

#include "core/net/result.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <utility>

// One entry of the server's journal of user actions.
struct LogEntry
{
    qint64 id = 0; // 0 when the server gave none
    qint64 at = 0; // ms since the epoch
    QString actorEmail;
    QString actorName;
    QString method;
    QString path;
    QString action;
    QString details;
    int status = 0;

    static LogEntry fromJson(const QJsonObject &object);
    // Anything outside 200–299 (a missing status too) is a refusal.
    bool refused() const { return status < 200 || status > 299; }
};

// A person with entries in the journal, for the person filter.
struct LogActor
{
    int count = 0;
    QString email;
    QString name;

    static LogActor fromJson(const QJsonObject &object);
};

// One page of the journal and how many entries match in all.
struct LogsPage
{
    QList<LogEntry> list;
    int total = 0;
};

// The journal cuts days and shows times in Novosibirsk time (UTC+7) whatever the machine's zone.
// First and last millisecond of the calendar date of day in UTC+7.
std::pair<qint64, qint64> nskDayBounds(const QDate &day);
// The moment ms as a UTC date-time moved forward by 7 hours, so its fields read as Novosibirsk wall time.
QDateTime nskTime(qint64 ms);

namespace ApiClient {

inline constexpr int kLogsPage = 300;

// GET /logs/actors?viewer=.
QCoro::Task<Api::Result<QList<LogActor>>> logActors(QString email);
// GET /logs with viewer, actor, q, from, to (each left out when empty or 0), limit and offset.
QCoro::Task<Api::Result<LogsPage>> logs(QString actor, qint64 from, int offset, QString q, qint64 to,
                                        QString viewer);

} // namespace ApiClient

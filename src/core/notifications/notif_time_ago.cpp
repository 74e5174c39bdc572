#include "core/notifications/notif_time_ago.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kMinuteMs = 60'000;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr int kHoursPerDay = 24;
} // namespace

QString notifTimeAgo(qint64 createdAt, const QDateTime &now)
{
    if (createdAt < 1)
        return QString();
    const QDateTime then = QDateTime::fromMSecsSinceEpoch(createdAt).toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const qint64 elapsed = localNow.toMSecsSinceEpoch() - createdAt;
    const qint64 minutes = elapsed / kMinuteMs;
    if (minutes < 1)
        return u"только что"_s;
    if (minutes < 60)
        return u"%1 мин. назад"_s.arg(minutes);
    const qint64 hours = elapsed / kHourMs;
    if (hours < kHoursPerDay && then.date().day() == localNow.date().day())
        return u"%1 ч. назад"_s.arg(hours);
    if (then.date() == localNow.addMSecs(-kHoursPerDay * kHourMs).date())
        return u"вчера"_s;
    return then.toString(u"dd.MM.yyyy"_s);
}

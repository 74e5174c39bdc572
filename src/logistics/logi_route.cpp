/*
 * Turns a day's requests into an order, a list of points, a text key and a map link. The functions
 * keep no state and return new lists, so the caller's route stays as it was. A route goes through
 * sorted() first, because active() and points() keep the order they are given. planned() reads
 * numbers that count the requests with a point, in the same sequence in which points() lists them.
 */
#include "logistics/logi_route.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace LogiRoute {

QList<LogiRequest> sorted(const QList<LogiRequest> &route)
{
    QList<LogiRequest> list = route;
    // Stable, so requests with an equal routeOrd keep the order they came in.
    std::stable_sort(list.begin(), list.end(), [](const LogiRequest &a, const LogiRequest &b) {
        if (a.isDone() != b.isDone())
            return a.isDone();
        return a.routeOrd < b.routeOrd;
    });
    return list;
}

QList<LogiRequest> active(const QList<LogiRequest> &route)
{
    QList<LogiRequest> list;
    for (const LogiRequest &request : route) {
        if (!request.isDone())
            list.append(request);
    }
    return list;
}

QList<LogiPoint> points(const LogiBase &base, const QList<LogiRequest> &requests)
{
    QList<LogiPoint> list;
    if (base.set)
        list.append({base.lat, base.lon});
    for (const LogiRequest &request : requests) {
        if (request.hasPoint())
            list.append({request.lat, request.lon});
    }
    if (base.set && list.size() >= 2)
        list.append({base.lat, base.lon});
    return list;
}

QString coordinate(double value)
{
    // Format 'f' rules out an exponent, and QString::number writes a point in any locale.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

QString planKey(const QList<LogiPoint> &points)
{
    QStringList pairs;
    pairs.reserve(points.size());
    for (const auto &[lat, lon] : points)
        pairs.append(coordinate(lat) + u',' + coordinate(lon));
    return pairs.join(u';');
}

QList<LogiRequest> planned(const QList<LogiRequest> &requests, const QList<qint64> &order)
{
    QList<LogiRequest> withPoint;
    QList<LogiRequest> without;
    for (const LogiRequest &request : requests)
        (request.hasPoint() ? withPoint : without).append(request);
    QList<LogiRequest> result;
    QList<bool> taken(withPoint.size(), false);
    // With A, B and C having points, the order [3, 1, 3] gives C, A and then B: the second 3 is
    // already taken, and a number outside 1 to 3 would be skipped too.
    for (const qint64 n : order) {
        if (n < 1 || n > withPoint.size() || taken[n - 1])
            continue;
        taken[n - 1] = true;
        result.append(withPoint[n - 1]);
    }
    // A plan that forgets a request must not take it off the route: it follows the named ones.
    for (qsizetype i = 0; i < withPoint.size(); ++i) {
        if (!taken[i])
            result.append(withPoint[i]);
    }
    result.append(without);
    return result;
}

std::optional<QUrl> yandexLink(const QString &host, const LogiBase &base, const QList<LogiRequest> &active)
{
    QStringList texts;
    const QString plant = coordinate(base.lat) + u',' + coordinate(base.lon);
    if (base.set)
        texts.append(plant);
    for (const LogiRequest &request : active) {
        if (request.hasPoint())
            texts.append(coordinate(request.lat) + u',' + coordinate(request.lon));
    }
    if (base.set)
        texts.append(plant);
    if (texts.size() < 2)
        return std::nullopt;
    QString root = host;
    while (root.endsWith(u'/'))
        root.chop(1);
    return QUrl(root + u"/maps/?rtext="_s + texts.join(u'~') + u"&rtt=auto"_s, QUrl::StrictMode);
}

QString _km(qint64 metres)
{
    const double km = metres / 1000.0;
    // The limit is tested before rounding: 9960 m reads "10.0 км" and 10000 m reads "10 км".
    if (metres < 10000)
        return QString::number(km, 'f', 1) + u" км"_s;
    return QString::number(std::llround(km)) + u" км"_s;
}

QString _dur(qint64 seconds)
{
    // Adding 59 rounds up: 61 s gives 120 / 60 = 2 minutes, and 3601 s gives 61, shown as "1 ч 1
    // мин".
    const qint64 minutes = seconds <= 0 ? 0 : (seconds + 59) / 60;
    if (minutes < 60)
        return QString::number(minutes) + u" мин"_s;
    return QString::number(minutes / 60) + u" ч "_s + QString::number(minutes % 60) + u" мин"_s;
}

} // namespace LogiRoute

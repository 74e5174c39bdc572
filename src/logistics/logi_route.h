#pragma once

#include "logistics/logi_records.h"

#include <QList>
#include <QString>
#include <QUrl>

// The pure rules of a day's route: its order, its points, the planned order and the outside map link.
namespace LogiRoute {

// The day's route: done requests first, then the others, each group by ascending position.
QList<LogiRequest> sorted(const QList<LogiRequest> &route);
// The requests of a sorted route that are not done, in order.
QList<LogiRequest> active(const QList<LogiRequest> &route);

// The plant point (when set), each request with a point in order, and the plant again when that makes at
// least two points.
QList<LogiPoint> points(const LogiBase &base, const QList<LogiRequest> &requests);
// The points as "lat,lon" pairs joined by ";": what tells whether a route must be planned again.
QString planKey(const QList<LogiPoint> &points);

// A coordinate in its shortest round-trip form with a point; a whole number keeps one zero ("55.0").
QString coordinate(double value);

// The new order after an optimised plan over [plant, requests with a point...]: the requests the plan names
// (positions from 1, each once), then the requests with a point the plan left out, then those without a
// point, each in the given order. No request is ever dropped.
QList<LogiRequest> planned(const QList<LogiRequest> &requests, const QList<qint64> &order);

// The route in the outside map service, from the plant over every active request with a point back to the
// plant; nothing with fewer than two points.
std::optional<QUrl> yandexLink(const QString &host, const LogiBase &base, const QList<LogiRequest> &active);

// "5.3 км" below 10 km, "12 км" from there on.
QString _km(qint64 metres);
// "2 мин", "1 ч 1 мин": minutes rounded up.
QString _dur(qint64 seconds);

} // namespace LogiRoute

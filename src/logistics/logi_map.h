#pragma once

#include "logistics/logi_records.h"
#include "shared/q_tile_map.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// What the map pane hands to the map: markers, fit points and the route line of one day.
namespace LogiMap {

// Plant under the pool, the pool under the route; route numbers count every route request, those without a
// point too. addToRoute is given to pool markers only for the logistician.
QList<QMapMarker> markers(const std::optional<LogiDay> &day, const QList<LogiRequest> &route,
                          std::function<void(const LogiRequest &)> addToRoute);
// The plant and the route's points; the pool's points join when that leaves at most one.
QList<QLatLon> fitPoints(const std::optional<LogiDay> &day, const QList<LogiRequest> &route);
// The planned road, empty without a plan.
QList<QLatLon> line(const std::optional<LogiPlan> &plan);

// The note on the server's map data under the map.
struct Note
{
    QString text;
    bool failed = false; // red instead of grey
    QString tooltip;
};
Note _mapUpdateNote(const LogiDay &day);

} // namespace LogiMap

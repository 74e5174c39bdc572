/*
 * Converts the records of one day into plain values for the tile map: markers, points to bring
 * into view, the road line and the note below. The functions keep no state, so each call depends
 * on its arguments alone. A missing day or plan is not an error; it just yields fewer points or
 * none. Requests without coordinates are left out of both markers and fit points.
 */
#include "logistics/logi_map.h"

#include "core/ui/theme.h"
#include "logistics/logi_card.h"
#include "shared/task_icons.h"

using namespace Qt::StringLiterals;

namespace LogiMap {
namespace {

QLatLon pointOf(const LogiRequest &request)
{
    return {request.lat, request.lon};
}

} // namespace

QList<QMapMarker> markers(const std::optional<LogiDay> &day, const QList<LogiRequest> &route,
                          std::function<void(const LogiRequest &)> addToRoute)
{
    QList<QMapMarker> list;
    if (day && day->base.set) {
        QMapMarker plant;
        plant.point = {day->base.lat, day->base.lon};
        plant.icon = [](const QColor &color, int size) { return taskPixmap(TaskIcon::factory, color, size); };
        plant.color = Theme::kBackground;
        plant.size = 30;
        plant.tooltip = day->base.label;
        list.append(plant);
    }
    if (day) {
        for (const LogiRequest &request : day->pool) {
            if (!request.hasPoint())
                continue;
            // The tap handler set below copies the request and the callback, because it runs
            // later, when this day may have been replaced.
            QMapMarker marker;
            marker.point = pointOf(request);
            marker.color = LogiCard::kindColor(request);
            marker.size = 16;
            marker.hollow = true;
            marker.tooltip = u"В пуле: "_s + request.company + u'\n' + request.address + u"\nсрок "_s +
                             _dmy(request.deadline);
            // The keys reach the same on the pool card beside the map: its link «В маршрут на …».
            if (addToRoute)
                marker.onTap = [addToRoute, request] { addToRoute(request); };
            list.append(marker);
        }
    }
    for (qsizetype i = 0; i < route.size(); ++i) {
        const LogiRequest &request = route.at(i);
        if (!request.hasPoint())
            continue;
        QMapMarker marker;
        marker.point = pointOf(request);
        // The label comes from the index, not from a count of drawn markers: if the second of
        // three stops has no point, the map shows 1 and 3, matching the numbers dayRows() gives
        // the cards.
        marker.label = QString::number(i + 1);
        marker.color = LogiCard::kindColor(request);
        marker.size = 28;
        marker.tooltip = marker.label + u". "_s + request.company + u'\n' + request.address;
        list.append(marker);
    }
    return list;
}

QList<QLatLon> fitPoints(const std::optional<LogiDay> &day, const QList<LogiRequest> &route)
{
    QList<QLatLon> points;
    if (day && day->base.set)
        points.append({day->base.lat, day->base.lon});
    for (const LogiRequest &request : route) {
        if (request.hasPoint())
            points.append(pointOf(request));
    }
    // A single point gives the map no extent. The plant alone makes one, so the pool joins; the
    // plant and one stop make two, so it stays out.
    if (points.size() <= 1 && day) {
        for (const LogiRequest &request : day->pool) {
            if (request.hasPoint())
                points.append(pointOf(request));
        }
    }
    return points;
}

QList<QLatLon> line(const std::optional<LogiPlan> &plan)
{
    QList<QLatLon> points;
    if (!plan)
        return points;
    points.reserve(plan->geometry.size());
    for (const auto &[lat, lon] : plan->geometry)
        points.append({lat, lon});
    return points;
}

Note _mapUpdateNote(const LogiDay &day)
{
    // Checked first, since the update's result and dates are of interest only once a map is
    // installed.
    if (!day.geoInstalled)
        return {u"Карта ещё не установлена"_s, false, {}};
    if (day.geoOk)
        return {u"Карта обновлена "_s + _dmy(day.geoDate), false,
                u"Адреса и дороги обновляются сами 1-го числа каждого месяца"_s};
    // The text names the date of the failed update, the tooltip the last good one if there was
    // any.
    return {u"Не удалось обновить карту "_s + _dmy(day.geoDate), true,
            day.geoLastOk.isEmpty() ? u"Удачных обновлений ещё не было"_s
                                    : u"Работает карта от "_s + _dmy(day.geoLastOk)};
}

} // namespace LogiMap

/*
 * Converts between degrees and world pixels with inverse formulas that share one world size, so
 * both directions must be given the same zoom.
 */
#include "shared/map_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

double worldSize(int zoom)
{
    return std::ldexp(256.0, zoom);
}

QPointF _project(const QLatLon &point, int zoom)
{
    const double n = worldSize(zoom);
    const double phi = std::clamp(point.lat, -85.0, 85.0) * std::numbers::pi / 180;
    const double x = (point.lon + 180) / 360 * n;
    const double y = (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / std::numbers::pi) / 2 * n;
    return {x, y};
}

QLatLon _unproject(const QPointF &offset, int zoom)
{
    const double n = worldSize(zoom);
    const double b = std::numbers::pi - offset.y() * 2 * std::numbers::pi / n;
    return {std::atan(std::sinh(b)) * 180 / std::numbers::pi, offset.x() / n * 360 - 180};
}

QLatLon wrapped(const QLatLon &point)
{
    // std::fmod keeps the dividend's sign, hence the correction below: a longitude of −190 gives
    // −10, then 350, then 170.
    double lon = std::fmod(point.lon + 180, 360);
    if (lon < 0)
        lon += 360;
    return {point.lat, lon - 180};
}

#pragma once

#include <QPointF>

// An immutable geographic point in degrees.
struct QLatLon
{
    double lat = 0;
    double lon = 0;

    bool operator==(const QLatLon &) const = default;
};

// Web-Mercator world pixels: at zoom z the world is a square of 256·2^z pixels, x growing eastwards from
// longitude −180 and y southwards from the top of the Mercator square. The latitude is clamped to ±85 so that
// the poles stay finite; the longitude is neither clamped nor wrapped, so a view panned a world width aside
// keeps counting.
QPointF _project(const QLatLon &point, int zoom);
QLatLon _unproject(const QPointF &offset, int zoom);

// 256·2^zoom: the world's width and height in pixels at that zoom.
double worldSize(int zoom);

// The same point with its longitude brought into −180..180: a tap in a world copy panned sideways reports the
// longitude as it counts on, which no server takes.
QLatLon wrapped(const QLatLon &point);

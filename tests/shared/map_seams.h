/*
 * Gives tests access to the internals of the map widget and of its view state through static
 * functions that take the object and forward to its members. The widget's seam reads view values
 * through the seam of QMapState, since being nested in QTileMap gives it no rights over another
 * class, so QMapState's seam has to be defined first.
 */
#pragma once

#include "shared/map_view_state.h"
#include "shared/q_tile_map.h"

// The view's geometry as the tests step and read it.
struct QMapState::TestSeam
{
    static constexpr double kLineTolerance = QMapState::kLineTolerance;
    static int z(const QMapState &view) { return view._z; }
    static QPointF c(const QMapState &view) { return view._c; }
    static QSizeF size(const QMapState &view) { return view._size; }
    static bool needFit(const QMapState &view) { return view._needFit; }
    // A view that keeps its centre and zoom at the first layout.
    static void dropFit(QMapState &view) { view._needFit = false; }
    static int lineZoom(const QMapState &view) { return view._lineZoom; }
    // A reference into the view, not a copy: it must not outlive the view, and a test comparing
    // before and after has to copy it.
    static const QPainterPath &linePath(const QMapState &view) { return view._linePath; }

    static void _fit(QMapState &view, const QSizeF &size, const QList<QLatLon> &points)
    {
        view._fit(size, points);
    }
    static bool _zoomAround(QMapState &view, const QPointF &anchor, int step)
    {
        return view._zoomAround(anchor, step);
    }
    static QLatLon _at(const QMapState &view, const QPointF &position) { return view._at(position); }
    // Takes a mutable view, unlike _at, because the call may change the view's state.
    static const QList<QPointF> &_lineAt(QMapState &view, int zoom, const QList<QLatLon> &line)
    {
        return view._lineAt(zoom, line);
    }
};

// What the map holds from its host, and its view.
struct QTileMap::TestSeam
{
    static const QMapState &view(const QTileMap &map) { return map.m; }
    static int z(const QTileMap &map) { return QMapState::TestSeam::z(map.m); }
    static QPointF c(const QTileMap &map) { return QMapState::TestSeam::c(map.m); }
    static bool needFit(const QTileMap &map) { return QMapState::TestSeam::needFit(map.m); }
    static QLatLon _at(const QTileMap &map, const QPointF &position)
    {
        return QMapState::TestSeam::_at(map.m, position);
    }

    static const QList<QMapMarker> &markers(const QTileMap &map) { return map.m_markers; }
    static const QList<QLatLon> &fitPoints(const QTileMap &map) { return map.m_fitPoints; }
    static bool picking(const QTileMap &map) { return map.m_picking; }
    // Tells whether a handler is set at all, without calling it.
    static bool tappable(const QTileMap &map) { return bool(map.m_onTap); }
    static const OnTap &onTap(const QTileMap &map) { return map.m_onTap; }
};

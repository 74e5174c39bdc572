#pragma once

#include "shared/map_projection.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

// One tile square of the view: the tile asked for (column wrapped into the world) and where its top-left
// corner lands in the map's local coordinates.
struct TileSpot
{
    int zoom = 0;
    int column = 0;
    int row = 0;
    QPointF at;
};

// The tile map's own view: zoom, centre and the cached projected line. Pure geometry, no widget, so that
// every rule can be checked on its own. The map widget steps and draws it through its members.
class QMapState
{
public:
    static constexpr int kMinZoom = 8;
    static constexpr int kMaxZoom = 18;
    // Markers this far outside the view are still drawn, so a dot half out of the edge does not pop.
    static constexpr double kCull = 40;

    QMapState() = default;
    QMapState(const QLatLon &center, int zoom) : _z(zoom), _c(_project(center, zoom)) {}

    // Stores the layout's size and carries out a pending fit once there are points and room for them.
    void layout(const QSizeF &size, const QList<QLatLon> &fitPoints);
    // Moves the view by minus a pointer's movement: y stays within the world, x runs free.
    void dragBy(const QPointF &delta);

    // The world pixel at the view's top-left corner.
    QPointF origin() const { return _c - QPointF(_size.width() / 2, _size.height() / 2); }
    // The tiles that intersect the view; rows outside the world are never listed.
    QList<TileSpot> tilesInView() const;
    // A marker at this world point (zoom _z) is drawn: it lies within kCull pixels of the view.
    bool nearView(const QPointF &local) const;

    struct TestSeam; // defined by the tests alone

private:
    friend class QTileMap;

    // The drawn line leaves out points within this many pixels of the line through the points kept: a long
    // road is mostly points that add nothing the eye sees, and the stroke's cost grows with every one.
    static constexpr double kLineTolerance = 0.5;

    // Fits the view to the points: one point at 15, else the deepest zoom from 17 to 9 whose box fits within
    // the size less 140 each way, else 8 at the points' mean.
    void _fit(const QSizeF &size, const QList<QLatLon> &points);
    // One zoom step keeping the point under anchor (local coordinates) in place; false when nothing moved.
    bool _zoomAround(const QPointF &anchor, int step);
    // The geographic point under a local position.
    QLatLon _at(const QPointF &position) const;
    // The projected line at zoom, recomputed only for another zoom or another list.
    const QList<QPointF> &_lineAt(int zoom, const QList<QLatLon> &line);

    int _z = 12;
    QPointF _c;   // the view centre in world pixels at zoom _z
    QSizeF _size; // the last layout; empty until the first one
    bool _needFit = true;
    int _lineZoom = -1;
    QList<QLatLon> _lineSrc;
    QList<QPointF> _lineCache;
    QPainterPath _linePath; // the kept points of _lineCache as one path, drawn shifted by the view's corner
    int _lineVersion = 0;   // moves on every new projection, so that pictures of the old one are dropped
};

// Which points of a polyline to keep so that every point left out lies within tolerance of the segment
// between the kept points around it; the first and the last are always kept.
QList<bool> keptPoints(const QList<QPointF> &points, double tolerance);

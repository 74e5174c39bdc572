/*
 * Keeps a map view as a zoom and a centre in that zoom's world pixels, so a change of zoom has to
 * recompute the centre with it. The layout's size and the centre give the top-left corner, from
 * which tiles, anchors and positions are measured. The route line is projected once per list and
 * zoom, then thinned by keptPoints into a path that panning leaves untouched.
 */
#include "shared/map_view_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

void QMapState::layout(const QSizeF &size, const QList<QLatLon> &fitPoints)
{
    _size = size;
    // The fit stays pending while there are no points; once the flag is cleared, a layout only
    // stores the size and the view stays where it was moved.
    if (_needFit && !fitPoints.isEmpty() && size.width() > 40) {
        _fit(size, fitPoints);
        _needFit = false;
    }
}

void QMapState::_fit(const QSizeF &size, const QList<QLatLon> &points)
{
    const double w = size.width();
    const double h = size.height();
    if (points.isEmpty() || w < 40 || h < 40)
        return;
    // A lone point has an empty box, which would pass at 17 straight away, so it gets its own
    // zoom.
    if (points.size() == 1) {
        _z = 15;
        _c = _project(points.first(), 15);
        return;
    }
    for (int z = 17; z >= 9; --z) {
        double minX = std::numeric_limits<double>::max();
        double minY = minX;
        double maxX = std::numeric_limits<double>::lowest();
        double maxY = maxX;
        for (const QLatLon &point : points) {
            const QPointF p = _project(point, z);
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        // The box is centred, so 140 leaves at least 70 pixels on each side: a 600-pixel width
        // takes a box of up to 460.
        if (maxX - minX <= w - 140 && maxY - minY <= h - 140) {
            _z = z;
            _c = QPointF((minX + maxX) / 2, (minY + maxY) / 2);
            return;
        }
    }
    QPointF sum;
    for (const QLatLon &point : points)
        sum += _project(point, 8);
    _z = 8;
    _c = sum / double(points.size());
}

bool QMapState::_zoomAround(const QPointF &anchor, int step)
{
    const int zoom = std::clamp(_z + step, kMinZoom, kMaxZoom);
    if (zoom == _z || _size.isEmpty())
        return false;
    // Both conversions need the old zoom and centre, so they come before the assignments.
    const QPointF world = origin() + anchor;
    const QPointF moved = _project(_unproject(world, _z), zoom);
    _z = zoom;
    // Solves origin() for the centre, so that the new corner plus anchor lands on moved.
    _c = moved - anchor + QPointF(_size.width() / 2, _size.height() / 2);
    return true;
}

QLatLon QMapState::_at(const QPointF &position) const
{
    return _unproject(origin() + position, _z);
}

void QMapState::dragBy(const QPointF &delta)
{
    _c -= delta;
    _c.setY(std::clamp(_c.y(), 0.0, worldSize(_z)));
}

const QList<QPointF> &QMapState::_lineAt(int zoom, const QList<QLatLon> &line)
{
    // The very same list (shared data) at the same zoom: a pan reuses the projection and only shifts it.
    if (zoom == _lineZoom && line.constData() == _lineSrc.constData() && line.size() == _lineSrc.size())
        return _lineCache;
    _lineZoom = zoom;
    // Holding this copy keeps the buffer alive and makes a later edit of the caller's list detach,
    // so an equal data pointer means equal points.
    _lineSrc = line;
    _lineCache.clear();
    _lineCache.reserve(line.size());
    for (const QLatLon &point : line)
        _lineCache.append(_project(point, zoom));
    _linePath = QPainterPath();
    ++_lineVersion;
    const QList<bool> kept = keptPoints(_lineCache, kLineTolerance);
    for (qsizetype i = 0; i < _lineCache.size(); ++i) {
        if (!kept.at(i))
            continue;
        if (_linePath.elementCount() == 0)
            _linePath.moveTo(_lineCache.at(i));
        else
            _linePath.lineTo(_lineCache.at(i));
    }
    return _lineCache;
}

namespace {
constexpr qsizetype kKeptPointsWorkPerPoint = 64;
}

QList<bool> keptPoints(const QList<QPointF> &points, double tolerance)
{
    QList<bool> kept(points.size(), false);
    if (points.isEmpty())
        return kept;
    kept.first() = true;
    kept.last() = true;
    // Each span between two kept points keeps its farthest point while that lies beyond the tolerance.
    // A line shaped to split one point at a time would make this quadratic; the route comes from the server,
    // so past a linear budget the spans left keep every point rather than freeze the window.
    QList<std::pair<qsizetype, qsizetype>> spans{{0, points.size() - 1}};
    qsizetype budget = kKeptPointsWorkPerPoint * points.size();
    while (!spans.isEmpty()) {
        const auto [from, to] = spans.takeLast();
        // Each span is charged its length: 1000 points give a budget of 64000, about 64 passes
        // over the whole line.
        budget -= to - from;
        if (budget < 0) {
            // std::fill stops before to, which is already kept as the end of a span.
            std::fill(kept.begin() + from, kept.begin() + to, true);
            continue;
        }
        const QPointF a = points.at(from);
        const QPointF chord = points.at(to) - a;
        const double length = std::hypot(chord.x(), chord.y());
        // Starting from the tolerance means a point exactly that far away does not split the span.
        double farthest = tolerance;
        qsizetype at = -1;
        for (qsizetype i = from + 1; i < to; ++i) {
            const QPointF d = points.at(i) - a;
            // From the chord, or from its start when the span closes on itself.
            const double distance = length > 0 ? std::abs(chord.x() * d.y() - chord.y() * d.x()) / length
                                               : std::hypot(d.x(), d.y());
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        if (at < 0)
            continue;
        kept[at] = true;
        spans.append({from, at});
        spans.append({at, to});
    }
    return kept;
}

QList<TileSpot> QMapState::tilesInView() const
{
    QList<TileSpot> spots;
    if (_size.isEmpty())
        return spots;
    const QPointF o = origin();
    const qint64 count = qint64(1) << _z;
    // std::floor rounds down for a negative corner too: −10 falls in column −1, where a plain cast
    // would give 0.
    const qint64 firstColumn = qint64(std::floor(o.x() / 256));
    const qint64 lastColumn = qint64(std::floor((o.x() + _size.width()) / 256));
    const qint64 firstRow = std::max<qint64>(0, qint64(std::floor(o.y() / 256)));
    const qint64 lastRow = std::min<qint64>(count - 1, qint64(std::floor((o.y() + _size.height()) / 256)));
    for (qint64 i = firstColumn; i <= lastColumn; ++i) {
        // The second modulo handles negative remainders: with count 4096, column −1 becomes 4095.
        // The position below keeps the unwrapped i, so world copies lie side by side.
        const int column = int(((i % count) + count) % count);
        for (qint64 j = firstRow; j <= lastRow; ++j)
            spots.append({_z, column, int(j), QPointF(256.0 * double(i) - o.x(), 256.0 * double(j) - o.y())});
    }
    return spots;
}

bool QMapState::nearView(const QPointF &p) const
{
    return p.x() >= -kCull && p.y() >= -kCull && p.x() <= _size.width() + kCull &&
           p.y() <= _size.height() + kCull;
}

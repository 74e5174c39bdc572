/*
 * Shows a tile map with a line and markers, and turns mouse, wheel and keys into moves of the view
 * or into callbacks. Painting takes tiles from the shared cache and fills gaps with scaled
 * neighbours; missing tiles are asked for separately by requestTiles, and the loader's signal
 * brings the next repaint. Whatever moves the view must therefore request tiles as well as
 * repaint. A mouse gesture is kept in the press point, the drag flag and the pressed button, and
 * only the release decides whether it was a button click, a drag or a tap.
 */
#include "shared/q_tile_map.h"

#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "shared/map_paint.h"
#include "shared/tile_cache.h"
#include "shared/tile_loader.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// How many zooms above a missing tile are looked at for a scaled stand-in.
constexpr int kStandInLevels = 3;

} // namespace

// No tiles are requested yet, as the widget has no final size; resizeEvent does that through
// relayout. The loader is a child of the map and is deleted with it.
QTileMap::QTileMap(TileUrl tileUrl, const QLatLon &center, int zoom, QList<QMapMarker> markers,
                   QList<QLatLon> line, const QColor &lineColor, QList<QLatLon> fitPoints, int fitKey,
                   OnTap onTap, bool picking, QWidget *parent)
    : QWidget(parent), m_tileUrl(std::move(tileUrl)), m_markers(std::move(markers)), m_line(std::move(line)),
      m_lineColor(lineColor), m_fitPoints(std::move(fitPoints)), m_fitKey(fitKey), m_onTap(std::move(onTap)),
      m_picking(picking), m(center, zoom), m_loader(new TileLoader(this))
{
    // Moves must arrive with no button held too, or the cursor could not change over markers and
    // zoom buttons.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(m_picking ? Qt::CrossCursor : Qt::OpenHandCursor);
    // A stop of Tab whose keys do what its buttons and the pointer do: "+" and "−" zoom, the arrows move
    // the view. A click leaves the focus where it was, as the pointer's way across the map.
    setFocusPolicy(Qt::TabFocus);
    setProperty(kOpensByKeyProperty, true);
    // Qt merges repeated update calls, so a burst of finished tiles does not cost one repaint
    // each.
    connect(m_loader, &TileLoader::tileDone, this, qOverload<>(&QWidget::update));
}

QTileMap::~QTileMap() = default;

// Markers do not affect which tiles are on view, so a repaint is enough.
void QTileMap::setMarkers(QList<QMapMarker> markers)
{
    m_markers = std::move(markers);
    update();
}

void QTileMap::setLine(QList<QLatLon> line)
{
    m_line = std::move(line);
    update();
}

// Hands over the points without asking for a new fit; a changed key does that. To change both, set
// the points first, since setFitKey lays out at once with the points it finds.
void QTileMap::setFitPoints(QList<QLatLon> points)
{
    m_fitPoints = std::move(points);
    relayout();
}

void QTileMap::setFitKey(int key)
{
    if (key == m_fitKey)
        return;
    m_fitKey = key;
    m._needFit = true;
    relayout();
}

void QTileMap::setOnTap(OnTap onTap)
{
    m_onTap = std::move(onTap);
}

// The pointer may be resting on the map with no move event to come, so the cursor is worked out
// again for its present place.
void QTileMap::setPicking(bool picking)
{
    m_picking = picking;
    updateCursor(mapFromGlobal(QCursor::pos()));
}

void QTileMap::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

// Without a size there is nothing to lay out. A fit asked for earlier stays pending, and
// resizeEvent comes back here once there is a size.
void QTileMap::relayout()
{
    if (size().isEmpty())
        return;
    m.layout(QSizeF(size()), m_fitPoints);
    requestTiles();
    update();
}

// Meant for a finished move. The steps of a drag call requestTiles alone, so failed tiles are
// tried again on release and not at every mouse move.
void QTileMap::viewMoved()
{
    // A tile that failed gets another chance once the user moves the view.
    m_loader->forgetFailures();
    requestTiles();
    update();
}

// Gives the loader the full set for the present view, each tile with its distance from the middle.
// In an 800 by 600 view a tile at 0, 0 has its middle at 128, 128, which is about 322 pixels from
// 400, 300.
void QTileMap::requestTiles()
{
    const QPointF centre(m._size.width() / 2, m._size.height() / 2);
    QList<TileWant> wants;
    for (const TileSpot &spot : m.tilesInView()) {
        const QPointF middle = spot.at + QPointF(128, 128);
        wants.append({m_tileUrl(spot.zoom, spot.column, spot.row),
                      std::hypot(middle.x() - centre.x(), middle.y() - centre.y())});
    }
    m_loader->want(std::move(wants));
}

// Goes backwards because later markers are painted over earlier ones, so the topmost wins. The
// target is a circle: a marker of size 20 is hit within 10 pixels of its point. The index holds
// only until the marker list changes.
std::optional<qsizetype> QTileMap::markerAt(const QPointF &position) const
{
    const QPointF o = m.origin();
    for (qsizetype i = m_markers.size() - 1; i >= 0; --i) {
        const QMapMarker &marker = m_markers.at(i);
        const QPointF p = _project(marker.point, m._z) - o;
        if (!m.nearView(p))
            continue;
        const QPointF d = position - p;
        if (std::hypot(d.x(), d.y()) <= marker.size / 2)
            return i;
    }
    return std::nullopt;
}

QRectF QTileMap::zoomButtonRect(int step) const
{
    return MapPaint::zoomButtonRect(m._size, step);
}

// Returns 1 or -1, which callers pass on as the zoom step, and 0 where there is no button.
int QTileMap::zoomButtonAt(const QPointF &position) const
{
    for (int step : {1, -1}) {
        if (zoomButtonRect(step).contains(position))
            return step;
    }
    return 0;
}

// Dragging comes first, so the closed hand stays while markers pass beneath it. A marker without a
// tap callback keeps the map's own cursor.
void QTileMap::updateCursor(const QPointF &position)
{
    if (m_dragging) {
        setCursor(Qt::ClosedHandCursor);
        return;
    }
    const auto marker = markerAt(position);
    if (zoomButtonAt(position) != 0 || (marker && m_markers.at(*marker).onTap))
        setCursor(Qt::PointingHandCursor);
    else
        setCursor(m_picking ? Qt::CrossCursor : Qt::OpenHandCursor);
}

// Paints from back to front, so markers cover the line, and the buttons and attribution cover the
// markers.
void QTileMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.fillRect(rect(), MapPaint::kBackground);
    paintTiles(painter);
    const QPointF o = m.origin();
    if (m_line.size() >= 2) {
        m._lineAt(m._z, m_line);
        m_lineLayer.paint(painter, m._linePath, m._lineVersion, m._z, o, m._size, m_lineColor);
    }
    for (const QMapMarker &marker : std::as_const(m_markers)) {
        const QPointF p = _project(marker.point, m._z) - o;
        if (!m.nearView(p))
            continue;
        const QPixmap &picture = dot(marker);
        // The size in logical pixels is what centres the picture on its point on a high-density
        // screen too.
        const QSizeF box = picture.deviceIndependentSize();
        painter.drawPixmap(p - QPointF(box.width() / 2, box.height() / 2), picture);
    }
    for (int step : {1, -1})
        MapPaint::zoomButton(painter, zoomButtonRect(step), step, m_pressedButton == step);
    MapPaint::attribution(painter, m._size);
}

// Markers that look alike share one picture, drawn on first use. The returned reference points
// into m_dots, and a later call may clear or grow that, so use it before calling again.
const QPixmap &QTileMap::dot(const QMapMarker &marker)
{
    const QString key = QString::number(marker.color.rgba()) + u'|' + QString::number(marker.size) + u'|' +
                        QString::number(int(marker.hollow)) + u'|' + marker.label + u'|' +
                        QLatin1String(marker.icon ? marker.icon.target_type().name() : "");
    auto found = m_dots.find(key);
    if (found != m_dots.end())
        return *found;
    // Keeps the store bounded. Clearing comes before the insertion, so the picture returned below
    // is not lost.
    if (m_dots.size() > 256)
        m_dots.clear();
    // Room for the shadow: 3 px of blur all round and 1 px of drop.
    const double side = std::ceil(marker.size + 8);
    // A marker of size 20 has a side of 28; at a ratio of 1.5 the picture is 42 pixels wide and
    // still drawn as 28.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(QSize(qRound(side * ratio), qRound(side * ratio)));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    MapPaint::markerDot(painter, marker, QPointF(side / 2, side / 2));
    painter.end();
    return *m_dots.insert(key, picture);
}

void QTileMap::paintTiles(QPainter &painter)
{
    TileCache &cache = TileCache::instance();
    for (const TileSpot &spot : m.tilesInView()) {
        if (const QImage *image = cache.find(m_tileUrl(spot.zoom, spot.column, spot.row)))
            painter.drawImage(QRectF(spot.at, QSizeF(256, 256)), *image);
        else
            paintStandIn(painter, spot);
    }
}

// Fills the place of a tile that is not cached. The nearest coarser zoom is tried first, as one
// tile covers the whole square; finer tiles may cover only some quarters. False means nothing was
// painted and the background shows.
bool QTileMap::paintStandIn(QPainter &painter, const TileSpot &spot)
{
    TileCache &cache = TileCache::instance();
    // A zoom above: the matching part of its tile, scaled up.
    for (int d = 1; d <= kStandInLevels && spot.zoom - d >= 0; ++d) {
        const QString url = m_tileUrl(spot.zoom - d, spot.column >> d, spot.row >> d);
        if (!cache.contains(url))
            continue;
        // For column 13 and d = 2 the coarser column is 3, a part is 64 pixels wide and 13 & 3 is
        // 1, so the source starts at 64.
        const double part = 256.0 / double(1 << d);
        const int mask = (1 << d) - 1;
        const QRectF source((spot.column & mask) * part, (spot.row & mask) * part, part, part);
        painter.drawImage(QRectF(spot.at, QSizeF(256, 256)), *cache.find(url), source);
        return true;
    }
    // The zoom below: its four tiles, scaled down into the quarters.
    bool any = false;
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            // Column 13 splits into 26 and 27 one zoom further in, and rows likewise. A missing
            // quarter is left as it is.
            const QString url = m_tileUrl(spot.zoom + 1, spot.column * 2 + a, spot.row * 2 + b);
            if (!cache.contains(url))
                continue;
            painter.drawImage(QRectF(spot.at + QPointF(128.0 * a, 128.0 * b), QSizeF(128, 128)),
                              *cache.find(url));
            any = true;
        }
    }
    return any;
}

void QTileMap::resizeEvent(QResizeEvent *)
{
    relayout();
}

// Only records the press; nothing is moved or called until it is known what the gesture is.
void QTileMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressAt = event->position();
    m_lastDrag = event->position();
    m_dragging = false;
    m_pressedButton = zoomButtonAt(event->position());
    if (m_pressedButton != 0)
        update();
}

void QTileMap::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (m_pressAt && m_pressedButton == 0) {
        // A shorter movement still counts as a tap. m_lastDrag holds the press point until now, so
        // the first step covers the whole way and the map does not lag behind the pointer.
        if (!m_dragging && (position - *m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging) {
            m.dragBy(position - m_lastDrag);
            m_lastDrag = position;
            requestTiles();
            update();
        }
        return;
    }
    if (!m_pressAt)
        updateCursor(position);
}

void QTileMap::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressAt)
        return;
    const QPointF position = event->position();
    // The gesture is cleared before anything is called, so a callback finds the map at rest.
    const int button = std::exchange(m_pressedButton, 0);
    const bool dragged = std::exchange(m_dragging, false);
    m_pressAt.reset();
    if (button != 0) {
        // Sliding off the button before the release cancels the click. The repaint below is needed
        // either way, to draw the button unpressed.
        if (zoomButtonAt(position) == button &&
            m._zoomAround(QPointF(m._size.width() / 2, m._size.height() / 2), button))
            viewMoved();
        update();
        return;
    }
    if (dragged) {
        viewMoved();
        updateCursor(position);
        return;
    }
    // The callbacks may rebuild the host and with it this map's lists: call copies.
    if (const auto marker = markerAt(position); marker && m_markers.at(*marker).onTap) {
        const auto tap = m_markers.at(*marker).onTap;
        tap();
        return;
    }
    // Reached when no marker with a callback was hit, so a tap on a plain marker counts as a tap
    // on the map.
    if (m_onTap) {
        const OnTap tap = m_onTap;
        tap(m._at(position));
    }
}

void QTileMap::keyPressEvent(QKeyEvent *event)
{
    // One press moves an eighth of the shorter side, at least one pixel: 75 in an 800 by 600 view.
    const int pan = std::max(1, int(std::min(m._size.width(), m._size.height()) / 8));
    QPointF move;
    int zoom = 0;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoom = 1;
        break;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        zoom = -1;
        break;
    case Qt::Key_Left:
        // The map is dragged against the arrow: Left pushes it to the right, which moves the view
        // to the left.
        move = {double(pan), 0};
        break;
    case Qt::Key_Right:
        move = {double(-pan), 0};
        break;
    case Qt::Key_Up:
        move = {0, double(pan)};
        break;
    case Qt::Key_Down:
        move = {0, double(-pan)};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Shift is let through because many layouts need it for plus, and the keypad flag because its
    // keys carry it. With Ctrl, Alt or Meta the key is passed on.
    if ((event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (zoom != 0) {
        // As the zoom buttons do: around the middle of the view.
        if (m._zoomAround(QPointF(m._size.width() / 2, m._size.height() / 2), zoom))
            viewMoved();
        return;
    }
    m.dragBy(move);
    viewMoved();
}

void QTileMap::wheelEvent(QWheelEvent *event)
{
    // Accepted even when nothing zooms, so a scroll area around the map does not scroll as well.
    event->accept();
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    // Wheel up (away from the user) zooms in; down and a purely sideways scroll zoom out.
    const int step = event->angleDelta().y() > 0 || event->pixelDelta().y() > 0 ? 1 : -1;
    // Zooms around the pointer, where the buttons and keys use the middle. One event is one step,
    // however large its delta.
    if (m._zoomAround(event->position(), step))
        viewMoved();
}

bool QTileMap::event(QEvent *event)
{
    // The tip depends on the marker under the pointer, so the widget's single tool tip will not
    // do. Elsewhere the tip is hidden, or the last marker's text could linger.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto marker = markerAt(help->pos());
        if (marker && !m_markers.at(*marker).tooltip.isEmpty())
            QToolTip::showText(help->globalPos(), plainToolTip(m_markers.at(*marker).tooltip), this);
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::Leave)
        m_pressedButton = 0;
    return QWidget::event(event);
}

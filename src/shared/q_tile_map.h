#pragma once

#include "shared/map_line_layer.h"
#include "shared/map_projection.h"
#include "shared/map_view_state.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class TileLoader;

// An icon drawn in a given colour at a given size (the content of a marker dot).
using MapIcon = std::function<QPixmap(const QColor &color, int size)>;

// One round marker of the map.
struct QMapMarker
{
    QLatLon point;
    QString label; // inside the dot; empty for none
    MapIcon icon;  // used only when label is empty
    QColor color;
    double size = 16;
    bool hollow = false; // white dot, coloured ring and content
    QString tooltip;
    std::function<void()> onTap;
};

// The program's own slippy map: Web-Mercator tiles from the server under a route line, round markers, zoom
// buttons and the attribution. Everything is painted by this one widget; markers and buttons are hit-tested.
// From the keyboard it is a stop of Tab: "+" and "−" zoom as its buttons do, the arrows move the view; what a
// marker does is the host's to offer beside the map as well (a list of the same points).
// Changing the markers, line or fit points never moves the view: only a changed fit key (or the first layout)
// does.
class QTileMap : public QWidget
{
    Q_OBJECT

public:
    using TileUrl = std::function<QString(int zoom, int column, int row)>;
    using OnTap = std::function<void(const QLatLon &point)>;

    QTileMap(TileUrl tileUrl, const QLatLon &center, int zoom, QList<QMapMarker> markers, QList<QLatLon> line,
             const QColor &lineColor, QList<QLatLon> fitPoints, int fitKey, OnTap onTap, bool picking,
             QWidget *parent = nullptr);
    ~QTileMap() override;

    // The host's data; a new fit key asks for a fit at the next layout.
    void setMarkers(QList<QMapMarker> markers);
    void setLine(QList<QLatLon> line);
    void setFitPoints(QList<QLatLon> points);
    void setFitKey(int key);
    void setOnTap(OnTap onTap);
    void setPicking(bool picking);
    // Rounds the map's corners (the host's frame).
    void setCornerRadius(double radius);

    const QList<QLatLon> &line() const { return m_line; }

    // The marker drawn topmost under a local position, if any.
    std::optional<qsizetype> markerAt(const QPointF &position) const;
    // The "+" (step 1) or "−" (step −1) button under a local position; 0 for neither.
    int zoomButtonAt(const QPointF &position) const;
    QRectF zoomButtonRect(int step) const;

    struct TestSeam; // defined by the tests alone

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    void relayout();
    void viewMoved();
    void requestTiles();
    void updateCursor(const QPointF &position);
    void paintTiles(QPainter &painter);
    bool paintStandIn(QPainter &painter, const TileSpot &spot);
    const QPixmap &dot(const QMapMarker &marker);

    TileUrl m_tileUrl;
    QList<QMapMarker> m_markers;
    QList<QLatLon> m_line;
    QColor m_lineColor;
    QList<QLatLon> m_fitPoints;
    int m_fitKey = 0;
    // What a click on the map outside the markers calls with the point under it; empty when not tappable.
    OnTap m_onTap;
    bool m_picking = false;
    double m_cornerRadius = 0;

    QMapState m;
    MapLineLayer m_lineLayer;
    // Marker dots drawn once per look (colour, size, ring, content) and then only copied.
    QHash<QString, QPixmap> m_dots;
    TileLoader *m_loader = nullptr;
    std::optional<QPointF> m_pressAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
    int m_pressedButton = 0;
};

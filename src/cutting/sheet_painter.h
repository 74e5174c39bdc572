#pragma once

#include "cutting/nest_records.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QPainter;

// Draws one layout on screen: the sheet in light grey, every part in its colour with its holes left open,
// a part with only open contours as a faint box, open contours as lines over the part. The paths are built
// from the geometries on every paint.
class SheetPainter
{
public:
    SheetPainter(const SheetLayout *layout, QHash<QString, DxfGeometry> geoms)
        : m_layout(layout), m_geoms(std::move(geoms))
    {}

    void paint(QPainter &canvas, QSizeF size) const;
    // The sheet alone, without its parts: what a canvas shows while the parts are still being drawn.
    void paintBare(QPainter &canvas, QSizeF size) const;
    // Only another layout object needs a new drawing.
    bool shouldRepaint(const SheetPainter &old) const { return old.m_layout != m_layout; }

private:
    const SheetLayout *m_layout;
    QHash<QString, DxfGeometry> m_geoms;
};

// A widget that shows one layout by SheetPainter over its whole area. A sheet of hundreds of parts takes
// tens of milliseconds to draw, so the drawing is made on a worker when the widget is first painted at a
// size (only sheets that come into view are drawn) and kept for the following paints; until it arrives the
// bare sheet is shown, or the last drawing stretched to the new size.
class SheetCanvas : public QWidget
{
    Q_OBJECT

public:
    SheetCanvas(SheetLayout layout, QHash<QString, DxfGeometry> geoms, QWidget *parent = nullptr);
    ~SheetCanvas() override;

    // Whether the drawing at the present size is ready: the next paint shows the parts.
    bool drawn() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize pixelSize() const;

    std::shared_ptr<const SheetLayout> m_layout; // shared with a drawing under way
    QHash<QString, DxfGeometry> m_geoms;
    QImage m_image;      // the last drawing that arrived
    QSize m_drawingSize; // of the drawing under way, or empty
    QFutureWatcher<QImage> m_drawing;
};

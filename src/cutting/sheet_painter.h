#pragma once

#include "cutting/nest_records.h"

#include <QHash>
#include <QSizeF>
#include <QWidget>

class QPainter;

// Draws one layout on screen: the sheet in light grey, every part in its colour with its holes left open,
// a part with only open contours as a faint box, open contours as lines over the part. The paths are built
// from the geometries on every paint.
class _SheetPainter
{
public:
    _SheetPainter(const SheetLayout *layout, QHash<QString, DxfGeometry> geoms)
        : m_layout(layout), m_geoms(std::move(geoms))
    {}

    void paint(QPainter &canvas, QSizeF size) const;
    // Only another layout object needs a new drawing.
    bool shouldRepaint(const _SheetPainter &old) const { return old.m_layout != m_layout; }

private:
    const SheetLayout *m_layout;
    QHash<QString, DxfGeometry> m_geoms;
};

// A widget that shows one layout by _SheetPainter over its whole area.
class SheetCanvas : public QWidget
{
    Q_OBJECT

public:
    SheetCanvas(SheetLayout layout, QHash<QString, DxfGeometry> geoms, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SheetLayout m_layout;
    _SheetPainter m_painter;
};

#pragma once

#include "shared/dxf/dxf_parse.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QPainter;

// Where a drawing lands in a rectangle: fitted with a 14-pixel margin, centred, Y turned downwards.
struct DxfFit
{
    double scale = 1;
    double ox = 0;
    double oy = 0;
    double minX = 0;
    double minY = 0;
    double height = 0;

    static DxfFit of(const DxfDrawing &drawing, QSizeF size);
    QPointF map(QPointF p) const
    {
        return {ox + (p.x() - minX) * scale, height - oy - (p.y() - minY) * scale};
    }
};

// Strokes a drawing into a rectangle: one path, round caps and joins, anti-aliased.
class DxfPainter
{
public:
    DxfPainter(std::shared_ptr<const DxfDrawing> drawing, QColor color, double strokeWidth);

    void paint(QPainter &canvas, QSizeF size) const;
    bool shouldRepaint(const DxfPainter &old) const;

private:
    std::shared_ptr<const DxfDrawing> m_drawing;
    QColor m_color;
    double m_strokeWidth;
};

// The length text of the size labels: no decimals from 100 up, one below (and for a value that is no number).
QString dxfMm(double x);

// The drawing and its caption as a 2800 × 1980 PNG for printing, or nothing when rendering fails.
QCoro::Task<std::optional<QByteArray>> renderDxfForPrint(std::shared_ptr<const DxfDrawing> drawing,
                                                         QString caption);

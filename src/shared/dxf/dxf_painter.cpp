/*
 * Fits a drawing into a rectangle and strokes it, either onto a caller's canvas or into a
 * captioned PNG held in memory. The fit reduces the drawing's box to one scale and a pair of
 * offsets, and painting sends each outline point through that mapping into a single path. Print
 * rendering runs the same painter on an off-screen image, then writes the caption in the strip
 * below.
 */
#include "shared/dxf/dxf_painter.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr double kMargin = 14;
constexpr QSize kPrintSize{2800, 1980};
constexpr QSizeF kPrintDrawingArea{2800, 1900};
constexpr double kPrintStroke = 2.5;
constexpr int kCaptionPixels = 36;
constexpr int kCaptionWidth = 2720;
constexpr int kCaptionX = 40;
constexpr int kCaptionStrip = 80;

} // namespace

DxfFit DxfFit::of(const DxfDrawing &drawing, QSizeF size)
{
    double w = drawing.maxX - drawing.minX;
    double h = drawing.maxY - drawing.minY;
    // A vertical line has no width; 1 stands in so the scale never divides by zero. The negated
    // test also catches NaN.
    if (!(w > 0))
        w = 1;
    if (!(h > 0))
        h = 1;
    DxfFit fit;
    // The smaller ratio lets both sides fit: a 100 × 50 box in 2800 × 1900 gives min(27.72, 37.44)
    // = 27.72, hence ox = 14 and oy = 257.
    fit.scale = std::min((size.width() - 2 * kMargin) / w, (size.height() - 2 * kMargin) / h);
    fit.ox = (size.width() - w * fit.scale) / 2;
    fit.oy = (size.height() - h * fit.scale) / 2;
    fit.minX = drawing.minX;
    fit.minY = drawing.minY;
    fit.height = size.height();
    return fit;
}

DxfPainter::DxfPainter(std::shared_ptr<const DxfDrawing> drawing, QColor color, double strokeWidth)
    : m_drawing(std::move(drawing)), m_color(color), m_strokeWidth(strokeWidth)
{}

void DxfPainter::paint(QPainter &canvas, QSizeF size) const
{
    if (!m_drawing || m_drawing->isEmpty())
        return;
    const DxfFit fit = DxfFit::of(*m_drawing, size);
    QPainterPath path;
    m_drawing->forEachPoly([&](std::span<const QPointF> points, bool closed) {
        // front() relies on the walk reporting at least two points per polyline.
        path.moveTo(fit.map(points.front()));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(fit.map(points[i]));
        if (closed)
            path.closeSubpath();
    });
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(m_color, m_strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, drawPath would fill the outlines too.
    canvas.setBrush(Qt::NoBrush);
    canvas.drawPath(path);
    canvas.restore();
}

bool DxfPainter::shouldRepaint(const DxfPainter &old) const
{
    // Drawings are compared by pointer, so an equal drawing in another object still repaints.
    return old.m_drawing != m_drawing || old.m_color != m_color || old.m_strokeWidth != m_strokeWidth;
}

QString dxfMm(double x)
{
    if (std::isnan(x))
        return QString::number(x, 'f', 1);
    return QString::number(x, 'f', std::abs(x) >= 100 ? 0 : 1);
}

QCoro::Task<std::optional<QByteArray>> renderDxfForPrint(std::shared_ptr<const DxfDrawing> drawing,
                                                         QString caption)
{
    QImage image(kPrintSize, QImage::Format_RGB32);
    if (image.isNull())
        co_return std::nullopt;
    image.fill(Qt::white);
    {
        // This scope ends the painter before the image is saved.
        QPainter painter(&image);
        DxfPainter(drawing, Qt::black, kPrintStroke).paint(painter, kPrintDrawingArea);
        QFont font = Theme::bodyFont(kCaptionPixels);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font);
        // Centres the caption in its strip: a text height of 44 gives 1900 + 18 = 1918.
        const int top = static_cast<int>(kPrintDrawingArea.height()) + (kCaptionStrip - metrics.height()) / 2;
        drawCellText(painter, QRect(kCaptionX, top, kCaptionWidth, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    if (!image.save(&png, "PNG"))
        co_return std::nullopt;
    co_return png.data();
}

#include "cutting/sheet_painter.h"

#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"

#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// The sheet and its outlines keep their paper-like greys on the dark screen: the parts' colours read on them.
const QColor kSheet{0xFFC4CAD1};
const QColor kOutline{0xFF1A1E23};
const QColor kSheetEdge{0xFF3A4048};

// Sheets are drawn on a pool of their own: a calculation or a reading started meanwhile does not queue
// behind the drawings of a long scroll, and half of the processors stay with the rest of the program, the
// window's thread first of all.
struct DrawingPool : QThreadPool
{
    DrawingPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};

QThreadPool &drawingPool()
{
    static DrawingPool pool;
    return pool;
}

void strokeEdge(QPainter &canvas, const QRectF &sheet)
{
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(kSheetEdge, 1.5));
    canvas.drawRect(sheet);
}

} // namespace

void SheetPainter::paint(QPainter &canvas, QSizeF size) const
{
    const SheetLayout &layout = *m_layout;
    const SheetFit fit(layout.format, QRectF(QPointF(0, 0), size));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillRect(fit.sheet, kSheet);
    const QPen outline(kOutline, 0.8);
    for (const PlacedPart &part : layout.placed) {
        const auto found = m_geoms.constFind(part.key);
        if (found == m_geoms.cend())
            continue;
        const DxfGeometry &geometry = *found;
        QPainterPath fill;
        fill.setFillRule(Qt::OddEvenFill);
        QPainterPath open;
        bool anyClosed = false;
        for (qsizetype c = 0; c < geometry.contours.size(); ++c) {
            const QList<Vec2> &contour = geometry.contours[c];
            if (contour.size() < 2)
                continue;
            const bool closed = geometry.closed.value(c, false);
            QPainterPath &target = closed ? fill : open;
            target.moveTo(fit.map(part, contour.first()));
            for (qsizetype i = 1; i < contour.size(); ++i)
                target.lineTo(fit.map(part, contour[i]));
            if (closed) {
                target.closeSubpath();
                anyClosed = true;
            }
        }
        QColor color = SheetScreen::_partColor(part.name);
        canvas.setPen(outline);
        if (anyClosed) {
            color.setAlpha(217);
            canvas.setBrush(color);
            canvas.drawPath(fill);
        } else {
            color.setAlpha(90);
            canvas.setBrush(color);
            canvas.drawRect(fit.box(part));
        }
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(open);
    }
    strokeEdge(canvas, fit.sheet);
    canvas.restore();
}

void SheetPainter::paintBare(QPainter &canvas, QSizeF size) const
{
    const SheetFit fit(m_layout->format, QRectF(QPointF(0, 0), size));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillRect(fit.sheet, kSheet);
    strokeEdge(canvas, fit.sheet);
    canvas.restore();
}

SheetCanvas::~SheetCanvas()
{
    // Nobody is left to show a drawing that has not started yet.
    m_drawing.cancel();
}

SheetCanvas::SheetCanvas(SheetLayout layout, QHash<QString, DxfGeometry> geoms, QWidget *parent)
    : QWidget(parent), m_layout(std::make_shared<const SheetLayout>(std::move(layout))),
      m_geoms(std::move(geoms))
{
    connect(&m_drawing, &QFutureWatcher<QImage>::finished, this, [this] {
        m_image = m_drawing.result();
        m_drawingSize = {};
        update();
    });
}

QSize SheetCanvas::pixelSize() const
{
    return (QSizeF(size()) * devicePixelRatioF()).toSize();
}

bool SheetCanvas::drawn() const
{
    return !m_image.isNull() && m_image.size() == pixelSize();
}

void SheetCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize pixels = pixelSize();
    if (!drawn() && m_drawingSize != pixels && !pixels.isEmpty()) {
        // A drawing for an older size is dropped when it has not started, else left to finish unseen: the
        // watcher follows only the newest.
        m_drawing.cancel();
        m_drawingSize = pixels;
        m_drawing.setFuture(QtConcurrent::run(
            &drawingPool(), [layout = m_layout, geoms = m_geoms, pixels, ratio = devicePixelRatioF()] {
                QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(Qt::transparent);
                QPainter canvas(&image);
                SheetPainter(layout.get(), geoms).paint(canvas, QSizeF(pixels) / ratio);
                return image;
            }));
    }
    if (m_image.isNull())
        SheetPainter(m_layout.get(), m_geoms).paintBare(painter, size());
    else
        painter.drawImage(rect(), m_image);
}

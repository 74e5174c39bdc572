/*
 * Paints a picture scaled by the product of a fit scale and the user's magnification, with its
 * centre shifted from the widget's centre. The wheel changes the scale through magnify() and
 * dragging changes the shift; both then call keepInside() and ask for a repaint. pictureRect()
 * works out the rectangle afresh from these values, so no geometry is cached.
 */
#include "messenger/image_pan_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

ImagePanView::ImagePanView(const QImage &image, QWidget *parent, qreal minimum, qreal maximum)
    : QWidget(parent), m_image(image), m_minimum(minimum), m_maximum(maximum)
{
    setCursor(Qt::OpenHandCursor);
}

// The 1.0 cap keeps a small picture at its own size: in an 800x600 widget a 400x300 one gives 1.0,
// a 1600x600 one 0.5.
qreal ImagePanView::fitScale() const
{
    if (m_image.isNull())
        return 1.0;
    const QSizeF size = m_image.deviceIndependentSize();
    return std::min({width() / size.width(), height() / size.height(), 1.0});
}

QRectF ImagePanView::pictureRect() const
{
    const QSizeF size = m_image.deviceIndependentSize() * fitScale() * m_magnification;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_shift;
    return {centre - QPointF(size.width() / 2, size.height() / 2), size};
}

void ImagePanView::magnify(qreal factor, const QPointF &around)
{
    const qreal next = std::clamp(m_magnification * factor, m_minimum, m_maximum);
    // The factor left after clamping: from 4.5 with a maximum of 5, a request for 1.2 applies only
    // 1.11.
    const qreal applied = next / m_magnification;
    // The point under the pointer stays where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0);
    m_shift = (m_shift + centre - around) * applied + around - centre;
    m_magnification = next;
    keepInside();
    update();
}

// An axis that fits has no spare and is centred; 1000 wide in 800 may shift 100 either way.
void ImagePanView::keepInside()
{
    const QSizeF size = m_image.deviceIndependentSize() * fitScale() * m_magnification;
    const qreal spareX = std::max(0.0, (size.width() - width()) / 2);
    const qreal spareY = std::max(0.0, (size.height() - height()) / 2);
    m_shift.setX(std::clamp(m_shift.x(), -spareX, spareX));
    m_shift.setY(std::clamp(m_shift.y(), -spareY, spareY));
}

void ImagePanView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect(), m_image);
}

void ImagePanView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch is 120, so two notches magnify by 1.44.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        magnify(std::pow(1.2, steps), event->position());
    event->accept();
}

void ImagePanView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void ImagePanView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_shift += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    keepInside();
    update();
}

void ImagePanView::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void ImagePanView::mouseDoubleClickEvent(QMouseEvent *)
{
    m_magnification = 1.0;
    m_shift = {};
    update();
}

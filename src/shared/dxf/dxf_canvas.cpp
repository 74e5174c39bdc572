/*
 * Paints the drawing through a view transform and turns mouse input into changes of it: a drag
 * appends a translation, the wheel a scaling about the pointer. Both results go through bounded()
 * before setView() stores them and asks for a repaint. The scale is kept nowhere but in the
 * transform, so each wheel step reads it back from there.
 */
#include "shared/dxf/dxf_canvas.h"

#include "core/ui/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinScale = 0.4;
constexpr double kMaxScale = 40;
constexpr double kBoundary = 600;
constexpr double kStroke = 1.2;
constexpr double kWheelStep = 1.0015; // per eighth of a degree of wheel rotation

} // namespace

DxfCanvas::DxfCanvas(std::shared_ptr<const DxfDrawing> drawing, QWidget *parent)
    : QWidget(parent), m_painter(std::move(drawing), Theme::kText, kStroke)
{
    setAutoFillBackground(false);
    setCursor(Qt::OpenHandCursor);
}

void DxfCanvas::setView(const QTransform &view)
{
    m_view = view;
    update();
}

void DxfCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Filled before the view is set, so the background covers the whole widget at any pan or zoom.
    painter.fillRect(rect(), Theme::kSurface);
    painter.setTransform(m_view);
    m_painter.paint(painter, size());
}

// The content (the area's own rectangle, transformed) may leave the area by at most the boundary margin.
QTransform DxfCanvas::bounded(QTransform view) const
{
    const QRectF content = view.mapRect(QRectF(rect()));
    const QRectF allowed = QRectF(rect()).adjusted(-kBoundary, -kBoundary, kBoundary, kBoundary);
    double dx = 0;
    double dy = 0;
    if (content.width() <= allowed.width()) {
        // Content that fits is pushed back from the side where it sticks out, so at most one term
        // is non-zero. An area 800 wide allows -600 … 1400: content from 700 to 1500 gives dx = 0
        // - 100.
        dx =
            std::max(0.0, allowed.left() - content.left()) - std::max(0.0, content.right() - allowed.right());
    } else {
        dx =
            std::min(0.0, allowed.left() - content.left()) + std::max(0.0, allowed.right() - content.right());
    }
    if (content.height() <= allowed.height()) {
        dy =
            std::max(0.0, allowed.top() - content.top()) - std::max(0.0, content.bottom() - allowed.bottom());
    } else {
        dy =
            std::min(0.0, allowed.top() - content.top()) + std::max(0.0, allowed.bottom() - content.bottom());
    }
    return view * QTransform::fromTranslate(dx, dy);
}

void DxfCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_dragFrom = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void DxfCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPointF delta = event->position() - m_dragFrom;
    m_dragFrom = event->position();
    setView(bounded(m_view * QTransform::fromTranslate(delta.x(), delta.y())));
}

void DxfCanvas::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
}

void DxfCanvas::wheelEvent(QWheelEvent *event)
{
    // m11 is the scale as long as the view holds only translations and equal scales; it must not
    // be 0, as it is the divisor below.
    const double current = m_view.m11();
    const double wanted = current * std::pow(kWheelStep, event->angleDelta().y());
    // A wheel notch of 120 multiplies the scale by about 1.2. The target is clamped, not the
    // factor: from 39 the factor becomes 40 / 39.
    const double factor = std::clamp(wanted, kMinScale, kMaxScale) / current;
    if (factor == 1)
        return;
    // About the pointer: the point under it stays where it is.
    const QPointF at = event->position();
    const QTransform zoom = QTransform::fromTranslate(-at.x(), -at.y()) *
                            QTransform::fromScale(factor, factor) * QTransform::fromTranslate(at.x(), at.y());
    setView(bounded(m_view * zoom));
}

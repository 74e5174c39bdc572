#pragma once

#include "shared/dxf/dxf_painter.h"

#include <QTransform>
#include <QWidget>

// The pan-and-zoom area of the drawing viewer: the painter fills the area, the view transform moves and
// scales it. Gestures keep the scale within 0.4 … 40 and the content within 600 pixels past the edges; the
// zoom buttons set the view directly.
class DxfCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit DxfCanvas(std::shared_ptr<const DxfDrawing> drawing, QWidget *parent = nullptr);

    QTransform view() const { return m_view; }
    void setView(const QTransform &view);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QTransform bounded(QTransform view) const;

    DxfPainter m_painter;
    QTransform m_view;
    QPointF m_dragFrom;
    bool m_dragging = false;
};

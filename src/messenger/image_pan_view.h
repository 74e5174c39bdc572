#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

// A picture fitted inside the widget and centred; the wheel magnifies it up to five times around the
// pointer, dragging moves it, a double click fits it again.
class ImagePanView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kMaxMagnification = 5.0;

    // minimum and maximum: how far the wheel may shrink and magnify the fitted picture.
    explicit ImagePanView(const QImage &image, QWidget *parent = nullptr, qreal minimum = 1.0,
                          qreal maximum = kMaxMagnification);

    qreal magnification() const { return m_magnification; }
    void magnify(qreal factor, const QPointF &around);
    // Where the picture is drawn now.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    qreal fitScale() const;
    void keepInside();

    QImage m_image;
    qreal m_minimum;
    qreal m_maximum;
    qreal m_magnification = 1.0;
    QPointF m_shift; // of the picture's centre from the widget's centre
    QPointF m_dragFrom;
    bool m_dragging = false;
};

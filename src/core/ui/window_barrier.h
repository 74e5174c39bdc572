#pragma once

#include <QColor>
#include <QWidget>

// A layer over the whole of a window while a dialog stands over it: it shades the window and takes the clicks
// meant for the page below, telling of each press. A window drawn as a rounded card (radius above 0) is
// shaded within its corners only.
class WindowBarrier : public QWidget
{
    Q_OBJECT

public:
    WindowBarrier(QWidget *window, const QColor &shade, qreal radius = 0);

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shade;
    qreal m_radius;
};

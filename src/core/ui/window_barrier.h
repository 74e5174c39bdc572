#pragma once

#include <QColor>
#include <QWidget>

// A layer over the whole of a window while a dialog stands over it: it shades the window and takes the clicks
// meant for the page below, telling of each press.
class WindowBarrier : public QWidget
{
    Q_OBJECT

public:
    WindowBarrier(QWidget *window, const QColor &shade);

Q_SIGNALS:
    void pressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shade;
};

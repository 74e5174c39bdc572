#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning arc that shows a request is under way.
class BusySpinner : public QWidget
{
    Q_OBJECT

public:
    explicit BusySpinner(int size, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QTimer m_timer;
    int m_angle = 0;
};

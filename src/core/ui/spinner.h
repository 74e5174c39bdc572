#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A small turning arc that stands for "loading", in the accent colour or (on a button) in the button's text
// colour; it turns only while shown, and clicks pass through it.
class Spinner : public QWidget
{
    Q_OBJECT

public:
    explicit Spinner(int size, QWidget *parent = nullptr);
    Spinner(int size, const QColor &color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    QVariantAnimation *m_turn;
    qreal m_angle = 0;
};

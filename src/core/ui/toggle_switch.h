#pragma once

#include <QAbstractButton>

class QPainter;

// An on/off switch: a rounded track with a round thumb, accent red when on. Checkable; clicked(bool) carries
// the new position.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    // Drawn at this fraction of the full size (the smaller switches of nested rows).
    void setScale(qreal scale);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_scale = 1.0;
};

// The switch's size at a scale, and its picture in a rectangle of that size; for lists that paint their
// switches rather than holding one widget each.
QSize toggleSwitchSize(qreal scale);
void paintToggleSwitch(QPainter &painter, const QRect &rect, qreal scale, bool on, bool enabled,
                       bool focused);

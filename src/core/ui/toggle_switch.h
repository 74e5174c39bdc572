#pragma once

#include <QAbstractButton>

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

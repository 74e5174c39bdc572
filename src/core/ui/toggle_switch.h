#pragma once

#include <QRect>
#include <QSize>

class QPainter;

// The on/off switch: a rounded track with a round thumb, accent red when on, dimmed when it cannot change and
// ringed while it has the keyboard focus. Its size at a scale (the smaller switches of nested rows are drawn
// at a fraction of the full size), and its picture in a rectangle of that size, for lists that paint their
// switches rather than holding one widget each.
QSize toggleSwitchSize(qreal scale);

// The state a painted switch shows.
struct ToggleLook
{
    bool on = false;
    bool enabled = true;
    bool focused = false;
};
void paintToggleSwitch(QPainter &painter, const QRect &rect, qreal scale, ToggleLook look);

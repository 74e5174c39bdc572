#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

// Clicks at time stamps the test chooses. QTest sets its own clicks apart by more than the double-click
// interval; the second click of a double-click comes within it, and the program tells the two apart by the
// stamps alone.
namespace StampedClicks {

inline void send(QWidget *widget, QEvent::Type type, quint64 stamp)
{
    const QPoint pos = widget->rect().center();
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    event.setTimestamp(stamp);
    QApplication::sendEvent(widget, &event);
}

// A press and a release at the centre of the widget.
inline void click(QWidget *widget, quint64 stamp)
{
    send(widget, QEvent::MouseButtonPress, stamp);
    send(widget, QEvent::MouseButtonRelease, stamp + 1);
}

// The second click of a double-click as the system delivers it: a press, the double-click, a release.
inline void secondClick(QWidget *widget, quint64 stamp)
{
    send(widget, QEvent::MouseButtonPress, stamp);
    send(widget, QEvent::MouseButtonDblClick, stamp);
    send(widget, QEvent::MouseButtonRelease, stamp + 1);
}

// Stamps far beyond any a test used before, so that no earlier click counts as the first of a pair.
inline quint64 freshStamp()
{
    static quint64 next = quint64(1) << 40;
    next += 1'000'000;
    return next;
}

} // namespace StampedClicks

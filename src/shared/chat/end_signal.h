#pragma once

#include <QPointer>

// Held by a coroutine that carries out what a person did: when it ends, whichever way, it emits the widget's
// signal (unless the widget has gone), so whoever waits on the action learns that it has run its course.
template <typename Widget> class EndSignal
{
public:
    EndSignal(Widget *widget, void (Widget::*signal)()) : m_widget(widget), m_signal(signal) {}
    EndSignal(const EndSignal &) = delete;
    EndSignal &operator=(const EndSignal &) = delete;
    ~EndSignal()
    {
        if (m_widget)
            (m_widget.data()->*m_signal)();
    }

private:
    QPointer<Widget> m_widget;
    void (Widget::*m_signal)();
};

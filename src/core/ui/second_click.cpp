/*
 * Drops the rest of a double-click once its first click has been acted on. A filter on the whole
 * application remembers the time and window of the latest press, and SecondClick::passOver makes
 * that press the start of a guard. Presses within the double-click interval are then swallowed
 * with their releases, and the first press outside it ends the guard. The filter has to be
 * installed before the press it is to remember.
 */
#include "core/ui/second_click.h"

#include <QApplication>
#include <QInputEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWidget>

namespace {

class PressWatch : public QObject
{
public:
    using QObject::QObject;

    void passOver(const QWidget *window)
    {
        // The pointer is null once the window of that press is destroyed, and then no guard
        // starts.
        if (!m_lastWindow || m_lastWindow != window)
            return;
        m_guardFrom = m_lastPress;
        m_guarding = true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        // A press passes through the native window object before its widget; counting widgets only
        // keeps that first delivery out.
        if ((!press && type != QEvent::MouseButtonRelease) || !watched->isWidgetType())
            return false;
        const quint64 stamp = static_cast<QInputEvent *>(event)->timestamp();
        if (press && m_guarding) {
            const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            // With an interval of 400 ms and a guard from 1000, a press at 1300 is swallowed and
            // one at 1400 passes. An equal stamp is the guarding press itself, still being
            // delivered, and the first comparison also keeps the unsigned subtraction from
            // wrapping.
            if (stamp > m_guardFrom && stamp - m_guardFrom < interval) {
                // The matching release must go too, or a widget would get a release without its
                // press.
                m_swallowRelease = true;
                return true;
            }
            m_guarding = false;
        }
        if (type == QEvent::MouseButtonRelease && m_swallowRelease) {
            m_swallowRelease = false;
            return true;
        }
        if (type == QEvent::MouseButtonPress) {
            // Swallowed presses return earlier, so they never move the time a guard is counted
            // from.
            m_lastPress = stamp;
            m_lastWindow = static_cast<QWidget *>(watched)->window();
        }
        return false;
    }

private:
    quint64 m_lastPress = 0;
    QPointer<QWidget> m_lastWindow;
    quint64 m_guardFrom = 0;
    bool m_guarding = false;
    bool m_swallowRelease = false;
};

PressWatch *pressWatch()
{
    static QPointer<PressWatch> watch;
    // The application owns the filter, so the pointer turns null with it and a later call can
    // install a new one.
    if (!watch && qApp) {
        watch = new PressWatch(qApp);
        qApp->installEventFilter(watch);
    }
    return watch;
}

} // namespace

namespace SecondClick {

void watch()
{
    pressWatch();
}

void passOver(const QWidget *window)
{
    if (PressWatch *watch = pressWatch())
        watch->passOver(window);
}

} // namespace SecondClick

/*
 * Runs a function once, at the first show of a widget or the first exposure of a window. Both
 * cases use one event filter, made a child of the object it watches: if that object is destroyed
 * before the event comes, the filter goes with it and the function is not called.
 */
#include "core/ui/first_show.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Calls `start` once, at the first event of `type` on the object watched.
class FirstEventFilter : public QObject
{
public:
    FirstEventFilter(QObject *watched, QEvent::Type type, std::function<void()> start)
        : QObject(watched), m_type(type), m_start(std::move(start))
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == m_type && m_start && happened(watched)) {
            watched->removeEventFilter(this);
            // The function is moved out and the member cleared before the call, so an event raised
            // by start itself cannot run it again. deleteLater is used because the filter is still
            // inside its own eventFilter.
            const std::function<void()> start = std::move(m_start);
            m_start = nullptr;
            deleteLater();
            start();
        }
        // The event is not consumed: the watched object still receives it, after start has
        // returned.
        return false;
    }

private:
    // An expose event also comes when the window is hidden again.
    bool happened(QObject *watched) const
    {
        const auto *window = qobject_cast<QWindow *>(watched);
        return m_type != QEvent::Expose || (window && window->isExposed());
    }

    QEvent::Type m_type;
    std::function<void()> m_start;
};

} // namespace

void onFirstShow(QWidget *widget, std::function<void()> start)
{
    new FirstEventFilter(widget, QEvent::Show, std::move(start));
}

void onFirstExpose(QWidget *window, std::function<void()> start)
{
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        start();
        return;
    }
    new FirstEventFilter(handle, QEvent::Expose, std::move(start));
}

#include "core/ui/navigator.h"

#include "core/platform/freed_memory.h"

#include <QMetaObject>

#include <coroutine>

namespace {

// Awaits the end of one screen: its pop, with the result it hands back, or the navigator going away with it.
// The caller goes on at once, from the pop or the navigator's destructor: an event posted to the navigator
// would be dropped with it and leave the caller suspended for good.
class ScreenClosed
{
public:
    ScreenClosed(Navigator *navigator, QWidget *screen) : m_navigator(navigator), m_screen(screen) {}

    bool await_ready() const noexcept { return !m_navigator || !m_screen; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(m_navigator, &Navigator::popped, m_navigator,
                                        [this, waiting](QWidget *which, const QVariant &result) {
                                            // A screen deleted without a pop ends the wait at the next one.
                                            if (which != m_screen && m_screen)
                                                return;
                                            QObject::disconnect(m_connection);
                                            m_result = result;
                                            waiting.resume();
                                        });
    }
    QVariant await_resume() const { return m_result; }

private:
    QPointer<Navigator> m_navigator;
    QPointer<QWidget> m_screen;
    QMetaObject::Connection m_connection;
    QVariant m_result;
};

} // namespace

Navigator::Navigator(QWidget *parent) : QStackedWidget(parent) {}

Navigator::~Navigator()
{
    // The screens go with the navigator, the lowest first, and whoever awaits one of them learns it now with
    // no result. The screens that wait are stacked below the one they await, so they are gone by then and end
    // without acting on it.
    while (QWidget *screen = count() ? widget(0) : nullptr) {
        removeWidget(screen);
        delete screen;
    }
    Q_EMIT popped(nullptr, QVariant());
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(w))
            return navigator;
    }
    return nullptr;
}

void Navigator::push(QWidget *screen)
{
    addWidget(screen);
    setCurrentWidget(screen);
    // Keys must not reach the screen below; but a screen that placed the cursor itself when it was shown (the
    // login field) keeps it there.
    const QWidget *focused = screen->focusWidget();
    if (!focused || !screen->isAncestorOf(focused))
        screen->setFocus();
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *screen)
{
    push(screen);
    co_return co_await ScreenClosed(this, screen);
}

void Navigator::pop(const QVariant &result)
{
    if (count() <= 1)
        return;
    discard(top(), result);
}

void Navigator::replace(QWidget *screen)
{
    QWidget *old = top();
    push(screen);
    if (old)
        discard(old, QVariant());
}

void Navigator::resetTo(QWidget *screen)
{
    push(screen);
    while (count() > 1)
        discard(widget(0), QVariant());
}

QWidget *Navigator::top() const
{
    return count() ? widget(count() - 1) : nullptr;
}

void Navigator::discard(QWidget *screen, const QVariant &result)
{
    removeWidget(screen);
    if (count())
        setCurrentIndex(count() - 1);
    Q_EMIT popped(screen, result);
    // Once the screen and what it deleted on its way out are gone, the memory they held goes back.
    connect(screen, &QObject::destroyed, this, [] { releaseFreedMemorySoon(); });
    screen->deleteLater();
}

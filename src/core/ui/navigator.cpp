#include "core/ui/navigator.h"

#include "core/platform/freed_memory.h"
#include "core/ui/keys/first_stop.h"

#include <QApplication>
#include <QKeyEvent>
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

Navigator::Navigator(QWidget *parent) : QStackedWidget(parent)
{
    connect(qApp, &QApplication::focusChanged, this, &Navigator::keepFocusOnScreen);
}

Navigator::~Navigator()
{
    // Dialogs over the window go with it after this body: the focus they let go must not reach a navigator
    // that is no longer one.
    disconnect(qApp, &QApplication::focusChanged, this, &Navigator::keepFocusOnScreen);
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
    // The control in focus on the screen below is remembered and lets go: the stack would otherwise move the
    // focus on along the chain into the new screen, to its first stop, whatever that is (a button that
    // leaves).
    if (QWidget *opener = window()->focusWidget(); opener && top() && top()->isAncestorOf(opener)) {
        m_openers.insert(screen, opener);
        opener->clearFocus();
    }
    addWidget(screen);
    setCurrentWidget(screen);
    // Keys must not reach the screen below; but a screen that placed the cursor itself, as it was made or
    // shown (the login field), keeps it there.
    QWidget *placed = screen->focusWidget();
    focusScreen(screen, placed && placed != screen && screen->isAncestorOf(placed) ? placed : nullptr);
}

void Navigator::focusScreen(QWidget *screen, QWidget *placed)
{
    if (placed) {
        placed->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Held by the screen until a stop shows: keys must not reach the screen below.
    if (!firstWorkingStop(screen))
        screen->setFocus(Qt::OtherFocusReason);
    focusWhereOneWorks(screen);
}

void Navigator::keepFocusOnScreen(QWidget *old, QWidget *now)
{
    QWidget *screen = top();
    if (!screen || !old || !screen->isAncestorOf(old) || inChrome(old, screen))
        return;
    // The control in focus went away (its card deleted or hidden after an action on it): Qt leaves the focus
    // nowhere or moves it along the chain, past the last card, round to the title bar's back arrow. A step
    // the person took (a click, Tab, another window) leaves a visible control behind.
    if (now && !(inChrome(now, screen) && !old->isVisible()))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, screen = QPointer<QWidget>(screen)] {
            if (!screen || screen != top() || !window()->isActiveWindow())
                return;
            if (QWidget *focus = QApplication::focusWidget(); focus && !inChrome(focus, screen))
                return;
            focusScreen(screen, nullptr);
        },
        Qt::QueuedConnection);
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    // Escape that the control in focus left alone (no panel, field or list of the screen took it).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && depth() > 1) {
        pop();
        return;
    }
    QStackedWidget::keyPressEvent(event);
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
    const QPointer<QWidget> opener = m_openers.take(screen);
    const bool shown = screen == top();
    removeWidget(screen);
    if (count())
        setCurrentIndex(count() - 1);
    if (count() && shown) {
        // Back where one was: on the control that opened the screen, when it is still shown. The focus the
        // closed screen held has gone on along the chain meanwhile, to no place one chose.
        if (opener && opener->isVisibleTo(top()) && opener->isEnabled())
            opener->setFocus(Qt::OtherFocusReason);
        else
            focusScreen(top(), nullptr);
    }
    Q_EMIT popped(screen, result);
    // Once the screen and what it deleted on its way out are gone, the memory they held goes back.
    connect(screen, &QObject::destroyed, this, [] { releaseFreedMemorySoon(); });
    screen->deleteLater();
}

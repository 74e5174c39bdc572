/*
 * A single-shot timer and two flags carry the state: request() starts the timer or, during a read,
 * sets m_queued, and run() acts on that flag when the read ends.
 */
#include "core/realtime/delayed_reload.h"

#include "core/realtime/observable_int.h"

#include <QPointer>

DelayedReload::DelayedReload(QObject *owner, Read reload, int delayMs)
    : QObject(owner), m_reload(std::move(reload))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { run(); });
}

void DelayedReload::watch(ObservableInt &counter)
{
    connect(&counter, &ObservableInt::changed, this, &DelayedReload::request);
}

// A running timer is not restarted, so a steady stream of events cannot keep postponing the read.
void DelayedReload::request()
{
    if (m_running)
        m_queued = true;
    else if (!m_timer.isActive())
        m_timer.start();
}

void DelayedReload::cancel()
{
    m_timer.stop();
    m_queued = false;
}

QCoro::Task<> DelayedReload::run()
{
    if (!m_reload)
        co_return;
    // The object may be destroyed during the await; the guard stops the resumed coroutine from
    // touching its members.
    QPointer<DelayedReload> self(this);
    m_running = true;
    co_await m_reload();
    if (!self)
        co_return;
    m_running = false;
    // The queued read starts at once: its events are already past the delay.
    if (std::exchange(m_queued, false))
        run();
}

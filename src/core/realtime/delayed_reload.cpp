#include "core/realtime/delayed_reload.h"

#include "core/realtime/observable_int.h"

DelayedReload::DelayedReload(QObject *owner, std::function<void()> reload, int delayMs)
    : QObject(owner), m_reload(std::move(reload))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reload)
            m_reload();
    });
}

void DelayedReload::watch(ObservableInt &counter)
{
    connect(&counter, &ObservableInt::changed, this, &DelayedReload::trigger);
}

void DelayedReload::trigger()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void DelayedReload::cancel()
{
    m_timer.stop();
}

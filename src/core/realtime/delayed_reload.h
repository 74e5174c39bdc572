#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class ObservableInt;

// The short delayed reload after a realtime counter moves. A change of a watched counter starts a one-shot
// timer only when none is pending, so a burst of events costs one reload; the timer reloads only while its
// owner exists. Owned by the screen (a QObject child): when the screen goes, the connections and the pending
// timer go with it.
class DelayedReload : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 350;

    DelayedReload(QObject *owner, std::function<void()> reload, int delayMs = kDelayMs);

    // Reloads a moment after each change of `counter` (several counters may be watched).
    void watch(ObservableInt &counter);
    // Drops a pending reload.
    void cancel();

    struct TestSeam; // defined by the tests alone

private:
    // Starts the delay unless one is pending.
    void trigger();
    bool isPending() const { return m_timer.isActive(); }

    std::function<void()> m_reload;
    QTimer m_timer;
};

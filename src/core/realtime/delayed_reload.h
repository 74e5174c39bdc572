#pragma once

#include <QObject>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <functional>

class ObservableInt;

// The read that realtime events ask for. However many events arrive, one read is in flight and at most one
// waits after it: an event while a read is out marks the one after it, which starts when the first has ended
// and so reads what the last event changed. An event while nothing is out starts a short delay first, so a
// burst that arrives at once costs one read. Every event-driven read of the program goes through one of
// these. Owned by the screen (a QObject child): when the screen goes, the connections and the pending read go
// with it.
class DelayedReload : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDelayMs = 350;
    using Read = std::function<QCoro::Task<>()>;

    DelayedReload(QObject *owner, Read reload, int delayMs = kDelayMs);

    // Reads again after each change of `counter` (several counters may be watched).
    void watch(ObservableInt &counter);
    // An event asks for the read.
    void request();
    // Drops a pending or queued read; one in flight ends on its own.
    void cancel();
    void setDelay(int delayMs) { m_timer.setInterval(delayMs); }
    // A read waits for its delay, is under way or is queued.
    bool isBusy() const { return isPending() || m_running; }

    struct TestSeam; // defined by the tests alone

private:
    bool isPending() const { return m_timer.isActive() || m_queued; }
    QCoro::Task<> run();

    Read m_reload;
    QTimer m_timer;
    bool m_running = false;
    bool m_queued = false;
};

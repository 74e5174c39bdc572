#include "core/net/load_generation.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/observable_int.h"

#include <QCoro/QCoroSignal>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// A short delay keeps the test quick; the screens use the default.
constexpr int kDelay = 20;

// Holds a read until the test opens it: the test decides when the read in flight ends.
class Gate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void opened();
};

class DelayedReloadTest : public QObject
{
    Q_OBJECT

private slots:
    void burstOfChangesReloadsOnce()
    {
        ObservableInt a, b;
        QObject owner;
        int reloads = 0;
        auto *reload = new DelayedReload(
            &owner,
            [&]() -> QCoro::Task<> {
                ++reloads;
                co_return;
            },
            kDelay);
        reload->watch(a);
        reload->watch(b);
        a.bump();
        a.bump();
        b.set(7);
        QVERIFY(DelayedReload::TestSeam::isPending(*reload));
        QTRY_COMPARE(reloads, 1);
        // The burst cost that one reload: no second one is pending.
        QVERIFY(!DelayedReload::TestSeam::isPending(*reload));
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 1);

        // A change after the reload starts a new delay.
        b.bump();
        QTRY_COMPARE(reloads, 2);
    }

    void ownerGoneOrCancelledNeverReloads()
    {
        ObservableInt counter;
        int reloads = 0;
        auto *owner = new QObject;
        const auto count = [&]() -> QCoro::Task<> {
            ++reloads;
            co_return;
        };
        QPointer<DelayedReload> reload = new DelayedReload(owner, count, kDelay);
        reload->watch(counter);
        counter.bump();
        delete owner;
        QVERIFY(reload.isNull());
        counter.bump(); // the connection went with the owner

        QObject other;
        auto *kept = new DelayedReload(&other, count, kDelay);
        kept->watch(counter);
        counter.bump();
        kept->cancel();
        // Nothing is left to fire: the cancelled delay is not pending, and the other went with its owner.
        QVERIFY(!DelayedReload::TestSeam::isPending(*kept));
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
    }

    // However many events arrive while a read is out, one more read follows it, and that one starts only when
    // the first has ended, so it reads what the last event changed.
    void eventsDuringAReadQueueOneMore()
    {
        ObservableInt counter;
        QObject owner;
        Gate gate;
        int started = 0;
        int ended = 0;
        auto *reload = new DelayedReload(
            &owner,
            [&]() -> QCoro::Task<> {
                ++started;
                co_await qCoro(&gate, &Gate::opened);
                ++ended;
            },
            kDelay);
        reload->watch(counter);
        counter.bump();
        QTRY_COMPARE(started, 1);
        for (int i = 0; i < 10'000; ++i)
            counter.bump();
        reload->request();
        QCoreApplication::processEvents();
        QCOMPARE(started, 1);
        QVERIFY(reload->isBusy());

        Q_EMIT gate.opened();
        QTRY_COMPARE(started, 2);
        QCOMPARE(ended, 1);
        Q_EMIT gate.opened();
        QTRY_COMPARE(ended, 2);
        QTRY_VERIFY(!reload->isBusy());
        QCoreApplication::processEvents();
        QCOMPARE(started, 2);

        // A cancel drops the queued read; the one in flight still ends.
        counter.bump();
        QTRY_COMPARE(started, 3);
        counter.bump();
        reload->cancel();
        Q_EMIT gate.opened();
        QTRY_VERIFY(!reload->isBusy());
        QCOMPARE(ended, 3);
        QCOMPARE(started, 3);
    }

    void onlyTheLatestTicketApplies()
    {
        LoadGeneration loads;
        const auto first = loads.take();
        const auto second = loads.take();
        QVERIFY(!loads.isLatest(first));
        QVERIFY(loads.isLatest(second));
        loads.invalidate();
        QVERIFY(!loads.isLatest(second));
    }
};

QTEST_GUILESS_MAIN(DelayedReloadTest)
#include "tst_delayed_reload.moc"

#include "core/net/load_generation.h"
#include "core/realtime/delayed_reload.h"
#include "core/realtime/delayed_reload_seam.h"
#include "core/realtime/observable_int.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

// A short delay keeps the test quick; the screens use the default.
constexpr int kDelay = 20;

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
            &owner, [&] { ++reloads; }, kDelay);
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
        QPointer<DelayedReload> reload = new DelayedReload(
            owner, [&] { ++reloads; }, kDelay);
        reload->watch(counter);
        counter.bump();
        delete owner;
        QVERIFY(reload.isNull());
        counter.bump(); // the connection went with the owner

        QObject other;
        auto *kept = new DelayedReload(
            &other, [&] { ++reloads; }, kDelay);
        kept->watch(counter);
        counter.bump();
        kept->cancel();
        // Nothing is left to fire: the cancelled delay is not pending, and the other went with its owner.
        QVERIFY(!DelayedReload::TestSeam::isPending(*kept));
        QCoreApplication::processEvents();
        QCOMPARE(reloads, 0);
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

/*
 * Runs the nesting on worker threads and checks which results a NestingResultSlot keeps. The
 * awaited flag of run() tells whether its result was stored; a later run, invalidate() or the end
 * of the slot turns it false. HeldWorkers blocks the thread pool while a test makes that change,
 * so the outcome does not hang on timing.
 */
#include "cutting/nest_async.h"
#include "reference/nest_samples.h"
#include "support/test_env.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

NestingInput oneRectangle(int quantity)
{
    NestingInput input;
    input.parts = {
        NestSamples::job(u"планка"_s, {NestSamples::rectangle(100, 50)}, 2, quantity, MaterialInfo::st3())};
    return input;
}

// Holds the application's worker threads, so that a run cannot finish before the test has made its edit.
class HeldWorkers
{
public:
    HeldWorkers() : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // With one thread allowed and the blocker on it, later runs wait in the queue.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        m_blocker = QtConcurrent::run([this] { m_gate.acquire(); });
    }
    // A failed check leaves the test early; without this the blocker would wait for ever.
    ~HeldWorkers() { release(); }

    void release()
    {
        // A second call, from the destructor, finds the blocker finished and does nothing.
        if (m_blocker.isFinished())
            return;
        m_gate.release();
        // The blocker uses m_gate, so it must end before the object does.
        m_blocker.waitForFinished();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    int m_threads;
    QSemaphore m_gate;
    QFuture<void> m_blocker;
};

} // namespace

class TestNestAsync : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultComesBackWhole();
    void currentRunIsStored();
    void runOlderThanAnEditIsDropped();
    void onlyTheLatestOfTwoRunsIsStored();
    void slotGoneBeforeTheRunEnds();
};

void TestNestAsync::resultComesBackWhole()
{
    const auto result = await(Nesting::_nestAsync(oneRectangle(3)));
    QCOMPARE(result.placedTotal, 3);
    QCOMPARE(result.layouts.size(), 1);
}

void TestNestAsync::currentRunIsStored()
{
    NestingResultSlot slot;
    QVERIFY(await(slot.run(oneRectangle(2))));
    QVERIFY(slot.result());
    QCOMPARE(slot.result()->placedTotal, 2);
    slot.invalidate();
    QVERIFY(!slot.result());
}

void TestNestAsync::runOlderThanAnEditIsDropped()
{
    NestingResultSlot slot;
    // A stored result first, so the last check also shows that the edit cleared it.
    QVERIFY(await(slot.run(oneRectangle(1))));
    HeldWorkers held;
    auto running = slot.run(oneRectangle(4));
    slot.invalidate();
    held.release();
    QVERIFY(!await(std::move(running)));
    QVERIFY(!slot.result());
}

void TestNestAsync::onlyTheLatestOfTwoRunsIsStored()
{
    NestingResultSlot slot;
    HeldWorkers held;
    auto older = slot.run(oneRectangle(5));
    auto newer = slot.run(oneRectangle(6));
    held.release();
    QVERIFY(await(std::move(newer)));
    QVERIFY(!await(std::move(older)));
    // The quantities differ, so 6 can only come from the newer run.
    QCOMPARE(slot.result()->placedTotal, 6);
}

void TestNestAsync::slotGoneBeforeTheRunEnds()
{
    auto slot = std::make_unique<NestingResultSlot>();
    HeldWorkers held;
    auto running = slot->run(oneRectangle(1));
    slot.reset();
    held.release();
    QVERIFY(!await(std::move(running)));
}

QTEST_GUILESS_MAIN(TestNestAsync)
#include "tst_nest_async.moc"

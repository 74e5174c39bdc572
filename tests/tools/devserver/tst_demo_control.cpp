/*
 * Checks the demo server's control paths, which change its state, and the log it keeps of
 * requests. Every path in the table must refuse GET with 404 and answer POST with 200. The server
 * is shared by all rows and tests, so what one changes is still there for the next.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDemoControl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void statePathsAnswerPostOnly_data();
    void statePathsAnswerPostOnly();
    void requestLogKeepsTheNewest();

private:
    TestEnv env;
};

void TestDemoControl::statePathsAnswerPostOnly_data()
{
    QTest::addColumn<QString>("path");
    // Parameters travel in the query even for POST, where the body stays empty.
    QTest::newRow("message") << u"/dev/message?to=admin@quilmo.local&text=hi"_s;
    QTest::newRow("notify") << u"/dev/notify?to=admin@quilmo.local&title=t"_s;
    QTest::newRow("read") << u"/dev/read?email=admin@quilmo.local"_s;
    QTest::newRow("push") << u"/dev/push?type=chats-updated"_s;
    QTest::newRow("drop") << u"/dev/drop"_s;
    QTest::newRow("large staff list") << u"/dev/hr-big"_s;
    QTest::newRow("lost cash signature") << u"/dev/cash-signfail"_s;
    QTest::newRow("large cash desk") << u"/dev/cash-big"_s;
}

void TestDemoControl::statePathsAnswerPostOnly()
{
    // A page or a link opened in a browser sends GET: it must not change the demo's state.
    QFETCH(QString, path);
    const Api::Reply got = await(Api::get(path, 2s));
    QCOMPARE(got.status, 404);
    // The large demo sets take seconds to build in a sanitised build.
    const Api::Reply posted = await(testSend(Api::ActionRequest::post(path, Api::JsonBody(), 30s)));
    QCOMPARE(posted.status, 200);
}

void TestDemoControl::requestLogKeepsTheNewest()
{
    // With room for 3, the five posts n=0 to n=4 leave 2, 3 and 4, so the oldest are dropped and
    // the last entry is 4.
    env.server.setLogLimit(3);
    for (int i = 0; i < 5; ++i) {
        const QString path = u"/dev/drop?n=%1"_s.arg(i);
        await(testSend(Api::ActionRequest::post(path, Api::JsonBody(), 2s)));
    }
    QCOMPARE(env.server.requests().size(), 3);
    QCOMPARE(env.server.requests().last().queryValue(u"n"_s), u"4"_s);
    // The server outlives this test, so the tiny limit must not stay in force.
    env.server.setLogLimit(10'000);
}

QTEST_MAIN(TestDemoControl)
#include "tst_demo_control.moc"

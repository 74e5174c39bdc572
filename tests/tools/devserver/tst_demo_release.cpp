/*
 * Checks the demo server's release handlers: publishing a version changes what the client reads as
 * the latest and reaches a connected web socket, while the package download depends on an
 * environment variable. The first test leaves 0.18.0 on the shared server, so its opening check of
 * 0.17.4 holds only before anything is published.
 */
#include "core/net/api_base.h"
#include "core/net/version_api.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QFile>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDemoRelease : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installRelease(env.server); }
    void publishingPushesTheEvent();
    void packageComesFromTheNamedFile();

private:
    TestEnv env;
};

void TestDemoRelease::publishingPushesTheEvent()
{
    QCOMPARE(await(ApiClient::latestVersion()).value().version, u"0.17.4"_s);
    QWebSocket socket;
    QSignalSpy frames(&socket, &QWebSocket::textMessageReceived);
    socket.open(QUrl(env.server.baseUrl().replace(u"http"_s, u"ws"_s) + u"/ws"_s));
    // The server must know the socket before the release is published; an event sent earlier would
    // miss it, and the wait for a frame would run out.
    QTRY_COMPARE(env.server.socketCount(), 1);
    const Api::Reply published = await(testSend(Api::ActionRequest::post(
        u"/dev/release?version=0.18.0&notes=%D0%91%D1%8B%D1%81%D1%82%D1%80%D0%B5%D0%B5"_s, Api::JsonBody(),
        2s)));
    QCOMPARE(published.status, 200);
    QTRY_COMPARE(frames.size(), 1);
    QVERIFY(frames.first().first().toString().contains(u"release-updated"_s));
    const VersionInfo latest = await(ApiClient::latestVersion()).value();
    QCOMPARE(latest.version, u"0.18.0"_s);
    QCOMPARE(latest.notes, u"Быстрее"_s);
}

void TestDemoRelease::packageComesFromTheNamedFile()
{
    // A value inherited from the environment would spoil the 404 expected next.
    qunsetenv("QUILMO_RELEASE_ZIP");
    QCOMPARE(await(Api::get(u"/download-zip"_s, 2s)).status, 404);
    const QString path = env.dir.filePath(u"release.zip"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 package");
    // Closing flushes the buffered bytes, so the whole package is on disk before it is requested.
    file.close();
    // The same server answered 404 a moment ago, so the variable has to be looked up at each
    // request, not once at installation.
    qputenv("QUILMO_RELEASE_ZIP", QFile::encodeName(path));
    const Api::Reply reply = await(Api::get(u"/download-zip"_s, 2s));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray("PK\x03\x04 package"));
    qunsetenv("QUILMO_RELEASE_ZIP");
}

QTEST_MAIN(TestDemoRelease)
#include "tst_demo_release.moc"

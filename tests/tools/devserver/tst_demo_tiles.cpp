/*
 * Drives the demo tile route through the client's own request layer against one test server that
 * holds every demo area. The data-driven test covers valid and refused addresses; the second
 * switches failures on and off through a development control. Both share that server, so the
 * failure rate must be back at zero for tiles to load again.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QImage>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class TestDemoTiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void tiles_data();
    void tiles();
    void failingTiles();

private:
    TestEnv env;
};

void TestDemoTiles::tiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::newRow("the city at 12") << u"/geo/tile/12/2991/1295.png"_s << 200;
    QTest::newRow("the whole world") << u"/geo/tile/0/0/0.png"_s << 200;
    // At zoom z the columns and rows run from 0 to 2^z - 1: zoom 3 has 8, so 7/7 is the last tile,
    // and 8 in either place gets 404.
    QTest::newRow("last column") << u"/geo/tile/3/7/7.png"_s << 200;
    QTest::newRow("column past the world") << u"/geo/tile/3/8/0.png"_s << 404;
    QTest::newRow("row past the world") << u"/geo/tile/3/0/8.png"_s << 404;
    QTest::newRow("negative row") << u"/geo/tile/3/0/-1.png"_s << 404;
    QTest::newRow("zoom too deep") << u"/geo/tile/20/0/0.png"_s << 404;
    QTest::newRow("not a png") << u"/geo/tile/3/0/0.jpg"_s << 404;
}

void TestDemoTiles::tiles()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    const QString actor = u"?actor=admin%40quilmo.local"_s;
    const Api::Reply got = await(Api::get(path + actor, 5s));
    QCOMPARE(got.status, status);
    if (status == 200) {
        QCOMPARE(got.contentType, QByteArray("image/png"));
        QCOMPARE(QImage::fromData(got.body, "PNG").size(), QSize(256, 256));
        // Drawn once, then the same bytes.
        QCOMPARE(await(Api::get(path + actor, 5s)).body, got.body);
    }
}

void TestDemoTiles::failingTiles()
{
    // A page opened in a browser does not switch the failures on.
    QCOMPARE(await(Api::get(u"/dev/tiles?fail=100"_s, 2s)).status, 404);
    QCOMPARE(await(testSend(Api::ActionRequest::post(u"/dev/tiles?fail=100"_s, Api::JsonBody(), 2s))).status,
             200);
    // This tile is not among the addresses of tiles(), so no earlier request here has drawn it.
    QCOMPARE(await(Api::get(u"/geo/tile/1/0/0.png"_s, 2s)).status, 500);
    await(testSend(Api::ActionRequest::post(u"/dev/tiles?fail=0"_s, Api::JsonBody(), 2s)));
    QCOMPARE(await(Api::get(u"/geo/tile/1/0/0.png"_s, 2s)).status, 200);
}

QTEST_MAIN(TestDemoTiles)
#include "tst_demo_tiles.moc"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "map_seams.h"
#include "shared/q_tile_map.h"
#include "shared/tile_cache.h"
#include "shared/tile_loader.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

using MapSeam = QTileMap::TestSeam;

struct TileCache::TestSeam
{
    static constexpr qsizetype kDefaultLimit = TileCache::kDefaultLimit;
    // A smaller cache shows its dropping without loading megabytes of tiles.
    static void setLimit(TileCache &cache, qsizetype bytes) { cache.m_images.setMaxCost(bytes); }
};

struct TileLoader::TestSeam
{
    static constexpr int kParallel = TileLoader::kParallel;
    // The first pause before failed tiles are asked again, for loaders made after this.
    static void setFirstPause(std::chrono::milliseconds pause) { TileLoader::s_firstPause = pause; }
    // How long until failed tiles are asked again; negative when nothing waits.
    static std::chrono::milliseconds retryIn(const TileLoader &loader)
    {
        return loader.m_retry.isActive() ? loader.m_retry.remainingTimeAsDuration()
                                         : std::chrono::milliseconds(-1);
    }
};

namespace {

const QLatLon kCity{55.0302, 82.9204};

// Each zoom's tiles in a colour of their own, so a picture tells which zoom it came from.
QColor zoomColor(int zoom)
{
    return QColor::fromHsv((zoom * 47) % 360, 200, 200).toRgb();
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray tilePng(int zoom)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(zoomColor(zoom));
    return png(image);
}

void drag(QWidget *map, QPoint from, QPoint to)
{
    QTest::mousePress(map, Qt::LeftButton, {}, from);
    QTest::mouseMove(map, (from + to) / 2);
    QTest::mouseMove(map, to);
    QTest::mouseRelease(map, Qt::LeftButton, {}, to);
}

// "z/x/y" of a tile path.
QString keyOf(const QString &path)
{
    return path.section(u'/', 2).chopped(4);
}

} // namespace

class TestQTileMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyTheViewsTilesNearestFirstSixAtOnce();
    void reuseAfterPan();
    void failedTileAskedAgainAfterPan();
    void failedTileAskedAgainAfterAPause();
    void arrivingTileShortensThePause();
    void serverReadsPassHangingTiles();
    void decode_data();
    void decode();
    void cacheStaysWithinItsBound();
    void standInFromTheZoomAbove();
    void taps_data();
    void taps();
    void cursors_data();
    void cursors();
    void wheelAndButtons_data();
    void wheelAndButtons();
    void fitOnlyOnANewKey();
    void keys_data();
    void keys();

private:
    std::unique_ptr<QTileMap> open(int zoom, QList<QMapMarker> markers = {}, QTileMap::OnTap onTap = {},
                                   bool picking = false);
    QStringList tilesAsked() const;

    std::function<Answer(const QString &key)> m_answer;
    QList<qint64> m_askedAt;
    QElapsedTimer m_clock;
    // Last, so it goes first: requests still arriving while it shuts down reach a live route.
    TestEnv env{400ms};
};

void TestQTileMap::init()
{
    TileCache::instance().clear();
    TileCache::TestSeam::setLimit(TileCache::instance(), TileCache::TestSeam::kDefaultLimit);
    env.server.clearRequests();
    m_askedAt.clear();
    m_clock.start();
    m_answer = [](const QString &key) {
        return Answer::raw(tilePng(key.section(u'/', 0, 0).toInt()), "image/png");
    };
    env.server.onPrefix("GET", u"/t/"_s, [this](const LocalServer::Request &r) {
        m_askedAt.append(m_clock.elapsed());
        return m_answer(keyOf(r.path));
    });
}

void TestQTileMap::cleanup()
{
    TileCache::instance().clear();
}

std::unique_ptr<QTileMap> TestQTileMap::open(int zoom, QList<QMapMarker> markers, QTileMap::OnTap onTap,
                                             bool picking)
{
    const QString base = env.server.baseUrl();
    auto map = std::make_unique<QTileMap>(
        [base](int z, int x, int y) { return base + u"/t/%1/%2/%3.png"_s.arg(z).arg(x).arg(y); }, kCity, zoom,
        std::move(markers), QList<QLatLon>{}, QColor(Qt::red), QList<QLatLon>{}, 0, std::move(onTap),
        picking);
    map->resize(800, 600);
    map->show();
    return map;
}

QStringList TestQTileMap::tilesAsked() const
{
    QStringList keys;
    for (const auto &request : env.server.requests()) {
        if (request.path.startsWith(u"/t/"_s))
            keys << keyOf(request.path);
    }
    return keys;
}

void TestQTileMap::onlyTheViewsTilesNearestFirstSixAtOnce()
{
    // Answers that never come: only time-outs free a place, so a seventh request shows when it started.
    m_answer = [](const QString &) { return Answer::none(); };
    auto map = open(12);
    const QList<TileSpot> spots = MapSeam::view(*map).tilesInView();
    QTRY_COMPARE(tilesAsked().size(), spots.size());
    QSet<QString> inView;
    for (const TileSpot &spot : spots)
        inView.insert(u"%1/%2/%3"_s.arg(spot.zoom).arg(spot.column).arg(spot.row));
    const QStringList asked = tilesAsked();
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()), inView);
    QCOMPARE(asked.size(), inView.size()); // none twice
    QVERIFY(spots.size() > TileLoader::TestSeam::kParallel);
    // The seventh waited for a time-out (400 ms after the first was sent, so after the clock started; a
    // coarse timer may fire 5 % early); without the limit all come within a few milliseconds of the first.
    // Measured from the clock's start, as the first arrival itself can be late on a slow machine.
    QVERIFY2(m_askedAt.at(6) >= 300, qPrintable(QString::number(m_askedAt.at(6))));
    // The first six were the nearest the centre.
    auto distance = [&](const QString &key) {
        for (const TileSpot &spot : spots) {
            if (u"%1/%2/%3"_s.arg(spot.zoom).arg(spot.column).arg(spot.row) == key)
                return std::hypot(spot.at.x() + 128 - 400, spot.at.y() + 128 - 300);
        }
        return -1.0;
    };
    QList<double> all;
    for (const QString &key : asked)
        all.append(distance(key));
    std::sort(all.begin(), all.end());
    for (int i = 0; i < TileLoader::TestSeam::kParallel; ++i)
        QVERIFY(distance(asked.at(i)) <= all.at(TileLoader::TestSeam::kParallel - 1));
}

void TestQTileMap::reuseAfterPan()
{
    // Every tile must come before its time-out on a loaded machine: a tile that times out is not asked again
    // until the map moves, so it would never reach the cache.
    Api::setTimeoutCap(TestTime::scaled(5s));
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(400ms)); });
    auto map = open(12);
    const auto allInCache = [&map] {
        const QList<TileSpot> spots = MapSeam::view(*map).tilesInView();
        return std::all_of(spots.begin(), spots.end(), [](const TileSpot &spot) {
            return TileCache::instance().contains(u"%1/t/%2/%3/%4.png"_s.arg(ServerConfig::baseUrl())
                                                      .arg(spot.zoom)
                                                      .arg(spot.column)
                                                      .arg(spot.row));
        });
    };
    // Thirty tiles decoded in the pool can take longer than the default wait on a loaded machine.
    QTRY_VERIFY(allInCache());
    const qsizetype before = tilesAsked().size();
    // A pan of 300 px eastwards brings in two new columns at most.
    drag(map.get(), {400, 200}, {100, 200});
    QTRY_VERIFY(allInCache());
    const qsizetype added = tilesAsked().size() - before;
    QVERIFY2(added > 0 && added <= 2 * 4, qPrintable(QString::number(added)));
    // No tile was asked twice.
    const QStringList asked = tilesAsked();
    QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), asked.size());
    // And back: everything is in the cache, nothing is asked.
    drag(map.get(), {100, 200}, {400, 200});
    QCoreApplication::processEvents();
    QCOMPARE(tilesAsked().size(), asked.size());
}

void TestQTileMap::failedTileAskedAgainAfterPan()
{
    QMapState view(kCity, 12);
    view.layout({800, 600}, {});
    const TileSpot centre = view.tilesInView().at(4);
    const QString bad = u"%1/%2/%3"_s.arg(centre.zoom).arg(centre.column).arg(centre.row);
    m_answer = [bad](const QString &key) {
        return key == bad ? Answer::raw("<html>busy</html>", "text/html", 503)
                          : Answer::raw(tilePng(12), "image/png");
    };
    auto map = open(12);
    QTRY_COMPARE(TileCache::instance().count(), view.tilesInView().size() - 1);
    QTRY_COMPARE(tilesAsked().count(bad), 1);
    // Repaints and a resize of the same view do not ask again.
    map->repaint();
    map->resize(801, 600);
    QCoreApplication::processEvents();
    QCOMPARE(tilesAsked().count(bad), 1);
    // A pan does.
    drag(map.get(), {300, 200}, {320, 200});
    QTRY_COMPARE(tilesAsked().count(bad), 2);
}

// A tile source that comes back fills the map without a pan, and is asked less often the longer it fails.
void TestQTileMap::failedTileAskedAgainAfterAPause()
{
    const std::chrono::milliseconds pause = TestTime::scaled(150ms);
    TileLoader::TestSeam::setFirstPause(pause);
    const auto restore = qScopeGuard([] { TileLoader::TestSeam::setFirstPause(10s); });
    QMapState view(kCity, 12);
    view.layout({800, 600}, {});
    const TileSpot centre = view.tilesInView().at(4);
    const QString bad = u"%1/%2/%3"_s.arg(centre.zoom).arg(centre.column).arg(centre.row);
    QList<qint64> badAskedAt;
    m_answer = [&](const QString &key) {
        if (key != bad)
            return Answer::raw(tilePng(12), "image/png");
        badAskedAt.append(m_clock.elapsed());
        return badAskedAt.size() <= 2 ? Answer::raw("<html>busy</html>", "text/html", 503)
                                      : Answer::raw(tilePng(12), "image/png");
    };
    auto map = open(12);
    QTRY_COMPARE(TileCache::instance().count(), view.tilesInView().size());
    QCOMPARE(badAskedAt.size(), 3);
    // A coarse timer may fire 5 % early.
    const qint64 first = badAskedAt.at(1) - badAskedAt.at(0);
    const qint64 second = badAskedAt.at(2) - badAskedAt.at(1);
    QVERIFY2(first >= pause.count() * 95 / 100, qPrintable(QString::number(first)));
    QVERIFY2(second >= 2 * pause.count() * 95 / 100, qPrintable(QString::number(second)));
}

// Once a tile arrives the source is back: the tiles that failed while it was down wait the shortest pause,
// not the long one their failures had grown.
void TestQTileMap::arrivingTileShortensThePause()
{
    const std::chrono::milliseconds pause = TestTime::scaled(100ms);
    TileLoader::TestSeam::setFirstPause(pause);
    const auto restore = qScopeGuard([] { TileLoader::TestSeam::setFirstPause(10s); });
    bool down = true;
    m_answer = [&down](const QString &key) {
        return down && key == u"12/1/1" ? Answer::raw("<html>busy</html>", "text/html", 503)
                                        : Answer::raw(tilePng(12), "image/png");
    };
    const QString base = env.server.baseUrl();
    const QString failing = base + u"/t/12/1/1.png"_s;
    const QString arriving = base + u"/t/12/1/2.png"_s;
    TileLoader loader;
    loader.want({{failing, 0}});
    // Three failures in a row: the next pause has grown to four times the first.
    QTRY_COMPARE(tilesAsked().count(u"12/1/1"_s), 3);
    QTRY_VERIFY(TileLoader::TestSeam::retryIn(loader) > 2 * pause);
    down = false;
    loader.want({{failing, 0}, {arriving, 1}});
    QTRY_VERIFY(TileCache::instance().contains(arriving));
    QVERIFY(TileLoader::TestSeam::retryIn(loader) <= pause);
    QTRY_VERIFY(TileCache::instance().contains(failing));
}

// Tiles go on connections of their own: six tiles that hang hold no request to the server.
void TestQTileMap::serverReadsPassHangingTiles()
{
    Api::setTimeoutCap(TestTime::scaled(20s));
    const auto restore = qScopeGuard([this] {
        env.server.release(u"tiles"_s);
        Api::setTimeoutCap(TestTime::scaled(400ms));
    });
    m_answer = [](const QString &) { return Answer::raw(tilePng(12), "image/png").held(u"tiles"_s); };
    auto map = open(12);
    QTRY_COMPARE(env.server.heldCount(u"tiles"_s), TileLoader::TestSeam::kParallel);
    env.server.on("GET", u"/logistics/list"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(Api::readStatus(await(Api::get(u"/logistics/list"_s, 20s))));
    QVERIFY2(clock.elapsed() < TestTime::scaled(3s).count(), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(env.server.heldCount(u"tiles"_s), TileLoader::TestSeam::kParallel);
}

void TestQTileMap::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    const QByteArray good = tilePng(3);
    QImage small(64, 64, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    QTest::newRow("a tile") << good << true;
    QTest::newRow("a smaller image, scaled") << png(small) << true;
    QTest::newRow("html") << QByteArray("<html><body>Not found</body></html>") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("truncated") << good.left(good.size() / 3) << false;
    QImage wide(20000, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QTest::newRow("20000 px wide") << png(wide) << false;
}

void TestQTileMap::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    const QImage image = TileLoader::decode(bytes);
    QCOMPARE(!image.isNull(), ok);
    if (ok)
        QCOMPARE(image.size(), QSize(256, 256));
}

void TestQTileMap::cacheStaysWithinItsBound()
{
    TileCache &cache = TileCache::instance();
    QImage tile(256, 256, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::gray);
    TileCache::TestSeam::setLimit(cache, 40 * tile.sizeInBytes());
    for (int i = 0; i < 2000; ++i) {
        cache.insert(u"tile-%1"_s.arg(i), tile);
        // One tile kept in use survives the stream of newer ones.
        QVERIFY(cache.find(u"tile-0"_s));
        QVERIFY(cache.bytes() <= cache.limit());
    }
    QCOMPARE(cache.count(), 40);
    QVERIFY(!cache.contains(u"tile-1"_s));
    QVERIFY(cache.contains(u"tile-1999"_s));
}

void TestQTileMap::standInFromTheZoomAbove()
{
    // The slow answers below must still beat the time-out on a loaded machine: a tile that times out is not
    // asked again until the map moves.
    Api::setTimeoutCap(TestTime::scaled(5s));
    const auto restore = qScopeGuard([] { Api::setTimeoutCap(TestTime::scaled(400ms)); });
    auto map = open(12);
    QTRY_COMPARE(TileCache::instance().count(), MapSeam::view(*map).tilesInView().size());
    // The next zoom's tiles are slow: until they come, the zoom above shows scaled, not the bare background.
    m_answer = [](const QString &key) {
        return Answer::raw(tilePng(key.section(u'/', 0, 0).toInt()), "image/png").after(100ms);
    };
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, map->zoomButtonRect(1).center().toPoint());
    QCOMPARE(MapSeam::z(*map), 13);
    QImage shot = map->grab().toImage();
    QCOMPARE(shot.pixel(300, 150), zoomColor(12).rgb());
    QTRY_COMPARE(map->grab().toImage().pixel(300, 150), zoomColor(13).rgb());
}

void TestQTileMap::taps_data()
{
    QTest::addColumn<bool>("mapTap");
    QTest::addColumn<bool>("onMarker");
    QTest::addColumn<int>("markerTaps");
    QTest::addColumn<int>("mapTaps");
    QTest::newRow("marker with its own tap") << true << true << 1 << 0;
    QTest::newRow("the map") << true << false << 0 << 1;
    QTest::newRow("no map tap given") << false << false << 0 << 0;
}

void TestQTileMap::taps()
{
    QFETCH(bool, mapTap);
    QFETCH(bool, onMarker);
    QFETCH(int, markerTaps);
    QFETCH(int, mapTaps);
    int markerTapped = 0;
    QList<QLatLon> mapTapped;
    QMapMarker marker;
    marker.point = kCity;
    marker.size = 28;
    marker.color = Qt::red;
    marker.onTap = [&] { ++markerTapped; };
    QTileMap::OnTap onTap;
    if (mapTap)
        onTap = [&](const QLatLon &point) { mapTapped.append(point); };
    auto map = open(12, {marker}, onTap, true);
    // The marker sits at the centre; 12 px off is still on its 28 px dot.
    const QPoint at = onMarker ? QPoint(400 + 12, 300) : QPoint(100, 100);
    QTest::mouseClick(map.get(), Qt::LeftButton, {}, at);
    QCOMPARE(markerTapped, markerTaps);
    QCOMPARE(mapTapped.size(), mapTaps);
    if (mapTaps) {
        const QLatLon expected = MapSeam::_at(*map, QPointF(at));
        QCOMPARE(mapTapped.first(), expected);
    }
}

void TestQTileMap::cursors_data()
{
    QTest::addColumn<bool>("picking");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");
    QTest::newRow("grab hand") << false << QPoint(100, 100) << int(Qt::OpenHandCursor);
    QTest::newRow("crosshair while picking") << true << QPoint(100, 100) << int(Qt::CrossCursor);
    QTest::newRow("tappable marker") << true << QPoint(400, 300) << int(Qt::PointingHandCursor);
    QTest::newRow("zoom button") << false << QPoint(800 - 27, 600 - 45) << int(Qt::PointingHandCursor);
}

void TestQTileMap::cursors()
{
    QFETCH(bool, picking);
    QFETCH(QPoint, at);
    QFETCH(int, shape);
    QMapMarker marker;
    marker.point = kCity;
    marker.size = 28;
    marker.onTap = [] {};
    auto map = open(12, {marker}, {}, picking);
    QTest::mouseMove(map.get(), at);
    QTRY_COMPARE(int(map->cursor().shape()), shape);
}

void TestQTileMap::wheelAndButtons_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("angle"); // a wheel turn; none for the buttons
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("expected");
    QTest::newRow("wheel up") << 12 << QPoint(0, 120) << 0 << 13;
    QTest::newRow("wheel down") << 12 << QPoint(0, -120) << 0 << 11;
    QTest::newRow("sideways zooms out") << 12 << QPoint(120, 0) << 0 << 11;
    QTest::newRow("up at 18") << 18 << QPoint(0, 120) << 0 << 18;
    QTest::newRow("down at 8") << 8 << QPoint(0, -120) << 0 << 8;
    QTest::newRow("plus") << 12 << QPoint() << 1 << 13;
    QTest::newRow("minus") << 12 << QPoint() << -1 << 11;
}

void TestQTileMap::wheelAndButtons()
{
    QFETCH(int, zoom);
    QFETCH(QPoint, angle);
    QFETCH(int, button);
    QFETCH(int, expected);
    auto map = open(zoom);
    const QPointF anchor = button ? QPointF(400, 300) : QPointF(170, 90);
    const QLatLon before = MapSeam::_at(*map, anchor);
    if (button) {
        QTest::mouseClick(map.get(), Qt::LeftButton, {}, map->zoomButtonRect(button).center().toPoint());
    } else {
        QWheelEvent wheel(anchor, map->mapToGlobal(anchor), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map.get(), &wheel);
    }
    QCOMPARE(MapSeam::z(*map), expected);
    const QLatLon after = MapSeam::_at(*map, anchor);
    QVERIFY(std::abs(after.lat - before.lat) < 1e-9 && std::abs(after.lon - before.lon) < 1e-9);
}

// From the keyboard "+" and "−" zoom around the middle as the buttons do, and the arrows move the view by
// an eighth of its shorter side, as a drag would; other keys leave the map alone.
void TestQTileMap::keys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("moved"); // the view's centre, in world pixels, less the one before
    QTest::newRow("+") << Qt::Key_Plus << Qt::KeyboardModifiers(Qt::ShiftModifier) << 13 << QPointF();
    QTest::newRow("= beside it") << Qt::Key_Equal << Qt::KeyboardModifiers() << 13 << QPointF();
    QTest::newRow("+ of the keypad") << Qt::Key_Plus << Qt::KeyboardModifiers(Qt::KeypadModifier) << 13
                                     << QPointF();
    QTest::newRow("-") << Qt::Key_Minus << Qt::KeyboardModifiers() << 11 << QPointF();
    QTest::newRow("Right") << Qt::Key_Right << Qt::KeyboardModifiers() << 12 << QPointF(75, 0);
    QTest::newRow("Left") << Qt::Key_Left << Qt::KeyboardModifiers() << 12 << QPointF(-75, 0);
    QTest::newRow("Down") << Qt::Key_Down << Qt::KeyboardModifiers() << 12 << QPointF(0, 75);
    QTest::newRow("Up") << Qt::Key_Up << Qt::KeyboardModifiers() << 12 << QPointF(0, -75);
    QTest::newRow("Ctrl+Right") << Qt::Key_Right << Qt::KeyboardModifiers(Qt::ControlModifier) << 12
                                << QPointF();
    QTest::newRow("a letter") << Qt::Key_A << Qt::KeyboardModifiers() << 12 << QPointF();
}

void TestQTileMap::keys()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, zoom);
    QFETCH(QPointF, moved);
    auto map = open(12);
    QVERIFY(map->focusPolicy() & Qt::TabFocus);
    const QLatLon middle = MapSeam::_at(*map, QPointF(400, 300));
    const QPointF before = MapSeam::c(*map);
    QTest::keyClick(map.get(), key, modifiers);
    QCOMPARE(MapSeam::z(*map), zoom);
    if (zoom != 12) {
        const QLatLon after = MapSeam::_at(*map, QPointF(400, 300));
        QVERIFY(std::abs(after.lat - middle.lat) < 1e-9 && std::abs(after.lon - middle.lon) < 1e-9);
        return;
    }
    QCOMPARE(MapSeam::c(*map) - before, moved);
}

void TestQTileMap::fitOnlyOnANewKey()
{
    auto map = open(12);
    map->setFitPoints({{55.1, 83.1}});
    // The first layout's fit was pending without points: it runs once they arrive.
    QCOMPARE(MapSeam::z(*map), 15);
    const QPointF centre = MapSeam::c(*map);
    map->setFitPoints({{54.0, 80.0}});
    map->setMarkers({});
    QCOMPARE(MapSeam::c(*map), centre);
    map->setFitKey(1);
    QCOMPARE(MapSeam::c(*map), _project({54.0, 80.0}, 15));
}

QTEST_MAIN(TestQTileMap)
#include "tst_q_tile_map.moc"

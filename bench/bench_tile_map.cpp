// The tile map at 1280 × 800 from a warm cache (about 30 tiles) with 60 markers and a 3,000-point route line:
// a pan step and a zoom step, each with its paint; then the cache's bound after panning over 2,000 tiles.
#include "shared/q_tile_map.h"
#include "shared/tile_cache.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// The map receives this same function, and the cache entries are keyed by its result, so both
// sides name a tile by the same text. Zoom 12, x 5, y 7 ends in 12/5/7.png.
QString tileUrl(int z, int x, int y)
{
    return u"http://127.0.0.1:9/bench/%1/%2/%3.png"_s.arg(z).arg(x).arg(y);
}

// Neighbouring numbers lie 37 degrees of hue apart, wrapping at 360: number 10 gives 370, which
// becomes 10.
QImage tileImage(int n)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromHsv(n * 37 % 360, 60, 230));
    return image;
}

// Every tile around the view at the zooms the steps visit, so no frame waits for the network.
void warm(const QLatLon &centre)
{
    // Each zoom gets 11 columns by 9 rows, 99 tiles, so 396 over the four zooms.
    for (int z = 11; z <= 14; ++z) {
        // Dividing projected pixels by the tile edge of 256 gives tile coordinates: pixel 1000 is
        // 3.9, which int() cuts to tile 3.
        const QPointF c = _project(centre, z) / 256;
        for (int x = int(c.x()) - 5; x <= int(c.x()) + 5; ++x) {
            for (int y = int(c.y()) - 4; y <= int(c.y()) + 4; ++y)
                TileCache::instance().insert(tileUrl(z, x, y), tileImage(x + y));
        }
    }
}

// Sends one whole gesture synchronously, so the map has handled all three events on return. The
// move names no changed button but lists the left one as held, which is how Qt describes a drag.
void drag(QWidget &map, QPointF from, QPointF to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, map.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&map, &press);
    QMouseEvent move(QEvent::MouseMove, to, map.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&map, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, map.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&map, &release);
}

void wheel(QWidget &map, int angle)
{
    // The middle of the 1280 by 800 map, so the view around the cursor is even on both sides.
    const QPointF at(640, 400);
    // The pixel delta is left empty, so the angle alone carries the movement; 120 is one notch of
    // an ordinary wheel.
    QWheelEvent event(at, map.mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&map, &event);
}

struct Timing
{
    double mean = 0;
    double worst = 0;
};

template <typename Step> Timing measure(int rounds, Step step)
{
    Timing timing;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        step(i);
        const double ms = timer.nsecsElapsed() / 1e6;
        // Adding each share at once needs no division at the end. Rounds of 2, 2, 2 and 10 ms give
        // a mean of 4 and a worst of 10.
        timing.mean += ms / rounds;
        timing.worst = std::max(timing.worst, ms);
    }
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QLatLon city{55.0302, 82.9204};
    warm(city);

    QList<QMapMarker> markers;
    for (int i = 0; i < 60; ++i) {
        QMapMarker marker;
        marker.point = {city.lat + std::sin(i) * 0.05, city.lon + std::cos(i * 1.3) * 0.08};
        // Every third marker, starting with the first, is unlabelled, small and hollow: 20 of the
        // 60.
        marker.label = i % 3 ? QString::number(i + 1) : QString();
        marker.color = i % 2 ? QColor(0xFFD32027) : QColor(0xFF5B6270);
        marker.size = i % 3 ? 28 : 16;
        marker.hollow = i % 3 == 0;
        markers.append(marker);
    }
    QList<QLatLon> line;
    for (int i = 0; i < 3000; ++i) {
        // Runs over nearly one full turn, so the line almost closes on itself. The small fast
        // terms below add fine wiggles to the broad curve.
        const double t = i / 3000.0 * 6.283;
        line.append({city.lat + 0.04 * std::sin(3 * t) + 0.0005 * std::sin(97 * t),
                     city.lon + 0.07 * std::cos(2 * t) + 0.0005 * std::cos(89 * t)});
    }
    QTileMap map(&tileUrl, city, 12, markers, line, QColor(0xFFD32027), {}, 0, {}, false);
    map.resize(1280, 800);
    map.show();
    QCoreApplication::processEvents();
    // Paints at once, which keeps the first full paint out of the pan figures.
    map.repaint();

    // Twenty steps one way, then twenty back, so the sideways drift stays within 240 pixels and
    // inside the warmed columns.
    const Timing pan = measure(200, [&](int i) {
        const double dx = i % 40 < 20 ? -12 : 12;
        drag(map, {640, 400}, {640 + dx, 400 + (i % 2 ? 3 : -3)});
        map.repaint();
    });
    std::printf("pan step + paint (1280 x 800, 60 markers, 3000-point line): mean %.2f ms, worst %.2f ms "
                "(aim 5)\n",
                pan.mean, pan.worst);
    bool ok = benchFigure("pan step + paint (mean of 200)", pan.mean, "ms", 16);
    // The notches alternate in direction, so the hundred steps do not run away from the warmed
    // zooms.
    const Timing zoom = measure(100, [&](int i) {
        wheel(map, i % 2 ? -120 : 120);
        map.repaint();
    });
    std::printf("zoom step + paint (the line projected again): mean %.2f ms, worst %.2f ms (aim 5)\n",
                zoom.mean, zoom.worst);
    ok = benchFigure("zoom step + paint (mean of 100)", zoom.mean, "ms", 16) && ok;

    // Panning over 2,000 tiles: every one arrives in the cache, which keeps within its bound.
    TileCache &cache = TileCache::instance();
    // This time also covers making the images. Each takes 256 × 256 × 4 bytes, or 0.25 MB, so the
    // loop offers the cache 500 MB.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 2000; ++i)
        cache.insert(tileUrl(14, 20000 + i, 5000), tileImage(i));
    std::printf("cache after 2000 more tiles: %.1f MB in %lld tiles (bound %.1f MB), %.1f ms\n",
                cache.bytes() / 1048576.0, qlonglong(cache.count()), cache.limit() / 1048576.0,
                timer.nsecsElapsed() / 1e6);
    // The limit is the cache's own bound, compared with what it holds once the loop has ended.
    ok = benchFigure("tile cache after 2000 more tiles", cache.bytes() / 1048576.0, "MB",
                     cache.limit() / 1048576.0) &&
         ok;
    return ok ? 0 : 1;
}

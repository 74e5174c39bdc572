#include "demo.h"

#include "support/local_server.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

namespace {

constexpr int kMaxZoom = 19;
// Tiles drawn once are kept; a long panning session starts over rather than growing without end.
constexpr qsizetype kCachedTiles = 4000;

struct TileSettings
{
    int delayMs = 0;
    int failPercent = 0;
    QHash<QString, QByteArray> drawn;
};

TileSettings &settings()
{
    static TileSettings s;
    return s;
}

// The river's course in world units (0..1 across the Mercator square): a wide meander through the city
// the demo's points lie in, the same line whatever the zoom, so tiles of neighbouring zooms meet.
double riverV(double u)
{
    constexpr double u0 = 0.7303; // longitude 82.92
    constexpr double v0 = 0.3163; // a little south of latitude 55.03
    const double t = (u - u0) * 2 * std::numbers::pi;
    return v0 - 0.5 * (u - u0) + 0.0009 * std::sin(t * 250) + 0.0003 * std::sin(t * 1100);
}

QByteArray drawTile(int z, int x, int y)
{
    const double n = std::ldexp(256.0, z); // world pixels
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // World pixel of the tile's corner: everything below is placed in world units and shifted here.
    const double ox = 256.0 * x;
    const double oy = 256.0 * y;

    // Street grids of three ranks, each drawn once its spacing is wide enough to read.
    struct Rank
    {
        int level; // spacing 2^-level of the world
        QColor color;
        double width;
    };
    const Rank ranks[] = {{15, QColor(0xFF, 0xFF, 0xFF), 0.6},
                          {12, QColor(0xFC, 0xD6, 0xA4), 0.9},
                          {9, QColor(0xF9, 0xB2, 0x6B), 1.2}};
    for (const Rank &rank : ranks) {
        const double spacing = n / std::ldexp(1.0, rank.level);
        if (spacing < 24)
            continue;
        const double width = std::clamp(rank.width * spacing / 40, 1.0, 10.0);
        painter.setPen(QPen(rank.color, width));
        for (double gx = std::floor(ox / spacing) * spacing; gx <= ox + 256; gx += spacing)
            painter.drawLine(QPointF(gx - ox, 0), QPointF(gx - ox, 256));
        for (double gy = std::floor(oy / spacing) * spacing; gy <= oy + 256; gy += spacing)
            painter.drawLine(QPointF(0, gy - oy), QPointF(256, gy - oy));
    }

    // The river over the streets, sampled across the tile and beyond it by more than its width, so that a
    // steep stretch just outside still paints its bank into this tile.
    const double width = std::max(2.0, 0.00001 * n);
    const int margin = int(std::ceil(2 * width / 4)) + 4;
    QPainterPath river;
    for (int i = -margin; i <= 64 + margin; ++i) {
        const double px = ox + i * 4.0;
        const QPointF p(px - ox, riverV(px / n) * n - oy);
        if (i == -margin)
            river.moveTo(p);
        else
            river.lineTo(p);
    }
    painter.setPen(QPen(QColor(0xAA, 0xD3, 0xDF), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(river);
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

Answer tile(const LocalServer::Request &r)
{
    // /geo/tile/z/x/y.png
    const QStringList parts = r.path.split(u'/');
    bool okZ = false;
    bool okX = false;
    bool okY = false;
    const int z = parts.value(3).toInt(&okZ);
    const int x = parts.value(4).toInt(&okX);
    QString last = parts.value(5);
    const bool png = last.endsWith(u".png"_s);
    last.chop(4);
    const int y = last.toInt(&okY);
    if (parts.size() != 6 || !png || !okZ || !okX || !okY || z < 0 || z > kMaxZoom || x < 0 || y < 0 ||
        x >= (1 << z) || y >= (1 << z))
        return Answer::raw("not found", "text/plain", 404);
    TileSettings &s = settings();
    if (s.failPercent > 0 && int(QRandomGenerator::global()->bounded(100)) < s.failPercent)
        return Answer::raw("failed", "text/plain", 500).after(std::chrono::milliseconds(s.delayMs));
    const QString key = u"%1/%2/%3"_s.arg(z).arg(x).arg(y);
    if (!s.drawn.contains(key)) {
        if (s.drawn.size() >= kCachedTiles)
            s.drawn.clear();
        s.drawn.insert(key, drawTile(z, x, y));
    }
    return Answer::raw(s.drawn.value(key), "image/png").after(std::chrono::milliseconds(s.delayMs));
}

} // namespace

// Map tiles drawn by the server itself: land, street grids and a river placed in world coordinates, so
// neighbouring tiles and zooms meet. POST /dev/tiles?delay=ms&fail=percent slows them or fails a share of
// them.
void Demo::installTiles(LocalServer &server)
{
    server.onPrefix("GET", u"/geo/tile/"_s, [](const LocalServer::Request &r) { return tile(r); });
    server.on("POST", u"/dev/tiles"_s, [](const LocalServer::Request &r) {
        settings().delayMs = std::clamp(r.queryValue(u"delay"_s).toInt(), 0, 60'000);
        settings().failPercent = std::clamp(r.queryValue(u"fail"_s).toInt(), 0, 100);
        return Answer::json(QJsonObject{{u"ok"_s, true}});
    });
}

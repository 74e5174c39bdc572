#include "shared/map_paint.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

namespace {

// A picture of the route line as the map's line layer draws it: world pixels shifted into a transparent
// picture.
QImage drawn(const QPainterPath &worldPath, const QPointF &shift, double ratio, bool whole)
{
    QImage picture(QSize(640, 480) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    if (whole) {
        // One stroke of the whole path, as the line looks: a dark outline under the coloured stroke.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(shift);
        painter.setPen(QPen(QColor(0x99000000), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(worldPath);
        painter.setPen(QPen(QColor(0xFFD32027), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(worldPath);
    } else {
        MapPaint::routeLine(picture, worldPath, shift, QColor(0xFFD32027));
    }
    return picture;
}

QPainterPath polyline(const QList<QPointF> &points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

// A road winding in small waves around a loop, points about a pixel apart: most of the picture's squares.
QList<QPointF> windingRoad(const QPointF &centre)
{
    QList<QPointF> points;
    for (int i = 0; i < 3000; ++i) {
        const double t = i / 3000.0 * 6.283;
        points.append(centre + QPointF(260 * std::cos(2 * t) + 3 * std::cos(89 * t),
                                       190 * std::sin(3 * t) + 5 * std::sin(97 * t)));
    }
    return points;
}

} // namespace

class TestMapPaint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineAsOneStroke_data();
    void lineAsOneStroke();
};

void TestMapPaint::lineAsOneStroke_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("ratio");
    const QPointF world(1234567.25, 654321.5);
    const QList<QPointF> star{world + QPointF(320, 20),  world + QPointF(440, 400), world + QPointF(120, 160),
                              world + QPointF(520, 160), world + QPointF(200, 400), world + QPointF(320, 20)};
    const QList<QPointF> hairpin{world + QPointF(60, 63), world + QPointF(600, 65), world + QPointF(61, 66.5),
                                 world + QPointF(590, 127.5)};
    const QList<QPointF> outside{world + QPointF(-300, -200), world + QPointF(320, 240),
                                 world + QPointF(900, 100)};
    const QList<QPointF> inOneSquare{world + QPointF(10, 10), world + QPointF(30, 20)};
    for (double ratio : {1.0, 2.0}) {
        const QByteArray at = ratio == 1 ? " at 1x" : " at 2x";
        QTest::newRow("crossing itself" + at) << star << ratio;
        QTest::newRow("doubling back along a square's edge" + at) << hairpin << ratio;
        QList<QPointF> road = windingRoad(world + QPointF(320, 240));
        QTest::newRow("winding road" + at) << road << ratio;
        road.append(road.first());
        QTest::newRow("winding road back to its start" + at) << road << ratio;
        QTest::newRow("partly outside the picture" + at) << outside << ratio;
        QTest::newRow("within one square" + at) << inOneSquare << ratio;
    }
}

// The line is drawn a square at a time for speed; the picture is exactly the one stroke of the whole path.
void TestMapPaint::lineAsOneStroke()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, ratio);
    const QPointF shift = -QPointF(1234567.25, 654321.5);
    const QImage expected = drawn(polyline(points), shift, ratio, true);
    const QImage actual = drawn(polyline(points), shift, ratio, false);
    QVERIFY(expected != QImage(expected.size(), expected.format()));
    QCOMPARE(actual, expected);
}

QTEST_MAIN(TestMapPaint)
#include "tst_map_paint.moc"

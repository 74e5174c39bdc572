/*
 * Checks the arithmetic behind the map view without showing a window: projecting between degrees
 * and world pixels, choosing centre and zoom, picking tiles, thinning the route line. A slot with
 * a _data partner runs once per row of the table that partner fills; the others run once. A test
 * that needs a view builds its own, so the tests share no state and their order does not matter.
 * Internals such as the pending fit, the centre and the line cache are reached through Seam. Pixel
 * expectations rest on a world 256 · 2^zoom pixels wide, 1048576 at zoom 12.
 */
#include "map_seams.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

using Seam = QMapState::TestSeam;

namespace {

// The distance from a point to the segment from a to b.
double toSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double squared = QPointF::dotProduct(ab, ab);
    // Clamping measures to the nearer end when the foot of the perpendicular falls outside: for p
    // (5, 3) and the segment (0, 0) to (4, 0), 20/16 becomes 1 and the distance is √10, not 3.
    // When a equals b, t stays 0, which avoids dividing by zero and leaves the distance to a.
    const double t = squared > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

bool near(double a, double b, double within = 1e-6)
{
    // The tolerance is absolute and inclusive, in whatever unit the caller compares, pixels or
    // degrees. A NaN on either side gives false.
    return std::abs(a - b) <= within;
}

// A laid-out view of this size centred on a point at a zoom.
QMapState viewAt(const QLatLon &centre, int zoom, const QSizeF &size = {800, 600})
{
    QMapState view(centre, zoom);
    // A layout given points would use up a pending fit and replace this centre and zoom, so the
    // fit is dropped first.
    Seam::dropFit(view);
    view.layout(size, {});
    return view;
}

} // namespace

class TestMapViewState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projection_data();
    void projection();
    void atUnderThePointer();
    void fit_data();
    void fit();
    void layoutConsumesTheFit_data();
    void layoutConsumesTheFit();
    void zoomAround_data();
    void zoomAround();
    void drag_data();
    void drag();
    void tilesInView();
    void markerCull_data();
    void markerCull();
    void lineProjectedOncePerZoom();
    void lineKeepsItsShape_data();
    void lineKeepsItsShape();
    void wrapped_data();
    void wrapped();
};

void TestMapViewState::projection_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::newRow("origin at zoom 0") << 0.0 << 0.0 << 0 << 128.0 << 128.0;
    QTest::newRow("west edge") << 0.0 << -180.0 << 1 << 0.0 << 256.0;
    // Longitude is not wrapped: (540 + 180) / 360 · 256 = 512, two world widths from the left
    // edge.
    QTest::newRow("a world further east") << 0.0 << 540.0 << 0 << 512.0 << 128.0;
    QTest::newRow("85 north") << 85.0 << 0.0 << 0 << 128.0 << 0.4193;
    // Mercator runs to infinity at the poles, so latitude is clamped to ±85 before projecting; 89
    // therefore gives the same y as the row above.
    QTest::newRow("89 is drawn at 85") << 89.0 << 0.0 << 0 << 128.0 << 0.4193;
    QTest::newRow("-89 is drawn at -85") << -89.0 << 0.0 << 0 << 128.0 << 255.5807;
}

void TestMapViewState::projection()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, zoom);
    QFETCH(double, x);
    QFETCH(double, y);
    const QPointF p = _project({lat, lon}, zoom);
    // The expected y values carry four decimals, so the tolerance here is looser than for the way
    // back.
    QVERIFY2(near(p.x(), x, 1e-3) && near(p.y(), y, 1e-3), qPrintable(u"%1, %2"_s.arg(p.x()).arg(p.y())));
    // Back again: the clamped latitude, the longitude as it counts.
    const QLatLon back = _unproject(p, zoom);
    QVERIFY(near(back.lat, std::clamp(lat, -85.0, 85.0), 1e-9));
    QVERIFY(near(back.lon, lon, 1e-9));
}

void TestMapViewState::atUnderThePointer()
{
    const QLatLon city{55.0302, 82.9204};
    const QMapState view = viewAt(city, 12);
    // The view is 800 by 600, so (400, 300) is its middle and must give back the centre.
    const QLatLon centre = Seam::_at(view, {400, 300});
    QVERIFY(near(centre.lat, city.lat) && near(centre.lon, city.lon));
    // 256 px right at zoom 12 is 360/4096 degrees east.
    QVERIFY(near(Seam::_at(view, {656, 300}).lon, city.lon + 360.0 / 4096));
}

void TestMapViewState::fit_data()
{
    QTest::addColumn<QList<QLatLon>>("points");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("centre"); // world pixels at that zoom

    const QLatLon a{55.0, 82.9};
    // One point has no span to fit, so it gets zoom 15 instead of the 17 that two close points
    // reach.
    QTest::newRow("one point") << QList<QLatLon>{a} << QSizeF(800, 600) << 15 << _project(a, 15);
    // 300 px apart at zoom 17: fits in 800 − 140.
    const QLatLon b = _unproject(_project(a, 17) + QPointF(300, 0), 17);
    QTest::newRow("two at 17") << QList<QLatLon>{a, b} << QSizeF(800, 600) << 17
                               << _project(a, 17) + QPointF(150, 0);
    // Exactly W − 140 at 17 (dyadic so the projection is exact).
    const QLatLon c = _unproject(_project(a, 17) + QPointF(512, 0), 17);
    // 652 − 140 = 512, exactly the span: the limit is inclusive, so zoom 17 still fits.
    QTest::newRow("span equal to W-140")
        << QList<QLatLon>{a, c} << QSizeF(652, 600) << 17 << _project(a, 17) + QPointF(256, 0);
    // 651 − 140 = 511 is one pixel short of the span. One zoom further out the span halves to 256,
    // which puts the middle 128 px from the first point.
    QTest::newRow("span one over W-140")
        << QList<QLatLon>{a, c} << QSizeF(651, 600) << 16 << _project(a, 16) + QPointF(128, 0);
    // Too wide even at 9: zoom 8 at the mean of the points, not the middle of their box.
    const QList<QLatLon> far{{55, 20}, {55, 21}, {55, 150}};
    // The 130 degrees between the outer points take about 47000 px at zoom 9. The mean longitude
    // is about 63.7 and the middle of the box 85, so the row can tell the two centres apart.
    QPointF mean;
    for (const QLatLon &p : far)
        mean += _project(p, 8);
    QTest::newRow("mean at 8") << far << QSizeF(800, 600) << 8 << mean / 3;
}

void TestMapViewState::fit()
{
    QFETCH(QList<QLatLon>, points);
    QFETCH(QSizeF, size);
    QFETCH(int, zoom);
    QFETCH(QPointF, centre);
    // No row expects zoom 12, so a fit that leaves the view as it was fails in each of them.
    QMapState view({0, 0}, 12);
    Seam::_fit(view, size, points);
    QCOMPARE(Seam::z(view), zoom);
    QVERIFY2(near(Seam::c(view).x(), centre.x(), 1e-6) && near(Seam::c(view).y(), centre.y(), 1e-6),
             qPrintable(u"%1, %2"_s.arg(Seam::c(view).x()).arg(Seam::c(view).y())));
}

void TestMapViewState::layoutConsumesTheFit_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("zoom");
    // The width has to exceed 40 before a layout uses the fit, so a first layout at a tiny size
    // does not waste it.
    QTest::newRow("40 wide never fits") << QSizeF(40, 600) << 1 << true << 12;
    // The width passes, so the fit counts as done although the height of 39 leaves the zoom at 12.
    // A later, larger layout will not fit again.
    QTest::newRow("41 wide but low: consumed, unmoved") << QSizeF(41, 39) << 1 << false << 12;
    QTest::newRow("no points keep it pending") << QSizeF(800, 600) << 0 << true << 12;
    QTest::newRow("fits") << QSizeF(800, 600) << 1 << false << 15;
}

void TestMapViewState::layoutConsumesTheFit()
{
    QFETCH(QSizeF, size);
    QFETCH(int, points);
    QFETCH(bool, pending);
    QFETCH(int, zoom);
    // The fit is left pending here, unlike in viewAt, because what layout does with it is what
    // this test checks.
    QMapState view({55, 83}, 12);
    view.layout(size, points ? QList<QLatLon>{{55.1, 83.1}} : QList<QLatLon>{});
    QCOMPARE(Seam::needFit(view), pending);
    QCOMPARE(Seam::z(view), zoom);
    // The size is stored in each case, also when the fit stays pending.
    QCOMPARE(Seam::size(view), size);
}

void TestMapViewState::zoomAround_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("laidOut");
    QTest::addColumn<int>("to");
    QTest::newRow("in") << 12 << 1 << true << 13;
    QTest::newRow("out") << 12 << -1 << true << 11;
    QTest::newRow("not past 18") << 18 << 1 << true << 18;
    QTest::newRow("not below 8") << 8 << -1 << true << 8;
    // Without a layout the view has no size to place an anchor in, so the step is refused and the
    // zoom stays.
    QTest::newRow("before the first layout") << 12 << 1 << false << 12;
}

void TestMapViewState::zoomAround()
{
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(bool, laidOut);
    QFETCH(int, to);
    QMapState view({55.0302, 82.9204}, from);
    if (laidOut)
        view.layout({800, 600}, {});
    // The anchor is off centre on purpose: at the middle of the view the place would stay put even
    // if zooming never shifted the centre.
    const QPointF anchor(130, 470);
    const QLatLon before = Seam::_at(view, anchor);
    // The return value says whether the zoom changed, so a step stopped at 8 or 18 returns false.
    QCOMPARE(Seam::_zoomAround(view, anchor, step), to != from);
    QCOMPARE(Seam::z(view), to);
    // The point under the anchor stays under it.
    const QLatLon after = Seam::_at(view, anchor);
    QVERIFY(near(after.lat, before.lat, 1e-9) && near(after.lon, before.lon, 1e-9));
}

void TestMapViewState::drag_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<double>("y");     // expected centre y; NaN for "moved by the delta"
    QTest::addColumn<double>("xMove"); // the centre's x change
    const double world = 256.0 * 4096;
    // The centre moves against the drag: pulling the map down moves the centre up, and y stops at
    // 0. The delta of 1e7 exceeds the world's height of 1048576, so the stop is certain to be
    // reached.
    QTest::newRow("far down stops at the top") << QPointF(0, 1e7) << 0.0 << 0.0;
    QTest::newRow("far up stops at the bottom") << QPointF(0, -1e7) << world << 0.0;
    // Only y is limited. x may run past the edge of the world, and NaN stands for a y that must
    // not change.
    QTest::newRow("sideways a whole world") << QPointF(-world, 0) << qQNaN() << world;
}

void TestMapViewState::drag()
{
    QFETCH(QPointF, delta);
    QFETCH(double, y);
    QFETCH(double, xMove);
    QMapState view = viewAt({55.0302, 82.9204}, 12);
    const QPointF before = Seam::c(view);
    view.dragBy(delta);
    QCOMPARE(Seam::c(view).x() - before.x(), xMove);
    QCOMPARE(Seam::c(view).y(), qIsNaN(y) ? before.y() : y);
    if (xMove != 0) {
        // A world to the east: the same place, its longitude a full turn on.
        QVERIFY(near(Seam::_at(view, {400, 300}).lon, 82.9204 + 360, 1e-9));
    }
}

void TestMapViewState::tilesInView()
{
    // Zoom 8, the view straddling the date line and the top edge: columns wrap, rows start at 0.
    QMapState view(QLatLon{85, 180}, 8);
    Seam::dropFit(view);
    view.layout({600, 400}, {});
    const QList<TileSpot> spots = view.tilesInView();
    QSet<int> columns;
    for (const TileSpot &spot : spots) {
        QVERIFY(spot.row >= 0 && spot.row < 256);
        QVERIFY(spot.column >= 0 && spot.column < 256);
        columns.insert(spot.column);
    }
    // The centre is at x 65536, y about 107, so the view spans x 65236 to 65836. That is columns
    // 254 to 257, which wrap to 254, 255, 0 and 1; hence four spots in row 0. The row above the
    // top edge is left out.
    QVERIFY(columns.contains(255) && columns.contains(0));
    QCOMPARE(std::count_if(spots.begin(), spots.end(), [](const TileSpot &s) { return s.row == 0; }), 4);
    // Each spot sits on the 256 px grid relative to the view corner.
    const TileSpot &first = spots.first();
    // Adding the view's corner turns a spot back into world pixels: column 254 starts at 65024,
    // drawn at 65024 − 65236 = −212.
    QVERIFY(near(std::fmod(first.at.x() + view.origin().x(), 256), 0, 1e-6));
    // Zoom 0 shows its single tile once per world copy in view, never a row beyond.
    QMapState world(QLatLon{0, 0}, 0);
    // The view spans x −272 to 528 of a world 256 px wide, so five copies of the one tile show,
    // each wrapped to column 0.
    world.layout({800, 600}, {});
    for (const TileSpot &spot : world.tilesInView())
        QVERIFY(spot.row == 0 && spot.column == 0);
}

void TestMapViewState::markerCull_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("drawn");
    // A marker counts as near the view up to 40 px outside it, inclusive: x from −40 to 840 and y
    // down to 640 for this 800 by 600 view. Its picture can still reach in from there.
    QTest::newRow("40 left") << QPointF(-40, 100) << true;
    QTest::newRow("41 left") << QPointF(-41, 100) << false;
    QTest::newRow("40 below") << QPointF(100, 640) << true;
    QTest::newRow("41 right") << QPointF(841, 100) << false;
}

void TestMapViewState::markerCull()
{
    QFETCH(QPointF, at);
    QFETCH(bool, drawn);
    QCOMPARE(viewAt({0, 0}, 10).nearView(at), drawn);
}

void TestMapViewState::lineProjectedOncePerZoom()
{
    QMapState view = viewAt({55, 83}, 12);
    const QList<QLatLon> line{{55, 83}, {55.1, 83.1}};
    // Only the address is kept, and it is compared but never read through: an unchanged address
    // shows that the stored points were not built again.
    const QPointF *first = Seam::_lineAt(view, 12, line).constData();
    // The same list at the same zoom: the cached projection (a pan only shifts it).
    QCOMPARE(Seam::_lineAt(view, 12, line).constData(), first);
    QCOMPARE(Seam::_lineAt(view, 12, line).size(), 2);
    // An equal but separate list, or another zoom, is projected again.
    const QList<QLatLon> copy{{55, 83}, {55.1, 83.1}};
    QCOMPARE(Seam::_lineAt(view, 12, copy).first(), _project(line.first(), 12));
    QCOMPARE(Seam::_lineAt(view, 13, copy).first(), _project(line.first(), 13));
    QCOMPARE(Seam::lineZoom(view), 13);
    // One element starts the path and one draws the line to the second point, so the path was
    // rebuilt, not appended to, after three projections.
    QCOMPARE(Seam::linePath(view).elementCount(), 2);
}

void TestMapViewState::lineKeepsItsShape_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("most"); // points kept at most
    QList<QPointF> straight;
    for (int i = 0; i <= 100; ++i)
        straight.append({10.0 + i, 20.0 + 0.5 * i});
    // The 101 points lie exactly on one line, so only the two ends may stay.
    QTest::newRow("straight road of many points") << straight << 2;
    QTest::newRow("zigzag wider than the tolerance")
        << QList<QPointF>{{0, 0}, {10, 3}, {20, 0}, {30, 3}, {40, 0}} << 5;
    QList<QPointF> road;
    for (int i = 0; i < 3000; ++i) {
        const double t = i / 3000.0 * 6.283;
        road.append({500 + 400 * std::cos(2 * t) + 3 * std::cos(89 * t),
                     500 + 400 * std::sin(3 * t) + 5 * std::sin(97 * t)});
    }
    QTest::newRow("winding road") << road << 1500;
    // With equal ends the first chord has no length, so distances must fall back to the distance
    // from that point.
    road.append(road.first());
    QTest::newRow("winding road back to its start") << road << 1500;
    QTest::newRow("one spot") << QList<QPointF>{{5, 5}, {5, 5}, {5, 5}} << 2;
    // Each split leaves all but one point to look at again: past its budget the rest is kept as it came.
    QList<QPointF> fading;
    // The swing shrinks from 10 to about 1.35 px, so the outermost remaining point is next to the
    // end of the range. Splitting there repeatedly would take about 8 million distance checks for
    // 4000 points. The limit equals the number of points, so this row checks the shape, not the
    // count.
    for (int i = 0; i < 4000; ++i)
        fading.append({double(i), (i % 2 ? 10.0 : -10.0) * std::pow(0.9995, i)});
    QTest::newRow("zigzag fading one point at a time") << fading << int(fading.size());
}

// The drawn line leaves out points, never its ends, and never by more than the tolerance.
void TestMapViewState::lineKeepsItsShape()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, most);
    // The result is one flag per input point, in the same order, not a shortened list.
    const QList<bool> kept = keptPoints(points, Seam::kLineTolerance);
    QCOMPARE(kept.size(), points.size());
    QVERIFY(kept.first() && kept.last());
    QVERIFY(kept.count(true) <= most);
    // from is the last kept point seen. Starting it at 0 relies on the first flag, checked above.
    qsizetype from = 0;
    for (qsizetype to = 1; to < points.size(); ++to) {
        if (!kept.at(to))
            continue;
        // Each dropped point is measured to the segment between its kept neighbours: with 0 and 4
        // kept, points 1 to 3 against the segment 0–4. A segment, unlike an endless line, also
        // catches a dropped turn where the road doubles back.
        for (qsizetype i = from + 1; i < to; ++i)
            QVERIFY2(toSegment(points.at(i), points.at(from), points.at(to)) <= Seam::kLineTolerance,
                     qPrintable(u"point %1"_s.arg(i)));
        from = to;
    }
}

void TestMapViewState::wrapped_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("expected");
    QTest::newRow("inside") << 82.92 << 82.92;
    QTest::newRow("a world east") << 442.92 << 82.92;
    QTest::newRow("a world west") << -277.08 << 82.92;
    QTest::newRow("two worlds west") << -637.08 << 82.92;
    // The range is half open, from −180 up to but not including 180, so the date line has one
    // spelling.
    QTest::newRow("180 is -180") << 180.0 << -180.0;
}

void TestMapViewState::wrapped()
{
    QFETCH(double, lon);
    QFETCH(double, expected);
    // The leading :: is needed because inside the class the slot of the same name hides the free
    // function.
    const QLatLon point = ::wrapped({55, lon});
    QCOMPARE(point.lat, 55.0);
    QVERIFY2(near(point.lon, expected, 1e-9), qPrintable(QString::number(point.lon)));
}

// No application object is created, so nothing tested here may need one. The moc output is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(TestMapViewState)
#include "tst_map_view_state.moc"

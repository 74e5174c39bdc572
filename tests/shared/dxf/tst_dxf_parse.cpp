/*
 * Checks the DXF reader through parseDxf, which returns a drawing or throws, and through
 * DxfReading::of and readDxfInBackground, which report a drawing, an error text or a binary mark.
 * Many tests write a short text of groups, read it and compare the polylines and the bounding box
 * with values worked out by hand; others load fixtures or generate large inputs. The later tests
 * stand on both sides of the limits, stop a read, and check that the count and the box agree with
 * the polylines handed out.
 */
#include "shared/dxf/dxf_heavy_shapes.h"
#include "shared/dxf/dxf_parse.h"
#include "shared/dxf/dxf_reading.h"
#include "shared/dxf/dxf_text.h"
#include "support/test_data.h"
#include "support/test_env.h"

#include <QFile>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kEps = 1e-6;

// A fixture that cannot be opened ends the whole run. Empty bytes would otherwise reach the
// reader, which takes them for a drawing without polylines.
QByteArray fixture(const QString &name)
{
    QFile file(testDataPath(u"shared/dxf/fixtures/dxf/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Compares each coordinate on its own with an absolute tolerance, which suits the small
// coordinates of these tests.
bool near(QPointF a, QPointF b)
{
    return std::abs(a.x() - b.x()) < kEps && std::abs(a.y() - b.y()) < kEps;
}

bool containsPoint(const QList<QPointF> &points, QPointF probe)
{
    return std::any_of(points.begin(), points.end(), [&](QPointF p) { return near(p, probe); });
}

// The order is left, lower, right, upper; boxAround builds its list the same way, so the two
// compare directly.
QList<double> boxOf(const DxfDrawing &drawing)
{
    return {drawing.minX, drawing.minY, drawing.maxX, drawing.maxY};
}

// Block A draws a line from (0, 0) to (1, 0) and then inserts itself one unit higher, so each
// further level adds one line at the next y.
const QString kBlockA = u"0 BLOCK 2 A 10 0 20 0 0 LINE 10 0 20 0 11 1 21 0 0 INSERT 2 A 10 0 20 1 0 ENDBLK"_s;

} // namespace

class TestDxfParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void bulgeDirection_data();
    void bulgeDirection();
    void ellipseRunsThroughZero();
    void solidCornerOrder();
    void insertPlacement_data();
    void insertPlacement();
    void skippedKindsInOrder();
    void binaryProbe_data();
    void binaryProbe();
    void groupsAndLines_data();
    void groupsAndLines();
    void mendedFaults_data();
    void mendedFaults();
    void limitsEndWithAnError_data();
    void limitsEndWithAnError();
    void eachSideOfTheLimits_data();
    void eachSideOfTheLimits();
    void fuzzFindings_data();
    void fuzzFindings();
    void readsOnAWorker();
    void workGrowsWithTheFile_data();
    void workGrowsWithTheFile();
    void abandonedReadStops();
    void shapesInsideWhatCameBefore_data();
    void shapesInsideWhatCameBefore();
};

void TestDxfParse::geometry_data()
{
    QTest::addColumn<QByteArray>("dxf");
    QTest::addColumn<int>("polyCount");
    QTest::addColumn<int>("pointCount"); // of the first polyline
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QList<QPointF>>("probes"); // points the first polyline passes through
    QTest::addColumn<QList<double>>("box");

    using DxfText::entities;
    QTest::newRow("vertical line, zero width")
        << entities(u"0 LINE 10 0 20 0 11 0 21 50"_s) << 1 << 2 << false << QList<QPointF>{{0, 0}, {0, 50}}
        << QList<double>{0, 0, 0, 50};
    // Segments of 5 degrees make 72 for a full turn, and the first point is repeated at the end,
    // hence 73.
    QTest::newRow("full circle: 73 points, closed")
        << entities(u"0 CIRCLE 10 5 20 5 40 2"_s) << 1 << 73 << true << QList<QPointF>{{7, 5}, {5, 7}, {3, 5}}
        << QList<double>{3, 3, 7, 7};
    // The end lies below the start, so the arc runs from 350 to 370 degrees. Steps of 5 degrees
    // would make only 4 segments of these 20 degrees; a short arc is expected to get 8. Passing
    // angle 0 is what takes the box to x = 1, beyond both end points.
    QTest::newRow("arc 350 to 10 degrees: 8 segments through 0")
        << entities(u"0 ARC 10 0 20 0 40 1 50 350 51 10"_s) << 1 << 9 << false
        << QList<QPointF>{{1, 0}, {std::cos(qDegreesToRadians(10.0)), std::sin(qDegreesToRadians(10.0))}}
        << QList<double>{std::cos(qDegreesToRadians(10.0)), -std::sin(qDegreesToRadians(10.0)), 1,
                         std::sin(qDegreesToRadians(10.0))};
    // Equal angles mean a whole turn, not an empty arc. Unlike a CIRCLE, the polyline is not
    // marked as closed, although it also has 73 points.
    QTest::newRow("arc with equal angles is a full circle")
        << entities(u"0 ARC 10 0 20 0 40 1 50 30 51 30"_s) << 1 << 73 << false << QList<QPointF>{{-1, 0}}
        << QList<double>{-1, -1, 1, 1};
    QTest::newRow("closed square: first point repeated")
        << entities(u"0 LWPOLYLINE 70 1 10 0 20 0 10 4 20 0 10 4 20 4 10 0 20 4"_s) << 1 << 5 << true
        << QList<QPointF>{{0, 0}, {4, 4}} << QList<double>{0, 0, 4, 4};
    QTest::newRow("open square") << entities(u"0 LWPOLYLINE 70 0 10 0 20 0 10 4 20 0 10 4 20 4 10 0 20 4"_s)
                                 << 1 << 4 << false << QList<QPointF>{{0, 4}} << QList<double>{0, 0, 4, 4};
    QTest::newRow("bulge before the first vertex is ignored")
        << entities(u"0 LWPOLYLINE 42 1 10 0 20 0 10 2 20 0"_s) << 1 << 2 << false
        << QList<QPointF>{{0, 0}, {2, 0}} << QList<double>{0, 0, 2, 0};
    QTest::newRow("20 without a pending 10 is ignored")
        << entities(u"0 LWPOLYLINE 20 9 10 0 20 0 10 2 20 0"_s) << 1 << 2 << false << QList<QPointF>{{2, 0}}
        << QList<double>{0, 0, 2, 0};
    QTest::newRow("old polyline with SEQEND")
        << entities(u"0 POLYLINE 70 0 0 VERTEX 10 0 20 0 0 VERTEX 10 1 20 0 0 VERTEX 10 1 20 1 0 SEQEND"_s)
        << 1 << 3 << false << QList<QPointF>{{1, 1}} << QList<double>{0, 0, 1, 1};
    QTest::newRow("old polyline without SEQEND, closed flag")
        << entities(u"0 POLYLINE 70 1 0 VERTEX 10 0 20 0 0 VERTEX 10 1 20 0 0 VERTEX 10 1 20 1"_s) << 1 << 4
        << true << QList<QPointF>{{1, 1}} << QList<double>{0, 0, 1, 1};
    // A drawing without polylines still reports a usable box, 0, 0, 1, 1; the other rows that draw
    // nothing expect the same.
    QTest::newRow("stray vertex draws nothing") << entities(u"0 VERTEX 10 0 20 0 0 SEQEND"_s) << 0 << 0
                                                << false << QList<QPointF>{} << QList<double>{0, 0, 1, 1};
    // The two fit points in groups 11 and 21 take the place of all six control points, leaving a
    // straight line.
    QTest::newRow("spline: two fit points win")
        << entities(
               u"0 SPLINE 11 0 21 0 11 9 21 9 10 0 20 0 10 1 20 1 10 2 20 0 10 3 20 1 10 4 20 0 10 5 20 1"_s)
        << 1 << 2 << false << QList<QPointF>{{0, 0}, {9, 9}} << QList<double>{0, 0, 9, 9};
    // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. Here there are 7, so the control
    // points themselves become the polyline.
    QTest::newRow("spline: one knot too few gives the control polygon")
        << entities(
               u"0 SPLINE 71 3 40 0 40 0 40 0 40 0 40 1 40 1 40 1 10 0 20 0 10 1 20 2 10 3 20 2 10 4 20 0"_s)
        << 1 << 4 << false << QList<QPointF>{{1, 2}, {3, 2}} << QList<double>{0, 0, 4, 2};
    // With all 8 knots the curve is evaluated. Halfway it lies at x = (0 + 3·1 + 3·3 + 4) / 8 = 2
    // and y = (0 + 3·2 + 3·2 + 0) / 8 = 1.5, which is also the upper side of the box.
    QTest::newRow("spline: matching knots give 49 samples")
        << entities(
               u"0 SPLINE 71 3 40 0 40 0 40 0 40 0 40 1 40 1 40 1 40 1 10 0 20 0 10 1 20 2 10 3 20 2 10 4 20 0"_s)
        << 1 << 49 << false << QList<QPointF>{{0, 0}, {4, 0}, {2, 1.5}} << QList<double>{0, 0, 4, 1.5};
    // Each stroke reaches 0.5 to both sides of the point. The probes lie left and right of it
    // because the horizontal stroke comes first.
    QTest::newRow("point: two small crossing strokes")
        << entities(u"0 POINT 10 3 20 4"_s) << 2 << 2 << false << QList<QPointF>{{2.5, 4}, {3.5, 4}}
        << QList<double>{2.5, 3.5, 3.5, 4.5};
    QTest::newRow("zero radius circle draws nothing")
        << entities(u"0 CIRCLE 10 0 20 0 40 0"_s) << 0 << 0 << false << QList<QPointF>{}
        << QList<double>{0, 0, 1, 1};
    QTest::newRow("texts and dimensions only")
        << entities(u"0 TEXT 10 0 20 0 1 A 0 DIMENSION 10 5 20 5"_s) << 0 << 0 << false << QList<QPointF>{}
        << QList<double>{0, 0, 1, 1};
    QTest::newRow("unreadable number counts 0")
        << entities(u"0 LINE 10 abc 20 0 11 2 21 0"_s) << 1 << 2 << false << QList<QPointF>{{0, 0}}
        << QList<double>{0, 0, 2, 0};
    QTest::newRow("insert of an undefined block") << entities(u"0 INSERT 2 NOPE 10 1 20 1"_s) << 0 << 0
                                                  << false << QList<QPointF>{} << QList<double>{0, 0, 1, 1};
    // The lines lie at y = 0 to 6: the nesting stops after seven levels, which gives seven
    // polylines and an upper side of 6.
    QTest::newRow("self-inserting block expanded seven times")
        << DxfText::section("BLOCKS", kBlockA) + entities(u"0 INSERT 2 A"_s) << 7 << 2 << false
        << QList<QPointF>{{0, 0}, {1, 0}} << QList<double>{0, 0, 1, 6};
    // The insert is met before its block, so it cannot be resolved or dropped on the spot.
    QTest::newRow("block defined after the entities")
        << DxfText::section("ENTITIES", u"0 INSERT 2 B 10 10 20 0"_s) +
               DxfText::section("BLOCKS", u"0 BLOCK 2 B 0 LINE 10 0 20 0 11 1 21 1 0 ENDBLK"_s)
        << 1 << 2 << false << QList<QPointF>{{10, 0}, {11, 1}} << QList<double>{10, 0, 11, 1};
    QTest::newRow("second ENTITIES section appends")
        << DxfText::section("ENTITIES", u"0 LINE 10 0 20 0 11 1 21 0"_s) +
               DxfText::section("ENTITIES", u"0 LINE 10 0 20 0 11 0 21 1"_s)
        << 2 << 2 << false << QList<QPointF>{{1, 0}} << QList<double>{0, 0, 1, 1};
    QTest::newRow("missing ENDSEC runs to the end")
        << QByteArray("0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n3\n21\n0\n") << 1 << 2 << false
        << QList<QPointF>{{3, 0}} << QList<double>{0, 0, 3, 0};
}

void TestDxfParse::geometry()
{
    QFETCH(QByteArray, dxf);
    QFETCH(int, polyCount);
    QFETCH(int, pointCount);
    QFETCH(bool, closed);
    QFETCH(QList<QPointF>, probes);
    QFETCH(QList<double>, box);

    const DxfDrawing drawing = parseDxf(dxf);
    QCOMPARE(drawing.polyCount, polyCount);
    QCOMPARE(drawing.isEmpty(), polyCount == 0);
    // Only the first polyline is looked into; rows that draw nothing leave pointCount and probes
    // unused.
    if (polyCount > 0) {
        const DxfPoly poly = drawing.polys().first();
        QCOMPARE(poly.points.size(), pointCount);
        QCOMPARE(poly.closed, closed);
        for (const QPointF probe : probes)
            QVERIFY2(containsPoint(poly.points, probe),
                     qPrintable(u"(%1, %2)"_s.arg(probe.x()).arg(probe.y())));
    }
    const QList<double> actual = boxOf(drawing);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(actual[i] - box[i]) < kEps, qPrintable(u"box[%1] = %2"_s.arg(i).arg(actual[i])));
}

void TestDxfParse::bulgeDirection_data()
{
    // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle, here
    // around (1, 0) with radius 1. It starts at 180 degrees; 45 degrees further, at 225, lies the
    // quarter point (1 − √½, −√½).
    QTest::addColumn<QString>("bulge");
    QTest::addColumn<QPointF>("middle");
    QTest::addColumn<QPointF>("quarter");
    // Counter-clockwise below the chord, clockwise above it.
    QTest::newRow("bulge 1: lower half") << u"1"_s << QPointF(1, -1) << QPointF(1 - M_SQRT1_2, -M_SQRT1_2);
    QTest::newRow("bulge -1: upper half") << u"-1"_s << QPointF(1, 1) << QPointF(1 - M_SQRT1_2, M_SQRT1_2);
}

void TestDxfParse::bulgeDirection()
{
    QFETCH(QString, bulge);
    QFETCH(QPointF, middle);
    QFETCH(QPointF, quarter);
    const DxfDrawing drawing =
        parseDxf(DxfText::entities(u"0 LWPOLYLINE 10 0 20 0 42 %1 10 2 20 0"_s.arg(bulge)));
    QCOMPARE(drawing.polyCount, 1);
    const QList<QPointF> points = drawing.polys().first().points;
    QCOMPARE(points.size(), 37); // the start and 36 segments of 5 degrees
    QVERIFY(near(points.first(), {0, 0}));
    // Point 9 is 9 · 5 = 45 degrees along the arc, point 18 is 90 degrees along it.
    QVERIFY(near(points[9], quarter));
    QVERIFY(near(points[18], middle));
    QVERIFY(near(points.last(), {2, 0}));
}

void TestDxfParse::ellipseRunsThroughZero()
{
    // Groups 11 and 21 give the long half axis (2, 0) and group 40 the ratio, so the half axes are
    // 2 and 1. The end parameter 1 lies below the start 5, so the curve runs on through 2π.
    const DxfDrawing drawing =
        parseDxf(DxfText::entities(u"0 ELLIPSE 10 0 20 0 11 2 21 0 40 0.5 41 5 42 1"_s));
    QCOMPARE(drawing.polyCount, 1);
    const QList<QPointF> points = drawing.polys().first().points;
    QVERIFY(near(points.first(), {2 * std::cos(5.0), std::sin(5.0)}));
    QVERIFY(near(points.last(), {2 * std::cos(1.0), std::sin(1.0)}));
    QVERIFY(drawing.maxX > 2 - 1e-2); // passes parameter 2π
    // The sweep is 1 + 2π − 5 ≈ 2.283 radians. In steps of 5 degrees that is 26.2, rounded up to
    // 27 segments, which is above the least count of 24 and gives 28 points.
    const int segments = static_cast<int>(std::ceil((1 + 2 * M_PI - 5) / (M_PI / 36)));
    QCOMPARE(points.size(), std::max(segments, 24) + 1);
    QVERIFY(!drawing.polys().first().closed);
}

void TestDxfParse::solidCornerOrder()
{
    const DxfDrawing drawing =
        parseDxf(DxfText::entities(u"0 SOLID 10 0 20 0 11 1 21 0 12 0 22 1 13 1 23 1"_s));
    QCOMPARE(drawing.polyCount, 1);
    // SOLID lists its corners in a zigzag, with (0, 1) third and (1, 1) fourth. The reader must
    // swap these two, or the outline would cross itself. The closed mark stands here without a
    // repeated first point.
    QCOMPARE(drawing.polys().first().points, (QList<QPointF>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    QVERIFY(drawing.polys().first().closed);
}

void TestDxfParse::insertPlacement_data()
{
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QList<QPointF>>("expected");
    // A scale of 0 would shrink the line to a point. Taken as 1, it leaves the end (2, 1), which
    // moves by (5, 5) to (7, 6).
    QTest::newRow("zero scales read as 1")
        << u"0 INSERT 2 B 10 5 20 5 41 0 42 0"_s << QList<QPointF>{{5, 5}, {7, 6}};
    QTest::newRow("unreadable scale reads as 1") << u"0 INSERT 2 B 41 x"_s << QList<QPointF>{{0, 0}, {2, 1}};
    // The end (2, 1) is scaled to (4, 3), turned by 90 degrees to (−3, 4) and moved by 10 to (7,
    // 4). Any other order of the three steps gives a different point.
    QTest::newRow("scale then rotate then move")
        << u"0 INSERT 2 B 10 10 20 0 41 2 42 3 50 90"_s << QList<QPointF>{{10, 0}, {7, 4}};
    // The outer scale also applies to the inner move: (2, 1) becomes (3, 1) inside C, then (6, 2)
    // by the scale of 2, then (106, 2).
    QTest::newRow("nested: outer places the inner translation")
        << u"0 INSERT 2 C 10 100 20 0 41 2 42 2"_s << QList<QPointF>{{102, 0}, {106, 2}};
}

void TestDxfParse::insertPlacement()
{
    QFETCH(QString, insert);
    QFETCH(QList<QPointF>, expected);
    const QByteArray blocks = DxfText::section(
        "BLOCKS",
        u"0 BLOCK 2 B 0 LINE 10 0 20 0 11 2 21 1 0 ENDBLK 0 BLOCK 2 C 0 INSERT 2 B 10 1 20 0 0 ENDBLK"_s);
    const DxfDrawing drawing = parseDxf(blocks + DxfText::entities(insert));
    QCOMPARE(drawing.polyCount, 1);
    const QList<QPointF> points = drawing.polys().first().points;
    QCOMPARE(points.size(), expected.size());
    for (int i = 0; i < points.size(); ++i)
        QVERIFY2(near(points[i], expected[i]), qPrintable(u"%1, %2"_s.arg(points[i].x()).arg(points[i].y())));
}

void TestDxfParse::skippedKindsInOrder()
{
    const DxfDrawing drawing = parseDxf(DxfText::entities(
        u"0 TEXT 1 a 0 DIMENSION 0 MTEXT 0 HATCH 0 3DFACE 0 LEADER 0 ATTRIB 0 VIEWPORT 0 MULTILEADER"_s));
    // Kinds stand in the order first met, and kinds sharing a label are added up: TEXT with MTEXT,
    // and LEADER with MULTILEADER. 3DFACE has no label of its own and appears in lower case.
    const QList<QPair<QString, int>> expected{{u"надписи"_s, 2},       {u"размеры"_s, 1}, {u"штриховки"_s, 1},
                                              {u"3dface"_s, 1},        {u"выноски"_s, 2}, {u"атрибуты"_s, 1},
                                              {u"видовые экраны"_s, 1}};
    QCOMPARE(drawing.skipped, expected);
    // Entities inside blocks are never counted.
    const DxfDrawing inBlock =
        parseDxf(DxfText::section("BLOCKS", u"0 BLOCK 2 X 0 TEXT 0 ENDBLK"_s) + DxfText::entities(u""_s));
    QVERIFY(inBlock.skipped.isEmpty());
}

void TestDxfParse::binaryProbe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");
    // The 22 bytes of the signature are not enough on their own; at least one more must follow.
    // The lengths are written out because the signature ends in a zero byte, where a C string
    // would stop.
    QTest::newRow("exactly 22 bytes") << QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22) << false;
    QTest::newRow("23 bytes") << QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0", 23) << true;
    QTest::newRow("text DXF") << DxfText::entities(u""_s) << false;
}

void TestDxfParse::binaryProbe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    bool thrown = false;
    try {
        parseDxf(bytes);
    } catch (const DxfBinaryException &) {
        thrown = true;
    }
    QCOMPARE(thrown, binary);
}

void TestDxfParse::groupsAndLines_data()
{
    QTest::addColumn<QByteArray>("dxf");
    QTest::addColumn<int>("polyCount");
    const QByteArray line = "0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n";
    const QByteArray head = "0\nSECTION\n2\nENTITIES\n";
    QTest::newRow("CRLF lines") << QByteArray(head + line + "0\nENDSEC\n").replace("\n", "\r\n") << 1;
    // Only a line feed ends a line. With carriage returns alone the whole text is a single line,
    // which cannot form a pair of code and value.
    QTest::newRow("CR-only lines are one line")
        << QByteArray(head + line + "0\nENDSEC\n").replace("\n", "\r") << 0;
    // Groups are pairs of lines, so one extra line shifts every pair after it and values would be
    // read as codes. The reader has to find the right step again before LINE.
    QTest::newRow("stray line resynchronises") << head + "garbage\n" + line + "0\nENDSEC\n" << 1;
    QTest::newRow("padded codes and values")
        << QByteArray("  0\n SECTION \n  2\nENTITIES  \n  0\n  LINE\n 10\n 0\n"
                      " 20\n0\n 11\n 1\n 21\n 1\n  0\nENDSEC\n")
        << 1;
    // One polyline is expected, so the carriage return must vanish from inside the word too, or
    // the type would not match LINE.
    QTest::newRow("carriage return inside a value") << head + "0\nLI\rNE\n10\n0\n20\n0\n11\n1\r0\n21\n1\n"
                                                    << 1;
    QTest::newRow("lower-case type is not drawn") << head + "0\nline\n10\n0\n20\n0\n11\n1\n21\n1\n" << 0;
    QTest::newRow("empty input") << QByteArray() << 0;
    QTest::newRow("code without value") << QByteArray("0") << 0;
}

void TestDxfParse::groupsAndLines()
{
    QFETCH(QByteArray, dxf);
    QFETCH(int, polyCount);
    QCOMPARE(parseDxf(dxf).polyCount, polyCount);
}

void TestDxfParse::mendedFaults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("pointCounts");
    QTest::addColumn<QList<double>>("box");
    // Not-a-number and infinity read as 0 like any unreadable value (instead of failing the whole reading).
    QTest::newRow("non-finite numbers")
        << u"non_finite.dxf"_s << QList<int>{2, 2} << QList<double>{0, 0, 1, 5};
    // A degree above the number of control points would index before the knots: the control polygon instead.
    QTest::newRow("spline degree above its points")
        << u"spline_degree_above_points.dxf"_s << QList<int>{2} << QList<double>{0, 0, 10, 5};
    // Sweeps of more than one turn are cut to one turn (73 points), not millions of segments.
    QTest::newRow("huge sweeps") << u"huge_sweeps.dxf"_s << QList<int>{73, 73} << QList<double>{-2, -1, 2, 1};
}

void TestDxfParse::mendedFaults()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, pointCounts);
    QFETCH(QList<double>, box);
    const DxfDrawing drawing = parseDxf(fixture(file));
    QList<int> counts;
    for (const DxfPoly &poly : drawing.polys())
        counts << static_cast<int>(poly.points.size());
    QCOMPARE(counts, pointCounts);
    const QList<double> actual = boxOf(drawing);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(std::abs(actual[i] - box[i]) < 1e-3, qPrintable(u"box[%1] = %2"_s.arg(i).arg(actual[i])));
    // The last polyline of each fixture must be open, even the one of 73 points that goes round a
    // whole turn.
    QVERIFY(!drawing.polys().last().closed);
}

void TestDxfParse::limitsEndWithAnError_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("block inserting itself twelve times")
        << u"exploding_block.dxf"_s << u"Чертёж слишком велик: блоки вставлены больше 1000000 раз."_s;
    QTest::newRow("circles multiplied past the point limit")
        << u"too_many_points.dxf"_s << u"Чертёж слишком велик: в нём больше 10000000 точек."_s;
}

void TestDxfParse::limitsEndWithAnError()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    // A limit comes back as a message instead of an exception. The drawing stays empty and the
    // binary mark unset, so a caller can tell the outcomes apart.
    const DxfReading reading = DxfReading::of(fixture(file));
    QVERIFY(!reading.drawing);
    QVERIFY(!reading.binary);
    QCOMPARE(reading.error, message);
}

namespace {

// Block X holds `perX` inserts of block L (one LINE); the drawing inserts X `xs` times. Each X copy emits its
// inserts and their lines: 2·perX entities by block insertion.
QByteArray insertsOfInserts(int perX, int xs)
{
    QByteArray text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nL\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n0\n0\nENDBLK\n"
        "0\nBLOCK\n2\nX\n";
    for (int i = 0; i < perX; ++i)
        text += "0\nINSERT\n2\nL\n20\n" + QByteArray::number(i) + '\n';
    text += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < xs; ++i)
        text += "0\nINSERT\n2\nX\n10\n" + QByteArray::number(i * 10) + '\n';
    return text + "0\nENDSEC\n0\nEOF\n";
}

// `copies` inserts of a block holding one open polyline of 1000 vertices.
QByteArray insertedPolylines(int copies)
{
    // The flag 0 in group 70 keeps the polyline open. A closed one would repeat its first vertex,
    // and the copies would no longer add exactly 1000 points each.
    QByteArray text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nP\n0\nLWPOLYLINE\n70\n0\n";
    for (int v = 0; v < 1000; ++v)
        text += "10\n" + QByteArray::number(v) + "\n20\n" + QByteArray::number(v % 2) + '\n';
    text += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < copies; ++i)
        text += "0\nINSERT\n2\nP\n20\n" + QByteArray::number(i * 3) + '\n';
    return text + "0\nENDSEC\n0\nEOF\n";
}

QByteArray plainLines(int count)
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    // A line takes at most 39 bytes with numbers up to seven digits, so 40 for each saves
    // regrowing the array during the loop.
    text.reserve(count * 40);
    for (int i = 0; i < count; ++i)
        text +=
            "0\nLINE\n10\n" + QByteArray::number(i) + "\n20\n0\n11\n" + QByteArray::number(i) + "\n21\n1\n";
    return text + "0\nENDSEC\n0\nEOF\n";
}

} // namespace

// The block count holds only what insertion emits: a plain drawing of more entities reads, bounded by its
// points alone.
void TestDxfParse::eachSideOfTheLimits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("polys");
    const QString inserts = u"Чертёж слишком велик: блоки вставлены больше 1000000 раз."_s;
    const QString points = u"Чертёж слишком велик: в нём больше 10000000 точек."_s;
    // Two points for each line make 2,000,002, well within the 10,000,000 allowed.
    QTest::newRow("1000001 plain lines") << plainLines(1'000'001) << QString() << 1'000'001;
    // One copy of X emits 1000 inserts and 1000 lines, so 500 copies reach exactly 1,000,000
    // entities and still pass, drawing 500,000 lines. The 501st copy in the next row goes over,
    // and nothing is drawn.
    QTest::newRow("block entities exactly the limit") << insertsOfInserts(1000, 500) << QString() << 500'000;
    QTest::newRow("block entities past the limit") << insertsOfInserts(1000, 501) << inserts << 0;
    // 10,000 copies of 1000 vertices are exactly the 10,000,000 points allowed; one more copy is
    // refused.
    QTest::newRow("points exactly the limit") << insertedPolylines(10'000) << QString() << 10'000;
    QTest::newRow("points past the limit") << insertedPolylines(10'001) << points << 0;
}

void TestDxfParse::eachSideOfTheLimits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, polys);
    const DxfReading reading = DxfReading::of(bytes);
    QCOMPARE(reading.error, error);
    // A reading with an error has no drawing, which counts as 0 polylines here.
    QCOMPARE(reading.drawing ? reading.drawing->polyCount : 0, polys);
}

// Inputs the fuzzer found; each once broke the reader.
void TestDxfParse::fuzzFindings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("drawn");
    // A bulge between points near 1e308 overflowed to a not-a-number sweep and an undefined segment count.
    QTest::newRow("overflowing bulge") << u"fuzz_overflowing_bulge.dxf"_s << true;
    // A block inserting itself again and again took 17 s under the sanitizers before the expansion limit
    // fell.
    QTest::newRow("slow self-insertion") << u"fuzz_slow_self_insert.dxf"_s << false;
}

void TestDxfParse::fuzzFindings()
{
    QFETCH(QString, file);
    QFETCH(bool, drawn);
    const DxfReading reading = DxfReading::of(fixture(file));
    QCOMPARE(bool(reading.drawing), drawn);
    // A refused file has no drawing to look into, so its row ends here.
    if (!drawn)
        return;
    for (const DxfPoly &poly : reading.drawing->polys()) {
        // Every polyline drawn needs two points or more, and finite coordinates even where the
        // input comes close to the range of double.
        QVERIFY(poly.points.size() >= 2);
        for (const QPointF p : poly.points)
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
    }
}

void TestDxfParse::readsOnAWorker()
{
    // The TEXT draws nothing but must come back among the skipped kinds, so the worker has to hand
    // over more than the polylines.
    const QByteArray dxf = DxfText::entities(u"0 CIRCLE 10 0 20 0 40 1 0 TEXT"_s);
    const DxfReading reading = await(readDxfInBackground(dxf));
    QVERIFY(reading.drawing);
    QCOMPARE(reading.drawing->polyCount, 1);
    QCOMPARE(reading.drawing->skipped.size(), 1);
    // In the background a binary file gives a mark in the reading, where parseDxf throws.
    const DxfReading binary = await(readDxfInBackground(QByteArray("AutoCAD Binary DXF\r\n\x1a\0\0\0", 24)));
    QVERIFY(binary.binary);
    QVERIFY(!binary.drawing);
}

void TestDxfParse::workGrowsWithTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("skippedKinds");
    // However many kinds a file invents, the list of skipped ones is expected to hold no more than
    // 50.
    QTest::newRow("40000 invented kinds") << DxfHeavyShapes::manyKinds(40'000) << QString() << 50;
    QTest::newRow("spline of 20000 control points") << DxfHeavyShapes::longSpline(20'000) << QString() << 0;
    // Six levels of eight inserts make 8^6 = 262,144 copies of the line, over 1.3 billion groups
    // to read again. Insertion emits 299,592 inserts and 262,144 lines, 561,736 in all and below
    // 1,000,000, so a limit other than the one on insertions has to refuse this.
    QTest::newRow("fat line inserted 262144 times")
        << DxfHeavyShapes::nestedFatLine(5'000) << u"Чертёж слишком велик: он не будет прочитан."_s << 0;
}

void TestDxfParse::workGrowsWithTheFile()
{
    // Each of these took from 14 s to a minute before the read was made linear; the time they take now is
    // bench_dxf_parse's figure, and here they are read for what they give.
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, skippedKinds);
    const DxfReading reading = DxfReading::of(bytes);
    QCOMPARE(reading.error, error);
    if (error.isEmpty())
        QCOMPARE(reading.drawing->skipped.size(), skippedKinds);
}

void TestDxfParse::abandonedReadStops()
{
    // The read asks from its first line on, so a small drawing shows it.
    const QByteArray bytes = DxfHeavyShapes::longSpline(100);
    // The flag is set before the read begins, so the result does not depend on how fast the worker
    // runs.
    const auto stop = std::make_shared<std::atomic<bool>>(true);
    const DxfReading reading = await(readDxfInBackground(bytes, stop));
    QVERIFY(!reading.drawing);
    QCOMPARE(reading.error, u"Чтение чертежа прервано."_s);
    // Not stopped, the same bytes make a drawing.
    QVERIFY(await(readDxfInBackground(bytes)).drawing);
}

namespace {

// Every coordinate of every polyline in order, compared exactly (QPointF compares fuzzily).
QList<double> coordinates(const QList<DxfPoly> &polys)
{
    QList<double> numbers;
    for (const DxfPoly &poly : polys) {
        // The closed mark and the number of points go ahead of the coordinates. Without them, the
        // same points divided differently between polylines would compare as equal.
        numbers << (poly.closed ? 1 : 0) << static_cast<double>(poly.points.size());
        for (const QPointF p : poly.points)
            numbers << p.x() << p.y();
    }
    return numbers;
}

QList<double> boxAround(const QList<DxfPoly> &polys)
{
    // Starts inside out, so the first point sets all four sides. Without any point it would stay
    // infinite, unlike the reader's box for an empty drawing, so callers need at least one
    // polyline.
    QList<double> box{qInf(), qInf(), -qInf(), -qInf()};
    for (const DxfPoly &poly : polys) {
        for (const QPointF p : poly.points)
            box = {std::min(box[0], p.x()), std::min(box[1], p.y()), std::max(box[2], p.x()),
                   std::max(box[3], p.y())};
    }
    return box;
}

// Block S holds one shape of each curved kind, and block T inserts S moved, unevenly scaled and
// turned. A row that inserts T thus sends every shape through two placements.
const QString kShapes =
    u"0 BLOCK 2 S 0 CIRCLE 10 5 20 -3 40 2.5 0 ARC 10 1 20 2 40 3 50 350 51 95 "
    "0 ELLIPSE 10 0 20 0 11 12 21 3 40 0.5 41 1 42 4 "
    "0 SPLINE 71 3 40 0 40 0 40 0 40 0 40 0.5 40 1 40 1 40 1 40 1 10 0 20 0 10 3 20 4 10 6 20 0 10 9 20 4 "
    "10 12 20 0 0 ENDBLK 0 BLOCK 2 T 0 INSERT 2 S 10 -7 20 2 41 2 42 0.5 50 75 0 ENDBLK"_s;

} // namespace

// While reading, a shape inside the box of what came before is only counted; drawn, it must give the same
// polylines as when it stands alone, and the count and the box must match the polylines drawn.
void TestDxfParse::shapesInsideWhatCameBefore_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("points"); // of the shape's polylines together
    QTest::newRow("circle") << u"0 CIRCLE 10 5 20 -3 40 2.5"_s << 73;
    // From 350 degrees through 0 to 95 is a sweep of 105 degrees: 21 segments of 5 degrees, 22
    // points.
    QTest::newRow("arc through 0 degrees") << u"0 ARC 10 1 20 2 40 3 50 350 51 95"_s << 22;
    QTest::newRow("full ellipse") << u"0 ELLIPSE 10 0 20 0 11 12 21 3 40 0.5"_s << 73;
    // Three radians are 34.4 steps of 5 degrees, rounded up to 35 segments and 36 points.
    QTest::newRow("part of an ellipse") << u"0 ELLIPSE 10 0 20 0 11 12 21 3 40 0.5 41 1 42 4"_s << 36;
    // Five control points of degree 3 need 9 knots, the number given here.
    QTest::newRow("cubic spline") << u"0 SPLINE 71 3 40 0 40 0 40 0 40 0 40 0.5 40 1 40 1 40 1 40 1 10 0 20 "
                                     u"0 10 3 20 4 10 6 20 0 10 9 20 4 "
                                     "10 12 20 0"_s
                                  << 61;
    // A bulge of 0.4142 is a quarter circle, 18 segments; the second side is straight, and the
    // bulge of −1 on the closing side is a half circle, 36 segments. With the starting point that
    // makes 1 + 18 + 1 + 36 = 56.
    QTest::newRow("polyline with bulges")
        << u"0 LWPOLYLINE 70 1 10 0 20 0 42 0.4142 10 7 20 5 10 14 20 0 42 -1"_s << 56;
    // The insert draws all of S, 73 + 22 + 36 + 61 = 192 points: scaling and turning must not
    // change how finely a curve is divided.
    QTest::newRow("shapes of a scaled, turned insert")
        << u"0 INSERT 2 S 10 4 20 1 41 1.5 42 -0.5 50 30"_s << 192;
    QTest::newRow("shapes two inserts deep") << u"0 INSERT 2 T 10 3 20 -2 41 0.75 42 1.25 50 200"_s << 192;
    // The circle's right side lies at 997.5 + 2.5 = 1000, exactly on the edge of the box set by
    // the line before it.
    QTest::newRow("circle touching the edge") << u"0 CIRCLE 10 997.5 20 0 40 2.5"_s << 73;
    // The middle control point lies at 1010, past the edge, but the curve itself gets no further
    // than (990 + 2·1010 + 990) / 4 = 1000. A box widened by control points would not match the
    // one around the polylines.
    QTest::newRow("spline reaching past the edge")
        << u"0 SPLINE 71 2 40 0 40 0 40 0 40 1 40 1 40 1 10 990 20 0 10 1010 20 0 10 990 20 5"_s << 41;
}

void TestDxfParse::shapesInsideWhatCameBefore()
{
    QFETCH(QString, shape);
    QFETCH(int, points);
    const QByteArray blocks = DxfText::section("BLOCKS", kShapes);
    const DxfDrawing alone = parseDxf(blocks + DxfText::entities(shape));
    // The diagonal line comes first and sets a box from −1000 to 1000 both ways, so that the shape
    // after it falls inside.
    const DxfDrawing inside =
        parseDxf(blocks + DxfText::entities(u"0 LINE 10 -1000 20 -1000 11 1000 21 1000 "_s + shape));
    const QList<DxfPoly> alonePolys = alone.polys();
    const QList<DxfPoly> insidePolys = inside.polys();
    QCOMPARE(alonePolys.size(), alone.polyCount);
    QCOMPARE(insidePolys.size(), inside.polyCount);
    // Leaves out the line drawn first; the rest must equal the shape read alone, number for
    // number.
    QCOMPARE(coordinates(insidePolys.mid(1)), coordinates(alonePolys));
    int made = 0;
    for (const DxfPoly &poly : alonePolys)
        made += static_cast<int>(poly.points.size());
    QCOMPARE(made, points);
    QCOMPARE(boxOf(alone), boxAround(alonePolys));
    QCOMPARE(boxOf(inside), boxAround(insidePolys));
}

QTEST_MAIN(TestDxfParse)
#include "tst_dxf_parse.moc"

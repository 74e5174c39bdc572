/*
 * Feeds the nesting's DXF reader small drawings written as text and checks the contours that come
 * back: their point counts, closed flags and positions, or the message with which a drawing is
 * refused. Drawings are built from strings of alternating codes and values; block() and
 * withBlocks() put block definitions ahead of the entities that insert them. The later tables hold
 * two shortcuts, the quick reading of plain decimals and the halving search for a knot span,
 * against the slower ways, because a shortcut may change the time but not the value.
 */
#include "cutting/nest_dxf_curves.h"
#include "cutting/nest_dxf_parse.h"
#include "nest_dxf_shapes.h"
#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_text.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;
using DxfText::entities;
using DxfText::groups;
using DxfText::section;

Q_DECLARE_METATYPE(DxfGeometry)

namespace {

// Returns an empty string when the drawing is read, so a refusal that does not happen fails the
// comparison with the expected message. Other exceptions are not caught here and fail the test by
// themselves.
QString errorOf(const QByteArray &bytes)
{
    try {
        nestParseDxf(bytes);
    } catch (const DxfParseException &error) {
        return error.message;
    }
    return {};
}

QList<int> sizesOf(const DxfGeometry &geometry)
{
    QList<int> sizes;
    for (const auto &contour : geometry.contours)
        sizes << static_cast<int>(contour.size());
    return sizes;
}

// The tolerance holds for each axis by itself. A coordinate that is not a number fails, since
// comparisons with NaN are false.
bool near(Vec2 p, double x, double y, double tolerance = 1e-9)
{
    return std::abs(p.x - x) <= tolerance && std::abs(p.y - y) <= tolerance;
}

// The base point is the spot of the block that an INSERT lays on its insertion point. Its codes 10
// and 20 must stand before the first code 0 of the contents, or they would belong to an entity.
QByteArray block(const char *name, double baseX, double baseY, const QString &pairs)
{
    return "0\nBLOCK\n2\n" + QByteArray(name) + "\n10\n" + QByteArray::number(baseX) + "\n20\n" +
           QByteArray::number(baseY) + '\n' + groups(pairs) + "0\nENDBLK\n";
}

QByteArray withBlocks(const QByteArray &blocks, const QString &pairs)
{
    return "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n" + entities(pairs);
}

// A drawing of many far-apart LINEs with no block at all.
QByteArray plainLines(int count)
{
    QByteArray text = "0\nSECTION\n2\nENTITIES\n";
    text.reserve(count * 40);
    for (int i = 0; i < count; ++i) {
        const QByteArray x = QByteArray::number(i * 10);
        text += "0\nLINE\n10\n" + x + "\n20\n0\n11\n" + x + "\n21\n1\n";
    }
    return text + "0\nENDSEC\n0\nEOF\n";
}

// One open polyline of `vertices` points, inserted `copies` times far apart.
QByteArray insertedPolyline(int vertices, int copies)
{
    QString pairs = u"0 LWPOLYLINE 70 0"_s;
    for (int v = 0; v < vertices; ++v)
        pairs += u" 10 %1 20 %2"_s.arg(v).arg(v % 2);
    // Code 70 is the number of columns and 44 the distance between them. With 999 vertices a copy
    // is 998 wide and the next one starts 1998 further, so copies never touch.
    return withBlocks(block("P", 0, 0, pairs), u"0 INSERT 2 P 70 %1 44 %2"_s.arg(copies).arg(vertices * 2));
}

} // namespace

class TestNestDxfParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contourShapes_data();
    void contourShapes();
    void pointsWhereThePartPutsThem();
    void sameDrawingWhateverTheText_data();
    void sameDrawingWhateverTheText();
    void notADrawing_data();
    void notADrawing();
    void limits_data();
    void limits();
    void nonFiniteNumbersDoNotSpread();
    void negativeZeroComesOutPositive();
    void numbersReadAsTheGeneralReadingDoes_data();
    void numbersReadAsTheGeneralReadingDoes();
    void knotSpanByHalvingMatchesTheScan_data();
    void knotSpanByHalvingMatchesTheScan();
    void bulgedPolylineGrowsLinearly();
};

void TestNestDxfParse::contourShapes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<bool>>("closed");
    QTest::newRow("line") << entities(u"0 LINE 10 0 20 0 11 5 21 5"_s) << QList<int>{2} << QList<bool>{false};
    // A line without length is kept as a contour of two equal points; it is not dropped like the
    // circle of radius 0 below.
    QTest::newRow("zero-length line")
        << entities(u"0 LINE 10 3 20 3 11 3 21 3"_s) << QList<int>{2} << QList<bool>{false};
    // ⌈2π⌉ = 7 segments raised to 8; the sampled end lands next to the start, so the start closes it.
    QTest::newRow("inch circle of radius 1")
        << section("HEADER", u"9 $INSUNITS 70 1"_s) + entities(u"0 CIRCLE 10 0 20 0 40 1"_s) << QList<int>{10}
        << QList<bool>{true};
    QTest::newRow("circle of radius 0")
        << entities(u"0 CIRCLE 10 0 20 0 40 0"_s) << QList<int>{} << QList<bool>{};
    QTest::newRow("negative radius") << entities(u"0 CIRCLE 10 0 20 0 40 -2"_s) << QList<int>{}
                                     << QList<bool>{};
    // The sweep of zero is read as 360°. 2π · 10 ≈ 62.8 is raised to 63 segments, hence 64 points,
    // the last one closing the contour.
    QTest::newRow("arc of equal angles is a whole turn")
        << entities(u"0 ARC 10 0 20 0 40 10 50 30 51 30"_s) << QList<int>{64} << QList<bool>{true};
    // Four vertices and the return to the first make five points.
    QTest::newRow("closed square") << entities(
                                          u"0 LWPOLYLINE 70 1 10 0 20 0 10 10 20 0 10 10 20 10 10 0 20 10"_s)
                                   << QList<int>{5} << QList<bool>{true};
    // Each side a half circle of radius 5: ⌈5·π⌉ = 16 segments.
    QTest::newRow("bulged square")
        << entities(u"0 LWPOLYLINE 70 1 10 0 20 0 42 1 10 10 20 0 42 1 10 10 20 10 42 1 10 0 20 10 42 1"_s)
        << QList<int>{66} << QList<bool>{true};
    // Three vertices give four points, because the last vertex of an open polyline is added once
    // more. The lower-case "vertex" shows that entity names are read in either case.
    QTest::newRow("old polyline with vertices")
        << entities(u"0 POLYLINE 70 0 0 VERTEX 10 0 20 0 0 vertex 10 5 20 0 0 VERTEX 10 5 20 5 0 SEQEND"_s)
        << QList<int>{4} << QList<bool>{false};
    QTest::newRow("clamped-knot spline")
        << entities(u"0 SPLINE 71 3 10 0 20 0 10 10 20 10 10 20 20 -10 10 30 20 0"_s) << QList<int>{81}
        << QList<bool>{false};
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots. The two given here are no use, and
    // the contour gets as many points as the spline above that has none.
    QTest::newRow("spline with the wrong knot count")
        << entities(u"0 SPLINE 71 3 40 0 40 1 10 0 20 0 10 10 20 10 10 20 20 -10 10 30 20 0"_s)
        << QList<int>{81} << QList<bool>{false};
    // Codes 11 and 21 are fit points. The three of them give a contour of three points; the single
    // control point adds none.
    QTest::newRow("fit points") << entities(u"0 SPLINE 11 0 21 0 11 1 21 1 11 2 21 0 10 0 20 0"_s)
                                << QList<int>{3} << QList<bool>{false};
    // Without codes 41 and 42 the ellipse runs a whole turn. The ratio is written with a decimal
    // comma, which must be read as 0.5.
    QTest::newRow("full ellipse") << entities(u"0 ELLIPSE 10 0 20 0 11 100 21 0 40 0,5"_s) << QList<int>{52}
                                  << QList<bool>{true};
    QTest::newRow("text and dimensions only")
        << entities(u"0 TEXT 1 Деталь 0 DIMENSION 10 0 20 0"_s) << QList<int>{} << QList<bool>{};
    QTest::newRow("points and solids are no contours")
        << entities(u"0 POINT 10 0 20 0 0 SOLID 10 0 20 0 11 1 21 0 12 0 22 1 13 1 23 1 0 3DFACE 10 0"_s)
        << QList<int>{} << QList<bool>{};
    // An INSERT of an undefined block adds nothing and is no error, so the rest of such a drawing
    // would still be read.
    QTest::newRow("missing block") << entities(u"0 INSERT 2 NONE 10 0 20 0"_s) << QList<int>{}
                                   << QList<bool>{};
}

void TestNestDxfParse::contourShapes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, sizes);
    QFETCH(QList<bool>, closed);
    const DxfGeometry geometry = nestParseDxf(bytes);
    QCOMPARE(sizesOf(geometry), sizes);
    QCOMPARE(geometry.closed, closed);
    // Both comparisons above leave the test on a mismatch, so closed[i] exists for each contour in
    // this loop. A closed contour has to end on its first point, because the flag alone does not
    // draw the last edge.
    for (qsizetype i = 0; i < geometry.contours.size(); ++i) {
        if (geometry.closed[i])
            QVERIFY(near(geometry.contours[i].last(), geometry.contours[i].first().x,
                         geometry.contours[i].first().y, 1e-12));
    }
}

void TestNestDxfParse::pointsWhereThePartPutsThem()
{
    const DxfGeometry inch =
        nestParseDxf(section("HEADER", u"9 $INSUNITS 70 1"_s) + entities(u"0 CIRCLE 10 0 20 0 40 1"_s));
    // Segments are counted from the radius as written, 1, and the points are scaled to
    // millimetres: 8 segments on a radius of 25.4. Point 2 is therefore a quarter turn from point
    // 0.
    QVERIFY(near(inch.contours[0][0], 25.4, 0));
    QVERIFY(near(inch.contours[0][2], 0, 25.4, 1e-9));

    // 350° to 10° sweeps 20° through 0°: nine points, the middle one at 0°.
    const DxfGeometry arc = nestParseDxf(entities(u"0 ARC 10 0 20 0 40 10 50 350 51 10"_s));
    // The arc is 10 · π / 9 ≈ 3.5 long, which would give 4 segments; the least number of 8
    // applies. A step is 2.5°, so point 4 lies at 0° and point 8 at 10°, or π / 18.
    QCOMPARE(arc.contours[0].size(), 9);
    QVERIFY(near(arc.contours[0][4], 10, 0, 1e-9));
    QVERIFY(near(arc.contours[0][8], 10 * std::cos(M_PI / 18), 10 * std::sin(M_PI / 18), 1e-9));

    // The block's point (10, 10) lands on the insertion point; (20, 10) a quarter turn further.
    const DxfGeometry inserted = nestParseDxf(withBlocks(
        block("B", 10, 10, u"0 LINE 10 10 20 10 11 20 21 10"_s), u"0 INSERT 2 B 10 100 20 0 50 90"_s));
    QVERIFY(near(inserted.contours[0][0], 100, 0, 1e-9));
    // Relative to the base point the line ends at (10, 0). The turn by 90° makes that (0, 10), and
    // the insertion point moves it to (100, 10).
    QVERIFY(near(inserted.contours[0][1], 100, 10, 1e-9));

    // A block inserting itself expands eight levels below the drawing and stops there.
    const DxfGeometry self = nestParseDxf(withBlocks(
        block("S", 0, 0, u"0 LINE 10 0 20 0 11 1 21 0 0 INSERT 2 S 10 0 20 10"_s), u"0 INSERT 2 S"_s));
    QCOMPARE(self.contours.size(), 8);
    // Each level lies 10 above the one around it and contours come from the outside in, so the
    // eighth starts at 7 · 10 = 70.
    QVERIFY(near(self.contours.last()[0], 0, 70));

    // An array of 2 columns and 3 rows runs along the axes of the drawing, not of the turned block.
    const DxfGeometry array = nestParseDxf(withBlocks(block("A", 0, 0, u"0 LINE 10 0 20 0 11 1 21 0"_s),
                                                      u"0 INSERT 2 A 50 90 70 2 71 3 44 10 45 100"_s));
    QCOMPARE(array.contours.size(), 6);
    // Copies run through the columns first: number 1 is the second column at (10, 0), number 2 the
    // second row at (0, 100). The turn applies inside the copy, so its end (1, 0) becomes (0, 1)
    // and lands on (0, 101).
    QVERIFY(near(array.contours[1][0], 10, 0, 1e-9));
    QVERIFY(near(array.contours[2][1], 0, 101, 1e-9));

    // A zero scale stays zero: the copy collapses onto the insertion point.
    const DxfGeometry flat = nestParseDxf(
        withBlocks(block("Z", 0, 0, u"0 LINE 10 0 20 0 11 5 21 5"_s), u"0 INSERT 2 Z 10 7 20 7 41 0 42 0"_s));
    QVERIFY(near(flat.contours[0][1], 7, 7));

    // Neither degree nor knots are given. The curve must still begin and end on its outer control
    // points, where the neighbouring lines of a part would meet it.
    const DxfGeometry spline =
        nestParseDxf(entities(u"0 SPLINE 10 0 20 0 10 10 20 10 10 20 20 -10 10 30 20 0"_s));
    QVERIFY(near(spline.contours[0].first(), 0, 0));
    QVERIFY(near(spline.contours[0].last(), 30, 0, 1e-6));
}

void TestNestDxfParse::sameDrawingWhateverTheText_data()
{
    // A block named "Деталь", in UTF-8 and in Windows-1251.
    const QByteArray named =
        withBlocks(block("NAME", 0, 0, u"0 LINE 10 0 20 0 11 1,5 21 0"_s), u"0 INSERT 2 NAME 10 3 20 4"_s);
    // replace() changes the array in place, so a copy is taken to leave the template for the next
    // encoding. The name matters only in that BLOCK and INSERT must agree on it.
    const QByteArray utf8 = QByteArray(named).replace("NAME", u"Деталь"_s.toUtf8());
    const QByteArray cp1251 = QByteArray(named).replace("NAME", "\xC4\xE5\xF2\xE0\xEB\xFC");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("twin");
    QTest::newRow("Windows-1251") << utf8 << cp1251;
    QTest::newRow("byte-order mark") << utf8 << "\xEF\xBB\xBF" + utf8;
    QTest::newRow("CR LF") << utf8 << QByteArray(utf8).replace("\n", "\r\n");
    QTest::newRow("lone CR") << utf8 << QByteArray(utf8).replace("\n", "\r");
    // The extra line shifts codes and values by one, so the reader has to find the right pairing
    // again.
    QTest::newRow("stray line") << utf8 << "\n" + utf8;
    // A no-break space before the name and an em space after it: trimming ASCII blanks alone would
    // leave an unknown entity.
    QTest::newRow("Unicode blanks around values")
        << utf8 << QByteArray(utf8).replace("LINE\n", "\xC2\xA0LINE\xE2\x80\x83\n");
    // Breaks are found eight bytes at a time: every kind of break, at every place within a word.
    QByteArray mixed;
    const char *const breaks[] = {"\r\n", "\r", "\n", " \r\n", "  \r", "   \n", "\t\r\n"};
    // The seven breaks are used in turn. Their lengths differ, so the following lines keep moving
    // within the eight-byte word; the blanks before some of them must be trimmed from codes as
    // well as values.
    int nth = 0;
    for (const char c : utf8)
        mixed += c == '\n' ? QByteArray(breaks[nth++ % 7]) : QByteArray(1, c);
    QTest::newRow("breaks mixed at every offset") << utf8 << mixed;
    // Longer than 65,535, the most a 16-bit length could hold.
    QTest::newRow("value of 70,000 bytes")
        << utf8 << QByteArray(utf8).replace("LINE\n", "LINE" + QByteArray(70'000, ' ') + '\n');
    // Cut down to 16 bits, 65546 would become 65546 − 65536 = 10 and its value 9 would pass for
    // the x of the line's start. Such codes have to be skipped together with their values.
    QTest::newRow("codes beyond 16 bits")
        << utf8 << QByteArray(utf8).replace("0\nLINE\n", "0\nLINE\n70000\nx\n-40000\ny\n65546\n9\n");
    // The value is still 1.5, but with this many digits it is past the quick reading and has to
    // come out the same by the general one.
    QTest::newRow("numbers longer than fifteen digits")
        << utf8 << QByteArray(utf8).replace("11\n1,5\n", "11\n1,50000000000000000000\n");
}

void TestNestDxfParse::sameDrawingWhateverTheText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, twin);
    const DxfGeometry geometry = nestParseDxf(bytes);
    QCOMPARE(geometry.contours.size(), 1);
    // The end (1.5, 0) moved by (3, 4). Checking it against numbers keeps two equally wrong
    // readings from passing as equal.
    QVERIFY(near(geometry.contours[0][1], 4.5, 4));
    const DxfGeometry other = nestParseDxf(twin);
    QCOMPARE(other.contours, geometry.contours);
    QCOMPARE(other.closed, geometry.closed);
}

void TestNestDxfParse::notADrawing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Hello\nworld\n");
    QTest::newRow("one code line") << QByteArray("0");
    // The length is passed because the bytes contain a zero, at which a plain C string would end.
    QTest::newRow("binary") << QByteArray("\x89PNG\x1a\x00\xff", 7);
}

void TestNestDxfParse::notADrawing()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(errorOf(bytes), u"Файл не похож на DXF"_s);
}

void TestNestDxfParse::limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("contours");
    const QString inserts = u"Чертёж слишком велик: блоки вставлены больше 1000000 раз."_s;
    const QString points = u"Чертёж слишком велик: в нём больше 10000000 точек."_s;
    // A copy emits the block's line and its base-point entry.
    const QByteArray oneLine = block("L", 0, 0, u"0 LINE 10 0 20 0 11 1 21 0"_s);
    // Two entries a copy make 500,000 · 2 = 1,000,000, which is still allowed; one copy more makes
    // 1,000,002.
    QTest::newRow("inserted exactly the limit")
        << withBlocks(oneLine, u"0 INSERT 2 L 70 500000 44 10"_s) << QString() << 500'000;
    QTest::newRow("inserted past the limit")
        << withBlocks(oneLine, u"0 INSERT 2 L 70 500001 44 10"_s) << inserts << 0;
    // A count that cannot be met fails before any copy is made: copying first would not end in the test's
    // time.
    QTest::newRow("huge array fails at once")
        << withBlocks(block("E", 0, 0, QString()), u"0 INSERT 2 E 70 1e15 71 1e15"_s) << inserts << 0;
    // The limit counts what blocks insert. Lines standing directly in the drawing do not add to
    // it, so one more than a million of them is read.
    QTest::newRow("plain drawing above the insert count") << plainLines(1'000'001) << QString() << 1'000'001;
    // 999 vertices of an open polyline give 1000 points: the last vertex ends it once more.
    QTest::newRow("points exactly the limit") << insertedPolyline(999, 10'000) << QString() << 10'000;
    // 10,001 copies of 1000 points are 10,001,000 points. Their 20,002 inserted entries stay far
    // below the other limit, so this row reaches the one for points.
    QTest::newRow("points past the limit") << insertedPolyline(999, 10'001) << points << 0;
    // The degree asked for is 3000, but 3000 control points allow at most 2999. The drawing has
    // few points and is refused for the work: the cost of one point on the curve grows with the
    // square of the degree.
    QString degree = u"0 SPLINE 71 3000"_s;
    for (int i = 0; i < 3000; ++i)
        degree += u" 10 %1 20 %2"_s.arg(i).arg(i % 7);
    QTest::newRow("spline of degree 2999")
        << entities(degree) << u"Чертёж слишком велик: он не будет прочитан."_s << 0;
}

void TestNestDxfParse::limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, contours);
    // A drawing within the limits must also come out whole, so its contours are counted; for the
    // others the exact message is compared.
    if (error.isEmpty())
        QCOMPARE(nestParseDxf(bytes).contours.size(), contours);
    else
        QCOMPARE(errorOf(bytes), error);
}

void TestNestDxfParse::nonFiniteNumbersDoNotSpread()
{
    // Unreadable numbers take their defaults: the line runs from (0, 0).
    const DxfGeometry defaults = nestParseDxf(entities(u"0 LINE 10 nan 20 1e400 11 inf 21 5"_s));
    // 1e400 is beyond the range of a double and counts as unreadable, like nan and inf. Only the 5
    // of code 21 is left, hence the end (0, 5).
    QCOMPARE(defaults.contours.value(0), (QList<Vec2>{{0, 0}, {0, 5}}));
    // Angles so large that a turn no longer moves them give no arc, and no endless loop.
    QVERIFY(nestParseDxf(entities(u"0 ARC 10 0 20 0 40 1 50 1e300 51 0"_s)).isEmpty());
    QVERIFY(nestParseDxf(entities(u"0 ELLIPSE 10 0 20 0 11 10 21 0 41 1e300 42 0"_s)).isEmpty());
    // Coordinates that overflow on the way to millimetres drop their contour only.
    const DxfGeometry scaled =
        nestParseDxf(withBlocks(block("H", 0, 0, u"0 LINE 10 1e300 20 0 11 0 21 0"_s),
                                u"0 INSERT 2 H 41 1e300 0 LINE 10 0 20 0 11 1 21 1"_s));
    // 1e300 is finite and passes the reading; only the scale of 1e300 makes it 1e600, which
    // overflows to infinity. The check therefore has to come after placing, and the plain line
    // that follows must survive.
    QCOMPARE(scaled.contours.size(), 1);
    QVERIFY(near(scaled.contours[0][1], 1, 1));
}

void TestNestDxfParse::negativeZeroComesOutPositive()
{
    // Placing a point adds the map's zero offsets, so a −0 written in the drawing comes out +0, inserted or
    // not.
    const QString line = u"0 LINE 10 -0 20 -0.0 11 1 21 -0,0"_s;
    for (const QByteArray &bytes : {entities(line), withBlocks(block("Z", 0, 0, line), u"0 INSERT 2 Z"_s)}) {
        const DxfGeometry geometry = nestParseDxf(bytes);
        QCOMPARE(geometry.contours.size(), 1);
        for (const Vec2 &p : geometry.contours[0]) {
            // near() would not notice the sign, because −0 and +0 compare equal; signbit() does.
            QVERIFY(!std::signbit(p.x));
            QVERIFY(!std::signbit(p.y));
        }
    }
}

void TestNestDxfParse::numbersReadAsTheGeneralReadingDoes_data()
{
    // Plain decimals of up to fifteen digits are read by a quicker way; the rest by from_chars.
    QTest::addColumn<QByteArray>("text");
    // Whole numbers of fifteen digits are exact in a double, so one division by a power of ten
    // rounds correctly. Beyond that it may not: 9007199254740993 is 2^53 + 1 and has no double of
    // its own. The rows lie on both sides of that border, with broken numbers among them that must
    // be refused.
    for (const char *text : {"0",
                             "-0",
                             "7",
                             "-123.456000",
                             "0.1",
                             "0.3",
                             "123456789012345",
                             "1234567890.12345",
                             "0.000000000000001",
                             "9007199254740993",
                             "1234567890.123456",
                             "00000000000000012",
                             "5.",
                             ".5",
                             "-.5",
                             "1e3",
                             "1.5e-3",
                             "-",
                             ".",
                             "1..2",
                             "1.2.3",
                             "--1",
                             "1-",
                             "0x10",
                             "inf",
                             "nan",
                             "1e999",
                             "-0.0",
                             "-1.",
                             "1.5.",
                             "-1-",
                             "123456789012345.0",
                             "000000000000000.1",
                             "99999999999999999999",
                             "0.1234567890123456789"})
        QTest::newRow(text) << QByteArray(text);
}

void TestNestDxfParse::numbersReadAsTheGeneralReadingDoes()
{
    QFETCH(QByteArray, text);
    double expected = 0;
    const auto [end, error] = std::from_chars(text.cbegin(), text.cend(), expected);
    // from_chars stops at the first character it cannot use, so "1.5." yields 1.5 without an
    // error; only the end position shows the rest. It also accepts "inf" and "nan", which a
    // drawing must not bring in, hence isfinite.
    const bool readable = end == text.cend() && error == std::errc() && std::isfinite(expected);
    const auto value = DxfLimits::readFiniteNumber({text.constData(), std::size_t(text.size())});
    QCOMPARE(value.has_value(), readable);
    if (readable)
        QVERIFY(std::memcmp(&*value, &expected, sizeof expected) == 0); // bit for bit, the sign of zero too
    // The nesting reader's quick reading, with a decimal comma for the point, gives the same or leaves the
    // text to the general reading.
    const QByteArray comma = QByteArray(text).replace('.', ',');
    double quick = 0;
    if (DxfLimits::readPlainDecimal({comma.constData(), std::size_t(comma.size())}, quick, ',')) {
        QVERIFY(readable);
        QVERIFY(std::memcmp(&quick, &expected, sizeof expected) == 0);
    }
}

void TestNestDxfParse::knotSpanByHalvingMatchesTheScan_data()
{
    QTest::addColumn<QList<double>>("knots");
    QTest::addColumn<int>("degree");
    QTest::newRow("clamped cubic") << NestDxf::_clampedKnots(7, 3) << 3;
    // Repeated knots leave spans of zero length, where two searches could easily settle on
    // different neighbours. The next row goes to the extreme: no span has any length.
    QTest::newRow("repeated inner knots") << QList<double>{0, 0, 0, 1, 1, 2, 3, 3, 3} << 2;
    QTest::newRow("all equal") << QList<double>{5, 5, 5, 5, 5, 5} << 2;
    QTest::newRow("degree 1") << QList<double>{0, 0, 0.25, 0.5, 0.75, 1, 1} << 1;
}

void TestNestDxfParse::knotSpanByHalvingMatchesTheScan()
{
    QFETCH(QList<double>, knots);
    QFETCH(int, degree);
    // The number of control points that go with these knots: nine knots of degree 2 give 9 − 2 − 1
    // = 6.
    const int n = static_cast<int>(knots.size()) - degree - 1;
    // Every knot, the points between them and beyond both ends.
    QList<double> at{knots.first() - 1, knots.last() + 1};
    for (qsizetype i = 0; i < knots.size(); ++i) {
        at.append(knots[i]);
        // The last knot has no successor to halve the distance to. Between equal knots the middle
        // is the knot itself, which only tests that value again.
        if (i + 1 < knots.size())
            at.append((knots[i] + knots[i + 1]) / 2);
    }
    // The last argument chooses between the two searches. They must name the same span even
    // outside the knots, since the curve's points are computed from it.
    for (const double u : at)
        QCOMPARE(NestDxf::_knotSpan(knots, n, degree, u, true),
                 NestDxf::_knotSpan(knots, n, degree, u, false));
}

void TestNestDxfParse::bulgedPolylineGrowsLinearly()
{
    // 3,999 half circles with 16 points each and the last vertex twice make 3,999 · 16 + 2 =
    // 63,986. A joint counted twice along the way would show up in this number at once.
    const DxfGeometry geometry = nestParseDxf(NestDxfShapes::bulgedPolyline(4'000));
    QCOMPARE(geometry.contours.size(), 1);
    // Each half circle of radius 5 in 16 steps. How the time grows with the vertices is
    // bench_nest_dxf_parse's figure.
    QCOMPARE(geometry.contours[0].size(), 63'986);
}

QTEST_GUILESS_MAIN(TestNestDxfParse)
#include "tst_nest_dxf_parse.moc"

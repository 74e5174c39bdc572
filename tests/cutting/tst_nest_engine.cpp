/*
 * Checks the nesting engine against exact positions, totals and warnings. Most cases build an
 * input with inputOf and pass it to nest, which runs the production and the reference engine and
 * hands back a real result only when the two agree; the checks then read its layouts, summaries
 * and warnings. Two cases look one level lower, at the column profiles that describe a part's
 * shape in cells, and the last one compares the engines on 300 seeded random jobs. The expected
 * coordinates rest on 2 mm cells and on the default gap and edge of inputOf.
 */
#include "cutting/nest_engine.h"
#include "cutting/nest_profile.h"
#include "reference/nest_samples.h"
#include "reference/nesting_reference.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace NestSamples;

namespace {

// With these defaults a 1250×2500 sheet gives a raster of (1250 − 20) ÷ 2 = 615 cells across and
// (2500 − 20) ÷ 2 = 1240 along. Changing a default shifts the coordinates expected in the tests
// that rely on it.
NestingInput inputOf(const QList<PartJob> &parts, double gap = 5, double edge = 10)
{
    NestingInput input;
    input.parts = parts;
    input.settings.gap = gap;
    input.settings.edge = edge;
    return input;
}

// Runs both engines; they must agree to the last bit before anything else is checked.
NestingResult nest(const NestingInput &input)
{
    const auto production = runNesting(input);
    const auto reference = ReferenceNesting::runNesting(input);
    const auto difference = firstDifference(production, reference);
    if (!difference.isEmpty())
        qWarning().noquote() << "the engines differ at" << difference;
    // QtTest's check macros return without a value, so they cannot be used in a function that
    // returns a result. A disagreement is passed on as a result without layouts and with a warning
    // of its own, which fails the caller's checks.
    return difference.isEmpty() ? production : NestingResult{{}, {}, {u"engines differ"_s}, -1};
}

PartJob st3(const QString &name, const QList<QList<Vec2>> &contours, double thickness, int quantity)
{
    return job(name, contours, thickness, quantity, MaterialInfo::st3());
}

// A random job: a few parts of both metals, sizes from below one cell to the raster's full width.
NestingInput randomJob(QRandomGenerator &random)
{
    // The middle value is no multiple of the 2 mm cell, so the rounding to cells is exercised too.
    // Gap and edge are drawn separately and may differ.
    const std::array settings{0.0, 3.3, 100.0};
    auto input = inputOf({}, settings[random.bounded(3)], settings[random.bounded(3)]);
    // The widest part whose box still fits a 1250 mm sheet: the whole cells between the edges,
    // less the gap and 2 mm. Edge 0 and gap 0 give 1250 − 2 = 1248; edge 100 and gap 3.3 give 1050
    // − 5.3 = 1044.7.
    const double rasterWide = 2 * std::floor((1250 - 2 * input.settings.edge) / 2) - input.settings.gap - 2;
    // Two known metals and one unknown, so that both fixed sheets and strips cut to length come
    // up.
    const std::array metals{MaterialInfo::st3(), MaterialInfo::st3Chech(), metal(u"09Г2С"_s)};
    const int parts = 1 + random.bounded(5);
    for (int p = 0; p < parts; ++p) {
        const auto size = [&] {
            // One draw in five is tiny (0.2 to 1.2 mm), one in five lies exactly at the fit limit,
            // and the rest run from 5 to 255 mm.
            switch (random.bounded(5)) {
            case 0:
                return 0.2 + random.generateDouble(); // below one cell
            case 1:
                return rasterWide;
            default:
                return 5 + random.generateDouble() * 250;
            }
        };
        const double w = size();
        // One part in four is a square, whose two orientations have the same box; together with a
        // raster-wide w it must fit exactly both ways.
        const double h = random.bounded(4) == 0 ? w : 3 + random.generateDouble() * 200;
        QList<QList<Vec2>> contours;
        switch (random.bounded(5)) {
        case 0:
            contours = {rectangle(w, h)};
            break;
        case 1:
            // The radius is a quarter of the shorter side, so the hole stays inside the outline:
            // 12.5 mm in a 100×50 rectangle.
            contours = {rectangle(w, h), circle({w / 2, h / 2}, std::min(w, h) / 4, 8 + random.bounded(60))};
            break;
        case 2:
            contours = {lShape(w, h, std::min(w, h) / 3)};
            break;
        case 3:
            contours = looseRectangle(w, h);
            break;
        default:
            // A ring around the origin, so that part of its points have negative coordinates, and
            // an open two-point line to the right of it. This mixes closed and loose contours in
            // one part.
            contours = {circle({0, 0}, w / 2, 24), circle({0, 0}, w / 4, 24), {{w, 0}, {w * 1.5, h}}};
            break;
        }
        // With three thicknesses and three metals, parts of one job sometimes share a group and
        // sometimes do not.
        const double thickness = std::array{2.0, 3.0, 4.0}[random.bounded(3)];
        input.parts.append(job(u"деталь %1"_s.arg(p), contours, thickness, 1 + random.bounded(6),
                               metals[random.bounded(int(metals.size()))]));
    }
    return input;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data only fills the table
// for its namesake, which then runs once per row.
class TestNestEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rectangleProfile();
    void profileRuns_data();
    void profileRuns();
    void oneRectangleInTheCorner();
    void secondPieceBesideTheFirst();
    void looseLinesKeepTheirWholeBox();
    void rotatedWhenOnlyUprightFits();
    void fitAtTheRasterEdge_data();
    void fitAtTheRasterEdge();
    void tooLargePartWarnedGroupGoesOn();
    void edgeWiderThanTheSheet();
    void unknownMetalOnAStrip();
    void sheetByThickness_data();
    void sheetByThickness();
    void silentlyLeftOut();
    void badPoints_data();
    void badPoints();
    void equalScoresKeepTheFirstOrder();
    void groupOrderAndTotals();
    void enginesAgreeOnRandomJobs();
};

void TestNestEngine::rectangleProfile()
{
    const auto part = st3(u"планка"_s, {rectangle(100, 50)}, 2, 1);
    const auto profile = Nesting::_buildProfile(part, 0, NestingSettings(), true, {615, 1240});
    // QVERIFY leaves the test on failure, so the pointer is not followed below when no profile was
    // built.
    QVERIFY(profile && profile->fits());
    // The box adds 7 mm to the part and is rounded up to whole cells: 107 ÷ 2 = 53.5 gives 54
    // columns, 57 ÷ 2 = 28.5 gives 29 rows.
    QCOMPARE(profile->cols, 54);
    QCOMPARE(profile->rows, 29);
    // Half of the added 7 mm lies on each side, so the contour starts 3.5 mm inside its box.
    QCOMPARE(profile->shiftX, 3.5);
    QCOMPARE(profile->width, 100.0);
    QCOMPARE(profile->height, 50.0);
    // The contour runs from 3.5 to 103.5 mm across: cells 1 to 51; the pad columns stay empty.
    QCOMPARE(profile->bottom[0], -1);
    QCOMPARE(profile->bottom[1], 1);
    // Upwards the contour runs from 3.5 to 53.5 mm, that is from cell 1 to cell 26. An empty
    // column has −1 as its bottom.
    QCOMPARE(profile->top[1], 26);
    QCOMPARE(profile->bottom[51], 1);
    QCOMPARE(profile->bottom[52], -1);
    // A quarter turn swaps columns with rows and width with height; the padding is the same on all
    // sides.
    const auto turned = Nesting::_buildProfile(part, 90, NestingSettings(), true, {615, 1240});
    QCOMPARE(turned->cols, 29);
    QCOMPARE(turned->rows, 54);
    QCOMPARE(turned->width, 50.0);
}

void TestNestEngine::profileRuns_data()
{
    QTest::addColumn<QList<QList<Vec2>>>("contours");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("top");
    // A ring's hole and an L's notch count as filled: one run per column from the outline's lowest cell.
    QTest::newRow("ring through its hole")
        << QList<QList<Vec2>>{circle({50, 50}, 50), circle({50, 50}, 30)} << 27 << 1 << 51;
    // Column 30 covers 56.5 to 58.5 mm of the part, right of the 20 mm spine. The opening between
    // the two arms is filled, because the run goes from the lowest cell to the highest.
    QTest::newRow("C across its opening") << QList<QList<Vec2>>{{{0, 0},
                                                                 {100, 0},
                                                                 {100, 20},
                                                                 {20, 20},
                                                                 {20, 80},
                                                                 {100, 80},
                                                                 {100, 100},
                                                                 {0, 100},
                                                                 {0, 0}}}
                                          << 30 << 1 << 51;
    // Column 40 covers 76.5 to 78.5 mm, where only the 20 mm foot lies. Its upper side is at 23.5
    // mm in the box, hence cell 11; nothing above it closes the notch, so other parts may use that
    // space.
    QTest::newRow("L's notch open to the far end stays free")
        << QList<QList<Vec2>>{lShape(100, 100, 20)} << 40 << 1 << 11;
    // Even column 0, which is empty padding for a closed rectangle, is taken over all 29 rows, 0
    // to 28.
    QTest::newRow("loose lines fill the whole box") << looseRectangle(100, 50) << 0 << 0 << 28;
}

void TestNestEngine::profileRuns()
{
    QFETCH(QList<QList<Vec2>>, contours);
    QFETCH(int, column);
    QFETCH(int, bottom);
    QFETCH(int, top);
    const auto part = st3(u"деталь"_s, contours, 2, 1);
    const auto profiles = Nesting::_buildProfiles(part, NestingSettings(), {615, 1240});
    // One profile for each orientation. The first is the unturned one: the loose 100×50 rectangle
    // reaches row 28 there, while turned it would have 54 rows.
    QCOMPARE(profiles.size(), 2);
    QCOMPARE(profiles[0].bottom[column], bottom);
    QCOMPARE(profiles[0].top[column], top);
}

void TestNestEngine::oneRectangleInTheCorner()
{
    const auto result = nest(inputOf({st3(u"планка"_s, {rectangle(100, 50)}, 2, 1)}));
    QCOMPARE(result.layouts.size(), 1);
    const auto &layout = result.layouts[0];
    QCOMPARE(layout.format, (SheetFormat{1250, 2500}));
    QVERIFY(layout.isSheet);
    QCOMPARE(layout.usedArea, 5000.0);
    QCOMPARE(layout.placed.size(), 1);
    const auto &piece = layout.placed[0];
    QCOMPARE(piece.key, u"заказ/планка.dxf"_s);
    QCOMPARE(piece.name, u"планка"_s);
    QCOMPARE(piece.rotation, 0);
    // The edge of 10 mm plus the 3.5 mm shift inside the box. For an unturned part drawn from (0,
    // 0) the offsets dx and dy equal the position.
    QCOMPARE(piece.x, 13.5);
    QCOMPARE(piece.y, 13.5);
    QCOMPARE(piece.dx, 13.5);
    QCOMPARE(piece.dy, 13.5);
    QCOMPARE(piece.width, 100.0);
    QCOMPARE(piece.height, 50.0);
    QCOMPARE(result.summaries.size(), 1);
    const auto &summary = result.summaries[0];
    QCOMPARE(summary.sheetCount, 1);
    QCOMPARE(summary.partCount, 1);
    // The perimeter of the single contour, 2 × (100 + 50), started with one pierce.
    QCOMPARE(summary.cutLength, 300.0);
    QCOMPARE(summary.pierces, 1);
    QCOMPARE(result.placedTotal, 1);
    QVERIFY(result.warnings.isEmpty());
}

void TestNestEngine::secondPieceBesideTheFirst()
{
    // Only occupied cells keep closed outlines apart, not the gap: the second contour starts 2 mm after the
    // first one ends.
    const auto result = nest(inputOf({st3(u"планка"_s, {rectangle(100, 50)}, 2, 2)}));
    QCOMPARE(result.layouts.size(), 1);
    const auto &placed = result.layouts[0].placed;
    QCOMPARE(placed.size(), 2);
    // The first piece occupies columns 1 to 51 of the raster. The second one's first occupied
    // column can therefore be 52, a step of 51 cells or 102 mm: 13.5 + 102 = 115.5.
    QCOMPARE(placed[1].x, 115.5);
    QCOMPARE(placed[1].y, 13.5);
    QCOMPARE(placed[1].x - (placed[0].x + placed[0].width), 2.0);
    QCOMPARE(result.layouts[0].usedArea, 10000.0);
    QCOMPARE(result.summaries[0].cutLength, 600.0);
    QCOMPARE(result.summaries[0].pierces, 2);
}

void TestNestEngine::looseLinesKeepTheirWholeBox()
{
    const auto result = nest(inputOf({st3(u"рамка"_s, looseRectangle(100, 50), 2, 2)}));
    // Asking with value yields an empty layout when there is none, so the size check fails instead
    // of an index running out of range. The reference keeps the temporary layout alive.
    const auto &placed = result.layouts.value(0).placed;
    QCOMPARE(placed.size(), 2);
    // The padding is occupied as well, so boxes cannot overlap as they do for closed outlines: the
    // distance is at least the gap plus 2 mm.
    QVERIFY(placed[1].x - (placed[0].x + placed[0].width) >= 7);
    // Without a closed contour the area is the extent.
    QCOMPARE(result.layouts[0].usedArea, 10000.0);
    // Each of the two pieces counts four pierces, since its loose lines do not join into one
    // contour.
    QCOMPARE(result.summaries[0].pierces, 8);
}

// Lying down, the strip needs 1307 ÷ 2 = 653.5 cells and the raster has 615. Upright it takes 54
// columns and 654 of the 1240 rows.
void TestNestEngine::rotatedWhenOnlyUprightFits()
{
    const auto result = nest(inputOf({st3(u"полоса"_s, {rectangle(1300, 100)}, 2, 1)}));
    QCOMPARE(result.layouts.size(), 1);
    const auto &piece = result.layouts[0].placed.value(0);
    QCOMPARE(piece.rotation, 90);
    QCOMPARE(piece.width, 100.0);
    QCOMPARE(piece.height, 1300.0);
    QCOMPARE(piece.x, 13.5);
    // The turned part's corner (0, 0) goes to (-y, x): dx brings its left side to x.
    QCOMPARE(piece.dx, 113.5);
    QVERIFY(result.warnings.isEmpty());
}

void TestNestEngine::fitAtTheRasterEdge_data()
{
    QTest::addColumn<double>("side");
    QTest::addColumn<int>("placed");
    // Gap 5, edge 10: the raster is 615 cells across; a box of (side + 7) ÷ 2 cells must not exceed it.
    QTest::newRow("box exactly raster-wide") << 1223.0 << 2;
    // 1230.5 ÷ 2 = 615.25 rounds up to 616 cells. The part is a square, so turning it does not
    // help.
    QTest::newRow("one cell too wide") << 1223.5 << 0;
}

void TestNestEngine::fitAtTheRasterEdge()
{
    QFETCH(double, side);
    QFETCH(int, placed);
    const auto result = nest(inputOf({st3(u"квадрат"_s, {rectangle(side, side)}, 2, 2)}));
    QCOMPARE(result.placedTotal, placed);
    // The warning is given once per part, not once per piece: two copies that do not fit produce
    // one line.
    QCOMPARE(result.warnings.size(), placed ? 0 : 1);
}

// At 1300 mm even the shorter side is wider than the sheet, so neither orientation fits. The
// skipped part is missing from the totals too: partCount is 3, not 4.
void TestNestEngine::tooLargePartWarnedGroupGoesOn()
{
    const auto result = nest(inputOf(
        {st3(u"лист"_s, {rectangle(2600, 1300)}, 2, 1), st3(u"планка"_s, {rectangle(100, 50)}, 2, 3)}));
    QCOMPARE(result.warnings,
             QStringList{u"«лист» (2600×1300 мм) не помещается на лист 1250×2500 — деталь пропущена."_s});
    QCOMPARE(result.placedTotal, 3);
    QCOMPARE(result.summaries.size(), 1);
    QCOMPARE(result.summaries[0].partCount, 3);
}

// Two edges of 700 mm leave 1250 − 1400 = −150 mm, so there is no raster at all. Each of the two
// groups gives its own warning, though the text is the same, and keeps a summary with no sheets.
void TestNestEngine::edgeWiderThanTheSheet()
{
    const auto result = nest(inputOf({st3(u"планка"_s, {rectangle(100, 50)}, 2, 1),
                                      job(u"уголок"_s, {lShape(50, 50, 10)}, 2, 1, metal(u"09Г2С"_s))},
                                     5, 700));
    const auto warning = u"Отступ от кромки больше самого листа — проверьте настройки."_s;
    QCOMPARE(result.warnings, (QStringList{warning, warning}));
    QVERIFY(result.layouts.isEmpty());
    QCOMPARE(result.summaries.size(), 2);
    QCOMPARE(result.summaries[0].sheetCount, 0);
    QCOMPARE(result.summaries[0].format, (SheetFormat{1250, 2500}));
    QCOMPARE(result.summaries[1].sheetCount, 0);
    // An unknown metal is laid out on a strip of this length; as nothing was placed, the format is
    // not shortened to the parts.
    QCOMPARE(result.summaries[1].format, (SheetFormat{1250, 100000}));
    QCOMPARE(result.placedTotal, 0);
}

void TestNestEngine::unknownMetalOnAStrip()
{
    const auto steel = metal(u"09Г2С"_s);
    const auto result = nest(inputOf({job(u"косынка"_s, {rectangle(300, 200)}, 2, 9, steel),
                                      st3(u"планка"_s, {rectangle(100, 50)}, 2, 1),
                                      job(u"балка"_s, {rectangle(1300, 1300)}, 2, 1, steel)}));
    QCOMPARE(result.summaries.size(), 2);
    // The known metal comes first although its part is second in the input, so the strip is the
    // second layout.
    QCOMPARE(result.summaries[0].metalLabel, u"Ст3"_s);
    QCOMPARE(result.summaries[1].metalLabel, u"09Г2С"_s);
    QVERIFY(!result.summaries[1].metalKnown);
    QCOMPARE(result.layouts.size(), 2);
    const auto &piece = result.layouts[1];
    QVERIFY(!piece.isSheet);
    QCOMPARE(piece.format.width, 1250.0);
    QCOMPARE(std::fmod(piece.format.length, 10.0), 0.0);
    double reach = 0;
    for (const auto &part : piece.placed)
        reach = std::max(reach, part.y + part.height);
    // The strip ends one edge of 10 mm behind the farthest part and is rounded up to the next 10
    // mm. A reach of 223.5 would need 233.5 and give 240, which is below 243.5.
    QVERIFY(piece.format.length >= reach + 10 && piece.format.length < reach + 20);
    // The summary must carry the shortened length, not the length the strip started with.
    QCOMPARE(result.summaries[1].format, piece.format);
    QCOMPARE(result.warnings,
             QStringList{u"«балка» (1300×1300 мм) не помещается в ширину 1250 мм — деталь пропущена."_s});
}

void TestNestEngine::sheetByThickness_data()
{
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("width");
    // The two rows enclose the switch to the wider sheet: 3 mm still belongs to the narrow one.
    QTest::newRow("3 mm") << 3.0 << 1250.0;
    QTest::newRow("3.5 mm") << 3.5 << 1500.0;
}

void TestNestEngine::sheetByThickness()
{
    QFETCH(double, thickness);
    QFETCH(double, width);
    const auto result = nest(inputOf({st3(u"планка"_s, {rectangle(100, 50)}, thickness, 1)}));
    QCOMPARE(result.layouts.value(0).format.width, width);
    QCOMPARE(result.summaries.value(0).thickness, thickness);
}

// A quantity of zero or less and a part without contours are dropped before grouping, so there is
// not even a summary. A part that has a contour but no usable point is treated differently:
// badPoints expects a warning and a summary for it.
void TestNestEngine::silentlyLeftOut()
{
    auto none = st3(u"пусто"_s, {}, 2, 5);
    const auto result = nest(inputOf(
        {st3(u"ноль"_s, {rectangle(100, 50)}, 2, 0), none, st3(u"минус"_s, {rectangle(100, 50)}, 4, -1)}));
    QVERIFY(result.warnings.isEmpty());
    QVERIFY(result.layouts.isEmpty());
    QVERIFY(result.summaries.isEmpty());
}

void TestNestEngine::badPoints_data()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<QList<QList<Vec2>>>("contours");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("placed");
    // A raster of this part would take terabytes: the fit test comes first.
    QTest::newRow("stray point at 10^12 mm")
        << QList<QList<Vec2>>{rectangle(100, 50), {{1e12, 0}, {1e12, 1}}}
        << u"«деталь» (1000000000000×50 мм) не помещается на лист 1250×2500 — деталь пропущена."_s << 0;
    // There are three points but no finite one, which must end like a contour without points.
    QTest::newRow("only NaN") << QList<QList<Vec2>>{{{nan, 0}, {0, nan}, {nan, 0}}}
                              << u"«деталь»: не удалось построить контур."_s << 0;
    QTest::newRow("a contour without points")
        << QList<QList<Vec2>>{{}} << u"«деталь»: не удалось построить контур."_s << 0;
    // The infinite point is skipped and its neighbours are joined: 100 + 50 + 100 + 50 = 300 mm,
    // the perimeter of the plain rectangle.
    QTest::newRow("one infinite point among good ones")
        << QList<QList<Vec2>>{{{0, 0}, {100, 0}, {inf, 20}, {100, 50}, {0, 50}, {0, 0}}} << QString() << 1;
}

void TestNestEngine::badPoints()
{
    QFETCH(QList<QList<Vec2>>, contours);
    QFETCH(QString, warning);
    QFETCH(int, placed);
    const auto result = nest(inputOf({st3(u"деталь"_s, contours, 2, 1)}));
    QCOMPARE(result.warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(result.placedTotal, placed);
    // The group keeps its summary even when its only part was skipped with a warning.
    QCOMPARE(result.summaries.size(), 1);
    QVERIFY(std::isfinite(result.summaries[0].cutLength));
    if (placed)
        QCOMPARE(result.summaries[0].cutLength, 300.0);
}

void TestNestEngine::equalScoresKeepTheFirstOrder()
{
    // Equal heights: by height the strip keeps its place before the plate; by area and by longer side the
    // plate goes first and the strip lies down beside it. Every order needs one sheet filled to the same
    // row, so the first order's layout stands.
    const auto result = nest(inputOf(
        {st3(u"стойка"_s, {rectangle(20, 100)}, 2, 1), st3(u"плита"_s, {rectangle(200, 100)}, 2, 1)}));
    QCOMPARE(result.layouts.size(), 1);
    const auto &placed = result.layouts[0].placed;
    QCOMPARE(placed.size(), 2);
    // A later order with an equal score must not replace the first; if it did, the plate would
    // stand here.
    QCOMPARE(placed[0].name, u"стойка"_s);
    QCOMPARE(placed[0].x, 13.5);
    QCOMPARE(placed[1].name, u"плита"_s);
    QCOMPARE(placed[1].rotation, 0);
}

void TestNestEngine::groupOrderAndTotals()
{
    // Known metals first, then the label in code-unit order, then the thickness.
    const auto result = nest(inputOf(
        {job(u"а"_s, {rectangle(10, 10)}, 2, 1, metal(u"AISI304"_s)), st3(u"б"_s, {rectangle(10, 10)}, 4, 2),
         job(u"в"_s, {rectangle(10, 10)}, 2, 1, MaterialInfo::st3Chech()),
         st3(u"г"_s, {rectangle(10, 10)}, 2, 3), job(u"д"_s, {rectangle(10, 10)}, 1, 1, metal(u"09Г2С"_s))}));
    QStringList order;
    for (const auto &summary : result.summaries)
        order.append(summary.metalLabel + u" "_s + fmtThickness(summary.thickness));
    // The label counts before the thickness: Ст3 at 4 mm precedes Ст3 Чечевица at 2 mm. Among the
    // unknown metals the digit 0 sorts before the letter A.
    QCOMPARE(order, (QStringList{u"Ст3 2"_s, u"Ст3 4"_s, u"Ст3 Чечевица 2"_s, u"09Г2С 1"_s, u"AISI304 2"_s}));
    QCOMPARE(result.placedTotal, 8);
    // Groups do not share a sheet, so five small groups take five layouts for their 1 + 2 + 1 + 3
    // + 1 = 8 pieces.
    QCOMPARE(result.layouts.size(), 5);
}

void TestNestEngine::enginesAgreeOnRandomJobs()
{
    for (quint32 seed = 1; seed <= 300; ++seed) {
        // A fresh generator for each seed makes a job independent of those before it, so one
        // failing seed can be run alone.
        QRandomGenerator random(seed);
        const auto input = randomJob(random);
        // The engines are called directly, not through nest, so that the message can name the seed
        // along with the difference.
        const auto difference = firstDifference(runNesting(input), ReferenceNesting::runNesting(input));
        QVERIFY2(difference.isEmpty(), qPrintable(u"seed %1: "_s.arg(seed) + difference));
    }
}

QTEST_GUILESS_MAIN(TestNestEngine)
#include "tst_nest_engine.moc"

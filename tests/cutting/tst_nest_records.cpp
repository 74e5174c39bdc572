/*
 * Checks the plain value records of the cutting code: turning and printing points, reading a
 * part's name and usability, copying a part into a job, choosing a sheet format, and summing up a
 * finished layout. Table-driven tests come in pairs: Qt Test calls the _data slot first, then runs
 * the slot of the base name once per row, where QFETCH reads the columns by name. The test class
 * has no fields, so no test depends on what another left behind, and cases can be added or moved
 * freely.
 */
#include "cutting/nest_records.h"

#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

// Qt Test finds the tests through the private slots, so a new test must be declared here as well
// as defined. A column name given in a _data slot must match the variable name in the QFETCH of
// its partner, or the test aborts at run time.
class TestNestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rotatedDeg_data();
    void rotatedDeg();
    void pointText();
    void shortName_data();
    void shortName();
    void usable_data();
    void usable();
    void jobFromPart();
    void forThickness_data();
    void forThickness();
    void rulesFromSettings();
    void utilization_data();
    void utilization();
    void partCountsInFirstPlacementOrder();
    void numberTexts_data();
    void numberTexts();
    void constants();
    void parseExceptionText();
};

void TestNestRecords::rotatedDeg_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    // From the point (3, 2); the quarter turns are exact, with no trigonometry.
    QTest::newRow("0") << 0 << 3.0 << 2.0;
    QTest::newRow("90") << 90 << -2.0 << 3.0;
    QTest::newRow("180") << 180 << -3.0 << -2.0;
    QTest::newRow("270") << 270 << 2.0 << -3.0;
    // The % operator of C++ keeps the sign of a negative operand (-90 % 360 is -90), so negative
    // angles need a row of their own; -90 must land on the same point as 270.
    QTest::newRow("-90 as 270") << -90 << 2.0 << -3.0;
    QTest::newRow("450 as 90") << 450 << -2.0 << 3.0;
    QTest::newRow("360 as 0") << 360 << 3.0 << 2.0;
    // By hand: x = 3·cos 45° − 2·sin 45° = √0.5, and y = 3·sin 45° + 2·cos 45° = 5·√0.5.
    QTest::newRow("45") << 45 << std::sqrt(0.5) << 5 * std::sqrt(0.5);
}

void TestNestRecords::rotatedDeg()
{
    QFETCH(int, degrees);
    QFETCH(double, x);
    QFETCH(double, y);
    const auto turned = Vec2{3, 2}.rotatedDeg(degrees);
    // Also true for -90 and 450, since their remainder is 0. Other angles go through rounded sines
    // and cosines, so they are compared by component with a small tolerance.
    if (degrees % 90 == 0) {
        QCOMPARE(turned, (Vec2{x, y}));
    } else {
        QVERIFY(std::abs(turned.x - x) < 1e-12);
        QVERIFY(std::abs(turned.y - y) < 1e-12);
    }
}

void TestNestRecords::pointText()
{
    // Two decimals are printed even for whole numbers, with a point as the separator, and a minus
    // sign is kept.
    QCOMPARE((Vec2{1.25, -2}).toString(), u"(1.25, -2.00)"_s);
    QCOMPARE((Vec2{1500, 0.5}).toString(), u"(1500.00, 0.50)"_s);
}

void TestNestRecords::shortName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    // Just the part after the last point is cut, so a name with points inside keeps them.
    QTest::newRow("last extension only") << u"деталь.копия.dxf"_s << u"деталь.копия"_s;
    QTest::newRow("leading point is no extension") << u".dxf"_s << u".dxf"_s;
    QTest::newRow("no point") << u"деталь"_s << u"деталь"_s;
    QTest::newRow("trailing point") << u"деталь."_s << u"деталь"_s;
}

void TestNestRecords::shortName()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    PartSpec spec;
    spec.name = name;
    QCOMPARE(spec.shortName(), shortName);
}

void TestNestRecords::usable_data()
{
    QTest::addColumn<double>("thickness");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<bool>("include");
    QTest::addColumn<int>("geometry"); // -1 none, 0 empty, 1 one contour
    QTest::addColumn<bool>("usable");
    // The one usable row, thin on purpose: half a millimetre still counts. Each row below breaks a
    // single condition and leaves the others good, so a failure points to the condition that is no
    // longer checked.
    QTest::newRow("thin part with one contour") << 0.5 << 1 << true << 1 << true;
    QTest::newRow("thickness 0") << 0.0 << 1 << true << 1 << false;
    QTest::newRow("quantity 0") << 2.0 << 0 << true << 1 << false;
    QTest::newRow("no geometry") << 2.0 << 1 << true << -1 << false;
    QTest::newRow("empty geometry") << 2.0 << 1 << true << 0 << false;
    QTest::newRow("not included") << 2.0 << 1 << false << 1 << false;
}

void TestNestRecords::usable()
{
    QFETCH(double, thickness);
    QFETCH(int, quantity);
    QFETCH(bool, include);
    QFETCH(int, geometry);
    QFETCH(bool, usable);
    PartSpec spec;
    spec.thickness = thickness;
    spec.quantity = quantity;
    spec.include = include;
    // With -1 the field stays as PartSpec creates it, without geometry; 0 gives a geometry that is
    // present but has no contours. The contour used for 1 is open, so a part needs no closed
    // contour to be usable.
    if (geometry >= 0)
        spec.geometry = geometry ? DxfGeometry{{{{0, 0}, {10, 0}}}, {false}} : DxfGeometry::empty();
    QCOMPARE(spec.usable(), usable);
}

void TestNestRecords::jobFromPart()
{
    PartSpec spec;
    spec.key = u"заказ/планка с2к3.dxf"_s;
    spec.name = u"планка с2к3.dxf"_s;
    spec.geometry = DxfGeometry{{{{0, 0}, {10, 0}, {10, 5}, {0, 0}}}, {true}};
    spec.thickness = 2;
    spec.quantity = 3;
    spec.metalKey = MaterialInfo::st3().key;
    spec.metalLabel = MaterialInfo::st3().label;
    spec.metalKnown = true;
    const auto job = PartJob::fromPart(spec);
    QCOMPARE(job.key, spec.key);
    // Derived from the name rather than copied: the extension is gone, while the key above keeps
    // the whole path.
    QCOMPARE(job.shortName, u"планка с2к3"_s);
    QCOMPARE(job.thickness, 2.0);
    QCOMPARE(job.quantity, 3);
    // The job carries the two parallel lists of the geometry, contours and their closed flags, as
    // fields of its own.
    QCOMPARE(job.contours, spec.geometry->contours);
    QCOMPARE(job.closed, QList<bool>{true});
    // Compared with literals, not with MaterialInfo again, so a changed constant shows up here
    // too.
    QCOMPARE(job.metalKey, u"ст3"_s);
    QCOMPARE(job.metalLabel, u"Ст3"_s);
    QVERIFY(job.metalKnown);
}

void TestNestRecords::forThickness_data()
{
    QTest::addColumn<double>("thickness");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::newRow("3") << 3.0 << 1250.0 << 2500.0;
    // Exceeds 3 by 5e-10 and still gets the small sheet, whereas 3.1 already gets the large one.
    // The tolerance keeps rounding noise in a thickness from switching the format.
    QTest::newRow("3.0000000005 within the tolerance") << 3.0000000005 << 1250.0 << 2500.0;
    QTest::newRow("3.1") << 3.1 << 1500.0 << 3000.0;
    QTest::newRow("4") << 4.0 << 1500.0 << 3000.0;
}

void TestNestRecords::forThickness()
{
    QFETCH(double, thickness);
    QFETCH(double, width);
    QFETCH(double, length);
    // Default-constructed rules, so the rows also pin the default sizes and the default threshold.
    QCOMPARE(SheetRules().forThickness(thickness), (SheetFormat{width, length}));
}

void TestNestRecords::rulesFromSettings()
{
    // The values differ from the default rules: 1250 × 2500 is the small sheet there and the large
    // one here.
    NestingSettings settings;
    settings.smallWidth = 1000;
    settings.smallLength = 2000;
    settings.largeWidth = 1250;
    settings.largeLength = 2500;
    settings.threshold = 5;
    const auto rules = settings.rules();
    // The threshold itself belongs to the small sheet. Under the default rules a thickness of 5
    // would get 1500 × 3000, so this passes only if the threshold is carried over from the
    // settings.
    QCOMPARE(rules.forThickness(5), (SheetFormat{1000, 2000}));
    QCOMPARE(rules.forThickness(6), (SheetFormat{1250, 2500}));
}

void TestNestRecords::utilization_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("usedArea");
    QTest::addColumn<double>("utilization");
    // 781250 / (1250 · 2500) = 781250 / 3125000 = 0.25; the result is a fraction, not a
    // percentage.
    QTest::newRow("quarter of a sheet") << 1250.0 << 2500.0 << 781250.0 << 0.25;
    // The used area is not zero here, so a plain division would give infinity; a sheet without
    // area must report 0.
    QTest::newRow("zero width") << 0.0 << 2500.0 << 5000.0 << 0.0;
    QTest::newRow("zero length") << 1500.0 << 0.0 << 5000.0 << 0.0;
}

void TestNestRecords::utilization()
{
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(double, usedArea);
    QFETCH(double, utilization);
    SheetLayout layout;
    layout.format = {width, length};
    layout.usedArea = usedArea;
    QCOMPARE(layout.utilization(), utilization);
}

void TestNestRecords::partCountsInFirstPlacementOrder()
{
    SheetLayout layout;
    // Repeats are interleaved, so counting only neighbouring equal names would give six entries
    // instead of three.
    for (const auto *name : {"планка", "косынка", "планка", "ребро", "косынка", "планка"}) {
        PlacedPart part;
        part.name = QString::fromUtf8(name);
        layout.placed.append(part);
    }
    const QList<std::pair<QString, int>> expected{{u"планка"_s, 3}, {u"косынка"_s, 2}, {u"ребро"_s, 1}};
    QCOMPARE(layout.partCounts(), expected);
}

void TestNestRecords::numberTexts_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("thickness"); // fmtThickness of the width
    QTest::newRow("standard sheet") << 1250.0 << 2500.0 << u"1250 × 2500"_s << u"1250"_s;
    QTest::newRow("piece with a half") << 1500.0 << 432.5 << u"1500 × 432.5"_s << u"1500"_s;
    // The same number is written in two ways: sizes take a decimal point (1.5), thicknesses a
    // decimal comma (1,5). Both drop trailing zeros, as 4.0 becomes 4.
    QTest::newRow("thickness 1.5") << 1.5 << 4.0 << u"1.5 × 4"_s << u"1,5"_s;
    QTest::newRow("thickness 4.0") << 4.0 << 2.5 << u"4 × 2.5"_s << u"4"_s;
}

void TestNestRecords::numberTexts()
{
    QFETCH(double, width);
    QFETCH(double, length);
    QFETCH(QString, size);
    QFETCH(QString, thickness);
    QCOMPARE(fmtSize({width, length}), size);
    QCOMPARE(fmtThickness(width), thickness);
}

void TestNestRecords::constants()
{
    QCOMPARE(MaterialInfo::st3Chech().key, u"ст3_чеч"_s);
    QCOMPARE(MaterialInfo::st3Chech().label, u"Ст3 Чечевица"_s);
    QVERIFY(MaterialInfo::st3Chech().known);
    QCOMPARE(MaterialInfo::st3().key, u"ст3"_s);
    QVERIFY(MaterialInfo::st3().known);
    QCOMPARE(MaterialInfo::unknown().key, u"?"_s);
    QCOMPARE(MaterialInfo::unknown().label, u"Металл не определён"_s);
    // The placeholder for an undetermined metal has a key and a label like the others, so the
    // known flag is what tells it apart.
    QVERIFY(!MaterialInfo::unknown().known);
    QVERIFY(DxfGeometry::empty().isEmpty());
    QVERIFY(DxfGeometry::empty().closed.isEmpty());
}

void TestNestRecords::parseExceptionText()
{
    // The message must come back unchanged in both ways: as a QString, and as UTF-8 bytes from
    // what(), which a handler for standard exceptions would read.
    const DxfParseException error(u"Файл не похож на DXF"_s);
    QCOMPARE(error.toString(), u"Файл не похож на DXF"_s);
    QCOMPARE(QString::fromUtf8(error.what()), u"Файл не похож на DXF"_s);
}

// Runs the tests with a QCoreApplication, without a GUI. The moc file included after it is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestNestRecords)
#include "tst_nest_records.moc"

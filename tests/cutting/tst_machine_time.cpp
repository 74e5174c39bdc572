/*
 * Checks the cutting-time estimate in its three steps: cut length and pierces from contours,
 * seconds from thickness, and the text for a duration. The steps are tested apart, each from a
 * table of rows, so a failure points at one of them. Lengths are in millimetres and speeds in
 * millimetres per second.
 */
#include "cutting/machine_time.h"
#include "cutting/nest_records.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// Ends on its first point, so the closed flag has no edge left to add: 100 by 50 measures 2 · (100
// + 50) = 300.
QList<Vec2> rectangle(double w, double h)
{
    return {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
}

// A circle as the DXF reader samples it: 63 segments, the last point on the first.
QList<Vec2> circle(Vec2 centre, double r)
{
    QList<Vec2> points;
    for (int i = 0; i <= 63; ++i) {
        // The remainder makes point 63 exactly point 0; the cosine of a full turn could differ in
        // the last digits.
        const double a = 2 * std::numbers::pi * (i % 63) / 63;
        points.append({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return points;
}

} // namespace

class TestMachineTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cutStats_data();
    void cutStats();
    void machineRows_data();
    void machineRows();
    void duration_data();
    void duration();
};

void TestMachineTime::cutStats_data()
{
    QTest::addColumn<QList<QList<Vec2>>>("contours");
    QTest::addColumn<QList<bool>>("closed");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("pierces");
    QTest::newRow("closed rectangle")
        << QList<QList<Vec2>>{rectangle(100, 50)} << QList<bool>{true} << 300.0 << 1.0;
    // The hole is measured along its 63 chords, about 62.81, not along the true circle of 62.83.
    QTest::newRow("rectangle with a hole")
        << QList<QList<Vec2>>{rectangle(100, 50), circle({50, 25}, 10)} << QList<bool>{true, true}
        << 300 + 63 * 2 * 10 * std::sin(std::numbers::pi / 63) << 2.0;
    // A closed loop that does not end on its first point gets its closing edge; an open one does not.
    QTest::newRow("closed flag adds the closing edge")
        << QList<QList<Vec2>>{{{0, 0}, {30, 0}, {30, 40}}} << QList<bool>{true} << 120.0 << 1.0;
    // The same points as above: 30 + 40 = 70, and 120 with the closing edge of 50. A flag list
    // shorter than the contours must not be read past its end.
    QTest::newRow("missing flag counts as open")
        << QList<QList<Vec2>>{{{0, 0}, {30, 0}, {30, 40}}} << QList<bool>{} << 70.0 << 1.0;
    QTest::newRow("open line") << QList<QList<Vec2>>{{{0, 0}, {10, 0}}} << QList<bool>{false} << 10.0 << 1.0;
    // A single point has no edge to cut, so it costs no pierce either.
    QTest::newRow("one point") << QList<QList<Vec2>>{{{5, 5}}} << QList<bool>{true} << 0.0 << 0.0;
}

void TestMachineTime::cutStats()
{
    QFETCH(QList<QList<Vec2>>, contours);
    QFETCH(QList<bool>, closed);
    QFETCH(double, length);
    QFETCH(double, pierces);
    const auto stats = cutStatsOf(contours, closed);
    QVERIFY2(std::abs(stats.cutLength - length) < 1e-9,
             qPrintable(QString::number(stats.cutLength, 'g', 17)));
    QCOMPARE(stats.pierces, pierces);
}

void TestMachineTime::machineRows_data()
{
    QTest::addColumn<double>("thickness");
    QTest::addColumn<bool>("estimated");
    QTest::addColumn<double>("pierceTime");
    QTest::addColumn<double>("speed");
    QTest::newRow("1 mm") << 1.0 << true << 3.0 << 100.0;
    QTest::newRow("1 mm within the tolerance") << 1.0000000009 << true << 3.0 << 100.0;
    QTest::newRow("3 mm") << 3.0 << true << 5.0 << 46.0;
    // Just past 3 mm the slower figures apply already; nothing is interpolated between rows.
    QTest::newRow("3.1 mm") << 3.1 << true << 12.0 << 30.0;
    QTest::newRow("16 mm") << 16.0 << true << 35.0 << 11.0;
    // Pierce time does not always rise with thickness: it falls from 35 s to 15 s here while the
    // speed still drops.
    QTest::newRow("16.5 mm: the shorter pierce") << 16.5 << true << 15.0 << 550.0 / 60;
    QTest::newRow("40 mm") << 40.0 << true << 15.0 << 550.0 / 60;
    QTest::newRow("40.5 mm") << 40.5 << false << 0.0 << 0.0;
}

void TestMachineTime::machineRows()
{
    QFETCH(double, thickness);
    QFETCH(bool, estimated);
    QFETCH(double, pierceTime);
    QFETCH(double, speed);
    ThicknessSummary summary;
    summary.thickness = thickness;
    summary.pierces = 10;
    summary.cutLength = 5000;
    const auto seconds = machineSeconds(summary);
    QCOMPARE(seconds.has_value(), estimated);
    // For 1 mm this is 10 · 3 + 5000 / 100 = 80 s, the value used again in duration_data.
    if (estimated)
        QCOMPARE(*seconds, 10 * pierceTime + 5000 / speed);
}

void TestMachineTime::duration_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << u"0 с"_s;
    QTest::newRow("59.4") << 59.4 << u"59 с"_s;
    // Below a minute seconds round to the nearest; from there on minutes round up, so 61 s is 2
    // minutes. The hour form starts at 3600 s: 3541 s still reads 60 minutes, while 7199 s rounds
    // up to 120 minutes and so to 2 hours.
    QTest::newRow("59.5 rounds up to a minute") << 59.5 << u"1 мин"_s;
    QTest::newRow("61 counts upward") << 61.0 << u"2 мин"_s;
    QTest::newRow("80: 1 mm, 10 pierces, 5 m") << 80.0 << u"2 мин"_s;
    QTest::newRow("3540") << 3540.0 << u"59 мин"_s;
    QTest::newRow("3541 stays below the hour") << 3541.0 << u"60 мин"_s;
    QTest::newRow("3599") << 3599.0 << u"60 мин"_s;
    QTest::newRow("3600") << 3600.0 << u"1 ч 00 мин"_s;
    QTest::newRow("3601") << 3601.0 << u"1 ч 01 мин"_s;
    QTest::newRow("7199 moves to the next hour") << 7199.0 << u"2 ч 00 мин"_s;
    QTest::newRow("36000") << 36000.0 << u"10 ч 00 мин"_s;
}

void TestMachineTime::duration()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(fmtDuration(seconds), text);
}

QTEST_GUILESS_MAIN(TestMachineTime)
#include "tst_machine_time.moc"

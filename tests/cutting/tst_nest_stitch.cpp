#include "cutting/nest_stitch.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Contours = QList<QList<Vec2>>;

class TestNestStitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joins_data();
    void joins();
    void starOfLinesIsLinear();
    void crowdsJustOutOfReachAreLinear();
};

namespace {

// Lines whose ends crowd around two points 0.085 mm apart, just beyond joining, each line's other end far
// off on its own: first the crowd whose neighbouring cell, searched first, holds the other crowd.
StitchResult twoCrowds(int lines)
{
    Contours pieces;
    pieces.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        const double jitter = (i % 97) * 1e-5;
        const Vec2 crowd{i < lines / 2 ? 0.21 : 0.125, 0.01 + jitter};
        pieces.append({crowd, {1000.0 + i, 5000.0 - i}});
    }
    return stitchContours(pieces, QList<bool>(lines, false));
}

} // namespace

void TestNestStitch::joins_data()
{
    QTest::addColumn<Contours>("contours");
    QTest::addColumn<QList<bool>>("closed");
    QTest::addColumn<Contours>("stitched");
    QTest::addColumn<QList<bool>>("stitchedClosed");
    // Four sides in a jumbled order and direction: the chain takes the pieces as they meet its ends.
    QTest::newRow("rectangle of loose lines")
        << Contours{{{10, 0}, {0, 0}}, {{10, 5}, {0, 5}}, {{10, 0}, {10, 5}}, {{0, 5}, {0, 0}}}
        << QList<bool>{false, false, false, false} << Contours{{{10, 0}, {0, 0}, {0, 5}, {10, 5}, {10, 0}}}
        << QList<bool>{true};
    QTest::newRow("gap of 0.04 joins")
        << Contours{{{0, 0}, {1, 0}}, {{1.04, 0}, {2, 0}}} << QList<bool>{false, false}
        << Contours{{{0, 0}, {1, 0}, {2, 0}}} << QList<bool>{false};
    QTest::newRow("gap of 0.06 stays")
        << Contours{{{0, 0}, {1, 0}}, {{1.06, 0}, {2, 0}}} << QList<bool>{false, false}
        << Contours{{{0, 0}, {1, 0}}, {{1.06, 0}, {2, 0}}} << QList<bool>{false, false};
    QTest::newRow("short line never closes") << Contours{{{0, 0}, {0.01, 0}}} << QList<bool>{false}
                                             << Contours{{{0, 0}, {0.01, 0}}} << QList<bool>{false};
    QTest::newRow("nearly closed polyline")
        << Contours{{{0, 0}, {5, 0}, {5, 5}, {0.03, 0}}} << QList<bool>{false}
        << Contours{{{0, 0}, {5, 0}, {5, 5}, {0.03, 0}, {0, 0}}} << QList<bool>{true};
    // A piece joined at the head goes in front, the candidate's last point tested first.
    QTest::newRow("joined at the head")
        << Contours{{{5, 0}, {9, 0}}, {{0, 0}, {5, 0}}} << QList<bool>{false, false}
        << Contours{{{0, 0}, {5, 0}, {9, 0}}} << QList<bool>{false};
    // The circle goes first and alone, though the line touches it.
    QTest::newRow("circle is never merged")
        << Contours{{{-3, 0}, {1, 0}}, {{1, 0}, {0, 1}, {-1, 0}, {1, 0}}} << QList<bool>{false, true}
        << Contours{{{1, 0}, {0, 1}, {-1, 0}, {1, 0}}, {{-3, 0}, {1, 0}}} << QList<bool>{true, false};
    // Two candidates at the junction: the first registered wins, the third line stays alone.
    QTest::newRow("T-junction") << Contours{{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 0}, {20, 0}}}
                                << QList<bool>{false, false, false}
                                << Contours{{{0, 0}, {10, 0}, {10, 10}}, {{10, 0}, {20, 0}}}
                                << QList<bool>{false, false};
    QTest::newRow("only closed contours keep their order")
        << Contours{{{5, 5}, {6, 5}, {6, 6}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}} << QList<bool>{true, true}
        << Contours{{{5, 5}, {6, 5}, {6, 6}, {5, 5}}, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}}
        << QList<bool>{true, true};
    QTest::newRow("single points are dropped")
        << Contours{{{1, 1}}, {}} << QList<bool>{true, false} << Contours{} << QList<bool>{};
    // Cells far out keep finite indices; the pieces still meet.
    QTest::newRow("coordinates near the limits of double")
        << Contours{{{-1e308, 0}, {1e308, 0}}, {{1e308, 0}, {1e308, 5}}} << QList<bool>{false, false}
        << Contours{{{-1e308, 0}, {1e308, 0}, {1e308, 5}}} << QList<bool>{false};
}

void TestNestStitch::joins()
{
    QFETCH(Contours, contours);
    QFETCH(QList<bool>, closed);
    QFETCH(Contours, stitched);
    QFETCH(QList<bool>, stitchedClosed);
    const StitchResult result = stitchContours(contours, closed);
    QCOMPARE(result.contours, stitched);
    QCOMPARE(result.closed, stitchedClosed);
}

void TestNestStitch::starOfLinesIsLinear()
{
    // 200,000 lines from one point: each chain joins two of them, and a piece used is met only once.
    constexpr int kLines = 200'000;
    Contours lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.append({{0, 0}, {std::cos(i * 1e-5) * (1 + i), std::sin(i * 1e-5) * (1 + i)}});
    // Walking the used pieces again for every chain would take minutes here; how long the linear walk takes
    // is bench_nest_dxf_parse's figure.
    const StitchResult result = stitchContours(lines, QList<bool>(kLines, false));
    QCOMPARE(result.contours.size(), kLines / 2);
    QCOMPARE(result.contours[0].size(), 3);
}

void TestNestStitch::crowdsJustOutOfReachAreLinear()
{
    // Within each crowd the lines join by twos; no line of one crowd ever joins the other.
    const StitchResult small = twoCrowds(20'000);
    QCOMPARE(small.contours.size(), 10'000);
    for (const auto &contour : small.contours)
        QCOMPARE(contour.size(), 3);
    // Double the lines, at most about double the work; every search walking the other crowd would quadruple
    // it.
    const StitchResult large = twoCrowds(40'000);
    QCOMPARE(large.contours.size(), 20'000);
    QVERIFY2(large.visits <= 2.5 * small.visits,
             qPrintable(u"%1 → %2"_s.arg(small.visits).arg(large.visits)));
    QVERIFY2(small.visits <= 50 * 20'000, qPrintable(QString::number(small.visits)));
}

QTEST_GUILESS_MAIN(TestNestStitch)
#include "tst_nest_stitch.moc"

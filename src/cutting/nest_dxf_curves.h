#pragma once

#include "cutting/nest_records.h"
#include "shared/dxf/dxf_parse.h"

#include <QList>

#include <numbers>
#include <optional>

// How the nesting reader samples curves into short straight segments, in the drawing's own units. Sampling
// is bounded per curve, so a drawing's point count grows with its entity count.
namespace NestDxf {

inline constexpr double kTurn = 2 * std::numbers::pi;

inline double _rad(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

// A count from a real number kept within lo..hi before it becomes an integer; not-a-number gives lo.
int clampedCount(double value, int lo, int hi);

// Adds whole turns to `end` until it lies beyond `start`. Nothing when a turn no longer moves the angle (or
// the angles are not finite): such an arc has no sweep to draw.
std::optional<double> endBeyondStart(double start, double end);

// n = ⌈density·|a1 − a0|⌉ within 8..180 segments, from a0 to a1 about the centre.
QList<Vec2> _arcPoints(double cx, double cy, double radius, double a0, double a1, double density);
// Appends the arc from p to q whose included angle is 4·atan(bulge), a straight [p, q] for a flat or tiny
// segment; without its first point when that only repeats the end of the previous segment.
void _bulgeSegment(QList<Vec2> &out, Vec2 p, Vec2 q, double bulge, bool skipFirst);

// Reading work a drawing may still do, in visited groups and blend steps: blocks inserted many times re-read
// their entities, and a spline of thousands of control points and as high a degree costs the square of its
// degree per sample; past the budget the read ends with an error instead of running for hours.
struct ReadBudget
{
    qint64 left = 0;
    // Asked now and then as work is charged; true ends the read (its screen closed).
    DxfAbandoned abandoned;
    // Throws DxfParseException once the work is spent or the read is abandoned.
    void charge(qint64 work);
    // Throws DxfParseException when the read is abandoned.
    void ask() const;

private:
    qint64 m_untilAsk = 0;
};
QList<double> _clampedKnots(int n, int degree);
QList<Vec2> _splinePoints(const QList<Vec2> &control, const QList<double> &knots, int degree,
                          ReadBudget &budget);
// The span s (k ≤ s ≤ n − 1) whose knots hold u: the first from k on, else n − 1. Sorted knots are searched
// by halving, with the same answer.
int _knotSpan(const QList<double> &knots, int n, int k, double u, bool sorted);
Vec2 _deBoor(const QList<Vec2> &control, const QList<double> &knots, int k, double u, int s);

} // namespace NestDxf

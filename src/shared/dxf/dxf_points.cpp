#include "shared/dxf/dxf_points.h"

#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_parse.h"
#include "shared/dxf/dxf_turns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace DxfPoints {
namespace {

constexpr double kFiveDegrees = std::numbers::pi / 36;
constexpr int kMinArcSegments = 8;
constexpr int kMinEllipseSegments = 24;
constexpr double kTinyChord = 1e-9;
constexpr double kTinyKnotSpan = 1e-12;
constexpr int kSplineSamplesPerPoint = 12;
constexpr int kMinSplineSamples = 40;
constexpr int kMaxDegree = 5;

// A sweep of more than one turn draws nothing new; cutting it keeps a wild angle from asking for millions of
// segments (or an infinite count).
double oneTurnAtMost(double sweep)
{
    return std::clamp(sweep, -kTurn, kTurn);
}

// Called only with a finite sweep of at most one turn.
int segmentsFor(double sweep, int minimum)
{
    return std::max(static_cast<int>(std::ceil(std::abs(sweep) / kFiveDegrees)), minimum);
}

QPointF deBoor(int p, std::span<const double> xy, std::span<const double> k, double x)
{
    const auto n = static_cast<int>(xy.size() / 2);
    // The span k[s] <= x < k[s + 1] among k[p..n], found by halving (the knots never decrease here); the
    // last span when x sits on the final knot.
    const auto first = k.begin() + p;
    const auto last = k.begin() + n + 1;
    const auto above = std::upper_bound(first, last, x);
    const int s = above != first && above != last ? static_cast<int>(above - k.begin()) - 1 : n - 1;
    std::array<QPointF, kMaxDegree + 1> d;
    for (int j = 0; j <= p; ++j) {
        const auto at = static_cast<std::size_t>(2 * std::clamp(j + s - p, 0, n - 1));
        d[j] = {xy[at], xy[at + 1]};
    }
    for (int r = 1; r <= p; ++r) {
        for (int j = p; j >= r; --j) {
            const double den = k[j + 1 + s - r] - k[j + s - p];
            const double alpha = std::abs(den) < kTinyKnotSpan ? 0.0 : (x - k[j + s - p]) / den;
            d[j] = (1 - alpha) * d[j - 1] + alpha * d[j];
        }
    }
    return d[p];
}

} // namespace

void tooManyPoints()
{
    throw DxfReadError(DxfLimits::tooManyPoints());
}

void ensureRoom(qsizetype used, qsizetype more)
{
    if (more > DxfLimits::kMaxPoints - used)
        tooManyPoints();
}

Xform::Xform(double tx, double ty, double sx, double sy, double rot)
    : tx(tx), ty(ty), sx(sx), sy(sy), rot(rot), m_cos(std::cos(rot)), m_sin(std::sin(rot))
{}

Xform Xform::combine(const Xform &outer, const Xform &inner)
{
    const QPointF t = outer.apply({inner.tx, inner.ty});
    return {t.x(), t.y(), outer.sx * inner.sx, outer.sy * inner.sy, outer.rot + inner.rot};
}

int arcSegments(double r, double a0, double a1)
{
    const double sweep = oneTurnAtMost(a1 - a0);
    // Coordinates near the limits of double overflow on the way to a centre or an angle: no arc then.
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(sweep) || !std::isfinite(a0))
        return 0;
    return segmentsFor(sweep, kMinArcSegments);
}

void appendArc(Points &out, QPointF centre, double r, double a0, double a1, bool withFirst)
{
    const int n = arcSegments(r, a0, a1);
    if (n == 0)
        return;
    const double sweep = oneTurnAtMost(a1 - a0);
    const DxfTurns::Table &turn = DxfTurns::of(a0, sweep, n, DxfTurns::Spacing::SweepOverCount);
    for (int i = withFirst ? 0 : 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        out.emplace_back(centre.x() + r * turn.cos[at], centre.y() + r * turn.sin[at]);
    }
}

void appendBulge(Points &out, QPointF a, QPointF b, double bulge)
{
    const double theta = 4 * std::atan(bulge);
    const QPointF chord = b - a;
    const double d = std::hypot(chord.x(), chord.y());
    if (d < kTinyChord) {
        out.push_back(b);
        return;
    }
    const double half = std::abs(theta) / 2;
    const double r = d / (2 * std::sin(half));
    const QPointF u = chord / d;
    const QPointF normal = bulge > 0 ? QPointF(-u.y(), u.x()) : QPointF(u.y(), -u.x());
    const QPointF centre = (a + b) / 2 + r * std::cos(half) * normal;
    const double s = std::atan2(a.y() - centre.y(), a.x() - centre.x());
    double e = std::atan2(b.y() - centre.y(), b.x() - centre.x());
    if (bulge > 0 && s > e)
        e += kTurn;
    if (bulge < 0 && s < e)
        e -= kTurn;
    const std::size_t before = out.size();
    appendArc(out, centre, r, s, e, false);
    if (out.size() == before)
        out.push_back(b);
}

int ellipseSegments(QPointF majorAxis, double start, double end)
{
    const double length = std::hypot(majorAxis.x(), majorAxis.y());
    if (!(length > 0))
        return 0;
    if (end < start)
        end += kTurn;
    const double sweep = oneTurnAtMost(end - start);
    if (!std::isfinite(sweep) || !std::isfinite(length))
        return 0;
    return segmentsFor(sweep, kMinEllipseSegments);
}

void appendEllipse(Points &out, QPointF centre, QPointF majorAxis, double ratio, double start, double end)
{
    const int n = ellipseSegments(majorAxis, start, end);
    if (n == 0)
        return;
    const double length = std::hypot(majorAxis.x(), majorAxis.y());
    const double phi = std::atan2(majorAxis.y(), majorAxis.x());
    const double minor = length * ratio;
    if (end < start)
        end += kTurn;
    const double sweep = oneTurnAtMost(end - start);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const DxfTurns::Table &turn = DxfTurns::of(start, sweep, n, DxfTurns::Spacing::SweepOverCount);
    for (int i = 0; i <= n; ++i) {
        const double ct = turn.cos[static_cast<std::size_t>(i)];
        const double st = turn.sin[static_cast<std::size_t>(i)];
        out.emplace_back(centre.x() + length * ct * cosPhi - minor * st * sinPhi,
                         centre.y() + length * ct * sinPhi + minor * st * cosPhi);
    }
}

qsizetype splineSamples(qsizetype n)
{
    return std::max<qsizetype>(qsizetype{kSplineSamplesPerPoint} * n, kMinSplineSamples);
}

bool splineKnotsFit(qsizetype n, int p, std::span<const double> knots)
{
    // A degree above the number of control points would read knots before the start of the list: such a
    // spline is drawn as its control polygon, like one whose knots do not fit or go backwards.
    return static_cast<qsizetype>(knots.size()) == n + p + 1 && p <= n &&
           std::is_sorted(knots.begin(), knots.end());
}

bool splineWithinControl(std::span<const double> knots, qsizetype n, int p, qsizetype samples)
{
    // The samples rise with j, so the last one alone may overshoot the final knot by rounding; below it every
    // blend weight stays between 0 and 1.
    const double from = knots[static_cast<std::size_t>(p)];
    const double to = knots[static_cast<std::size_t>(n)];
    return from + samples * (to - from) / samples <= to;
}

void appendSpline(Points &out, std::span<const double> controlXY, std::span<const double> knots, int p,
                  qsizetype samples)
{
    const auto n = static_cast<std::size_t>(controlXY.size() / 2);
    const double from = knots[static_cast<std::size_t>(p)];
    const double to = knots[n];
    for (qsizetype j = 0; j <= samples; ++j)
        out.push_back(deBoor(p, controlXY, knots, from + j * (to - from) / samples));
}

} // namespace DxfPoints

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
constexpr double kTinyBulge = 1e-9;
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

QPointF deBoor(int p, const QList<QPointF> &control, const QList<double> &k, double x)
{
    const auto n = static_cast<int>(control.size());
    // The span k[s] <= x < k[s + 1] among k[p..n], found by halving (the knots never decrease here); the
    // last span when x sits on the final knot.
    const auto first = k.cbegin() + p;
    const auto last = k.cbegin() + n + 1;
    const auto above = std::upper_bound(first, last, x);
    const int s = above != first && above != last ? static_cast<int>(above - k.cbegin()) - 1 : n - 1;
    std::array<QPointF, kMaxDegree + 1> d;
    for (int j = 0; j <= p; ++j)
        d[j] = control[std::clamp(j + s - p, 0, n - 1)];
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

QList<QPointF> arcPts(QPointF centre, double r, double a0, double a1)
{
    const double sweep = oneTurnAtMost(a1 - a0);
    // Coordinates near the limits of double overflow on the way to a centre or an angle: no arc then.
    if (!(r > 0) || !std::isfinite(r) || !std::isfinite(sweep) || !std::isfinite(a0))
        return {};
    const int n = segmentsFor(sweep, kMinArcSegments);
    const DxfTurns::Table &turn = DxfTurns::of(a0, sweep, n, DxfTurns::Spacing::SweepOverCount);
    QList<QPointF> points(n + 1);
    for (int i = 0; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        points[i] = {centre.x() + r * turn.cos[at], centre.y() + r * turn.sin[at]};
    }
    return points;
}

QList<QPointF> bulgePts(QPointF a, QPointF b, double bulge)
{
    const double theta = 4 * std::atan(bulge);
    const QPointF chord = b - a;
    const double d = std::hypot(chord.x(), chord.y());
    if (d < kTinyChord)
        return {b};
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
    QList<QPointF> points = arcPts(centre, r, s, e);
    if (points.isEmpty())
        return {b};
    points.removeFirst();
    return points;
}

QList<QPointF> polyWithBulge(const QList<BulgeVertex> &vertices, bool closed, qsizetype used)
{
    const auto n = vertices.size();
    if (n < 2)
        return {};
    const auto segments = closed ? n : n - 1;
    QList<QPointF> points;
    points.reserve(segments + 1);
    points.append(vertices[0].at);
    for (qsizetype j = 0; j < segments; ++j) {
        const BulgeVertex &from = vertices[j];
        const QPointF to = vertices[(j + 1) % n].at;
        if (std::abs(from.bulge) >= kTinyBulge)
            points.append(bulgePts(from.at, to, from.bulge));
        else
            points.append(to);
        ensureRoom(used, points.size());
    }
    return points;
}

QList<QPointF> ellipsePts(QPointF centre, QPointF majorAxis, double ratio, double start, double end)
{
    const double length = std::hypot(majorAxis.x(), majorAxis.y());
    if (!(length > 0))
        return {};
    const double phi = std::atan2(majorAxis.y(), majorAxis.x());
    const double minor = length * ratio;
    if (end < start)
        end += kTurn;
    const double sweep = oneTurnAtMost(end - start);
    if (!std::isfinite(sweep) || !std::isfinite(length))
        return {};
    const int n = segmentsFor(sweep, kMinEllipseSegments);
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    const DxfTurns::Table &turn = DxfTurns::of(start, sweep, n, DxfTurns::Spacing::SweepOverCount);
    QList<QPointF> points(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double ct = turn.cos[static_cast<std::size_t>(i)];
        const double st = turn.sin[static_cast<std::size_t>(i)];
        points[i] = {centre.x() + length * ct * cosPhi - minor * st * sinPhi,
                     centre.y() + length * ct * sinPhi + minor * st * cosPhi};
    }
    return points;
}

QList<QPointF> splinePts(const QList<QPointF> &control, const QList<QPointF> &fit, const QList<double> &knots,
                         int degree, qsizetype used)
{
    if (fit.size() >= 2)
        return fit;
    const auto n = static_cast<int>(control.size());
    if (n < 2)
        return {};
    const int p = std::clamp(degree, 1, kMaxDegree);
    // A degree above the number of control points would read knots before the start of the list: such a
    // spline is drawn as its control polygon, like one whose knots do not fit or go backwards.
    if (knots.size() != n + p + 1 || p > n || !std::is_sorted(knots.cbegin(), knots.cend()))
        return control;
    const qsizetype samples = std::max<qsizetype>(qsizetype{kSplineSamplesPerPoint} * n, kMinSplineSamples);
    ensureRoom(used, samples + 1);
    const double from = knots[p];
    const double to = knots[n];
    QList<QPointF> points;
    points.reserve(samples + 1);
    for (qsizetype j = 0; j <= samples; ++j)
        points.append(deBoor(p, control, knots, from + j * (to - from) / samples));
    return points;
}

} // namespace DxfPoints

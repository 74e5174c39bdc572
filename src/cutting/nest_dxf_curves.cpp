#include "cutting/nest_dxf_curves.h"

#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_turns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NestDxf {
namespace {

constexpr double kTiny = 1e-9;
constexpr double kKnotGap = 1e-12;
constexpr int kSplineSamples = 80;
// Turns added one by one, as an ordinary angle needs; beyond that they are counted at once.
constexpr int kTurnsAddedSingly = 64;
// Work between two questions whether the read is still wanted: a few milliseconds.
constexpr qint64 kWorkBetweenAsks = 1 << 20;

} // namespace

void ReadBudget::charge(qint64 work)
{
    left -= work;
    if (left < 0)
        throw DxfParseException(QString::fromUtf8(DxfLimits::kTooMuchWork));
    m_untilAsk -= work;
    if (m_untilAsk < 0) {
        m_untilAsk = kWorkBetweenAsks;
        ask();
    }
}

void ReadBudget::ask() const
{
    if (abandoned && abandoned())
        throw DxfParseException(QString::fromUtf8(DxfLimits::kAbandoned));
}

int clampedCount(double value, int lo, int hi)
{
    if (std::isnan(value))
        return lo;
    return static_cast<int>(std::clamp(value, double(lo), double(hi)));
}

std::optional<double> endBeyondStart(double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end))
        return std::nullopt;
    for (int i = 0; i < kTurnsAddedSingly && end <= start; ++i)
        end += kTurn;
    if (end <= start) {
        end += (std::floor((start - end) / kTurn) + 1) * kTurn;
        if (!std::isfinite(end) || end <= start || end + kTurn == end)
            return std::nullopt;
    }
    return end;
}

namespace {

// The arc's points appended to `out`; its first one left out when it only repeats the end of what is there.
void appendArc(QList<Vec2> &out, double cx, double cy, double radius, double a0, double a1, double density,
               bool skipFirst)
{
    const int n = clampedCount(std::ceil(density * std::abs(a1 - a0)), 8, 180);
    // Room grows by the list's own doubling: reserving the exact size per arc would copy the whole list
    // for every arc of a long polyline.
    if (out.isEmpty())
        out.reserve(n + 2); // a closed one gains its first point again
    const double step = (a1 - a0) / n;
    const DxfTurns::Table &turn = DxfTurns::of(a0, step, n, DxfTurns::Spacing::IndexTimesStep);
    for (int i = skipFirst ? 1 : 0; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        out.append({cx + radius * turn.cos[at], cy + radius * turn.sin[at]});
    }
}

} // namespace

QList<Vec2> _arcPoints(double cx, double cy, double radius, double a0, double a1, double density)
{
    QList<Vec2> points;
    appendArc(points, cx, cy, radius, a0, a1, density, false);
    return points;
}

void _bulgeSegment(QList<Vec2> &out, Vec2 p, Vec2 q, double bulge, bool skipFirst)
{
    const double c = std::hypot(q.x - p.x, q.y - p.y);
    if (std::abs(bulge) < kTiny || c < kTiny) {
        if (!skipFirst)
            out.append(p);
        out.append(q);
        return;
    }
    const double theta = 4 * std::atan(bulge);
    const double r = c / (2 * std::sin(std::abs(theta) / 2));
    const double square = r * r - c * c / 4;
    double h = square < 0 ? 0 : std::sqrt(square);
    if (std::abs(theta) > std::numbers::pi)
        h = -h;
    const Vec2 u{(q.x - p.x) / c, (q.y - p.y) / c};
    const double s = theta > 0 ? 1 : -1;
    const double cx = (p.x + q.x) / 2 + h * s * -u.y;
    const double cy = (p.y + q.y) / 2 + h * s * u.x;
    const double a0 = std::atan2(p.y - cy, p.x - cx);
    appendArc(out, cx, cy, r, a0, a0 + theta, r, skipFirst);
}

QList<double> _clampedKnots(int n, int degree)
{
    QList<double> knots;
    knots.reserve(n + degree + 1);
    for (int i = 0; i < n + degree + 1; ++i) {
        if (i <= degree)
            knots.append(0);
        else if (i <= n - 1)
            knots.append(double(i - degree) / (n - degree));
        else
            knots.append(1);
    }
    return knots;
}

int _knotSpan(const QList<double> &knots, int n, int k, double u, bool sorted)
{
    if (!sorted) {
        for (int i = k; i <= n - 1; ++i) {
            if (knots[i] <= u && u < knots[i + 1])
                return i;
        }
        return n - 1;
    }
    // In non-decreasing knots only the last knot not above u can start the span holding u.
    const auto above = std::upper_bound(knots.begin(), knots.end(), u);
    const auto i = static_cast<int>(above - knots.begin()) - 1;
    return i >= k && i <= n - 1 ? i : n - 1;
}

Vec2 _deBoor(const QList<Vec2> &control, const QList<double> &knots, int k, double u, int s)
{
    const auto n = static_cast<int>(control.size());
    const auto m = static_cast<int>(knots.size());
    // The triangle of blends lives on the stack for the degrees drawings use, left uninitialised: every
    // entry is written before it is read.
    struct Point
    {
        double x;
        double y;
    };
    Point small[16];
    std::vector<Point> large;
    Point *d = small;
    if (k + 1 > 16) {
        large.resize(static_cast<std::size_t>(k) + 1);
        d = large.data();
    }
    // A span from k to n − 1 over n + k + 1 knots keeps every index in range; others are clamped.
    if (s >= k && s <= n - 1 && m == n + k + 1) {
        const Vec2 *c = control.constData() + (s - k);
        const double *t = knots.constData();
        for (int j = 0; j <= k; ++j)
            d[j] = {c[j].x, c[j].y};
        for (int r = 1; r <= k; ++r) {
            for (int j = k; j >= r; --j) {
                const double lo = t[s + j - k];
                const double den = t[j + s - r + 1] - lo;
                const double alpha = std::abs(den) >= kKnotGap ? (u - lo) / den : 0;
                d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y};
            }
        }
        return {d[k].x, d[k].y};
    }
    for (int j = 0; j <= k; ++j) {
        const Vec2 &p = control[std::clamp(s - k + j, 0, n - 1)];
        d[j] = {p.x, p.y};
    }
    for (int r = 1; r <= k; ++r) {
        for (int j = k; j >= r; --j) {
            const int i1 = std::clamp(s + j - k, 0, m - 1);
            const int i2 = std::clamp(j + s - r + 1, 0, m - 1);
            const double den = knots[i2] - knots[i1];
            const double alpha = std::abs(den) >= kKnotGap ? (u - knots[i1]) / den : 0;
            d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y};
        }
    }
    return {d[k].x, d[k].y};
}

namespace {

// Where each sample of a spline falls and how it blends its control points: the knot span and every
// weight of the triangle. They depend on the knots and the degree only, and a drawing's splines (every copy
// of a block's among them) mostly share both, so the last table made is kept per thread and used again
// for the same knots, bit for bit.
struct SampleTable
{
    static constexpr int kMaxDegree = 15;

    int n = -1;
    int degree = -1;
    std::vector<double> knots;
    std::vector<int> spans;      // per sample
    std::vector<double> weights; // per sample, in the order the triangle is blended

    bool fits(const QList<double> &k, int count, int deg) const
    {
        return n == count && degree == deg && knots.size() == static_cast<std::size_t>(k.size()) &&
               std::memcmp(knots.data(), k.constData(), knots.size() * sizeof(double)) == 0;
    }
};

// The parameter of sample i of kSplineSamples + 1 from u0 to u1.
double sampleAt(int i, double u0, double u1)
{
    const double u = u0 + i * (u1 - u0) / kSplineSamples;
    // Upper bound first: a range narrower than the gap keeps u0 instead of inverting the bounds.
    return std::max(u0, std::min(u, u1 - kKnotGap));
}

const SampleTable &sampleTable(const QList<double> &knots, int n, int degree, double u0, double u1)
{
    thread_local SampleTable table;
    if (table.fits(knots, n, degree))
        return table;
    table.n = n;
    table.degree = degree;
    table.knots.assign(knots.begin(), knots.end());
    table.spans.clear();
    table.weights.clear();
    const bool sorted = std::is_sorted(knots.begin(), knots.end());
    const double *t = knots.constData();
    for (int i = 0; i <= kSplineSamples; ++i) {
        const double at = sampleAt(i, u0, u1);
        const int s = _knotSpan(knots, n, degree, at, sorted);
        table.spans.push_back(s);
        for (int r = 1; r <= degree; ++r) {
            for (int j = degree; j >= r; --j) {
                const double lo = t[s + j - degree];
                const double den = t[j + s - r + 1] - lo;
                table.weights.push_back(std::abs(den) >= kKnotGap ? (at - lo) / den : 0);
            }
        }
    }
    return table;
}

// The blends of _deBoor with the weights made once, for every sample; `Degree` fixes the table's degree at
// compile time, 0 leaves it to the table.
template <int Degree> void blendSamples(const SampleTable &table, const Vec2 *control, Vec2 *out)
{
    const int degree = Degree > 0 ? Degree : table.degree;
    const double *weight = table.weights.data();
    Vec2 d[SampleTable::kMaxDegree + 1];
    for (int i = 0; i <= kSplineSamples; ++i) {
        const Vec2 *c = control + (table.spans[static_cast<std::size_t>(i)] - degree);
        std::copy(c, c + degree + 1, d);
        for (int r = 1; r <= degree; ++r) {
            for (int j = degree; j >= r; --j) {
                const double alpha = *weight++;
                d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y};
            }
        }
        out[i] = d[degree];
    }
}

} // namespace

QList<Vec2> _splinePoints(const QList<Vec2> &control, const QList<double> &knots, int degree,
                          ReadBudget &budget)
{
    const auto n = static_cast<int>(control.size());
    if (degree < 1)
        degree = 3;
    if (degree > n - 1)
        degree = n - 1;
    const QList<double> used = knots.size() == n + degree + 1 ? knots : _clampedKnots(n, degree);
    const double u0 = used[degree];
    const double u1 = used[n];
    if (!(u0 < u1))
        return control;
    // The span search and the triangle of blends, for each sample.
    budget.charge(qint64(kSplineSamples + 1) * (n + qint64(degree) * degree));
    QList<Vec2> points;
    points.reserve(kSplineSamples + 1);
    if (degree > SampleTable::kMaxDegree) {
        const bool sorted = std::is_sorted(used.begin(), used.end());
        for (int i = 0; i <= kSplineSamples; ++i) {
            const double at = sampleAt(i, u0, u1);
            points.append(_deBoor(control, used, degree, at, _knotSpan(used, n, degree, at, sorted)));
        }
        return points;
    }
    const SampleTable &table = sampleTable(used, n, degree, u0, u1);
    points.resize(kSplineSamples + 1);
    // The degrees drawings use most, with the triangle unrolled into registers.
    switch (degree) {
    case 2:
        blendSamples<2>(table, control.constData(), points.data());
        break;
    case 3:
        blendSamples<3>(table, control.constData(), points.data());
        break;
    default:
        blendSamples<0>(table, control.constData(), points.data());
        break;
    }
    return points;
}

} // namespace NestDxf

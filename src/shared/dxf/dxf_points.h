#pragma once

#include <QPointF>

#include <numbers>
#include <span>
#include <vector>

// Point generators of the DXF reader: how arcs, bulges, ellipses and splines become polylines. Each appends
// to a buffer the caller reuses, so a drawing can be expanded again whenever it is drawn without keeping
// its points.
namespace DxfPoints {

inline constexpr double kTurn = 2 * std::numbers::pi;

using Points = std::vector<QPointF>;

// Throws DxfReadError when `more` points would not fit after `used`.
void ensureRoom(qsizetype used, qsizetype more);
[[noreturn]] void tooManyPoints();

// Placement of an inserted block: scale per axis, then rotation, then translation.
struct Xform
{
    double tx = 0;
    double ty = 0;
    double sx = 1;
    double sy = 1;
    double rot = 0;

    Xform() = default;
    Xform(double tx, double ty, double sx, double sy, double rot);
    // Inline: every point of the drawing passes through here.
    QPointF apply(QPointF p) const
    {
        const double x1 = p.x() * sx;
        const double y1 = p.y() * sy;
        if (rot == 0)
            return {x1 + tx, y1 + ty};
        return {x1 * m_cos - y1 * m_sin + tx, x1 * m_sin + y1 * m_cos + ty};
    }
    // Keeps the five-number form; not a general affine product.
    static Xform combine(const Xform &outer, const Xform &inner);

private:
    double m_cos = 1;
    double m_sin = 0;
};

// From a0 to a1 (radians, either direction), one segment per started 5 degrees and at least 8; a sweep of
// more than one turn is cut to one turn. Appends nothing when the arc has no points; without its first point
// when `withFirst` is off.
int arcSegments(double r, double a0, double a1); // 0 when the arc has no points
void appendArc(Points &out, QPointF centre, double r, double a0, double a1, bool withFirst = true);
// The points after a on the arc from a to b with the given bulge (b alone for a degenerate segment).
void appendBulge(Points &out, QPointF a, QPointF b, double bulge);
// Segments of a bulge at or below this size are straight.
inline constexpr double kTinyBulge = 1e-9;
int ellipseSegments(QPointF majorAxis, double start, double end); // 0 when it has no points
void appendEllipse(Points &out, QPointF centre, QPointF majorAxis, double ratio, double start, double end);
// How many segments the B-spline of n control points is sampled with.
qsizetype splineSamples(qsizetype n);
// Whether the knots fit n control points at degree p (1 … 5): else the control polygon is drawn.
bool splineKnotsFit(qsizetype n, int p, std::span<const double> knots);
// Whether every sample falls within the knots' span, so that each point is a blend of control points and lies
// within their box.
bool splineWithinControl(std::span<const double> knots, qsizetype n, int p, qsizetype samples);
// The samples + 1 points of the B-spline of degree p (1 … 5) over fitting knots; the control points are
// given as X, Y, X, Y …
void appendSpline(Points &out, std::span<const double> controlXY, std::span<const double> knots, int p,
                  qsizetype samples);

} // namespace DxfPoints

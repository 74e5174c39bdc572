#pragma once

#include <QList>
#include <QPointF>

#include <numbers>

// Point generators of the DXF reader: how arcs, bulges, ellipses and splines become polylines.
namespace DxfPoints {

inline constexpr double kTurn = 2 * std::numbers::pi;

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
// more than one turn is cut to one turn.
QList<QPointF> arcPts(QPointF centre, double r, double a0, double a1);
// The points after a on the arc from a to b with the given bulge (b alone for a degenerate segment).
QList<QPointF> bulgePts(QPointF a, QPointF b, double bulge);
struct BulgeVertex
{
    QPointF at;
    double bulge = 0;
};
// `used` is the number of points the drawing holds already.
QList<QPointF> polyWithBulge(const QList<BulgeVertex> &vertices, bool closed, qsizetype used);
QList<QPointF> ellipsePts(QPointF centre, QPointF majorAxis, double ratio, double start, double end);
// Fit points when there are 2 or more, else the B-spline of the control points when the knots fit the degree,
// else the control polygon.
QList<QPointF> splinePts(const QList<QPointF> &control, const QList<QPointF> &fit, const QList<double> &knots,
                         int degree, qsizetype used);

} // namespace DxfPoints

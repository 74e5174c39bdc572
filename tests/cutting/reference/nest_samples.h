#pragma once

#include "cutting/nest_records.h"

// Part drawings and comparisons for the nesting tests and the benchmark.
namespace NestSamples {

// Closed loops end on their first point, as the DXF reader gives them.
QList<Vec2> rectangle(double w, double h, Vec2 at = {});
QList<Vec2> circle(Vec2 centre, double r, int segments = 63);
QList<Vec2> lShape(double w, double h, double leg);

// A part of the given metal: closed flags follow the contours' first and last points.
PartJob job(const QString &name, const QList<QList<Vec2>> &contours, double thickness, int quantity,
            const MaterialInfo &metal);
// The same outline as four loose lines that do not meet: no closed contour.
QList<QList<Vec2>> looseRectangle(double w, double h);

// An unknown metal as the file names give it.
MaterialInfo metal(const QString &label);

// Empty when the two results are the same to the last bit; otherwise the first field that differs.
QString firstDifference(const NestingResult &a, const NestingResult &b);

} // namespace NestSamples

#pragma once

#include "cutting/nest_records.h"

#include <cmath>

// The raster formulas the nesting engine and its plain twin in the tests must evaluate the same way to the
// last bit: a sample that lands on a cell border in one and not in the other would split their results.
namespace NestRaster {

// Outline samples lie at most this far apart, so that no diagonal gap lets the outside flood into a closed
// outline on a 2 mm raster.
inline constexpr double kOutlineSpacing = 1.2;

// The number of steps a segment's outline takes: at least one.
inline int outlineSteps(Vec2 p, Vec2 q)
{
    const double steps = std::ceil(std::hypot(q.x - p.x, q.y - p.y) / kOutlineSpacing);
    return steps < 1 ? 1 : int(steps);
}

// Sample i of n on the segment from p to q.
inline Vec2 outlineSample(Vec2 p, Vec2 q, int i, int n)
{
    return {p.x + (q.x - p.x) * i / n, p.y + (q.y - p.y) * i / n};
}

// How many whole cells of `step` mm lie within mm millimetres; also the index of the cell holding a
// coordinate measured from the raster's corner. Kept as a double so that the caller tests its range before
// converting.
inline double cellsIn(double mm, double step)
{
    return std::floor(mm / step);
}

} // namespace NestRaster

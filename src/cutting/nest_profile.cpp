/*
 * Reduces a part to one run of cells per raster column for rotations 0 and 90, and works out its
 * net area. For each rotation the points are turned and measured, and the box is sized from their
 * extent. If a closed contour exists, the outlines are drawn into a cell grid, the outside is
 * flooded from the border, and what the flood left gives each column's run. The order matters: the
 * flood stops only at outline cells already drawn.
 */
#include "cutting/nest_profile.h"

#include "cutting/nest_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Nesting {
namespace {

// A cell still Empty after the flood is enclosed by outlines and counts as occupied, just like
// Outline.
enum Cell : std::uint8_t { Empty, Outline, Outside };

// A box raster stored column by column, so that the runs per column are read in one sweep.
class BoxCells
{
public:
    BoxCells(int cols, int rows) : m_rows(rows), m_cells(std::size_t(cols) * std::size_t(rows), Empty) {}

    // No bounds check: callers keep col and row inside the box.
    std::uint8_t &at(int col, int row) { return m_cells[std::size_t(col) * std::size_t(m_rows) + row]; }

    // Every empty cell reachable from the border through side neighbours becomes outside.
    void floodOutside(int cols)
    {
        // An explicit stack instead of recursion, so a large box cannot exhaust the call stack.
        std::vector<std::pair<int, int>> pending;
        const auto seed = [&](int col, int row) {
            auto &cell = at(col, row);
            if (cell == Empty) {
                // Marked when pushed, not when popped, so a cell enters the stack at most once
                // even if several neighbours or both border loops reach it.
                cell = Outside;
                pending.emplace_back(col, row);
            }
        };
        for (int col = 0; col < cols; ++col) {
            seed(col, 0);
            seed(col, m_rows - 1);
        }
        for (int row = 0; row < m_rows; ++row) {
            seed(0, row);
            seed(cols - 1, row);
        }
        while (!pending.empty()) {
            const auto [col, row] = pending.back();
            pending.pop_back();
            // Diagonal neighbours are left out on purpose: an outline running corner to corner
            // would otherwise leak.
            if (col > 0)
                seed(col - 1, row);
            if (col + 1 < cols)
                seed(col + 1, row);
            if (row > 0)
                seed(col, row - 1);
            if (row + 1 < m_rows)
                seed(col, row + 1);
        }
    }

    // The first and last cell of a column that the flood did not reach, or -1 for both.
    std::pair<int, int> occupiedRun(int col)
    {
        // Cells of a column are contiguous, so the pointer can be indexed by row. A column reading
        // Outside, Outline, Empty, Outline, Outside gives {1, 3}. Outside cells between the two
        // ends are swallowed by the run.
        const auto *const column = &at(col, 0);
        int low = 0;
        while (low < m_rows && column[low] == Outside)
            ++low;
        if (low == m_rows)
            return {-1, -1};
        int high = m_rows - 1;
        // Needs no lower bound: the cell at low is not Outside and stops the loop there at the
        // latest.
        while (column[high] == Outside)
            --high;
        return {low, high};
    }

private:
    int m_rows;
    std::vector<std::uint8_t> m_cells;
};

// Treats the part as a solid rectangle: with 29 rows each column runs from 0 to 28. Needs cols and
// rows set beforehand.
void fillWholeBox(Profile &profile)
{
    profile.bottom.assign(profile.cols, 0);
    profile.top.assign(profile.cols, profile.rows - 1);
}

void markOutline(const QList<QList<Vec2>> &turned, const Profile &profile, double step, BoxCells &cells)
{
    const Vec2 shift{profile.shiftX, profile.shiftY};
    const auto mark = [&](Vec2 at) {
        const double col = NestRaster::cellsIn(at.x, step);
        const double row = NestRaster::cellsIn(at.y, step);
        // Tested as doubles, because converting an out-of-range value to int is undefined; samples
        // off the box are dropped.
        if (col >= 0 && col < profile.cols && row >= 0 && row < profile.rows)
            cells.at(int(col), int(row)) = Outline;
    };
    for (const auto &contour : turned) {
        // Starts at the second point, so a contour of one point or none marks nothing.
        for (qsizetype i = 1; i < contour.size(); ++i) {
            const Vec2 p{contour[i - 1].x + shift.x, contour[i - 1].y + shift.y};
            const Vec2 q{contour[i].x + shift.x, contour[i].y + shift.y};
            const int n = NestRaster::outlineSteps(p, q);
            for (int s = 0; s <= n; ++s)
                mark(NestRaster::outlineSample(p, q, s, n));
        }
    }
}

// Adds no closing edge itself, so the contour must end on its first point. The 4 by 3 rectangle
// (0,0) (4,0) (4,3) (0,3) (0,0) sums to 24 and gives 12; the absolute value makes the direction
// irrelevant.
double shoelace(const QList<Vec2> &points)
{
    double sum = 0;
    for (qsizetype j = 0; j + 1 < points.size(); ++j)
        sum += points[j].x * points[j + 1].y - points[j + 1].x * points[j].y;
    return std::abs(sum) / 2;
}

} // namespace

QList<QList<Vec2>> finiteContours(const QList<QList<Vec2>> &contours)
{
    const auto finite = [](const Vec2 &p) { return std::isfinite(p.x) && std::isfinite(p.y); };
    const bool clean = std::all_of(contours.cbegin(), contours.cend(), [&](const QList<Vec2> &contour) {
        return std::all_of(contour.cbegin(), contour.cend(), finite);
    });
    if (clean)
        return contours;
    QList<QList<Vec2>> kept;
    kept.reserve(contours.size());
    for (const auto &contour : contours) {
        QList<Vec2> points;
        std::copy_if(contour.cbegin(), contour.cend(), std::back_inserter(points), finite);
        // Appended even when no point is left: contours are matched with their closed flags by
        // index, and a dropped one would shift the rest.
        kept.append(points);
    }
    return kept;
}

QList<Profile> _buildProfiles(const PartJob &job, const NestingSettings &settings, Raster raster)
{
    // One closed contour is enough to use the flood for the whole part; its open contours are then
    // drawn as outline too.
    const bool anyClosed = job.closed.contains(true);
    QList<Profile> profiles;
    for (const int rotation : {0, 90}) {
        if (auto profile = _buildProfile(job, rotation, settings, anyClosed, raster))
            profiles.append(std::move(*profile));
    }
    return profiles;
}

std::optional<Profile> _buildProfile(const PartJob &job, int rotation, const NestingSettings &settings,
                                     bool anyClosed, Raster raster)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    double minX = kInf, minY = kInf, maxX = -kInf, maxY = -kInf;
    QList<QList<Vec2>> turned;
    turned.reserve(job.contours.size());
    for (const auto &contour : job.contours) {
        QList<Vec2> points;
        points.reserve(contour.size());
        for (const auto &point : contour) {
            const auto p = point.rotatedDeg(rotation);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            points.append(p);
        }
        turned.append(points);
    }
    // Without any point the limits keep their starting infinities, which is how an empty part is
    // told.
    if (minX > maxX)
        return std::nullopt;

    // With gap 5 the pad is 3.5, so the part's least corner lands at (3.5, 3.5) in the box. At
    // step 2 a part 100 wide takes ceil(107 / 2) = 54 columns.
    const double pad = settings.gap / 2 + 1;
    Profile profile;
    profile.rotation = rotation;
    profile.width = maxX - minX;
    profile.height = maxY - minY;
    profile.shiftX = pad - minX;
    profile.shiftY = pad - minY;
    // Sized in floating point and tested against the raster before any cell exists.
    const double cols = std::max(1.0, std::ceil((maxX - minX + 2 * pad) / settings.step));
    const double rows = std::max(1.0, std::ceil((maxY - minY + 2 * pad) / settings.step));
    // Returned with cols still 0, so fits() is false while width, height and shifts remain
    // readable.
    if (!(cols <= raster.cols && rows <= raster.rows))
        return profile;
    profile.cols = int(cols);
    profile.rows = int(rows);

    if (!anyClosed) {
        fillWholeBox(profile);
        return profile;
    }
    BoxCells cells(profile.cols, profile.rows);
    markOutline(turned, profile, settings.step, cells);
    cells.floodOutside(profile.cols);
    profile.bottom.resize(profile.cols);
    profile.top.resize(profile.cols);
    bool anyOccupied = false;
    for (int col = 0; col < profile.cols; ++col) {
        const auto [low, high] = cells.occupiedRun(col);
        profile.bottom[col] = low;
        profile.top[col] = high;
        anyOccupied = anyOccupied || low >= 0;
    }
    // Happens when no contour has a segment to draw: the flood then takes every cell, and the box
    // stands in.
    if (!anyOccupied)
        fillWholeBox(profile);
    return profile;
}

double _shapeArea(const PartJob &job, const Profile &profile)
{
    // The first of equally large contours is the outer one, and the holes are summed in contour order: the
    // figure then comes out the same to the last bit however the engine is built.
    QList<double> areas;
    for (qsizetype c = 0; c < job.contours.size(); ++c) {
        // A contour without a flag counts as open.
        if (!job.closed.value(c, false))
            continue;
        const double area = shoelace(job.contours[c]);
        if (area > 0)
            areas.append(area);
    }
    // No closed contour encloses anything, so the turned extent serves as the area.
    if (areas.isEmpty())
        return profile.width * profile.height;
    const auto outer = std::max_element(areas.cbegin(), areas.cend()) - areas.cbegin();
    double holes = 0;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        if (i != outer)
            holes += areas[i];
    }
    const double net = areas[outer] - holes;
    // Areas 100, 10 and 20 give 70. With 100, 60 and 50 the rest would be -10, so the outer area
    // is used whole.
    return net > 0 ? net : areas[outer];
}

} // namespace Nesting

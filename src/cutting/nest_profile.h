#pragma once

#include "cutting/nest_records.h"

#include <optional>
#include <vector>

// How the nesting engine sees a part: per raster column of one orientation, the single run of cells it
// occupies. Internal to the engine; the tests reach it to check boxes and runs.
namespace Nesting {

// The raster of a group: cells of `step` mm from the corner at (edge, edge).
struct Raster
{
    int cols = 0;
    int rows = 0;
};

// One orientation of one part. A profile too large for the raster keeps its measures but no cells.
struct Profile
{
    int rotation = 0;
    int cols = 0;            // box width in cells; 0 when the box does not fit the raster
    int rows = 0;            // box height in cells
    std::vector<int> bottom; // per box column the lowest occupied row, -1 for an empty column
    std::vector<int> top;    // per box column the highest occupied row, -1 for an empty column
    double shiftX = 0;       // added to turned points to put them into the box
    double shiftY = 0;
    double width = 0; // extent of the turned part without the pad
    double height = 0;

    bool fits() const { return cols > 0; }
};

// The contours without the points that have a non-finite coordinate: such a point counts as none.
QList<QList<Vec2>> finiteContours(const QList<QList<Vec2>> &contours);

// Rotation 0 then 90; empty when the part holds no point.
QList<Profile> _buildProfiles(const PartJob &job, const NestingSettings &settings, Raster raster);
// Cells are built only when the box fits the raster: a stray point far away costs no memory.
std::optional<Profile> _buildProfile(const PartJob &job, int rotation, const NestingSettings &settings,
                                     bool anyClosed, Raster raster);
// The part's area for the used-area figures: the largest closed contour less its holes.
double _shapeArea(const PartJob &job, const Profile &profile);

} // namespace Nesting

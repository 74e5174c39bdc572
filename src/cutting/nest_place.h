#pragma once

#include "cutting/nest_profile.h"

#include <vector>

// Skyline placement of pieces on the sheets of one group. Internal to the engine.
namespace Nesting {

// A part that can be nested in its group: its profiles that fit the raster, rotation 0 first.
struct PartShape
{
    PartJob job;
    QList<Profile> profiles;
    double area = 0;
};

// One piece on a work sheet: which profile of which shape, at which column offset and base row.
struct Placement
{
    int shape = 0;
    int profile = 0;
    int x = 0;
    int g = 0;
};

// A sheet being filled. Skylines only rise, so what a profile could not reach on a sheet it never reaches
// later: `lowBase` keeps, per profile of the group, a floor under the lowest base it can find here.
struct WorkSheet
{
    std::vector<int> skyline; // per raster column the first row above everything placed
    std::vector<Placement> placed;
    double usedArea = 0;
    std::vector<int> lowBase;
    int lowestSky = 0;
    int highestSky = 0;
};

// Places the pieces in list order, each on the first sheet that takes it; `instances` holds shape indices.
std::vector<WorkSheet> _place(const std::vector<int> &instances, const QList<PartShape> &shapes,
                              Raster raster);

} // namespace Nesting

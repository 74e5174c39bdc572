#include "cutting/nest_place.h"

#include <algorithm>

namespace Nesting {
namespace {

// Stands for the bottom of an empty box column: the skyline minus it can never raise a base.
constexpr int kNoBottom = 1 << 29;
// Columns of a base are compared in blocks of this many before the partial maximum is tested against the
// limit.
constexpr int kBlock = 16;

// A fitting profile in the form the search reads.
struct SearchProfile
{
    const Profile *profile = nullptr;
    int first = 0; // first and last occupied box column
    int last = -1;
    int lowestBottom = 0;
    std::vector<int> floor; // bottom, or kNoBottom for an empty column
};

struct ShapeSearch
{
    int firstProfile = 0; // index of its first profile among all profiles of the group
    QList<SearchProfile> profiles;
};

ShapeSearch searchOf(const PartShape &shape, int firstProfile)
{
    ShapeSearch search{firstProfile, {}};
    for (const auto &profile : shape.profiles) {
        SearchProfile entry;
        entry.profile = &profile;
        entry.floor.resize(profile.cols);
        entry.lowestBottom = kNoBottom;
        for (int k = 0; k < profile.cols; ++k) {
            const int bottom = profile.bottom[k];
            entry.floor[k] = bottom >= 0 ? bottom : kNoBottom;
            if (bottom >= 0) {
                entry.first = entry.last < 0 ? k : entry.first;
                entry.last = k;
                entry.lowestBottom = std::min(entry.lowestBottom, bottom);
            }
        }
        search.profiles.append(std::move(entry));
    }
    return search;
}

class Placer
{
public:
    Placer(const QList<PartShape> &shapes, Raster raster) : m_raster(raster)
    {
        int profiles = 0;
        for (const auto &shape : shapes) {
            m_shapes.append(searchOf(shape, profiles));
            profiles += int(shape.profiles.size());
        }
        m_profileCount = profiles;
        m_areas.reserve(shapes.size());
        for (const auto &shape : shapes)
            m_areas.append(shape.area);
        m_firstCandidate.assign(shapes.size(), 0);
    }

    std::vector<WorkSheet> place(const std::vector<int> &instances)
    {
        std::vector<WorkSheet> sheets;
        for (const int shape : instances) {
            // Sheets before the candidate have turned this shape away already and would again.
            auto &candidate = m_firstCandidate[shape];
            while (candidate < int(sheets.size()) && !tryPlace(sheets[candidate], shape))
                ++candidate;
            if (candidate == int(sheets.size())) {
                sheets.push_back(emptySheet());
                tryPlace(sheets.back(), shape);
            }
        }
        return sheets;
    }

private:
    WorkSheet emptySheet() const
    {
        WorkSheet sheet;
        sheet.skyline.assign(m_raster.cols, 0);
        sheet.lowBase.assign(m_profileCount, 0);
        return sheet;
    }

    // The base of a profile at column offset x; any value above `limit` once it is sure to exceed it.
    // `blocker` is the sheet column that ruled out the previous offset: it often rules out this one too.
    static int baseAt(const int *skyline, const SearchProfile &search, int x, int limit, int &blocker)
    {
        const int *const floor = search.floor.data();
        if (blocker >= x + search.first && blocker <= x + search.last) {
            const int raised = skyline[blocker] - floor[blocker - x];
            if (raised > limit)
                return raised;
        }
        const int *const columns = skyline + x;
        int base = 0;
        for (int from = search.first; from <= search.last; from += kBlock) {
            const int to = std::min(from + kBlock, search.last + 1);
            int highest = base;
            for (int k = from; k < to; ++k)
                highest = std::max(highest, columns[k] - floor[k]);
            if (highest > limit) {
                for (int k = from; k < to; ++k) {
                    if (columns[k] - floor[k] > limit) {
                        blocker = x + k;
                        break;
                    }
                }
                return highest;
            }
            base = highest;
        }
        return base;
    }

    bool tryPlace(WorkSheet &sheet, int shape)
    {
        const auto &search = m_shapes[shape];
        const int *const skyline = sheet.skyline.data();
        struct Best
        {
            int profile = -1;
            int x = 0;
            int g = 0;
            int top = 0;
        } best;
        for (int p = 0; p < search.profiles.size(); ++p) {
            const auto &entry = search.profiles[p];
            const int rows = entry.profile->rows;
            const int span = entry.profile->cols;
            // The largest base that is allowed and beats the best so far: a lower top, or the same top on a
            // lower base; equal positions keep the one found first.
            int limit = m_raster.rows - rows;
            if (best.profile >= 0) {
                const int sameTop = best.top - rows;
                limit = std::min(limit, sameTop < best.g ? sameTop : sameTop - 1);
            }
            auto &lowBase = sheet.lowBase[search.firstProfile + p];
            const int floor = std::max(lowBase, sheet.lowestSky - entry.lowestBottom);
            if (floor > limit) {
                lowBase = floor;
                continue;
            }
            const int startLimit = limit;
            int found = -1;
            int foundG = 0;
            int blocker = -1;
            for (int x = 0; x + span <= m_raster.cols; ++x) {
                const int g = baseAt(skyline, entry, x, limit, blocker);
                if (g > limit)
                    continue;
                found = x;
                foundG = g;
                // Nothing lower exists here, and later columns would only tie.
                if (g == floor)
                    break;
                limit = g - 1;
            }
            if (found < 0) {
                lowBase = std::max(floor, startLimit + 1);
                continue;
            }
            lowBase = foundG;
            best = {p, found, foundG, foundG + rows};
        }
        if (best.profile < 0)
            return false;

        const auto &profile = *search.profiles[best.profile].profile;
        for (int k = 0; k < profile.cols; ++k) {
            if (profile.top[k] < 0)
                continue;
            auto &column = sheet.skyline[best.x + k];
            column = std::max(column, best.g + profile.top[k] + 1);
            sheet.highestSky = std::max(sheet.highestSky, column);
        }
        sheet.lowestSky = *std::min_element(sheet.skyline.cbegin(), sheet.skyline.cend());
        sheet.placed.push_back({shape, best.profile, best.x, best.g});
        sheet.usedArea += m_areas[shape];
        return true;
    }

    Raster m_raster;
    QList<ShapeSearch> m_shapes;
    QList<double> m_areas;
    int m_profileCount = 0;
    std::vector<int> m_firstCandidate;
};

} // namespace

std::vector<WorkSheet> _place(const std::vector<int> &instances, const QList<PartShape> &shapes,
                              Raster raster)
{
    return Placer(shapes, raster).place(instances);
}

} // namespace Nesting

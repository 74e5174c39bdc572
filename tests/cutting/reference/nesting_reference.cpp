/*
 * Lays parts out on sheets with a skyline search and totals the cutting for each metal and
 * thickness. Parts are grouped by metal and thickness, each contour set becomes a column profile
 * at 0 and 90 degrees, and every group is placed in full under three sort orders; fewest sheets
 * wins, then the lowest last sheet. Places are searched in whole raster cells of settings.step and
 * become sheet coordinates only when a part is recorded. Groups are sorted before nesting, so
 * warnings, layouts and summaries all follow the same group order.
 */
#include "reference/nesting_reference.h"

#include "cutting/machine_time.h"
#include "cutting/nest_raster.h"

#include <QMap>
#include <QQueue>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace ReferenceNesting {
namespace {

// bottom and top hold, for each column, the lowest and highest row the part takes, or -1 where it
// takes none. When the box does not fit the raster, cols and rows stay 0 and both lists stay
// empty, so only the box sizes and the measured width and height mean anything.
struct Profile
{
    int rotation = 0;
    // A double, because one stray far point can make the box larger than an int can hold; the cast
    // waits for the fit test.
    double boxCols = 0; // as measured, before the fit test
    double boxRows = 0;
    int cols = 0;
    int rows = 0;
    QList<int> bottom;
    QList<int> top;
    // Added to a rotated drawing point, the shifts bring the smallest x and y to the padding width
    // inside the raster box.
    double shiftX = 0;
    double shiftY = 0;
    double width = 0;
    double height = 0;
};

// A part that fits the empty sheet in at least one rotation. The first entry of profiles supplies
// the sort keys and the fallback area.
struct PartShape
{
    PartJob job;
    QList<Profile> profiles;
    double area = 0;
};

// One copy to place: a part with quantity 3 gives three of these, all pointing to the same shape,
// which must outlive them.
struct Instance
{
    const PartShape *shape = nullptr;
};

// skyline holds, for each raster column, the first row above everything placed so far, 0 on an
// empty sheet. It never goes down, so space closed in under a part is not used again.
struct WorkSheet
{
    QList<int> skyline;
    QList<PlacedPart> placed;
    double usedArea = 0;
};

bool isFinitePoint(const Vec2 &p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Drops single points but keeps every contour, even an emptied one, so that contour indexes still
// match job.closed. The neighbours of a dropped point end up joined by a straight line.
QList<QList<Vec2>> withoutNonFinite(const QList<QList<Vec2>> &contours)
{
    QList<QList<Vec2>> result;
    for (const auto &contour : contours) {
        QList<Vec2> kept;
        for (const auto &p : contour) {
            if (isFinitePoint(p))
                kept.append(p);
        }
        result.append(kept);
    }
    return result;
}

// Measures the profile; cells only when its box fits the raster.
std::optional<Profile> buildProfile(const PartJob &job, int rotation, const NestingSettings &settings,
                                    bool anyClosed, int rasterCols, int rasterRows)
{
    bool anyPoint = false;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto &contour : job.contours) {
        for (const auto &point : contour) {
            const Vec2 p = point.rotatedDeg(rotation);
            if (!anyPoint) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                anyPoint = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    if (!anyPoint)
        return std::nullopt;

    Profile profile;
    profile.rotation = rotation;
    // With a gap of 8 the pad is 5, so a part 100 wide measures 110, which is 22 columns at a step
    // of 5.
    const double pad = settings.gap / 2 + 1;
    profile.boxCols = std::ceil((maxX - minX + 2 * pad) / settings.step);
    profile.boxRows = std::ceil((maxY - minY + 2 * pad) / settings.step);
    if (profile.boxCols < 1)
        profile.boxCols = 1;
    if (profile.boxRows < 1)
        profile.boxRows = 1;
    profile.shiftX = pad - minX;
    profile.shiftY = pad - minY;
    profile.width = maxX - minX;
    profile.height = maxY - minY;
    // The negated form also sends a NaN size down this path. Returning here comes before the casts
    // to int and before the grid is allocated, and the caller still gets the measured size for its
    // warning.
    if (!(profile.boxCols <= rasterCols && profile.boxRows <= rasterRows))
        return profile;
    profile.cols = int(profile.boxCols);
    profile.rows = int(profile.boxRows);
    const int cols = profile.cols;
    const int rows = profile.rows;

    const auto wholeBox = [&] {
        profile.bottom = QList<int>(cols, 0);
        profile.top = QList<int>(cols, rows - 1);
    };
    // Loose lines need not enclose anything, and the fill below could run in between them, so a
    // drawing with no closed contour takes its whole padded box.
    if (!anyClosed) {
        wholeBox();
        return profile;
    }

    // Line cells are crossed by an outline, Out cells are reached from the border. What is still
    // Free after the fill is enclosed and counts as part of the shape, holes included.
    enum { Free, Line, Out };
    QList<QList<int>> grid(cols, QList<int>(rows, Free));
    const auto mark = [&](double x, double y) {
        // The cell numbers stay doubles until they are range-tested, so a sample on the far border
        // is skipped instead of being written past the grid.
        const double i = NestRaster::cellsIn(x, settings.step);
        const double j = NestRaster::cellsIn(y, settings.step);
        if (i >= 0 && i < cols && j >= 0 && j < rows)
            grid[int(i)][int(j)] = Line;
    };
    // Open contours are drawn too. No closing edge is added, so a closed loop has to repeat its
    // first point at the end, and a contour of one point draws nothing.
    for (const auto &contour : job.contours) {
        for (int s = 0; s + 1 < contour.size(); ++s) {
            const Vec2 a = contour[s].rotatedDeg(rotation);
            const Vec2 b = contour[s + 1].rotatedDeg(rotation);
            const Vec2 p{a.x + (pad - minX), a.y + (pad - minY)};
            const Vec2 q{b.x + (pad - minX), b.y + (pad - minY)};
            const int n = NestRaster::outlineSteps(p, q);
            for (int i = 0; i <= n; ++i) {
                const Vec2 sample = NestRaster::outlineSample(p, q, i, n);
                mark(sample.x, sample.y);
            }
        }
    }

    QQueue<std::pair<int, int>> queue;
    // A cell is marked when it enters the queue, not when it leaves, so it is queued at most once
    // and the loop is bound to end.
    const auto enter = [&](int i, int j) {
        if (i < 0 || i >= cols || j < 0 || j >= rows || grid[i][j] != Free)
            return;
        grid[i][j] = Out;
        queue.enqueue({i, j});
    };
    // The fill starts from the whole border and moves only through cell sides, never corners, so a
    // diagonal chain of Line cells still stops it.
    for (int i = 0; i < cols; ++i) {
        enter(i, 0);
        enter(i, rows - 1);
    }
    for (int j = 0; j < rows; ++j) {
        enter(0, j);
        enter(cols - 1, j);
    }
    while (!queue.isEmpty()) {
        const auto [i, j] = queue.dequeue();
        enter(i - 1, j);
        enter(i + 1, j);
        enter(i, j - 1);
        enter(i, j + 1);
    }

    // A column reading Out, Line, Free, Line, Out from row 0 gets bottom 1 and top 3; a column
    // that is Out throughout keeps -1.
    profile.bottom = QList<int>(cols, -1);
    profile.top = QList<int>(cols, -1);
    bool any = false;
    for (int i = 0; i < cols; ++i) {
        for (int j = 0; j < rows; ++j) {
            if (grid[i][j] == Out)
                continue;
            if (profile.bottom[i] < 0)
                profile.bottom[i] = j;
            profile.top[i] = j;
            any = true;
        }
    }
    // Nothing is left when a closed flag belongs to a contour that drew no line, such as a single
    // point; the box stands in for it.
    if (!any)
        wholeBox();
    return profile;
}

// Takes the largest closed contour as the outer one and subtracts the rest as holes: a 100 by 100
// square with a 20 by 20 hole gives 10000 - 400 = 9600. With no closed contour of positive area
// the measured box, without padding, is used.
double shapeArea(const PartJob &job, const Profile &profile)
{
    QList<double> areas;
    for (int c = 0; c < job.contours.size(); ++c) {
        // A contour without a flag of its own counts as open.
        if (c >= job.closed.size() || !job.closed[c])
            continue;
        const auto &pts = job.contours[c];
        double sum = 0;
        for (int j = 0; j + 1 < pts.size(); ++j)
            sum += pts[j].x * pts[j + 1].y - pts[j + 1].x * pts[j].y;
        const double area = std::abs(sum) / 2;
        if (area > 0)
            areas.append(area);
    }
    if (areas.isEmpty())
        return profile.width * profile.height;
    int outer = 0;
    for (int i = 1; i < areas.size(); ++i) {
        if (areas[i] > areas[outer])
            outer = i;
    }
    double holes = 0;
    for (int i = 0; i < areas.size(); ++i) {
        if (i != outer)
            holes += areas[i];
    }
    // Two equal squares of 400 would give 400 - 400 = 0, so the outer area is returned alone and
    // the result stays positive.
    if (areas[outer] - holes > 0)
        return areas[outer] - holes;
    return areas[outer];
}

// Tries every column for every profile and keeps the lowest box top, then the lowest base row. The
// strict comparisons leave a full tie to the earlier profile and the leftmost column. On false the
// sheet is unchanged, so the caller can go on to the next one.
bool tryPlace(WorkSheet &sheet, const Instance &instance, int cols, int rows, const NestingSettings &settings)
{
    const Profile *bestProfile = nullptr;
    int bestX = 0, bestG = 0, bestTop = 0;
    for (const auto &profile : instance.shape->profiles) {
        if (profile.cols > cols || profile.rows > rows)
            continue;
        const QList<int> &skyline = sheet.skyline;
        for (int x = 0; x <= cols - profile.cols; ++x) {
            // The base row at which the part just rests on the skyline: a skyline of 10 over a
            // bottom of 3 needs 7, as 7 + 3 is the first free row. Starting from 0 keeps the box
            // on the raster.
            int g = 0;
            for (int k = 0; k < profile.cols; ++k) {
                if (profile.bottom[k] >= 0)
                    g = std::max(g, skyline[x + k] - profile.bottom[k]);
            }
            const int top = g + profile.rows;
            if (top > rows)
                continue;
            if (!bestProfile || top < bestTop || (top == bestTop && g < bestG)) {
                bestProfile = &profile;
                bestX = x;
                bestG = g;
                bestTop = top;
            }
        }
    }
    if (!bestProfile)
        return false;
    // With a base row of 7 and a top of 4 the column rises to 12, the next free row. Columns the
    // part does not take keep their height for later parts.
    for (int k = 0; k < bestProfile->cols; ++k) {
        if (bestProfile->top[k] >= 0)
            sheet.skyline[bestX + k] = std::max(sheet.skyline[bestX + k], bestG + bestProfile->top[k] + 1);
    }
    const double pad = settings.gap / 2 + 1;
    PlacedPart part;
    part.key = instance.shape->job.key;
    part.name = instance.shape->job.shortName;
    part.rotation = bestProfile->rotation;
    // dx and dy move the rotated drawing, x and y name the corner of its bare box. With step 5,
    // bestX 4, edge 10 and pad 5, x is 35; a drawing that starts at 2 has shiftX 3 and dx 33, and
    // 2 + 33 is 35 again.
    part.dx = bestProfile->shiftX + settings.step * bestX + settings.edge;
    part.dy = bestProfile->shiftY + settings.step * bestG + settings.edge;
    part.width = bestProfile->width;
    part.height = bestProfile->height;
    part.x = settings.step * bestX + settings.edge + pad;
    part.y = settings.step * bestG + settings.edge + pad;
    sheet.placed.append(part);
    sheet.usedArea += instance.shape->area;
    return true;
}

// First fit: an earlier sheet is always tried before a later one. The result on a fresh sheet is
// not tested, because nestGroup passes on only shapes that fit an empty raster.
QList<WorkSheet> place(const QList<Instance> &instances, int cols, int rows, const NestingSettings &settings)
{
    QList<WorkSheet> sheets;
    for (const auto &instance : instances) {
        bool done = false;
        for (auto &sheet : sheets) {
            if (tryPlace(sheet, instance, cols, rows, settings)) {
                done = true;
                break;
            }
        }
        if (!done) {
            WorkSheet sheet;
            sheet.skyline = QList<int>(cols, 0);
            tryPlace(sheet, instance, cols, rows, settings);
            sheets.append(sheet);
        }
    }
    return sheets;
}

QList<SheetLayout> nestGroup(const QList<PartJob> &jobs, SheetFormat format, const NestingSettings &settings,
                             QStringList &warnings, const QString &label, bool known, double thickness)
{
    const double rasterCols = NestRaster::cellsIn(format.width - 2 * settings.edge, settings.step);
    const double rasterRows = NestRaster::cellsIn(format.length - 2 * settings.edge, settings.step);
    if (rasterCols < 1 || rasterRows < 1) {
        warnings.append(u"Отступ от кромки больше самого листа — проверьте настройки."_s);
        return {};
    }
    const int cols = int(rasterCols);
    const int rows = int(rasterRows);

    QList<PartShape> shapes;
    for (const auto &job : jobs) {
        bool anyClosed = false;
        for (bool flag : job.closed)
            anyClosed = anyClosed || flag;
        QList<Profile> profiles;
        // The order counts: 0 degrees comes first in the list, so it leads the sort keys whenever
        // it fits and wins ties in tryPlace.
        for (int rotation : {0, 90}) {
            if (auto profile = buildProfile(job, rotation, settings, anyClosed, cols, rows))
                profiles.append(*profile);
        }
        if (profiles.isEmpty()) {
            warnings.append(u"«"_s + job.shortName + u"»: не удалось построить контур."_s);
            continue;
        }
        QList<Profile> fitting;
        for (const auto &profile : profiles) {
            // Compares the measured box, not cols and rows: those are 0 in a profile that failed
            // the fit test and would pass here.
            if (profile.boxCols <= cols && profile.boxRows <= rows)
                fitting.append(profile);
        }
        if (fitting.isEmpty()) {
            QString place;
            if (known)
                place = u"на лист "_s + SheetFormat::_fmt(format.width) + u"×"_s +
                        SheetFormat::_fmt(format.length);
            else
                place = u"в ширину "_s + SheetFormat::_fmt(format.width) + u" мм"_s;
            warnings.append(u"«"_s + job.shortName + u"» ("_s + QString::number(profiles[0].width, 'f', 0) +
                            u"×"_s + QString::number(profiles[0].height, 'f', 0) + u" мм) не помещается "_s +
                            place + u" — деталь пропущена."_s);
            continue;
        }
        PartShape shape;
        shape.job = job;
        shape.profiles = fitting;
        shape.area = shapeArea(job, fitting[0]);
        shapes.append(shape);
    }
    if (shapes.isEmpty())
        return {};

    // Pointers are taken only once shapes is complete, since a later append could move its
    // elements.
    QList<Instance> instances;
    for (const auto &shape : shapes) {
        for (int i = 0; i < shape.job.quantity; ++i)
            instances.append({&shape});
    }

    QList<WorkSheet> winner;
    qint64 winnerScore = 0;
    for (int order = 0; order < 3; ++order) {
        QList<Instance> sorted = instances;
        // Largest first by height, then by box area, then by longer side. Each order sorts a fresh
        // copy, so equal parts fall back to input order and not to the previous order's result.
        std::stable_sort(sorted.begin(), sorted.end(), [order](const Instance &a, const Instance &b) {
            const Profile &p = a.shape->profiles[0];
            const Profile &q = b.shape->profiles[0];
            if (order == 0)
                return p.rows > q.rows;
            if (order == 1)
                return p.cols * p.rows > q.cols * q.rows;
            return std::max(p.cols, p.rows) > std::max(q.cols, q.rows);
        });
        QList<WorkSheet> sheets = place(sorted, cols, rows, settings);
        // Needs at least one sheet; runNesting has already dropped parts with no quantity, so
        // there is one.
        int highest = 0;
        for (int v : sheets.last().skyline)
            highest = std::max(highest, v);
        // Sheets outweigh height as long as a sheet has under a million rows: one sheet filled to
        // row 900 scores 1000900 and beats two with the last at 50, 2000050.
        const qint64 score = qint64(sheets.size()) * 1000000 + highest;
        // The first order sets the mark, and a later one has to be strictly better.
        if (order == 0 || score < winnerScore) {
            winner = sheets;
            winnerScore = score;
        }
    }

    QList<SheetLayout> layouts;
    for (const auto &sheet : winner) {
        SheetLayout layout;
        layout.thickness = thickness;
        layout.format = format;
        layout.placed = sheet.placed;
        layout.usedArea = sheet.usedArea;
        layout.metalLabel = label;
        layout.isSheet = known;
        if (!known) {
            double m = 0;
            for (const auto &part : sheet.placed)
                m = std::max(m, part.y + part.height);
            // A piece of unknown metal is cut to the length used, rounded up to a full 10: a
            // highest part edge of 1234 with an edge of 10 gives 1244, so 1250.
            layout.format.length = std::ceil((m + settings.edge) / 10) * 10;
        }
        layouts.append(layout);
    }
    return layouts;
}

} // namespace

NestingResult runNesting(const NestingInput &input)
{
    const SheetRules rules = input.settings.rules();

    QList<QList<PartJob>> groups;
    QMap<QString, CutStats> stats;
    for (const auto &original : input.parts) {
        PartJob part = original;
        part.contours = withoutNonFinite(original.contours);
        // Stored under the part's key and looked up again for each placed copy, so parts with
        // different contours need different keys.
        stats[part.key] = cutStatsOf(part.contours, part.closed);
        if (part.quantity <= 0 || part.contours.isEmpty())
            continue;
        bool added = false;
        for (auto &group : groups) {
            // Thickness is compared exactly, and the first part of a group speaks for all of it.
            if (group[0].metalKey == part.metalKey && group[0].thickness == part.thickness) {
                group.append(part);
                added = true;
                break;
            }
        }
        if (!added)
            groups.append({part});
    }

    // Known metals first, then by label and thickness. Groups that tie on all three stay in the
    // order their first parts came in.
    std::stable_sort(groups.begin(), groups.end(), [](const QList<PartJob> &a, const QList<PartJob> &b) {
        if (a[0].metalKnown != b[0].metalKnown)
            return a[0].metalKnown;
        if (a[0].metalLabel != b[0].metalLabel)
            return a[0].metalLabel < b[0].metalLabel;
        return a[0].thickness < b[0].thickness;
    });

    NestingResult result;
    for (const auto &group : groups) {
        const double t = group[0].thickness;
        SheetFormat format = rules.forThickness(t);
        // An unknown metal keeps the sheet width but gets a very long raster; nestGroup trims the
        // length afterwards.
        if (!group[0].metalKnown)
            format = SheetFormat{format.width, 100000};
        const QList<SheetLayout> layouts = nestGroup(group, format, input.settings, result.warnings,
                                                     group[0].metalLabel, group[0].metalKnown, t);
        result.layouts.append(layouts);

        ThicknessSummary summary;
        summary.thickness = t;
        // The first layout carries the trimmed length of an unknown metal. With no layouts the
        // untrimmed format stays.
        summary.format = layouts.isEmpty() ? format : layouts[0].format;
        summary.sheetCount = int(layouts.size());
        summary.metalLabel = group[0].metalLabel;
        summary.metalKnown = group[0].metalKnown;
        // Summed unrounded over all placed copies and rounded once at the end, so fractions do not
        // add up to an error.
        double pierces = 0;
        for (const auto &layout : layouts) {
            summary.partCount += int(layout.placed.size());
            summary.usedArea += layout.usedArea;
            for (const auto &part : layout.placed) {
                summary.cutLength += stats[part.key].cutLength;
                pierces += stats[part.key].pierces;
            }
        }
        summary.pierces = qint64(std::round(pierces));
        result.summaries.append(summary);
        result.placedTotal += summary.partCount;
    }
    return result;
}

} // namespace ReferenceNesting

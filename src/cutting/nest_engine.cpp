/*
 * Lays out the pieces of an order on sheets and adds up the figures for each metal and thickness.
 * Parts are first gathered into groups of equal metal key and thickness, then each group runs as
 * one task that turns its parts into fitting profiles and tries several placing orders side by
 * side. The order with the lowest score supplies the group's sheets. Results are collected in the
 * sorted order of the groups, so the output does not depend on which task ends first. The calling
 * thread blocks while it collects them.
 */
#include "cutting/nest_engine.h"

#include "cutting/machine_time.h"
#include "cutting/nest_place.h"
#include "cutting/nest_raster.h"

#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace Nesting {
namespace {

// Stands in for the sheet length of a metal that is not known; _nestGroup later shortens each such
// layout to what its pieces reach.
constexpr double kStripLength = 100'000;
constexpr double kPieceRounding = 10;
// One sheet more outweighs a difference in highestSky below this number: 2 sheets with a sky of
// 900 score 2000900 and beat 3 sheets with a sky of 10, which score 3000010.
constexpr qint64 kScorePerSheet = 1'000'000;

// Groups wait here for their trial orders, which run on the other pool: a waiting thread never holds up the
// work it waits for, and nothing of the application's global pool is taken.
QThreadPool &groupPool()
{
    static QThreadPool pool;
    return pool;
}

QThreadPool &orderPool()
{
    static QThreadPool pool;
    return pool;
}

struct Group
{
    QList<PartJob> parts;
};

// Trial orders sort the pieces by a key of their shape's first fitting profile, largest first.
using OrderKey = int (*)(const Profile &);
// A profile of 10 columns and 40 rows gets the keys 40, 400 and 40. The array's length also sets
// how many trials _nestGroup starts.
constexpr std::array<OrderKey, 3> kOrderKeys{
    [](const Profile &p) { return p.rows; },
    [](const Profile &p) { return p.cols * p.rows; },
    [](const Profile &p) { return std::max(p.cols, p.rows); },
};

std::vector<WorkSheet> placeInOrder(OrderKey key, const QList<PartShape> &shapes, Raster raster)
{
    // One entry per piece, holding the index of its shape: quantities 3 and 1 give 0, 0, 0, 1. The
    // cast needs a quantity that is not negative; runNesting drops parts with zero or less
    // beforehand.
    std::vector<int> instances;
    for (int s = 0; s < shapes.size(); ++s)
        instances.insert(instances.end(), std::size_t(shapes[s].job.quantity), s);
    // Stable: pieces with equal keys keep the order of their parts.
    std::stable_sort(instances.begin(), instances.end(), [&](int a, int b) {
        // first() needs a non-empty list, which holds because _nestGroup adds a shape only when at
        // least one profile fits.
        return key(shapes[a].profiles.first()) > key(shapes[b].profiles.first());
    });
    return _place(instances, shapes, raster);
}

// Lower is better. Only the last sheet's sky counts, so between trials with equally many sheets
// the one that fills its last sheet less high wins.
qint64 scoreOf(const std::vector<WorkSheet> &sheets)
{
    return qint64(sheets.size()) * kScorePerSheet + (sheets.empty() ? 0 : sheets.back().highestSky);
}

QString notFitting(const PartJob &job, const Profile &upright, SheetFormat format, bool known)
{
    // For a strip only the width is named, since its length is the working value kStripLength and
    // no real limit of the material.
    const auto place =
        known ? u"на лист "_s + SheetFormat::_fmt(format.width) + u"×"_s + SheetFormat::_fmt(format.length)
              : u"в ширину "_s + SheetFormat::_fmt(format.width) + u" мм"_s;
    return u"«"_s + job.shortName + u"» ("_s + QString::number(upright.width, 'f', 0) + u"×"_s +
           QString::number(upright.height, 'f', 0) + u" мм) не помещается "_s + place +
           u" — деталь пропущена."_s;
}

} // namespace

GroupResult _nestGroup(const QList<PartJob> &jobs, SheetFormat format, const NestingSettings &settings,
                       QStringList &warnings, const QString &metalLabel, bool known, double thickness)
{
    // The edge margin is taken off both sides before the cells are counted. The counts stay double
    // until the check below: written as a negation, it also rejects NaN, so the casts to int see
    // only values of at least 1.
    const double cols = NestRaster::cellsIn(format.width - 2 * settings.edge, settings.step);
    const double rows = NestRaster::cellsIn(format.length - 2 * settings.edge, settings.step);
    if (!(cols >= 1 && rows >= 1)) {
        warnings.append(u"Отступ от кромки больше самого листа — проверьте настройки."_s);
        return {};
    }
    const Raster raster{int(cols), int(rows)};

    QList<PartShape> shapes;
    for (const auto &job : jobs) {
        const auto profiles = _buildProfiles(job, settings, raster);
        if (profiles.isEmpty()) {
            warnings.append(u"«"_s + job.shortName + u"»: не удалось построить контур."_s);
            continue;
        }
        QList<Profile> fitting;
        // Dropping the profiles that do not fit renumbers the rest, so at.profile further down
        // indexes this shorter list and not the one _buildProfiles returned.
        std::copy_if(profiles.cbegin(), profiles.cend(), std::back_inserter(fitting),
                     [](const Profile &p) { return p.fits(); });
        if (fitting.isEmpty()) {
            // No profile fits, so the message quotes the size of the first one.
            warnings.append(notFitting(job, profiles.first(), format, known));
            continue;
        }
        const double area = _shapeArea(job, fitting.first());
        shapes.append({job, std::move(fitting), area});
    }
    if (shapes.isEmpty())
        return {};

    // Each trial receives its own copies of the shapes and the raster, so the trials do not depend
    // on each other or on this function's locals.
    std::array<QFuture<std::vector<WorkSheet>>, kOrderKeys.size()> trials;
    for (std::size_t order = 0; order < kOrderKeys.size(); ++order)
        trials[order] = QtConcurrent::run(&orderPool(), placeInOrder, kOrderKeys[order], shapes, raster);
    std::size_t winner = 0;
    for (std::size_t order = 1; order < trials.size(); ++order) {
        // The strict comparison keeps the earlier order on a tie. result() waits for the trial and
        // leaves its value in place, which lets takeResult() below still move the winner out.
        if (scoreOf(trials[order].result()) < scoreOf(trials[winner].result()))
            winner = order;
    }
    const auto sheets = trials[winner].takeResult();

    // With a gap of 8 the pad is 5. It replaces the profile's own shift in the last two values of
    // each placed piece: step 2, cell 10 and edge 5 give 20 + 5 + 5 = 30.
    const double pad = settings.gap / 2 + 1;
    GroupResult group;
    for (const auto &sheet : sheets) {
        SheetLayout layout{thickness, format, {}, sheet.usedArea, metalLabel, known};
        layout.placed.reserve(qsizetype(sheet.placed.size()));
        double reach = 0;
        for (const auto &at : sheet.placed) {
            const auto &shape = shapes[at.shape];
            const auto &profile = shape.profiles[at.profile];
            layout.placed.append({shape.job.key, shape.job.shortName, profile.rotation,
                                  profile.shiftX + settings.step * at.x + settings.edge,
                                  profile.shiftY + settings.step * at.g + settings.edge, profile.width,
                                  profile.height, settings.step * at.x + settings.edge + pad,
                                  settings.step * at.g + settings.edge + pad});
            // Tracks the far end of the furthest piece along the sheet's length, in the same units
            // as the format.
            reach = std::max(reach, layout.placed.last().y + profile.height);
        }
        // A strip is cut to its pieces plus the edge margin, rounded up to the next ten: a reach
        // of 1234 and an edge of 10 give 1244, hence 1250. Sheets of a known metal keep their full
        // length.
        if (!known)
            layout.format.length = std::ceil((reach + settings.edge) / kPieceRounding) * kPieceRounding;
        group.layouts.append(std::move(layout));
    }
    return group;
}

} // namespace Nesting

NestingResult runNesting(const NestingInput &input)
{
    using namespace Nesting;
    const auto rules = input.settings.rules();

    // A point with a non-finite coordinate counts as no point, for the statistics as for the profiles.
    QHash<QString, CutStats> stats;
    QList<Group> groups;
    for (auto job : input.parts) {
        job.contours = finiteContours(job.contours);
        // Statistics are stored before the skip below, and by key, so the keys of the parts must
        // differ for the sums at the end to be right.
        stats.insert(job.key, cutStatsOf(job.contours, job.closed));
        if (job.quantity <= 0 || job.contours.isEmpty())
            continue;
        // Thickness is compared exactly, so 4 and 4.01 form two groups. A group is created
        // together with its first part, which is why first() is valid on each group here and
        // below.
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const Group &group) {
            const auto &first = group.parts.first();
            return first.metalKey == job.metalKey && first.thickness == job.thickness;
        });
        if (same != groups.end())
            same->parts.append(std::move(job));
        else
            groups.append({{std::move(job)}});
    }
    // Stable: groups equal on all three keys keep the order of their first parts.
    std::stable_sort(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
        const auto &p = a.parts.first();
        const auto &q = b.parts.first();
        // Known metals come first, then labels in order, then thin before thick.
        if (p.metalKnown != q.metalKnown)
            return p.metalKnown;
        if (p.metalLabel != q.metalLabel)
            return p.metalLabel < q.metalLabel;
        return p.thickness < q.thickness;
    });

    struct Outcome
    {
        GroupResult group;
        QStringList warnings;
        SheetFormat format;
    };
    QList<QFuture<Outcome>> running;
    for (const auto &group : std::as_const(groups)) {
        // The task captures copies of the settings, rules and group, so it refers to nothing on
        // this stack frame.
        running.append(QtConcurrent::run(&groupPool(), [settings = input.settings, rules, group] {
            const auto &first = group.parts.first();
            Outcome outcome;
            outcome.format = rules.forThickness(first.thickness);
            if (!first.metalKnown)
                outcome.format.length = kStripLength;
            outcome.group = _nestGroup(group.parts, outcome.format, settings, outcome.warnings,
                                       first.metalLabel, first.metalKnown, first.thickness);
            return outcome;
        }));
    }

    NestingResult result;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        // running holds one future per group at the same index. Taking them in turn waits for each
        // and fixes the order of layouts, summaries and warnings.
        const auto outcome = running[g].takeResult();
        const auto &first = groups[g].parts.first();
        ThicknessSummary summary;
        summary.thickness = first.thickness;
        // Strips of one group may end up with different lengths; the summary shows the first
        // one's. With nothing placed it falls back to the format the group started from.
        summary.format =
            outcome.group.layouts.isEmpty() ? outcome.format : outcome.group.layouts.first().format;
        summary.sheetCount = int(outcome.group.layouts.size());
        summary.metalLabel = first.metalLabel;
        summary.metalKnown = first.metalKnown;
        // Sums run sheet by sheet in opening order and piece by piece in placing order.
        double pierces = 0;
        for (const auto &layout : outcome.group.layouts) {
            summary.partCount += int(layout.placed.size());
            summary.usedArea += layout.usedArea;
            for (const auto &piece : layout.placed) {
                // Counted per placed piece: a part placed 4 times adds its cut length 4 times,
                // while pieces left out add nothing.
                const auto part = stats.value(piece.key);
                summary.cutLength += part.cutLength;
                pierces += part.pierces;
            }
        }
        // Pierces are summed as double and rounded once here, so rounding errors do not pile up
        // per piece.
        summary.pierces = qint64(std::round(pierces));
        result.placedTotal += summary.partCount;
        result.layouts.append(outcome.group.layouts);
        result.summaries.append(summary);
        result.warnings.append(outcome.warnings);
    }
    return result;
}

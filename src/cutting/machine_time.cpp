/*
 * Counts pierces and cut length from contours and turns such figures into machine seconds through
 * a fixed table of thicknesses. machineSeconds asks cutModeFor for the row and passes on its empty
 * answer, so callers must handle a thickness without a time. fmtDuration only words a number of
 * seconds.
 */
#include "cutting/machine_time.h"

#include "cutting/nest_records.h"

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A limit takes every thickness up to it plus this much.
constexpr double kLimitTolerance = 1e-9;
constexpr double kClosingGap = 1e-6;

struct CutRow
{
    double upTo;
    CutMode mode;
};

// The row above 16 mm really has the shorter pierce: it is another cutting process, at 550 mm per minute.
constexpr std::array kMachineTable{
    CutRow{1, {3, 100}},  CutRow{3, {5, 46}},   CutRow{4, {12, 30}},          CutRow{5, {12, 25}},
    CutRow{6, {15, 18}},  CutRow{8, {18, 15}},  CutRow{10, {20, 11}},         CutRow{12, {24, 11}},
    CutRow{14, {25, 11}}, CutRow{16, {35, 11}}, CutRow{40, {15, 550.0 / 60}},
};

} // namespace

std::optional<CutMode> cutModeFor(double thickness)
{
    // The first match wins, so the rows must stay in ascending order of upTo: 3.5 mm passes 1 and
    // 3 and takes row 4, 12 s per pierce and 30 mm/s.
    for (const auto &row : kMachineTable) {
        if (thickness <= row.upTo + kLimitTolerance)
            return row.mode;
    }
    return std::nullopt;
}

CutStats cutStatsOf(const QList<QList<Vec2>> &contours, const QList<bool> &closed)
{
    CutStats stats;
    for (qsizetype c = 0; c < contours.size(); ++c) {
        const auto &points = contours[c];
        if (points.size() < 2)
            continue;
        double length = 0;
        for (qsizetype i = 1; i < points.size(); ++i)
            length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
        const auto closing =
            std::hypot(points.first().x - points.last().x, points.first().y - points.last().y);
        // A contour without a flag counts as open.
        if (closed.value(c, false) && closing > kClosingGap)
            length += closing;
        stats.cutLength += length;
        stats.pierces += 1;
    }
    return stats;
}

std::optional<double> machineSeconds(const ThicknessSummary &summary)
{
    const auto mode = cutModeFor(summary.thickness);
    if (!mode)
        return std::nullopt;
    // At 5 mm, 10 pierces and 6000 mm give 10 × 12 + 6000 / 25 = 360 s.
    return summary.pierces * mode->pierceTime + summary.cutLength / mode->speed;
}

QString fmtDuration(double seconds)
{
    // Whole numbers kept as doubles: no conversion can overflow whatever the sum.
    const double s = std::round(seconds);
    const auto whole = [](double v) { return QString::number(v, 'f', 0); };
    if (s < 60)
        return whole(s) + u" с"_s;
    const double h = std::floor(s / 3600);
    const double m = std::ceil((s - 3600 * h) / 60);
    if (h == 0)
        return whole(m) + u" мин"_s;
    // Rounding up can fill the hour: 7190 s leaves 3590 s after the first hour, which makes 60
    // minutes and is shown as 2 ч 00 мин.
    if (m == 60)
        return whole(h + 1) + u" ч 00 мин"_s;
    return whole(h) + u" ч "_s + (m < 10 ? u"0"_s : QString()) + whole(m) + u" мин"_s;
}

#pragma once

#include <QList>
#include <QString>

#include <optional>

struct Vec2;
struct ThicknessSummary;

// One row of the cutting machine's table: seconds per pierce and cutting speed in mm per second.
struct CutMode
{
    double pierceTime = 0;
    double speed = 0;
};

// The machine's row for a thickness in mm; none above 40 mm.
std::optional<CutMode> cutModeFor(double thickness);

// What one part asks of the machine: the length of its cut in mm and its pierces, one per contour.
struct CutStats
{
    double cutLength = 0;
    double pierces = 0; // a whole number
};

CutStats cutStatsOf(const QList<QList<Vec2>> &contours, const QList<bool> &closed);

// Pierces times the pierce time plus the cut at the row's speed (idle travel not counted); none above 40 mm.
std::optional<double> machineSeconds(const ThicknessSummary &summary);

// "45 с", "2 мин", "1 ч 05 мин": minutes counted upward from the first whole minute on.
QString fmtDuration(double seconds);

#pragma once

#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The seniority of one position: it orders the staff register, seniors on top.
struct PositionLevel
{
    QString position;
    int level = 0; // 0 = not set; the server may send one outside 0 to 5

    static PositionLevel fromJson(const QJsonObject &json);
};

// The answer's `positions`, each read leniently (a missing or unreadable level is 0).
QList<PositionLevel> positionLevelsOf(const QJsonObject &answer);
// The positions with their levels as an answer gives them.
struct HrPositionLevels : ActionResult
{
    QList<PositionLevel> positions;
};

// Highest level first, equal levels by the title in lower case.
QList<PositionLevel> positionLevelsSorted(QList<PositionLevel> levels);
// "не задан" for 0, "2 — начальники участков и служб" for 1 to 5, the bare number outside.
QString positionLevelItem(int level);

namespace HrApi {

// GET /hr/positions/levels: the list, or the refusal.
QCoro::Task<HrPositionLevels> positionLevels(QString actorEmail);
// POST /hr/positions/levels/set: the whole new list, or the refusal.
QCoro::Task<HrPositionLevels> positionLevelSet(QString actorEmail, QString position, int level);

} // namespace HrApi

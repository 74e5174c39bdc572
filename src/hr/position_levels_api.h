#pragma once

#include "core/net/action.h"
#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

#include <QCoro/QCoroTask>

// The seniority of one position: it orders the staff register, seniors on top.
struct PositionLevel
{
    QString position;
    int level = 0; // 0 = not set; the server may send one outside 0 to 5

    static PositionLevel fromJson(const QJsonObject &json);
};

// Highest level first, equal levels by the title in lower case.
QList<PositionLevel> positionLevelsSorted(QList<PositionLevel> levels);
// "не задан" for 0, "2 — начальники участков и служб" for 1 to 5, the bare number outside.
QString positionLevelItem(int level);

namespace HrApi {

// GET /hr/positions/levels: the positions with their levels.
QCoro::Task<Api::Result<QList<PositionLevel>>> positionLevels(QString actorEmail);
// POST /hr/positions/levels/set: the whole new list.
QCoro::Task<Api::Result<QList<PositionLevel>>> positionLevelSet(Api::Flight &flight, QString actorEmail,
                                                                QString position, int level);
// The read that settles a level set without an answer: the list gives the position that level; `shown` gets
// the list read then.
Api::DoneLook positionLevelLook(QString actorEmail, QString position, int level,
                                std::function<void(const QList<PositionLevel> &)> shown);

} // namespace HrApi

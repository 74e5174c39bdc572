#include "hr/position_levels_api.h"

#include "core/net/api_json.h"
#include "hr/hr_api.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

PositionLevel PositionLevel::fromJson(const QJsonObject &json)
{
    return PositionLevel{Api::asText(json.value(u"position")), Api::asInt32(json.value(u"level"))};
}

QList<PositionLevel> positionLevelsOf(const QJsonObject &answer)
{
    QList<PositionLevel> out;
    for (const QJsonValue &value : answer.value(u"positions").toArray())
        out << PositionLevel::fromJson(value.toObject());
    return out;
}

QList<PositionLevel> positionLevelsSorted(QList<PositionLevel> levels)
{
    std::stable_sort(levels.begin(), levels.end(), [](const PositionLevel &a, const PositionLevel &b) {
        if (a.level != b.level)
            return a.level > b.level;
        return a.position.toLower() < b.position.toLower();
    });
    return levels;
}

QString positionLevelItem(int level)
{
    static const QStringList names{u"не задан"_s,
                                   u"рабочие и специалисты"_s,
                                   u"начальники участков и служб"_s,
                                   u"производство (директор, начальник)"_s,
                                   u"исполнительный директор"_s,
                                   u"генеральный директор"_s};
    if (level == 0)
        return names.first();
    if (level > 0 && level < names.size())
        return QString::number(level) + u" — "_s + names.at(level);
    return QString::number(level);
}

namespace HrApi {
namespace {

HrPositionLevels levelsOf(const Api::AnswerObject &answer)
{
    HrPositionLevels result{ActionResult::of(answer, errorText)};
    if (result.ok)
        result.positions = positionLevelsOf(answer.object);
    return result;
}

} // namespace

QCoro::Task<HrPositionLevels> positionLevels(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/hr/positions/levels"_s, query, kTimeout, Api::failureText);
    co_return levelsOf(answer);
}

QCoro::Task<HrPositionLevels> positionLevelSet(QString actorEmail, QString position, int level)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    body.add(u"position"_s, position).add(u"level"_s, level);
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/hr/positions/levels/set"_s, std::move(body), kTimeout, Api::failureText);
    co_return levelsOf(answer);
}

} // namespace HrApi

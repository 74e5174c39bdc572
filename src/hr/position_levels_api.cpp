/*
 * Reads and sets the seniority levels of positions on the server, and sorts and words them for
 * display. Reading and setting both answer with the full list, which levelsOf() turns into
 * records. When a set gets no clear answer, positionLevelLook() reads the list again and looks for
 * the change in it.
 */
#include "hr/position_levels_api.h"

#include "core/net/api_json.h"
#include "core/records/record_list.h"
#include "hr/hr_api.h"

#include <algorithm>

using namespace Qt::StringLiterals;

PositionLevel PositionLevel::fromJson(const QJsonObject &json)
{
    return PositionLevel{Api::asText(json.value(u"position")), Api::asInt32(json.value(u"level"))};
}

QList<PositionLevel> positionLevelsSorted(QList<PositionLevel> levels)
{
    // Levels 0, 5, 2 come out as 5, 2, 0, which puts positions without a level last. The sort is
    // stable, so titles that differ only in case keep the order they came in.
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
    // The list has six names, so 1 to 5 get number and name, while 7 or -1 falls through to the
    // bare number instead of reading past the list.
    if (level > 0 && level < names.size())
        return QString::number(level) + u" — "_s + names.at(level);
    return QString::number(level);
}

namespace HrApi {
namespace {

// Each position read leniently (a missing or unreadable level is 0); an element that is not an object names
// no position and is passed over.
Api::Result<QList<PositionLevel>> levelsOf(const Api::Reply &reply)
{
    return readList<PositionLevel>(reply, u"positions", kRule, OddElements::Skip);
}

} // namespace

QCoro::Task<Api::Result<QList<PositionLevel>>> positionLevels(QString actorEmail)
{
    const Api::QueryItems query{{u"actor"_s, actorEmail}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/positions/levels"_s, query), kTimeout);
    co_return levelsOf(reply);
}

QCoro::Task<Api::Result<QList<PositionLevel>>> positionLevelSet(Api::Flight &flight, QString actorEmail,
                                                                QString position, int level)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    body.add(u"position"_s, position).add(u"level"_s, level);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/positions/levels/set"_s, body, kTimeout));
    co_return levelsOf(reply);
}

Api::DoneLook positionLevelLook(QString actorEmail, QString position, int level,
                                std::function<void(const QList<PositionLevel> &)> shown)
{
    // Everything is captured by value because the look may run long after the caller has returned.
    // The captures live in the lambda, not in the coroutine, so the lambda must outlive the task
    // it started.
    return [actorEmail, position, level, shown]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<PositionLevel>> read = co_await positionLevels(actorEmail);
        co_return read.map([&](const QList<PositionLevel> &list) {
            // The title must match exactly, case included, unlike in the sort.
            const bool made = std::any_of(list.cbegin(), list.cend(), [&](const PositionLevel &row) {
                return row.position == position && row.level == level;
            });
            if (made)
                shown(list);
            return made;
        });
    };
}

} // namespace HrApi

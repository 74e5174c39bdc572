#include "finance/cost_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ApiClient {

QCoro::Task<ListRead<CostProject>> costProjects()
{
    const QString path = u"/cost/projects"_s;
    const Api::Reply reply = co_await Api::get(path, 120s);
    const auto answer = reply.object200();
    co_return listReadOf(answer ? CostLists::projects(answer->value(u"projects")) : std::nullopt);
}

QCoro::Task<std::optional<CostDetails>> costProjectDetails(qint64 projectId)
{
    const QString path = u"/cost/project/"_s + QString::number(projectId);
    const Api::Reply reply = co_await Api::get(path, 60s);
    const auto details = reply.ok200() ? CostLists::details(reply.body) : std::nullopt;
    if (!details || !Api::readVerdict(details->answer).ok || !details->plans)
        co_return std::nullopt;
    const QJsonValue factValue = details->answer.value(u"fact");
    CostFact fact = CostFact::empty();
    if (!factValue.isNull() && !factValue.isUndefined()) {
        if (!factValue.isObject())
            co_return std::nullopt;
        const auto read = CostFact::read(factValue.toObject());
        if (!read)
            co_return std::nullopt;
        fact = *read;
    }
    co_return CostDetails{*details->plans, fact};
}

QCoro::Task<bool> costSetMass(qint64 itemId, QString actorEmail, double kg)
{
    const Api::JsonBody body{{u"kg"_s, kg}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/cost/item/"_s + QString::number(itemId) + u"/mass"_s;
    const Api::Reply reply = co_await Api::post(path, body, 20s);
    // The status is not looked at: a body saying ok counts as saved.
    const auto answer = reply.completed ? Api::parseObject(reply.body) : std::nullopt;
    co_return Api::readVerdict(answer).ok;
}

} // namespace ApiClient

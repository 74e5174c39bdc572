#include "finance/cost_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/api_json.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace ApiClient {
namespace {

// The project's fact: missing or null is no fact yet; anything but a fact that reads is nothing.
std::optional<CostFact> factIn(const QJsonObject &answer)
{
    const QJsonValue value = answer.value(u"fact");
    if (value.isNull() || value.isUndefined())
        return CostFact::empty();
    return value.isObject() ? CostFact::read(value.toObject()) : std::nullopt;
}

} // namespace

QCoro::Task<Api::Result<QList<CostProject>>> costProjects()
{
    const Api::Reply reply = co_await Api::get(u"/cost/projects"_s, 120s);
    co_return Api::readObject(reply, kCostListRule)
        .and_then([&reply](const QJsonObject &answer) -> Api::Result<QList<CostProject>> {
            if (auto projects = CostLists::projects(answer.value(u"projects")))
                return std::move(*projects);
            return Api::fail(Api::unreadable(reply, kCostListRule));
        });
}

QCoro::Task<Api::Result<CostDetails>> costProjectDetails(qint64 projectId)
{
    const Api::Reply reply = co_await Api::get(u"/cost/project/"_s + QString::number(projectId), 60s);
    // A project's positions run to tens of thousands: the answer is read once, straight from its bytes. The
    // details want status 200 and `ok` true.
    co_return readLong(reply, Api::kOkStatus200, CostLists::details)
        .and_then([&](LongAnswer<QList<CostPlan>> details) -> Api::Result<CostDetails> {
            if (const std::optional<CostFact> fact = factIn(details.answer))
                return CostDetails{std::move(details.payload), *fact};
            return Api::fail(Api::malformed(reply, Api::kOkStatus200));
        });
}

QCoro::Task<Api::Result<>> costSetMass(Api::Flight &flight, qint64 itemId, QString actorEmail, double kg)
{
    const Api::JsonBody body{{u"kg"_s, kg}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/cost/item/%1/mass"_s.arg(itemId), body, 20s));
    co_return Api::readAction(reply);
}

Api::DoneLook massHeldLook(qint64 projectId, qint64 itemId, double kg)
{
    // A mass set again is the same mass: a read that does not show it yet leaves it to be set once more.
    return [projectId, itemId, kg]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<CostDetails> read = co_await costProjectDetails(projectId);
        co_return read.map([&](const CostDetails &details) {
            for (const CostPlan &plan : details.plans) {
                for (const QList<CostRow> *rows : {&plan.rows, &plan.errors}) {
                    for (const CostRow &row : *rows) {
                        if (row.itemId == itemId && qFuzzyCompare(row.mass, kg))
                            return true;
                    }
                }
            }
            return false;
        });
    };
}

} // namespace ApiClient

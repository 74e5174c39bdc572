#include "core/ui/run_action.h"

#include "core/ui/retry_unknown.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

QCoro::Task<Api::Result<>> runAction(QWidget *screen, Api::ActionKey key, ActionSend send, Api::DoneLook look,
                                     ActionTold told)
{
    QPointer self(screen);
    const bool wasOut = Api::Flights::instance().underWay(key);
    std::optional<Api::Flight> flight = co_await takeFlight(screen, key);
    if (!flight) {
        // Declined after the question: nothing went and nothing is said.
        if (!self || !wasOut)
            co_return Api::fail(Api::Failure{Api::FailureKind::Refused, {}});
        co_return Api::fail(Api::Failure{Api::FailureKind::Refused, QString::fromUtf8(Api::kActionUnderWay),
                                         QString::fromUtf8(kActionUnderWayCode)});
    }
    const Api::Result<> answer = co_await send(*flight);
    if (answer || answer.error().refused() || !self)
        co_return answer;
    if (told && look)
        told(QString::fromUtf8(Api::kActionChecking));
    const Api::Outcome outcome = co_await flight->settle(screen, answer.error(), look);
    if (outcome == Api::Outcome::Done)
        co_return {};
    Api::Failure failure = answer.error();
    failure.words = Api::outcomeWords(outcome, answer.error(), key.action);
    co_return Api::fail(failure);
}

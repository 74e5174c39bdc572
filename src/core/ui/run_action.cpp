#include "core/ui/run_action.h"

#include "core/ui/retry_unknown.h"
#include "core/ui/sent_again.h"
#include "core/ui/toast.h"

#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A failure with nothing left to say.
Api::Result<> silent()
{
    return Api::fail(Api::Failure{Api::FailureKind::Refused, {}});
}

// Sends the action through its taken flight and settles what no answer told.
QCoro::Task<Api::Result<>> fly(QWidget *screen, Api::Flight flight, ActionSend send, Api::DoneLook look,
                               ActionTold told)
{
    QPointer self(screen);
    // A screen gone while the person was asked sends nothing.
    if (!self)
        co_return silent();
    const Api::Result<> answer = co_await send(flight);
    co_return co_await settleAction(self, flight, answer, std::move(look), std::move(told));
}

} // namespace

QCoro::Task<Api::Result<>> settleAction(QWidget *screen, Api::Flight &flight, Api::Result<> sent,
                                        Api::DoneLook look, ActionTold told)
{
    QPointer self(screen);
    if (!sent && sent.error().refused()) {
        // Sent again after the question, the refusal may be of what the last sending already did.
        Api::Failure failure = sent.error();
        failure.words = refusalWords(flight.key(), failure);
        co_return Api::fail(failure);
    }
    if (sent)
        co_return sent;
    if (!self) {
        // Gone before it was told: still settled, so no screen opened again starts what the server may hold.
        co_await flight.settle(nullptr, sent.error(), std::move(look));
        co_return silent();
    }
    if (look) {
        const QString checking = QString::fromUtf8(Api::kActionChecking);
        if (told)
            told(checking);
        else
            QToast::err(screen, checking);
    }
    const Api::Outcome outcome = co_await flight.settle(screen, sent.error(), look);
    if (outcome == Api::Outcome::Done)
        co_return {};
    if (!self || outcome == Api::Outcome::Gone)
        co_return silent();
    Api::Failure failure = sent.error();
    failure.words = Api::outcomeWords(outcome, sent.error(), flight.key().action);
    if (outcome == Api::Outcome::NotDone)
        failure.code = QString::fromUtf8(kActionNotDoneCode);
    co_return Api::fail(failure);
}

QCoro::Task<Api::Result<>> runAction(QWidget *screen, Api::ActionKey key, ActionSend send, Api::DoneLook look,
                                     ActionTold told)
{
    QPointer self(screen);
    const bool wasOut = Api::Flights::instance().underWay(key);
    std::optional<Api::Flight> flight = co_await takeFlight(screen, key);
    if (!flight) {
        // Declined after the question: nothing went and nothing is said.
        if (!self || !wasOut)
            co_return silent();
        co_return Api::fail(Api::Failure{Api::FailureKind::Refused, QString::fromUtf8(Api::kActionUnderWay),
                                         QString::fromUtf8(kActionUnderWayCode)});
    }
    co_return co_await fly(screen, std::move(*flight), std::move(send), std::move(look), std::move(told));
}

QCoro::Task<Api::Result<>> runAction(QWidget *screen, RecordsAction on, ActionSend send, Api::DoneLook look,
                                     ActionTold told)
{
    QPointer self(screen);
    std::optional<Api::Flight> flight = co_await takeRecordsFlight(screen, on.action, on.records);
    if (!self || !flight)
        co_return silent();
    co_return co_await fly(screen, std::move(*flight), std::move(send), std::move(look), std::move(told));
}

/*
 * Turns a sent action into one final outcome: an answer that succeeded is returned at once, and a
 * failure goes through the flight's settling first.
 */
#include "core/net/action_outcome.h"

#include <QObject>
#include <QPointer>

namespace Api {

QCoro::Task<std::optional<Result<>>> outcomeOf(QObject *owner, Flight &flight, Result<> sent, DoneLook look,
                                               std::function<void()> checking)
{
    if (sent)
        co_return sent;
    // The owner may be destroyed while settle is awaited, so it is tracked and tested again before
    // anything is reported.
    const QPointer self(owner);
    if (!sent.error().refused() && look && checking)
        checking();
    const Outcome settled = co_await flight.settle(owner, sent.error(), std::move(look));
    if (!self || settled == Outcome::Gone)
        co_return std::nullopt;
    if (settled == Outcome::Done)
        co_return Result<>{};
    Failure failure = sent.error();
    failure.words = outcomeWords(settled, sent.error(), flight.key().action);
    co_return fail(std::move(failure));
}

} // namespace Api

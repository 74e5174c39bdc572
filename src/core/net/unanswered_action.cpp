#include "core/net/unanswered_action.h"

#include "core/net/api_base.h"

#include <QCoro/QCoroTimer>

#include <chrono>

namespace Api {

namespace {

// Between two reads that brought no answer: the server is not hammered while it is away.
constexpr auto kLookPause = std::chrono::seconds(3);

} // namespace

QCoro::Task<Settled> settleUnanswered(QObject *asker, DoneLook look)
{
    const QPointer owner(asker);
    const auto pause = capped(kLookPause);
    int missing = 0;
    while (owner) {
        const Result<bool> found = co_await look();
        if (!owner)
            break;
        if (found && *found)
            co_return Settled::Done;
        if (found) {
            if (++missing == 2)
                co_return Settled::NotDone;
            continue;
        }
        co_await QCoro::sleepFor(pause);
    }
    co_return Settled::Gone;
}

} // namespace Api

#include "cutting/nest_async.h"

#include "cutting/nest_engine.h"

#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace Nesting {

QCoro::Task<NestingResult> _nestAsync(NestingInput input)
{
    // Named steps: g++ 12 destroys temporaries of `co_return co_await` twice.
    QFuture<NestingResult> future =
        QtConcurrent::run([whole = std::move(input)] { return runNesting(whole); });
    NestingResult result = co_await future;
    co_return result;
}

} // namespace Nesting

void NestingResultSlot::invalidate()
{
    m_state->generation.invalidate();
    m_state->result.reset();
}

QCoro::Task<bool> NestingResultSlot::run(NestingInput input)
{
    // Only the shared state is touched after the wait: the slot itself may be gone by then.
    const std::weak_ptr<State> watched = m_state;
    const auto generation = m_state->generation.take();
    NestingResult result = co_await Nesting::_nestAsync(std::move(input));
    const auto state = watched.lock();
    if (!state || !state->generation.isLatest(generation))
        co_return false;
    state->result = std::move(result);
    co_return true;
}

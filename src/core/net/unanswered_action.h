#pragma once

#include "core/net/result.h"

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>

// An action that got no answer (a time-out, a dropped connection, an answer that does not read) is not known
// to have failed: the server may have carried it out all the same. Offered again at once it would be done
// twice. The screen says it is checking, reads the record again and offers the action again only once that
// read shows it was not done.
namespace Api {

// Whether the failure leaves it open if the action was done: only a refusal says it was not.
inline bool leftOpen(const Failure &failure)
{
    return !failure.refused();
}

enum class Settled {
    Done,    // a read of the record shows the action carried out
    NotDone, // reads show it missing, twice running: it may be offered again
    Gone,    // the screen that asked went away before it was settled
};

// One read of the record: true when it shows the action done.
using DoneLook = std::function<QCoro::Task<Result<bool>>()>;

// Reads the record until it shows the action done, or shows it missing twice running: a server that stalled
// may answer the first read as it wakes, before it has got round to the action it held. A read that brings
// no answer settles nothing: it is repeated after a pause, for as long as `owner` lives.
QCoro::Task<Settled> settleUnanswered(QObject *owner, DoneLook look);

// The line a screen shows while it checks.
inline constexpr auto kCheckingUnanswered = "Ответ не пришёл. Проверяю, что записано на сервере…";

} // namespace Api

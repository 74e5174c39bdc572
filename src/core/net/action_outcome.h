#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QObject;

namespace Api {

// What an action sent by `flight` came to: its answer; or where none came, what the look reads after
// `checking` was told — done, or the failure in the words of that outcome (refused keeps the server's
// reason). None once `owner` is gone. The flight is settled, and its key freed, by then.
QCoro::Task<std::optional<Result<>>> outcomeOf(QObject *owner, Flight &flight, Result<> sent, DoneLook look,
                                               std::function<void()> checking = {});

} // namespace Api

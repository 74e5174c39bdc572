#pragma once

#include "core/net/action.h"

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

// The operation of an action: it sends its request with the flight it is handed and reads the answer.
using ActionSend = std::function<QCoro::Task<Api::Result<>>(Api::Flight &)>;
// Told the words to show while the action is being checked.
using ActionTold = std::function<void(const QString &)>;

// The refusal code of an action that was not started because the same one is still out.
inline constexpr auto kActionUnderWayCode = "under_way";

// Starts an action from `screen`: takes its flight (see takeFlight), sends it once, and when no answer came
// settles it by `look`, telling `told` that it checks. Success when the server said yes or a read shows the
// action done; otherwise a failure worded for what it came to: the server's reason for a refusal, the one
// sentence for an action not done, for one that may have been stored (an empty look) or for one still out
// (code kActionUnderWayCode). A failure with no words: the screen went away, nothing is to be said.
// Callers build `send`, `look` and `told` as named locals before awaiting this (GCC 12).
QCoro::Task<Api::Result<>> runAction(QWidget *screen, Api::ActionKey key, ActionSend send, Api::DoneLook look,
                                     ActionTold told = {});

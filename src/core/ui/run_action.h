#pragma once

#include "core/net/action.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>

class QWidget;

// The operation of an action: it sends its request with the flight it is handed and reads the answer. An
// operation whose answer carries a value keeps it in a local of its caller.
using ActionSend = std::function<QCoro::Task<Api::Result<>>(Api::Flight &)>;
// Told the words to show while the action is being checked; an empty one shows them in a red toast.
using ActionTold = std::function<void(const QString &)>;

// The refusal code of an action that was not started because the same one is still out.
inline constexpr auto kActionUnderWayCode = "under_way";
// The code of an action with no answer that a read showed missing: it may be sent again as it was.
inline constexpr auto kActionNotDoneCode = "not_done";

// An action about records that take one action at a time: none starts while any action about any of them is
// out, and the screen says so itself (see takeRecordsFlight). One record for most.
struct RecordsAction
{
    QString action;
    QStringList records;
};

// The one way a screen runs an action: takes its flight (see takeFlight), sends it once, and when no answer
// came settles it by `look`, telling `told` that it checks (only where a read can tell). Success when the
// server said yes or a read shows the action done; otherwise a failure worded for what it came to: the
// server's reason for a refusal, the one sentence for an action not done, for one that may have been stored
// (an empty look) or for one still out (code kActionUnderWayCode). A failure with no words: nothing is to be
// said (the screen went away, the person declined sending again, or the screen said it was under way).
// Callers build `send`, `look` and `told` as named locals before awaiting this (GCC 12).
QCoro::Task<Api::Result<>> runAction(QWidget *screen, Api::ActionKey key, ActionSend send, Api::DoneLook look,
                                     ActionTold told = {});
QCoro::Task<Api::Result<>> runAction(QWidget *screen, RecordsAction on, ActionSend send, Api::DoneLook look,
                                     ActionTold told = {});

// The second half of runAction, for a screen that takes and sends its flight itself: what the action sent
// through `flight` came to, settled as runAction does and worded the same. The flight is settled, its key
// freed, by then.
QCoro::Task<Api::Result<>> settleAction(QWidget *screen, Api::Flight &flight, Api::Result<> sent,
                                        Api::DoneLook look, ActionTold told = {});

// Whether a failure of runAction has words to show.
inline bool saysSomething(const Api::Result<> &ran)
{
    return !ran && !ran.error().words.isEmpty();
}

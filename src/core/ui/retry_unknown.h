#pragma once

#include "core/net/action.h"

#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QWidget;

// The flight for an action about to start from `screen`. None while the same action is out (the caller shows
// it under way); where its last sending may have been stored without any read able to tell, the person is
// asked first whether to send it again, and a "no" gives none as well.
QCoro::Task<std::optional<Api::Flight>> takeFlight(QWidget *screen, Api::ActionKey key);
// The same for an action on a record that takes one action at a time: none while any action about the record
// is out, and "under way" said on `screen` whenever none is given.
QCoro::Task<std::optional<Api::Flight>> takeRecordFlight(QWidget *screen, Api::ActionKey key);
// The same for one action about several records at once: none while any action about any of them is out.
QCoro::Task<std::optional<Api::Flight>> takeRecordsFlight(QWidget *screen, QString action,
                                                          QStringList records);

// What an action sent through `flight` came to: done when its operation gave no failure, refused as the
// server answered, and with no answer the record read again by `look` while `screen` says it is checking.
// The key is freed with the outcome; Gone when `screen` went away meanwhile.
QCoro::Task<Api::Outcome> actionOutcome(QWidget *screen, Api::Flight &flight,
                                        std::optional<Api::Failure> failure, Api::DoneLook look);

// How an action run from a screen ended: its outcome and, unless done or gone, the words to show.
struct ActionEnd
{
    Api::Outcome outcome = Api::Outcome::Gone;
    QString words;

    bool done() const { return outcome == Api::Outcome::Done; }
    // Something to say: refused, not done or unknown.
    bool failed() const { return outcome != Api::Outcome::Done && outcome != Api::Outcome::Gone; }
};
using ActionSend = std::function<QCoro::Task<Api::Result<>>(Api::Flight &flight)>;

// One action about records run from `screen`: its flight taken (none while any action about them is out:
// Gone), `send` run through it, and a failure with no answer settled by `look`.
QCoro::Task<ActionEnd> runAction(QWidget *screen, QString action, QStringList records, ActionSend send,
                                 Api::DoneLook look);

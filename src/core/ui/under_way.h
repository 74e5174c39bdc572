#pragma once

#include "core/net/action.h"

#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// How a screen shows the actions out in the register (Api::Flights), whichever screen started them: a control
// that would start one is disabled while it is out and says so in its tooltip, and the screen is told each
// time the register changes for an action it shows, so a reopened screen shows what an earlier one started.

// Disables `control` while `out`, with the tooltip Api::kActionUnderWay; otherwise enabled as `enabled`.
void showUnderWay(QWidget *control, bool out, bool enabled = true);

// Calls `changed` after the register took, began checking or freed a key that `concerns` names. Queued: a row
// is never rebuilt under its own signal.
void followFlights(QObject *context, std::function<bool(const Api::ActionKey &)> concerns,
                   std::function<void()> changed);

// Whether an action of one of these catalogue names is under way, about any record: the actions of a screen
// that shows one thing (a form, a desk) whose every start of them it holds back while one is out.
bool namedUnderWay(const QStringList &names);

// followFlights for the actions of these catalogue names.
void followNamed(QObject *context, const QStringList &names, std::function<void()> changed);

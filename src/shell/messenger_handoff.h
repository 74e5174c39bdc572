#pragma once

#include "shell/messenger_args.h"

#include <QHash>
#include <QString>

// The separate messenger window runs as the user whose e-mail and rights its command line names, and the
// command line alone proves nothing. So the logged-in program hands the window over: it leaves a one-time
// ticket holding those values in the user's private runtime folder (readable by the owner only) and names it
// in the new process's environment; the window opens only when the ticket is there, is the owner's, and
// matches its command line. A ticket is deleted once read, so it opens one window at most.
namespace MessengerHandoff {

// The environment entry that names the ticket.
inline constexpr auto kVariable = "QUILMO_MESSENGER_TICKET";

// Leaves a ticket for args; the entry to add to the new process's environment, empty when none could be left.
QHash<QString, QString> leave(const MessengerArgs &args);
// Deletes a ticket left by leave that no process will claim (the window did not start).
void discard(const QHash<QString, QString> &environment);
// Whether this process's environment names a fresh ticket of this user for exactly args. The ticket is
// deleted and the entry cleared either way.
bool claim(const MessengerArgs &args);

} // namespace MessengerHandoff

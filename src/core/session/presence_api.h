#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QStringList>

#include <QCoro/QCoroTask>

namespace ApiClient {

// Presence is reported in the background: each report is a flight of its own kind for the e-mail, one out at
// a time, never asking or telling the person; a report without an answer is dropped unsaid, the next one
// (the ping's timer, the next logout) reporting it again, and a repeated report stores nothing twice.
// POST /presence/ping: the online list the server answered ok with. Key: {"presence.ping", e-mail}.
QCoro::Task<Api::Result<QStringList>> presencePing(Api::Flight &flight, QString email);
// POST /presence/offline; the answer and every failure are ignored. Key: {"presence.offline", e-mail}.
QCoro::Task<> presenceOffline(Api::Flight &flight, QString email);
// GET /chats/unread: the messenger unread total (callers that only show it take a failure as 0).
QCoro::Task<Api::Result<int>> fetchUnreadCount(QString email);

} // namespace ApiClient

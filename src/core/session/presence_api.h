#pragma once

#include "core/net/result.h"

#include <QStringList>

#include <QCoro/QCoroTask>

namespace ApiClient {

// POST /presence/ping: the online list the server answered ok with.
QCoro::Task<Api::Result<QStringList>> presencePing(QString email);
// POST /presence/offline; the answer and every failure are ignored.
QCoro::Task<> presenceOffline(QString email);
// GET /chats/unread: the messenger unread total (callers that only show it take a failure as 0).
QCoro::Task<Api::Result<int>> fetchUnreadCount(QString email);

} // namespace ApiClient

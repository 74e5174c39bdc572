#pragma once

#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace ApiClient {

// POST /presence/ping: the online list when the server answered ok with one.
QCoro::Task<std::optional<QStringList>> presencePing(QString email);
// POST /presence/offline; the answer and every failure are ignored.
QCoro::Task<> presenceOffline(QString email);
// GET /chats/unread: the messenger unread total, or nothing when it could not be read (callers that only show
// it take that as 0).
QCoro::Task<std::optional<int>> fetchUnreadCount(QString email);

} // namespace ApiClient

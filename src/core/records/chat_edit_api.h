#pragma once

#include "core/net/api_base.h"
#include "core/net/result.h"

#include <QString>

namespace ApiClient {

// The edit of a chat message, the same for the task chat and the messenger: its body, its time-out and the
// reading of its answer.
Api::JsonBody messageEditBody(const QString &actorEmail, const QString &text);
Api::Timeout messageEditTimeout();
Api::Result<> readMessageEdit(const Api::Reply &reply);

} // namespace ApiClient

#pragma once

#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// Saves the new text of a chat message at path (the task chat's or the messenger's edit path).
QCoro::Task<Api::Result<>> editMessage(QString path, QString actorEmail, QString text);

} // namespace ApiClient

#pragma once

#include "core/net/action_result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// Saves the new text of a chat message at path (the task chat's or the messenger's edit path).
QCoro::Task<ActionResult> editMessage(QString path, QString actorEmail, QString text);

} // namespace ApiClient

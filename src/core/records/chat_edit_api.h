#pragma once

#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// Saves the new text of a chat message at path (the task chat's or the messenger's edit path):
// "" when saved, else a ready Russian text.
QCoro::Task<QString> editMessage(QString path, QString actorEmail, QString text);

} // namespace ApiClient

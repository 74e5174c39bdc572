#pragma once

#include "support/local_server.h"

#include <QJsonArray>
#include <QJsonObject>

namespace Demo {

// GET …/writeoffs and POST …/writeoff of one desk task: the arrivals recorded against its invoice.
LocalServer::Answer writeoffAnswer(LocalServer &server, const LocalServer::Request &request,
                                   QJsonObject &task, QJsonArray &writeoffs);

} // namespace Demo

#pragma once

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace NameApi {

// The name and account actions wait 20 s for their answer.
inline constexpr auto kTimeout = std::chrono::seconds(20);

// A name or account action sent as a POST and read by the rule, except that a 403 refuses with
// "no_permission" whatever its body says.
QCoro::Task<Api::Result<QJsonObject>> postAnswer(QString path, Api::JsonBody body, Api::ReadRule rule);

} // namespace NameApi

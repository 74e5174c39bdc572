#pragma once

#include "core/net/answer_reader.h"

#include <QString>

#include <chrono>

namespace NameApi {

// The name and account actions wait 20 s for their answer.
inline constexpr auto kTimeout = std::chrono::seconds(20);

} // namespace NameApi

#pragma once

#include "core/net/answer_reader.h"

#include <QString>

#include <chrono>

namespace NameApi {

// The name and account actions wait 20 s for their answer.
inline constexpr auto kTimeout = std::chrono::seconds(20);

// A name or account action's rule: its words for its refusal codes, its general words for any other code and
// for a failed exchange; a 403 refuses as a missing right whatever its body says.
Api::ReadRule actionRule(QString failed, Api::RefusalTexts texts = {});

} // namespace NameApi

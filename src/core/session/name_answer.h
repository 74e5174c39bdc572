#pragma once

#include "core/net/action_result.h"
#include "core/net/answer_object.h"

#include <chrono>

namespace NameApi {

// The name and account actions wait 20 s for their answer.
inline constexpr auto kTimeout = std::chrono::seconds(20);

// The outcome of a name or account action (sent with Api::postObject): a 403 refuses with "no_permission"
// whatever its body says; an exchange that brought back no answer object fails in the words the action gives
// a refusal naming no code; anything else as ActionResult::of reads it.
ActionResult resultOf(const Api::AnswerObject &answer, ActionResult::Wording words);

} // namespace NameApi

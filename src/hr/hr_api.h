#pragma once

#include "core/net/action_result.h"
#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/reply_failure.h"

#include <QString>

#include <chrono>

// An action that made a record, with the record's id as the server gave it.
struct HrCreated : ActionResult
{
    qint64 id = 0;
};

// The request conventions every HR operation shares, and the Russian texts of the server's refusal codes.
// Every operation goes through Api::getObject, Api::postObject or Api::postAction with these: the status is
// not examined (refusals come as JSON objects with any status), and a lost connection, a time-out or an
// answer that is not a JSON object fails in the failure's own words (Api::failureText).
namespace HrApi {

inline constexpr auto kTimeout = std::chrono::seconds(25);

// What a read keeps of a failure for its screen to word: the refusal's code, or the failed exchange's own
// words, which the code tables leave as they are.
inline QString failureCode(const ActionResult &result)
{
    return result.reason == ActionResult::Reason::Refused ? result.code : result.error;
}

// The sentence for a refusal code; an unknown code is returned as it is, the empty code gives a general one.
QString errorText(const QString &code);

} // namespace HrApi

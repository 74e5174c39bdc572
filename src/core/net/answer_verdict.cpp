/*
 * Reduces an answer to accepted, refused with a code, or unreadable; the overload taking an
 * optional hands a present object to the other one.
 */
#include "core/net/answer_verdict.h"

#include "core/net/api_json.h"

namespace Api {

Verdict readVerdict(const std::optional<QJsonObject> &answer, const AnswerRule &rule)
{
    return answer ? readVerdict(*answer, rule) : Verdict{};
}

Verdict readVerdict(const QJsonObject &answer, const AnswerRule &rule)
{
    const QJsonValue ok = answer.value(u"ok");
    if (asFlag(ok) || (rule.absentOkAccepts && ok.isUndefined()))
        return {.readable = true, .ok = true, .code = {}};
    QString code = asText(answer.value(u"error"), rule.missingCode);
    // asText falls back only for an absent or null `error`; an empty text passes through it.
    if (code.isEmpty() && rule.emptyCodeIsMissing)
        code = rule.missingCode;
    return {.readable = true, .ok = false, .code = code};
}

} // namespace Api

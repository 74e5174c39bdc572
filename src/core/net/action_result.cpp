#include "core/net/action_result.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise, const QString &failure)
{
    const Api::Verdict verdict = Api::readVerdict(reply.object());
    if (!verdict.readable)
        return {false, failure};
    if (verdict.ok)
        return {true, {}};
    return {false, messages.value(verdict.code, otherwise)};
}

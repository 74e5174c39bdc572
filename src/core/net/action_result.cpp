#include "core/net/action_result.h"

#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise, const QString &failure)
{
    const auto answer = reply.object();
    if (!answer)
        return {false, failure};
    if (Api::asFlag(answer->value(u"ok")))
        return {true, {}};
    return {false, messages.value(Api::asText(answer->value(u"error")), otherwise)};
}

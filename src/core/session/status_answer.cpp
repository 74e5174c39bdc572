#include "core/session/status_answer.h"

#include "core/net/api_base.h"

Api::Result<QJsonObject> readStatusWorded(const Api::Reply &reply, const StatusWording &wording)
{
    const Api::RefusalWording words = Api::wordedBy(wording.texts, wording.otherwise);
    const Api::ReadRule rule{.needs200 = true, .refusal = words};
    return Api::readObject(reply, rule).map_error([&](Api::Failure failure) {
        // An answer that does not read is told as a refusal naming no code.
        if (!failure.refused())
            failure.words = reply.completed ? words({}, reply.status) : wording.noAnswer;
        return failure;
    });
}

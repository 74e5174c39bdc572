#include "core/session/status_answer.h"

#include "core/net/api_base.h"

Api::Result<QJsonObject> readStatusWorded(const Api::Reply &reply, const StatusWording &wording)
{
    const Api::RefusalWording words = Api::wordedBy(wording.texts, wording.otherwise);
    // An answer that does not read is told as a refusal naming no code.
    const Api::ReadRule rule{
        .needs200 = true, .refusal = words, .failure = [&words, &wording](const Api::Reply &exchange) {
            return exchange.completed ? words({}, exchange.status) : wording.noAnswer;
        }};
    return Api::readObject(reply, rule);
}

#include "core/net/action_result.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

namespace {

ActionResult resultOf(const std::optional<QJsonObject> &answer, const ErrorMessages &messages,
                      const QString &otherwise, const QString &failure)
{
    const Api::Verdict verdict = Api::readVerdict(answer);
    if (!verdict.readable)
        return {false, failure};
    if (verdict.ok)
        return {true, {}};
    return {false, messages.value(verdict.code, otherwise)};
}

} // namespace

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise, const QString &failure)
{
    return resultOf(reply.object(), messages, otherwise, failure);
}

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise)
{
    return from(reply.object(), messages, otherwise);
}

ActionResult ActionResult::from(const std::optional<QJsonObject> &answer, const ErrorMessages &messages,
                                const QString &otherwise)
{
    return resultOf(answer, messages, otherwise, QString::fromUtf8(Api::kNoConnection));
}

ActionResult ActionResult::fromStatus(int status, const QJsonObject &answer, const ErrorMessages &messages,
                                      const QString &otherwise)
{
    if (status == 200 && Api::readVerdict(answer).ok)
        return {true, {}};
    // The code is read even beside ok = true: an accepted answer with another status is still a refusal.
    return {false, messages.value(Api::asText(answer.value(u"error")), otherwise.arg(status))};
}

QString refusalWords(const ErrorMessages &messages, const QString &code, const QString &noCode,
                     const QString &unknownPrefix)
{
    if (code.isEmpty())
        return noCode;
    return messages.value(code, unknownPrefix + code);
}

/*
 * Turns a server exchange, in whichever form the caller holds it, into an ActionResult with words
 * ready to show. The from overloads meet in resultOf, which sorts the verdict into unreadable,
 * done or refused; fromStatus and of follow their own order of checks.
 */
#include "core/net/action_result.h"

#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

namespace {

ActionResult resultOf(const std::optional<QJsonObject> &answer, bool completed, const ErrorMessages &messages,
                      const QString &otherwise, const QString &failure)
{
    const Api::Verdict verdict = Api::readVerdict(answer);
    if (!verdict.readable)
        return ActionResult::failed(completed, failure);
    if (verdict.ok)
        return ActionResult::done();
    return ActionResult::refused(verdict.code, messages.value(verdict.code, otherwise));
}

} // namespace

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise, const QString &failure)
{
    return resultOf(reply.object(), reply.completed, messages, otherwise, failure);
}

ActionResult ActionResult::from(const Api::Reply &reply, const ErrorMessages &messages,
                                const QString &otherwise)
{
    return from(reply, messages, otherwise, QString::fromUtf8(Api::kNoConnection));
}

ActionResult ActionResult::from(const std::optional<QJsonObject> &answer, const ErrorMessages &messages,
                                const QString &otherwise)
{
    // Nothing read beforehand is told as no connection, the words it is shown in.
    return resultOf(answer, false, messages, otherwise, QString::fromUtf8(Api::kNoConnection));
}

ActionResult ActionResult::fromStatus(int status, const QJsonObject &answer, const ErrorMessages &messages,
                                      const QString &otherwise)
{
    // Both conditions are needed: a 200 with ok = false and a 500 with ok = true are refusals
    // alike.
    if (status == 200 && Api::readVerdict(answer).ok)
        return done();
    // The code is read even beside ok = true: an accepted answer with another status is still a refusal.
    const QString code = Api::asText(answer.value(u"error"));
    // The fallback is filled in before the table is searched, so otherwise needs its %1 even for
    // known codes. With "Error %1" and status 500 an unknown code gives "Error 500".
    return refused(code, messages.value(code, otherwise.arg(status)));
}

ActionResult ActionResult::of(const Api::AnswerObject &answer, Wording words, const Api::AnswerRule &rule)
{
    if (answer.requestFailed)
        return failed(answer.answered, Api::asText(answer.object.value(u"error")));
    const Api::Verdict verdict = Api::readVerdict(answer.object, rule);
    if (verdict.ok)
        return done();
    return refused(verdict.code, words(verdict.code));
}

QString refusalWords(const ErrorMessages &messages, const QString &code, const QString &noCode,
                     const QString &unknownPrefix)
{
    // The empty code is caught before the lookup, so a table entry for "" has no effect here.
    if (code.isEmpty())
        return noCode;
    return messages.value(code, unknownPrefix + code);
}

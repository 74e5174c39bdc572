/*
 * Reads replies into a Result under a ReadRule, and supplies the wording functions such a rule can
 * hold. readAction goes through readObject and that through accepted, which looks at the status,
 * then at whether an object came, then at its ok flag. readStatus goes by the status alone and
 * never opens the body. Refusals are built in refusedAs, so they are worded in one way.
 */
#include "core/net/answer_reader.h"

#include "core/net/api_json.h"
#include "core/net/reply_failure.h"

using namespace Qt::StringLiterals;

namespace Api {

RefusalWording wordedBy(RefusalTexts texts, QString otherwise)
{
    return [texts = std::move(texts), otherwise = std::move(otherwise)](const QString &code, int status) {
        if (const auto found = texts.constFind(code); found != texts.cend())
            return *found;
        // The status is put in only where the text has a place for it, since arg on a text without
        // one logs a warning. "Error %1" with 502 gives "Error 502".
        return otherwise.contains(u"%1") ? otherwise.arg(status) : otherwise;
    };
}

RefusalWording wordedByCode(RefusalTexts texts, QString noCode, QString unknownPrefix)
{
    return [texts = std::move(texts), noCode = std::move(noCode),
            unknownPrefix = std::move(unknownPrefix)](const QString &code, int) {
        if (code.isEmpty())
            return noCode;
        return texts.value(code, unknownPrefix + code);
    };
}

RefusalWording wordedByCodeShown(RefusalTexts texts, QString head)
{
    return [texts = std::move(texts), head = std::move(head)](const QString &code, int) {
        // The closing bracket is added here, so head must open it: "Failed (" and "busy" give
        // "Failed (busy).".
        return texts.value(code, head + code + u")."_s);
    };
}

RefusalWording wordedWith(QString (*words)(const QString &code))
{
    return [words](const QString &code, int) { return words(code); };
}

FailureWording saying(QString words)
{
    return [words = std::move(words)](const Reply &) { return words; };
}

Failure unreadable(const Reply &reply, const ReadRule &rule)
{
    // The rule's own wording wins over the general text, but the kind below comes from the reply
    // in either case.
    const QString words = rule.failure ? rule.failure(reply) : failureText(reply);
    if (reply.completed)
        return {.kind = FailureKind::Unreadable, .words = words, .status = reply.status};
    return {.kind = reply.timedOut ? FailureKind::TimedOut : FailureKind::NoAnswer, .words = words};
}

Failure unreadableAs(QString words, int status)
{
    return {.kind = FailureKind::Unreadable, .words = std::move(words), .status = status};
}

Failure malformed(const Reply &reply, const ReadRule &rule)
{
    if (rule.malformed.isEmpty())
        return unreadable(reply, rule);
    return unreadableAs(rule.malformed, reply.status);
}

namespace {

Failure refusedAs(QString code, int status, QJsonObject answer, const ReadRule &rule)
{
    // The words are made first because code is moved into the failure below and would be empty by
    // then.
    QString words = rule.refusal ? rule.refusal(code, status) : QString::fromUtf8(kOperationFailed);
    return {.kind = FailureKind::Refused,
            .words = std::move(words),
            .code = std::move(code),
            .status = status,
            .answer = std::move(answer)};
}

// The failure an answer's status gives by the rule before its body is read, if any.
std::optional<Failure> statusFailure(const Reply &reply, const ReadRule &rule)
{
    if (!reply.completed || reply.status == 200)
        return std::nullopt;
    // Comes before the switch, so a 403 under this flag is no_permission whatever statusFirst
    // says.
    if (rule.forbiddenIsNoPermission && reply.status == 403)
        return refusedAs(u"no_permission"_s, reply.status, {}, rule);
    switch (rule.statusFirst) {
    case StatusFirst::No:
        return std::nullopt;
    case StatusFirst::Refusal:
        return refusedAs({}, reply.status, {}, rule);
    case StatusFirst::Unreadable:
        return unreadable(reply, rule);
    }
    return std::nullopt;
}

} // namespace

Failure refusal(const QJsonObject &answer, int status, const ReadRule &rule)
{
    QString code = asText(answer.value(u"error"), rule.missingCode);
    // Under this flag an empty code is worded like a missing one; without it the wording function
    // receives the empty code.
    if (code.isEmpty() && rule.emptyCodeIsMissing)
        code = rule.missingCode;
    return refusedAs(std::move(code), status, answer, rule);
}

Result<> accepted(const std::optional<QJsonObject> &answer, const Reply &reply, const ReadRule &rule)
{
    // Must come before the body is judged, or an answer with ok = true could hide a status the
    // rule treats as a failure.
    if (auto early = statusFailure(reply, rule))
        return fail(std::move(*early));
    if (!reply.completed || !answer)
        return fail(unreadable(reply, rule));
    const QJsonValue ok = answer->value(u"ok");
    // Only a missing ok counts as absent; one that is present, null included, still has to pass
    // asFlag.
    const bool accepts = asFlag(ok) || (rule.absentOkAccepts && ok.isUndefined());
    if (!accepts || (rule.needs200 && reply.status != 200))
        return fail(refusal(*answer, reply.status, rule));
    return {};
}

Result<QJsonObject> readObject(const Reply &reply, const ReadRule &rule)
{
    auto answer = reply.object();
    // Success from accepted means that answer holds an object, which is what lets the lambda move
    // it out.
    return accepted(answer, reply, rule).map([&answer] { return std::move(*answer); });
}

Result<> readAction(const Reply &reply, const ReadRule &rule)
{
    return readObject(reply, rule).map([](const QJsonObject &) {});
}

Result<> readStatus(const Reply &reply, const ReadRule &rule)
{
    if (!reply.completed)
        return fail(unreadable(reply, rule));
    if (reply.status == 200)
        return {};
    if (auto early = statusFailure(reply, rule))
        return fail(std::move(*early));
    // Reached when the rule draws nothing from the status itself: a 404 under StatusFirst::No is a
    // refusal with an empty code.
    return fail(refusedAs({}, reply.status, {}, rule));
}

} // namespace Api

#pragma once

#include "core/net/api_base.h"
#include "core/net/result.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace Api {

// Words for a refusal: its code ("" when the answer named none) and the answer's status.
using RefusalWording = std::function<QString(const QString &code, int status)>;
// Words for an exchange that brought back no readable answer (no answer, a time-out, a body that does not
// read): failureText, transportText, noAnswerText or an area's own.
using FailureWording = QString (*)(const Reply &reply);

// Server codes of a refusal and the sentence shown for each.
using RefusalTexts = QHash<QString, QString>;

inline constexpr auto kOperationFailed = "Не удалось выполнить операцию.";

// How an area reads an answer: the few ways the Parts differ, all in one place.
struct ReadRule
{
    // An answer without the key `ok` counts as accepted; one that has it and not as the literal true refuses.
    bool absentOkAccepts = false;
    // Any status but 200 refuses, even beside `ok` true (the refusal then carries the status).
    bool needs200 = false;
    // The code of a refusal whose `error` is absent or null (and, with emptyCodeIsMissing, empty).
    QString missingCode = {};
    bool emptyCodeIsMissing = false;
    // The words of a refusal; none: kOperationFailed.
    RefusalWording refusal = {};
    // The words of an exchange with no readable answer; none: failureText.
    FailureWording failure = nullptr;
};

// A refusal worded by a table: the code's text, else `otherwise` (where "%1" stands for the status).
RefusalWording wordedBy(RefusalTexts texts, QString otherwise);
// The same where the empty code has words of its own and an unknown code is shown after `unknownPrefix`.
RefusalWording wordedByCode(RefusalTexts texts, QString noCode, QString unknownPrefix = {});
// A refusal worded by an area's own function of the code alone.
RefusalWording wordedWith(QString (*words)(const QString &code));

// The rule of the many actions whose refusals a table words (`otherwise` for a code it lacks) and whose
// exchanges without an answer are told as no connection (noAnswerText).
ReadRule tableRule(RefusalTexts texts, QString otherwise);

// Every failure, refused or lost, in the one sentence the operation's screen shows.
template <const char *sentence> QString oneSentence(const Reply &)
{
    return QString::fromUtf8(sentence);
}
template <const char *sentence> ReadRule oneSentenceRule()
{
    return {.refusal = wordedBy({}, QString::fromUtf8(sentence)), .failure = oneSentence<sentence>};
}

// The failure of an exchange that brought back nothing readable, by the rule's words: no answer, a time-out,
// or an answer that does not read.
Failure unreadable(const Reply &reply, const ReadRule &rule = {});
// An answer that came and read, but whose payload is not what this request expects, in the words given.
Failure unreadableAs(QString words, int status);
// The refusal an answer object states (by its `error` and the reply's status), by the rule's words.
Failure refusal(const QJsonObject &answer, int status, const ReadRule &rule = {});

// The verdict on an answer object already read (a long list beside it read from the bytes): accepted by the
// rule's `ok` and status, or the refusal.
Result<> accepted(const QJsonObject &answer, const Reply &reply, const ReadRule &rule = {});
// An answer that is one JSON object saying `ok`: the object, or the failure.
Result<QJsonObject> readObject(const Reply &reply, const ReadRule &rule = {});
// An action whose answer carries nothing but its outcome.
Result<> readAction(const Reply &reply, const ReadRule &rule = {});
// An exchange whose answer is not JSON (a file, an upload's receipt): done on status 200; another status
// refuses (no code, worded with the status), and no answer fails as ever.
Result<> readStatus(const Reply &reply, const ReadRule &rule = {});

// The exchanges above as one step each.
QCoro::Task<Result<QJsonObject>> getObject(QString path, QueryItems query, Timeout timeout,
                                           ReadRule rule = {});
QCoro::Task<Result<QJsonObject>> postObject(QString path, JsonBody body, Timeout timeout, ReadRule rule = {});
QCoro::Task<Result<>> postAction(QString path, JsonBody body, Timeout timeout, ReadRule rule = {});

} // namespace Api

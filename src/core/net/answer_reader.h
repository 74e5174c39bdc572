#pragma once

#include "core/net/api_base.h"
#include "core/net/result.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace Api {

// Words for a refusal: its code ("" when the answer named none) and the answer's status.
using RefusalWording = std::function<QString(const QString &code, int status)>;
// Words for an exchange that brought back no readable answer (no answer, a time-out, a body that does not
// read): failureText, transportText, noAnswerText, saying(…) or an area's own.
using FailureWording = std::function<QString(const Reply &reply)>;

// Server codes of a refusal and the sentence shown for each.
using RefusalTexts = QHash<QString, QString>;

inline constexpr auto kOperationFailed = "Не удалось выполнить операцию.";

// What an answer whose status is not 200 comes to, decided before its body is read.
enum class StatusFirst {
    No,        // the body decides, whatever the status
    Refusal,   // a refusal naming no code, worded with the status; the body counts for nothing
    Unreadable // no answer of this request came back: failed as an answer that does not read
};

// How an area reads an answer: the few ways the operations differ, all in one place.
// A rule is written one way everywhere: a constant `k…Rule` of designated fields, in the unnamed namespace of
// the operations reading by it (`inline` in their header when several files do); its words go in by the
// wordings below (`wordedBy` a table of codes, `saying` one sentence). Only a rule holding words that the
// caller hands in is written where it reads, in the same form.
struct ReadRule
{
    // An answer without the key `ok` counts as accepted; one that has it and not as the literal true refuses.
    bool absentOkAccepts = false;
    // Any status but 200 refuses, even beside `ok` true (the refusal then carries the status).
    bool needs200 = false;
    // What a status other than 200 comes to before the body is read.
    StatusFirst statusFirst = StatusFirst::No;
    // A 403 refuses as `no_permission` whatever its body says (before statusFirst).
    bool forbiddenIsNoPermission = false;
    // The code of a refusal whose `error` is absent or null (and, with emptyCodeIsMissing, empty).
    QString missingCode = {};
    bool emptyCodeIsMissing = false;
    // The words of a refusal; none: kOperationFailed.
    RefusalWording refusal = {};
    // The words of an exchange with no readable answer; none: failureText.
    FailureWording failure = {};
    // The words of an answer that read and was accepted but whose content is not what the request expects
    // (a list that is no list); none: those of `failure`.
    QString malformed = {};
};

// Status 200, and `ok` true where the answer carries it (one that is there and not true refuses).
inline const ReadRule kStatus200{.absentOkAccepts = true, .needs200 = true};
// Status 200 and `ok` true.
inline const ReadRule kOkStatus200{.needs200 = true};

// A refusal worded by a table: the code's text, else `otherwise` (where "%1" stands for the status).
RefusalWording wordedBy(RefusalTexts texts, QString otherwise);
// The same where the empty code has words of its own and an unknown code is shown after `unknownPrefix`.
RefusalWording wordedByCode(RefusalTexts texts, QString noCode, QString unknownPrefix = {});
// The same where a code the table lacks is shown in brackets after `head` ("head" + code + ").").
RefusalWording wordedByCodeShown(RefusalTexts texts, QString head);
// A refusal worded by an area's own function of the code alone.
RefusalWording wordedWith(QString (*words)(const QString &code));
// The same words for every exchange without a readable answer.
FailureWording saying(QString words);

// The failure of an exchange that brought back nothing readable, by the rule's words: no answer, a time-out,
// or an answer that does not read.
Failure unreadable(const Reply &reply, const ReadRule &rule = {});
// An answer that came and read, but whose payload is not what this request expects, in the words given.
Failure unreadableAs(QString words, int status);
// The refusal an answer object states (by its `error` and the reply's status), by the rule's words.
Failure refusal(const QJsonObject &answer, int status, const ReadRule &rule = {});

// An answer that read and was accepted, but whose content is not what this request expects, in the rule's
// words for that.
Failure malformed(const Reply &reply, const ReadRule &rule = {});

// The verdict on an answer by the rule: its status where the rule decides by it first, then the answer object
// already read from it (none: the exchange brought back nothing readable), accepted by `ok` and the status,
// or refused.
Result<> accepted(const std::optional<QJsonObject> &answer, const Reply &reply, const ReadRule &rule = {});
// An answer that is one JSON object saying `ok`: the object, or the failure.
Result<QJsonObject> readObject(const Reply &reply, const ReadRule &rule = {});
// An action whose answer carries nothing but its outcome.
Result<> readAction(const Reply &reply, const ReadRule &rule = {});
// An exchange whose answer is not JSON (a file, a picture, an upload's receipt): done on status 200; another
// status refuses (no code, worded with the status) unless the rule decides it otherwise, and no answer fails
// as ever.
Result<> readStatus(const Reply &reply, const ReadRule &rule = {});

} // namespace Api

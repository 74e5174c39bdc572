#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Api {

// The ways areas differ in reading an answer.
struct AnswerRule
{
    // Stands for the refusal code when the answer's `error` is absent or null.
    QString missingCode;
    // An empty `error` text names no code either (for callers to whom the empty code means success).
    bool emptyCodeIsMissing = false;
    // An answer without the key `ok` counts as accepted (only an explicit refusal refuses).
    bool absentOkAccepts = false;
};

// What an answer says of an action: the one reading of `ok` and `error` that every operation goes through.
struct Verdict
{
    bool readable = false; // the answer is a JSON object
    bool ok = false;       // readable and `ok` holds the JSON literal true (false, missing, "true" all fail)
    // Readable and not ok: the text form of `error` (a number gives its digits), or the rule's missingCode
    // when `error` names none; "" when ok or unreadable.
    QString code;
};

Verdict readVerdict(const std::optional<QJsonObject> &answer, const AnswerRule &rule = {});
Verdict readVerdict(const QJsonObject &answer, const AnswerRule &rule = {});

} // namespace Api

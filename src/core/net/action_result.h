#pragma once

#include "core/net/answer_verdict.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace Api {
struct Reply;
struct AnswerObject;
} // namespace Api

// Server codes of a failed action and the Russian sentence shown for each.
using ErrorMessages = QHash<QString, QString>;

// The outcome of an action, the one way every operation tells it: done, or failed with the reason and the
// words shown to the user.
struct ActionResult
{
    // Why an action failed: the server refused it (with a code), its answer could not be read, or no answer
    // came at all.
    enum class Reason { None, Refused, Unreadable, NoConnection };

    bool ok = false;
    QString error = {}; // the ready Russian words; "" when ok
    QString code = {};  // the server's refusal code, as the area's rule reads it; "" unless refused
    Reason reason = Reason::None;

    // The words an area gives a refusal code.
    using Wording = QString (*)(const QString &code);

    static ActionResult done() { return {.ok = true}; }
    static ActionResult refused(const QString &refusal, const QString &words)
    {
        return {.ok = false, .error = words, .code = refusal, .reason = Reason::Refused};
    }
    // An exchange that brought back nothing readable (completed: an answer came, but not one that reads).
    static ActionResult failed(bool completed, const QString &words)
    {
        return {.ok = false, .error = words, .reason = completed ? Reason::Unreadable : Reason::NoConnection};
    }

    // The outcome an exchange read as one object tells: ok by the rule, a refusal in the words `words` gives
    // its code, or the failed exchange in the failure's own words (those the stand-in refuses with).
    static ActionResult of(const Api::AnswerObject &answer, Wording words, const Api::AnswerRule &rule = {});

    // ok when the answer, whatever its status, is a JSON object with ok = true; otherwise the message for its
    // error code (otherwise for a code the table lacks), or failure when nothing readable came back.
    static ActionResult from(const Api::Reply &reply, const ErrorMessages &messages, const QString &otherwise,
                             const QString &failure);
    // The same where nothing readable coming back reads as no connection.
    static ActionResult from(const Api::Reply &reply, const ErrorMessages &messages,
                             const QString &otherwise);
    // The same of an answer the caller has read already (nothing: no answer object came back), for an
    // action whose success carries more to read from it.
    static ActionResult from(const std::optional<QJsonObject> &answer, const ErrorMessages &messages,
                             const QString &otherwise);
    // For the actions whose refusals are worded with the HTTP status: ok only when the status is 200 and the
    // answer (read by the caller) has ok = true; otherwise the message for its `error`, or otherwise with the
    // status in place of %1.
    static ActionResult fromStatus(int status, const QJsonObject &answer, const ErrorMessages &messages,
                                   const QString &otherwise);
};

// The words for a refusal code where an unknown code is shown as it came: the table's message, noCode for
// the empty code, otherwise unknownPrefix followed by the code.
QString refusalWords(const ErrorMessages &messages, const QString &code, const QString &noCode,
                     const QString &unknownPrefix = {});

// The outcome of an edit whose success carries the server's own summary of what changed.
struct EditResult : ActionResult
{
    QString details; // the server's summary; "" when it names no change or the edit failed
};

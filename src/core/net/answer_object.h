#pragma once

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace Api {

// An exchange read as one object, for the areas whose operations take every outcome from it: the answer
// object whatever the status, or, when no object came back, a stand-in that refuses (`ok` false) with the
// code the area gives the failure, so that a lost connection reads like a refusal.
struct AnswerObject
{
    QJsonObject object;
    bool requestFailed = false; // no object came back: `object` is the stand-in
    bool answered = false;      // an answer came, whether or not it read
    int status = 0;             // the answer's HTTP status; 0 when none came
};

// The area's code for an exchange that brought back no answer object.
using FailureCode = QString (*)(const Reply &reply);

// The stand-in answer that refuses with the code.
QJsonObject refusalObject(const QString &code);
AnswerObject answerObject(const Reply &reply, FailureCode failureCode);
// A GET of the path with the form-style query, read as one object.
QCoro::Task<AnswerObject> getObject(QString path, QueryItems query, Timeout timeout, FailureCode failureCode);
// A POST of the body as JSON, read as one object.
QCoro::Task<AnswerObject> postObject(QString path, JsonBody body, Timeout timeout, FailureCode failureCode);
// The same POST of an action whose answer carries nothing but its outcome (ActionResult::of).
QCoro::Task<ActionResult> postAction(QString path, JsonBody body, Timeout timeout, FailureCode failureCode,
                                     ActionResult::Wording words, AnswerRule rule = {});

} // namespace Api

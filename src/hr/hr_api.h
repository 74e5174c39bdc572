#pragma once

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

// What an HR action's answer says, read once: accepted, or refused with a code. A lost connection, a
// time-out or an answer that is not a JSON object is a refusal whose code is the failure's own message, which
// the code tables leave as it is.
struct HrOutcome
{
    bool ok = false;
    QString code; // "" when ok
};

// An action that made a record, with the record's id as the server gave it.
struct HrCreated : HrOutcome
{
    qint64 id = 0;
};

// The request conventions every HR operation shares, and the Russian texts of the server's refusal codes.
// Nothing here throws: a lost connection, a time-out or an answer that is not a JSON object comes back as the
// failure object, `ok` false and the failure's own message in `error`, which reads like a refusal.
namespace HrApi {

// The reading of the time-sheet and staff-structure operations: a refusal naming no code reads as the code
// "error" (the other operations leave the code empty, which words as the general failure).
inline const Api::AnswerRule kNamedRefusal{.missingCode = QStringLiteral("error")};

// The message of an answer that is not the JSON the operation expects.
inline constexpr auto kUnreadable = Api::kUnreadable;

// Base URL + path, then the query in the given order (form-encoded); no "?" for an empty query.
QString _u(const QString &path, const Api::QueryItems &query = {});

// One GET: the status is not examined, the body must be a UTF-8 JSON object.
QCoro::Task<QJsonObject> _get(QString path, Api::QueryItems query);
// The same GET's reply as it came, for a reader of a long list that reads the body itself.
QCoro::Task<Api::Reply> _fetch(QString path, Api::QueryItems query);
// One POST of the body as JSON: the answer object whatever the status, or the failure object.
QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body);
// The same POST for an action whose answer carries nothing but its verdict.
QCoro::Task<HrOutcome> _act(QString path, Api::JsonBody body, Api::AnswerRule rule = {});

// The answer object of a finished exchange whatever its status, or the failure object.
QJsonObject answerOf(const Api::Reply &reply);

// The outcome an answer object (or the failure object) tells, by the rule.
HrOutcome outcomeOf(const QJsonObject &answer, const Api::AnswerRule &rule = {});

// The sentence for a refusal code; an unknown code is returned as it is, the empty code gives a general one.
QString errorText(const QString &code);

} // namespace HrApi

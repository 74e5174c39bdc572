#include "core/session/name_api.h"

#include "core/net/answer_object.h"
#include "core/net/reply_failure.h"
#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

// Every failure of the own name, read or written, is told in one sentence.
QString nameWords(const QString &)
{
    return u"Не удалось сохранить имя."_s;
}

MyName nameOf(const ActionResult &outcome, const Api::AnswerObject &answer)
{
    MyName name{outcome};
    if (name.ok) {
        name.first = Api::asText(answer.object.value(u"first"));
        name.last = Api::asText(answer.object.value(u"last"));
        name.displayName = Api::asText(answer.object.value(u"displayName"));
    }
    return name;
}

} // namespace

QCoro::Task<MyName> mine(QString email)
{
    const Api::QueryItems query{{u"actor"_s, email}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/me/name"_s, query, kTimeout, Api::failureText);
    co_return nameOf(ActionResult::of(answer, nameWords), answer);
}

QCoro::Task<MyName> setMine(QString email, QString first, QString last)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"first"_s, first}, {u"last"_s, last}};
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/me/name"_s, body, kTimeout, Api::failureText);
    co_return nameOf(resultOf(answer, nameWords), answer);
}

} // namespace NameApi

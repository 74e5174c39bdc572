/*
 * Reads and saves the user's own name, turning both answers into MyName through nameOf. mineShows
 * settles a save that got no answer by calling mine again and comparing the parts.
 */
#include "core/session/name_api.h"

#include "core/net/answer_reader.h"
#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

// Every refusal of the own name, read or written, is told in one sentence.
const auto kNotSaved = u"Не удалось сохранить имя."_s;

MyName nameOf(const QJsonObject &answer)
{
    return {.first = Api::asText(answer.value(u"first")),
            .last = Api::asText(answer.value(u"last")),
            .displayName = Api::asText(answer.value(u"displayName"))};
}

// Built at start-up from kNotSaved, which must therefore stay defined above it. Unlike the saving
// rule, it sets no words of its own for a failed exchange.
const Api::ReadRule kMineRule{.refusal = Api::wordedBy({}, kNotSaved)};

// Saving the name fails in the same words whether refused or never answered.
const Api::ReadRule kSetMineRule{.forbiddenIsNoPermission = true,
                                 .refusal = Api::wordedBy({}, kNotSaved),
                                 .failure = Api::saying(kNotSaved)};

} // namespace

QCoro::Task<Api::Result<MyName>> mine(QString email)
{
    const Api::QueryItems query{{u"actor"_s, email}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/me/name"_s, query), kTimeout);
    co_return Api::readObject(reply, kMineRule).map(nameOf);
}

QCoro::Task<Api::Result<MyName>> setMine(Api::Flight &flight, QString email, QString first, QString last)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"first"_s, first}, {u"last"_s, last}};
    Api::ActionRequest request = Api::ActionRequest::post(u"/me/name"_s, body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply, kSetMineRule).map(nameOf);
}

Api::DoneLook mineShows(QString email, QString first, QString last, std::shared_ptr<MyName> read)
{
    // The shared pointer keeps the place for the name alive until the check has run, however late
    // that is.
    return [email, first, last, read]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<MyName> name = co_await mine(email);
        // The name read is handed over even when it differs from the one sent. The comparison is
        // exact, so a server that trimmed or recased a part makes this answer false.
        co_return name.map([&](const MyName &now) {
            *read = now;
            return now.first == first && now.last == last;
        });
    };
}

} // namespace NameApi

/*
 * Supplies the parts of a message edit that a caller puts into its own request, and turns the
 * reply into success or a worded failure; nothing is sent from here.
 */
#include "core/records/chat_edit_api.h"
#include "core/net/answer_reader.h"

#include "core/net/api_base.h"
#include "core/net/reply_failure.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kMessageEditTimeout = std::chrono::seconds(20);

// The keys are the server's refusal codes; a code outside this list gets the last sentence, and a
// missing answer gets noAnswerText.
const Api::ReadRule kEditRule{.refusal = Api::wordedBy(
                                  {
                                      {u"not_mine"_s, u"Править можно только свои сообщения."_s},
                                      {u"not_found"_s, u"Сообщение уже удалено."_s},
                                      {u"empty"_s, u"Пустое сообщение сохранить нельзя."_s},
                                  },
                                  u"Не удалось сохранить правку."_s),
                              .failure = Api::noAnswerText};

} // namespace

Api::JsonBody messageEditBody(const QString &actorEmail, const QString &text)
{
    return {{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
}

Api::Timeout messageEditTimeout()
{
    return kMessageEditTimeout;
}

Api::Result<> readMessageEdit(const Api::Reply &reply)
{
    return Api::readAction(reply, kEditRule);
}

} // namespace ApiClient

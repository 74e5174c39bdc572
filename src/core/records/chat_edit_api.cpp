#include "core/records/chat_edit_api.h"
#include "core/net/answer_reader.h"

#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kMessageEditTimeout = std::chrono::seconds(20);

const Api::ReadRule &editRule()
{
    static const Api::ReadRule rule = Api::tableRule(
        {
            {u"not_mine"_s, u"Править можно только свои сообщения."_s},
            {u"not_found"_s, u"Сообщение уже удалено."_s},
            {u"empty"_s, u"Пустое сообщение сохранить нельзя."_s},
        },
        u"Не удалось сохранить правку."_s);
    return rule;
}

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
    return Api::readAction(reply, editRule());
}

} // namespace ApiClient

#include "core/records/chat_edit_api.h"

#include "core/net/action_result.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kMessageEditTimeout = std::chrono::seconds(20);

const ErrorMessages &editErrors()
{
    static const ErrorMessages messages{
        {u"not_mine"_s, u"Править можно только свои сообщения."_s},
        {u"not_found"_s, u"Сообщение уже удалено."_s},
        {u"empty"_s, u"Пустое сообщение сохранить нельзя."_s},
    };
    return messages;
}

} // namespace

QCoro::Task<ActionResult> editMessage(QString path, QString actorEmail, QString text)
{
    // Built before the co_await: GCC 12 mishandles a braced body inside the awaited expression.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    const Api::Reply reply = co_await Api::post(path, body, kMessageEditTimeout);
    co_return ActionResult::from(reply, editErrors(), u"Не удалось сохранить правку."_s);
}

} // namespace ApiClient

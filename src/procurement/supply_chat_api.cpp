/*
 * Reads a task's discussion, sends a message to it, and finds out whether a message whose answer
 * was lost was stored after all. The last of these reads the discussion again through fetchChat()
 * and searches it for the message.
 */
#include "procurement/supply_chat_api.h"

#include "core/net/api_base.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "core/records/task_api.h"
#include "procurement/supply_moves_api.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QString ChatMessage::fileUrl() const
{
    return taskId >= 1 && fileId >= 1 ? ApiClient::chatFileUrl(taskId, fileId) : QString();
}

ChatMessage ChatMessage::fromJson(const QJsonObject &json)
{
    ChatMessage message;
    message.author = Api::asText(json.value(u"author"));
    message.authorEmail = Api::asText(json.value(u"authorEmail"));
    message.text = Api::asText(json.value(u"text"));
    message.isFile = Api::asFlag(json.value(u"isFile"));
    message.fileName = Api::asText(json.value(u"fileName"));
    message.fileId = readId(json.value(u"fileId"));
    message.fileExt = Api::asText(json.value(u"fileExt"));
    message.fileSize = Api::asInt(json.value(u"fileSize"));
    message.taskId = readId(json.value(u"taskId"));
    // `createdAt` stands in only when `ts` is missing or null; a `ts` of 0 is kept as it is.
    const QJsonValue ts = json.value(u"ts");
    message.ts = Api::asInt(ts.isUndefined() || ts.isNull() ? json.value(u"createdAt") : ts);
    return message;
}

namespace ApiClient {

QCoro::Task<Api::Result<QList<ChatMessage>>> fetchChat(QString taskKey)
{
    const Api::Reply reply = co_await Api::get(u"/supply/chat/"_s + Api::uriComponent(taskKey), 30s);
    // Elements that are not proper messages are skipped, so one of them does not fail the whole
    // discussion.
    co_return readList<ChatMessage>(reply, u"messages", Api::kStatus200, OddElements::Skip);
}

// The flight is held by reference, so the caller must keep it alive until the task ends; the
// strings are copied.
QCoro::Task<Api::Result<SupplyMoved>> chatSend(Api::Flight &flight, QString taskKey, QString text,
                                               QString actorEmail)
{
    const Api::JsonBody body{{u"taskId"_s, taskKey}, {u"text"_s, text}, {u"actorEmail"_s, actorEmail}};
    co_return co_await postMove(flight, Api::ActionRequest::post(u"/supply/chat-send"_s, body, 30s),
                                u"Ошибка отправки"_s, OkMayBeAbsent::No);
}

Api::DoneLook chatHoldsLook(QString taskKey, QString actorEmail, QString text, qint64 sentAt)
{
    // How far the server's clock may stand behind this one.
    constexpr qint64 kClockSlackMs = 2 * 60 * 1000;
    // The captures live in the closure, which must outlive the task it returns; sendChat() keeps
    // it in a local for that. A failed read is passed on as a failure, not as "not found".
    return [taskKey, actorEmail, text, sentAt]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ChatMessage>> chat = co_await fetchChat(taskKey);
        co_return chat.map([&](const QList<ChatMessage> &messages) {
            return std::any_of(messages.cbegin(), messages.cend(), [&](const ChatMessage &message) {
                // The text must match exactly. With a send at 10:00:00, a message stamped 09:58:30
                // still counts and one stamped 09:57:59 does not.
                return message.authorEmail.compare(actorEmail, Qt::CaseInsensitive) == 0 &&
                       message.text == text && message.ts >= sentAt - kClockSlackMs;
            });
        });
    };
}

} // namespace ApiClient

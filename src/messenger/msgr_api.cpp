#include "messenger/msgr_api.h"

#include "core/net/action_result.h"
#include "core/net/api_base.h"
#include "core/net/api_stream_post.h"
#include "core/records/chat_edit_api.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
constexpr auto kFileTimeout = std::chrono::seconds(180);

// An action whose every failure, refused or lost, is told in the one sentence its screen shows.
ActionResult outcomeOf(const Api::Reply &reply, const QString &failed)
{
    return ActionResult::from(reply, {}, failed, failed);
}

} // namespace

MsgrMessage MsgrMessage::fromJson(const QJsonObject &json)
{
    MsgrMessage message;
    message.id = Api::asInt(json.value(u"id"));
    message.authorEmail = Api::asText(json.value(u"authorEmail"));
    message.authorName = Api::asText(json.value(u"authorName"));
    message.text = Api::asText(json.value(u"text"));
    message.createdAt = Api::asInt(json.value(u"createdAt"));
    message.fileId = Api::asInt(json.value(u"fileId"));
    message.fileName = Api::asText(json.value(u"fileName"));
    message.fileExt = Api::asText(json.value(u"fileExt"));
    message.fileSize = Api::asInt(json.value(u"fileSize"));
    message.replyTo = Api::asInt(json.value(u"replyTo"));
    message.replyAuthor = Api::asText(json.value(u"replyAuthor"));
    message.replyText = Api::asText(json.value(u"replyText"));
    message.replyLost = Api::asFlag(json.value(u"replyLost"));
    message.readByAll = Api::asFlag(json.value(u"readByAll"));
    message.editedAt = Api::asInt(json.value(u"editedAt"));
    message.voiceMs = Api::asInt(json.value(u"voiceMs"));
    return message;
}

std::optional<ChatContent> ChatContent::fromJson(const QJsonObject &json)
{
    const auto members = readRecords<ChatMember>(json.value(u"members"));
    const auto messages = readRecords<MsgrMessage>(json.value(u"messages"));
    if (!members || !messages)
        return std::nullopt;
    const QJsonObject chat = json.value(u"chat").toObject();
    ChatContent content;
    content.kind = Api::asText(chat.value(u"kind"), u"direct"_s);
    content.title = Api::asText(chat.value(u"title"));
    content.members = *members;
    content.messages = *messages;
    return content;
}

QCoro::Task<ChatContentRead> ApiClient::fetchChatContent(qint64 chatId, QString email)
{
    // Paths are named before the co_await: GCC 12 mishandles temporaries inside the awaited expression.
    const QString path = u"/chats/%1/messages?email="_s.arg(chatId) + Api::uriComponent(email);
    const Api::Reply reply = co_await Api::get(path, kTimeout);
    const QString failed = u"Не удалось загрузить переписку"_s;
    const auto answer = reply.object200();
    // The conversation carries no "ok" of its own: any object with status 200 is read as one.
    auto content = answer ? ChatContent::fromJson(*answer) : std::nullopt;
    if (content)
        co_return ChatContentRead{ActionResult::done(), std::move(*content)};
    // An object under another status is the server's refusal; anything else did not read or never came.
    const auto refusal = reply.ok200() ? std::nullopt : reply.object();
    if (refusal)
        co_return ChatContentRead{ActionResult::refused(Api::asText(refusal->value(u"error")), failed)};
    co_return ChatContentRead{ActionResult::failed(reply.completed, failed)};
}

QCoro::Task<ActionResult> ApiClient::sendMsgrMessage(qint64 chatId, QString actorEmail, QString text,
                                                     qint64 replyTo)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    body.addIf(replyTo > 0, u"replyTo"_s, replyTo);
    const QString path = u"/chats/%1/send"_s.arg(chatId);
    const Api::Reply reply = co_await Api::post(path, body, kTimeout);
    co_return outcomeOf(reply, u"Сообщение не отправлено"_s);
}

QCoro::Task<ActionResult> ApiClient::sendMsgrFile(qint64 chatId, QString actorEmail, QString fileName,
                                                  QByteArray bytes, qint64 replyTo, QString text,
                                                  qint64 voiceMs, Api::Progress progress)
{
    // Refused here as the server would refuse it, without sending the bytes first.
    if (bytes.size() > kMsgrFileLimit)
        co_return ActionResult::refused(u"too_large"_s, u"Файл больше 25 МБ — сервер его не примет."_s);
    static const ErrorMessages messages{
        {u"too_large"_s, u"Файл больше 25 МБ."_s},
        {u"not_member"_s, u"Вы не участник этого чата."_s},
        {u"empty_file"_s, u"Файл пустой."_s},
    };
    Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                       {u"fileName"_s, fileName},
                       {u"text"_s, text},
                       {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    body.addIf(replyTo > 0, u"replyTo"_s, replyTo);
    body.addIf(voiceMs > 0, u"voiceMs"_s, voiceMs);
    const QString path = u"/chats/%1/send-file"_s.arg(chatId);
    const Api::Reply reply = co_await Api::post(path, body, kFileTimeout, std::move(progress));
    co_return ActionResult::from(reply, messages, u"Не удалось отправить файл."_s);
}

QCoro::Task<ActionResult> ApiClient::editMessengerMessage(qint64 messageId, QString actorEmail, QString text)
{
    const QString path = u"/chats/message/%1/edit"_s.arg(messageId);
    co_return co_await editMessage(path, actorEmail, text);
}

QCoro::Task<ActionResult> ApiClient::deleteMessengerMessage(qint64 messageId, QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const QString path = u"/chats/message/%1/delete"_s.arg(messageId);
    const Api::Reply reply = co_await Api::post(path, body, kTimeout);
    co_return outcomeOf(reply, u"Не удалось удалить сообщение"_s);
}

QString ApiClient::msgrFileUrl(qint64 chatId, qint64 fileId)
{
    return Api::urlText(u"/chats/%1/file/%2"_s.arg(chatId).arg(fileId));
}

/*
 * Turns the messenger's conversation calls into HTTP requests and their answers into typed
 * results. Reading goes through Api::get, while sending, editing and deleting each build a POST
 * that travels by the caller's Api::Flight. For all but edits, a ReadRule from the top decides
 * what counts as a refusal and how a failure is worded. The two DoneLook makers read the chat
 * again to test whether a change has reached it. No state is kept between calls.
 */
#include "messenger/msgr_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/chat_edit_api.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(20);
// Longer than kTimeout because a file travels inside the JSON body as base64, which adds a third
// to its size.
constexpr auto kFileTimeout = std::chrono::seconds(180);

// The rules below are built from these strings, and within one source file such objects are
// initialised in order of definition, so the strings have to stay above them.
const QString kChatUnread = u"Не удалось загрузить переписку"_s;
const QString kNotSent = u"Сообщение не отправлено"_s;
const QString kNotDeleted = u"Не удалось удалить сообщение"_s;

// The conversation carries no "ok" of its own: only an explicit refusal, or another status, refuses.
const Api::ReadRule kChatContentRule{.absentOkAccepts = true,
                                     .needs200 = true,
                                     .refusal = Api::wordedBy({}, kChatUnread),
                                     .failure = Api::saying(kChatUnread)};

// The listed codes get their own sentence and any other refusal the general one; a failure that is
// no refusal takes noAnswerText instead.
const Api::ReadRule kSendFileRule{.refusal = Api::wordedBy(
                                      {
                                          {u"too_large"_s, u"Файл больше 25 МБ."_s},
                                          {u"not_member"_s, u"Вы не участник этого чата."_s},
                                          {u"empty_file"_s, u"Файл пустой."_s},
                                      },
                                      u"Не удалось отправить файл."_s),
                                  .failure = Api::noAnswerText};

const Api::ReadRule kSendMessageRule{.refusal = Api::wordedBy({}, kNotSent),
                                     .failure = Api::saying(kNotSent)};

const Api::ReadRule kDeleteMessageRule{.refusal = Api::wordedBy({}, kNotDeleted),
                                       .failure = Api::saying(kNotDeleted)};

} // namespace

MsgrMessage MsgrMessage::fromJson(const QJsonObject &json)
{
    // A missing key yields an undefined QJsonValue, so the field's value is then up to its reader
    // function; nothing here rejects a message.
    MsgrMessage message;
    message.id = readId(json.value(u"id"));
    message.authorEmail = Api::asText(json.value(u"authorEmail"));
    message.authorName = Api::asText(json.value(u"authorName"));
    message.text = Api::asText(json.value(u"text"));
    message.createdAt = Api::asInt(json.value(u"createdAt"));
    message.fileId = readId(json.value(u"fileId"));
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

QCoro::Task<Api::Result<ChatContent>> ApiClient::fetchChatContent(qint64 chatId, QString email)
{
    // Paths are named before the co_await: GCC 12 mishandles temporaries inside the awaited expression.
    const QString path = u"/chats/%1/messages?email="_s.arg(chatId) + Api::uriComponent(email);
    const Api::Reply reply = co_await Api::get(path, kTimeout);
    co_return Api::readObject(reply, kChatContentRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<ChatContent> {
            // Both lists are read before either is checked, and members are checked first, so if
            // both fail the caller gets the members' error. A half-read conversation is never
            // returned.
            auto members = recordsIn<ChatMember>(answer, u"members", reply, kChatContentRule);
            auto messages = recordsIn<MsgrMessage>(answer, u"messages", reply, kChatContentRule);
            if (!members)
                return Api::fail(members.error());
            if (!messages)
                return Api::fail(messages.error());
            // toObject() gives an empty object when the chat entry is absent or of another type;
            // kind and title then fall back to defaults and the conversation still opens.
            const QJsonObject chat = answer.value(u"chat").toObject();
            return ChatContent{Api::asText(chat.value(u"kind"), u"direct"_s),
                               Api::asText(chat.value(u"title")), std::move(*members), std::move(*messages)};
        });
}

QCoro::Task<Api::Result<>> ApiClient::sendMsgrMessage(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                                      QString text, qint64 replyTo)
{
    Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    // Unconfirmed messages have negative ids, so a quote of one is left out just like 0: replyTo
    // 57 is sent, 0 and -3 are not.
    body.addIf(replyTo > 0, u"replyTo"_s, replyTo);
    Api::ActionRequest request = Api::ActionRequest::post(u"/chats/%1/send"_s.arg(chatId), body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kSendMessageRule);
}

// The size limit is inclusive: 26,214,400 bytes pass, one more is refused. That refusal carries
// the same too_large code the server uses, so callers can treat both alike. An empty file is not
// caught here but left to the server's empty_file refusal.
QCoro::Task<Api::Result<>> ApiClient::sendMsgrFile(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                                   QString fileName, QByteArray bytes, qint64 replyTo,
                                                   QString text, qint64 voiceMs, Api::Progress progress)
{
    // Refused here as the server would refuse it, without sending the bytes first.
    if (bytes.size() > kMsgrFileLimit)
        co_return Api::fail({.kind = Api::FailureKind::Refused,
                             .words = u"Файл больше 25 МБ — сервер его не примет."_s,
                             .code = u"too_large"_s});
    // JSON has no type for raw bytes, hence base64, whose ASCII output makes fromLatin1 lossless.
    // A file at the limit becomes 34,952,536 characters, about 67 MiB as UTF-16, held beside the
    // original bytes.
    Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                       {u"fileName"_s, fileName},
                       {u"text"_s, text},
                       {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    body.addIf(replyTo > 0, u"replyTo"_s, replyTo);
    body.addIf(voiceMs > 0, u"voiceMs"_s, voiceMs);
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/send-file"_s.arg(chatId), body, kFileTimeout)
            .withProgress(std::move(progress));
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kSendFileRule);
}

QCoro::Task<Api::Result<>> ApiClient::editMessengerMessage(Api::Flight &flight, qint64 messageId,
                                                           QString actorEmail, QString text)
{
    // Body, timeout and answer reading come from the shared edit helpers, so kTimeout and the
    // rules above have no effect on edits.
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(
        u"/chats/message/%1/edit"_s.arg(messageId), messageEditBody(actorEmail, text), messageEditTimeout()));
    co_return readMessageEdit(reply);
}

// The text must match exactly, so a message still holding its old text reads as not done. A failed
// fetch passes through map as a failure, not as false, which keeps "unknown" apart from "not
// changed".
Api::DoneLook ApiClient::messengerMessageReads(qint64 chatId, QString email, qint64 messageId, QString text)
{
    return [chatId, email, messageId, text]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<ChatContent> content = co_await fetchChatContent(chatId, email);
        co_return content.map([&](const ChatContent &read) {
            return std::any_of(read.messages.cbegin(), read.messages.cend(), [&](const MsgrMessage &message) {
                return message.id == messageId && message.text == text;
            });
        });
    };
}

QCoro::Task<Api::Result<>> ApiClient::deleteMessengerMessage(Api::Flight &flight, qint64 messageId,
                                                             QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/message/%1/delete"_s.arg(messageId), body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kDeleteMessageRule);
}

Api::DoneLook ApiClient::msgrMessageGone(qint64 chatId, QString email, qint64 messageId)
{
    return [chatId, email, messageId]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<ChatContent> chat = co_await fetchChatContent(chatId, email);
        // none_of holds for an empty list, so an emptied conversation counts as gone, while a
        // failed fetch stays a failure and proves nothing.
        co_return chat.map([messageId](const ChatContent &read) {
            return std::none_of(read.messages.cbegin(), read.messages.cend(),
                                [messageId](const MsgrMessage &m) { return m.id == messageId; });
        });
    };
}

QString ApiClient::msgrFileUrl(qint64 chatId, qint64 fileId)
{
    // Chat 7 and file 42 give /chats/7/file/42 before urlText. Chaining arg() works here because a
    // number cannot bring in a new % marker.
    return Api::urlText(u"/chats/%1/file/%2"_s.arg(chatId).arg(fileId));
}

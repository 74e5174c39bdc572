/*
 * Reads a production task's discussion from the server and sends, uploads to or deletes from it.
 * The actions are POSTs that go through the caller's Flight, and each reply is read under a rule
 * that holds the Russian wording for its refusals. For an action whose answer never came,
 * chatShows builds a check that fetches the discussion again through prodTaskChat and puts a
 * predicate to it. Nothing is kept here between calls.
 */
#include "core/records/prod_chat_api.h"
#include "core/net/answer_reader.h"

#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);
// An upload carries the whole file in one request body, so it gets more time than the 30 seconds
// of the other calls.
constexpr auto kFileTimeout = std::chrono::seconds(180);
const QString kNoAccess = u"Нет доступа к разделу «Производство»."_s;
const QString kNotDeleted = u"Не удалось удалить сообщение."_s;

QString chatPath(qint64 taskId)
{
    return u"/prod/task/%1/chat"_s.arg(taskId);
}

// How far the server's clock may stand behind this one: a message stamped that much before its sending is
// still taken for it.
constexpr qint64 kClockSlackMs = 2 * 60 * 1000;

// The discussion read again, and whether `shows` holds of it.
Api::DoneLook chatShows(qint64 taskId, std::function<bool(const QList<ProdChatMsg> &)> shows)
{
    // The captures live in this closure and not in the coroutine's frame, so the returned DoneLook
    // must stay alive until the task it started has finished.
    return [taskId, shows = std::move(shows)]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ProdChatMsg>> chat = co_await ApiClient::prodTaskChat(taskId);
        // A failed read stays a failure and does not become false: "could not look" is kept apart
        // from "looked, and it is not there".
        co_return chat.map([&shows](const QList<ProdChatMsg> &read) { return shows(read); });
    };
}

// A send or an upload is refused also for want of access to production.
const Api::ReadRule kProdTaskChatSendRule{
    .refusal = Api::wordedBy({{u"empty_text"_s, u"Сообщение пустое."_s}, {u"no_permission"_s, kNoAccess}},
                             u"Не удалось отправить сообщение."_s),
    .failure = Api::noAnswerText};

// The 25 MB limit is only wording here. prodTaskChatFile sends bytes of any size and this text
// appears on the server's too_large, so the number has to follow the server's limit.
const Api::ReadRule kProdTaskChatFileRule{
    .refusal = Api::wordedBy(
        {
            {u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
            {u"empty_file"_s, u"Файл пустой."_s},
            {u"missing_fields"_s, u"Не удалось прочитать файл."_s},
            {u"bad_base64"_s, u"Не удалось прочитать файл."_s},
            {u"no_permission"_s, kNoAccess},
        },
        u"Не удалось загрузить файл."_s),
    .failure = Api::noAnswerText};

// No refusal code has words of its own here, and a failed request gives the same text as a
// refusal, unlike a send or an upload.
const Api::ReadRule kProdTaskChatDeleteRule{.refusal = Api::wordedBy({}, kNotDeleted),
                                            .failure = Api::saying(kNotDeleted)};

} // namespace

ProdChatMsg ProdChatMsg::fromJson(const QJsonObject &json)
{
    ProdChatMsg message;
    message.id = readId(json.value(u"id"));
    message.authorEmail = Api::asText(json.value(u"authorEmail"));
    message.authorName = Api::asText(json.value(u"authorName"));
    message.text = Api::asText(json.value(u"text"));
    message.fileId = readId(json.value(u"fileId"));
    message.fileName = Api::asText(json.value(u"fileName"));
    message.fileExt = Api::asText(json.value(u"fileExt"));
    message.fileSize = Api::asInt(json.value(u"fileSize"));
    message.createdAt = Api::asInt(json.value(u"createdAt"));
    return message;
}

QCoro::Task<Api::Result<QList<ProdChatMsg>>> ApiClient::prodTaskChat(qint64 taskId)
{
    const QString path = chatPath(taskId);
    const Api::Reply reply = co_await Api::get(path, kTimeout);
    // A missing or null list is an empty discussion, but one element that is not an object fails
    // the whole read. A shortened list would make prodChatMessageGone report a deletion that did
    // not happen.
    co_return readList<ProdChatMsg>(reply, u"messages", Api::kOkStatus200);
}

QString ApiClient::prodChatRecord(qint64 taskId)
{
    return u"prod chat %1"_s.arg(taskId);
}

// The texts are taken by value so that they live in the coroutine's frame across the wait; the
// flight is a reference and must outlive the task.
QCoro::Task<Api::Result<>> ApiClient::prodTaskChatSend(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                                       QString text)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/prod/task/%1/chat"_s.arg(taskId), body, kTimeout));
    co_return Api::readAction(reply, kProdTaskChatSendRule);
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskChatFile(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                                       QString fileName, QByteArray bytes, QString text,
                                                       Api::Progress progress)
{
    // The text is trimmed here, while prodTaskChatSend sends it as typed. Base64 turns every 3
    // bytes into 4 characters, so a 25 MB file travels as about 33 MB.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"fileName"_s, fileName},
                             {u"text"_s, text.trimmed()},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    const Api::Reply reply = co_await flight.send(
        Api::ActionRequest::post(u"/prod/task/%1/chat-file"_s.arg(taskId), body, kFileTimeout)
            .withProgress(std::move(progress)));
    co_return Api::readAction(reply, kProdTaskChatFileRule);
}

QString ApiClient::prodChatFileUrl(qint64 taskId, qint64 fileId)
{
    return Api::urlText(u"/prod/task/%1/chat-file/%2"_s.arg(taskId).arg(fileId));
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskChatDelete(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                                         QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await flight.send(Api::ActionRequest::post(
        u"/prod/task/%1/chat/%2/delete"_s.arg(taskId).arg(messageId), body, kTimeout));
    co_return Api::readAction(reply, kProdTaskChatDeleteRule);
}

// A non-empty fileName makes this a search for an upload, and the text is then not compared.
// Without one the text must match exactly, so the caller passes it as it was sent.
Api::DoneLook ApiClient::prodChatHolds(qint64 taskId, QString actorEmail, QString text, QString fileName,
                                       qint64 sentAt)
{
    return chatShows(taskId, [actorEmail, text, fileName, sentAt](const QList<ProdChatMsg> &read) {
        return std::any_of(read.cbegin(), read.cend(), [&](const ProdChatMsg &message) {
            const bool same = fileName.isEmpty() ? message.text == text
                                                 : message.fileId > 0 && message.fileName == fileName;
            // With sentAt 1000000 a message stamped 880000 or later still counts. There is no
            // upper bound, so a server clock running ahead does no harm.
            return same && message.authorEmail == actorEmail && message.createdAt >= sentAt - kClockSlackMs;
        });
    });
}

Api::DoneLook ApiClient::prodChatMessageGone(qint64 taskId, qint64 messageId)
{
    // An empty discussion also counts as the message being gone.
    return chatShows(taskId, [messageId](const QList<ProdChatMsg> &read) {
        return std::none_of(read.cbegin(), read.cend(),
                            [messageId](const ProdChatMsg &message) { return message.id == messageId; });
    });
}

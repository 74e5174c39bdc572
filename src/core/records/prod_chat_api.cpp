#include "core/records/prod_chat_api.h"
#include "core/net/answer_reader.h"

#include "core/net/api_base.h"
#include "core/net/api_stream_post.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr auto kFileTimeout = std::chrono::seconds(180);
const QString kNoAccess = u"Нет доступа к разделу «Производство»."_s;
const QString kNotDeleted = u"Не удалось удалить сообщение."_s;

// A send or an upload, refused also for want of access to production.
Api::ReadRule sendRule(Api::RefusalTexts texts, QString otherwise)
{
    texts.insert(u"no_permission"_s, kNoAccess);
    return Api::tableRule(std::move(texts), std::move(otherwise));
}

QString chatPath(qint64 taskId)
{
    return u"/prod/task/%1/chat"_s.arg(taskId);
}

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
    co_return readList<ProdChatMsg>(reply, u"messages", Api::kOkStatus200);
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskChatSend(qint64 taskId, QString actorEmail, QString text)
{
    static const Api::ReadRule rule =
        sendRule({{u"empty_text"_s, u"Сообщение пустое."_s}}, u"Не удалось отправить сообщение."_s);
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    const QString path = chatPath(taskId);
    co_return co_await Api::postAction(path, body, kTimeout, rule);
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskChatFile(qint64 taskId, QString actorEmail, QString fileName,
                                                       QByteArray bytes, QString text, Api::Progress progress)
{
    static const Api::ReadRule rule = sendRule(
        {
            {u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
            {u"empty_file"_s, u"Файл пустой."_s},
            {u"missing_fields"_s, u"Не удалось прочитать файл."_s},
            {u"bad_base64"_s, u"Не удалось прочитать файл."_s},
        },
        u"Не удалось загрузить файл."_s);
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"fileName"_s, fileName},
                             {u"text"_s, text.trimmed()},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    const QString path = u"/prod/task/%1/chat-file"_s.arg(taskId);
    const Api::Reply reply = co_await Api::post(path, body, kFileTimeout, std::move(progress));
    co_return Api::readAction(reply, rule);
}

QString ApiClient::prodChatFileUrl(qint64 taskId, qint64 fileId)
{
    return Api::urlText(u"/prod/task/%1/chat-file/%2"_s.arg(taskId).arg(fileId));
}

QCoro::Task<Api::Result<>> ApiClient::prodTaskChatDelete(qint64 taskId, qint64 messageId, QString actorEmail)
{
    static const Api::ReadRule rule = Api::sentenceRule(kNotDeleted);
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const QString path = u"/prod/task/%1/chat/%2/delete"_s.arg(taskId).arg(messageId);
    co_return co_await Api::postAction(path, body, kTimeout, rule);
}

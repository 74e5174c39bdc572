#include "core/records/prod_chat_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/api_stream_post.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(30);
constexpr auto kFileTimeout = std::chrono::seconds(180);
const QString kNoAccess = u"Нет доступа к разделу «Производство»."_s;

QString chatPath(qint64 taskId)
{
    return u"/prod/task/%1/chat"_s.arg(taskId);
}

} // namespace

ProdChatMsg ProdChatMsg::fromJson(const QJsonObject &json)
{
    ProdChatMsg message;
    message.id = Api::asInt(json.value(u"id"));
    message.authorEmail = Api::asText(json.value(u"authorEmail"));
    message.authorName = Api::asText(json.value(u"authorName"));
    message.text = Api::asText(json.value(u"text"));
    message.fileId = Api::asInt(json.value(u"fileId"));
    message.fileName = Api::asText(json.value(u"fileName"));
    message.fileExt = Api::asText(json.value(u"fileExt"));
    message.fileSize = Api::asInt(json.value(u"fileSize"));
    message.createdAt = Api::asInt(json.value(u"createdAt"));
    return message;
}

QCoro::Task<QList<ProdChatMsg>> ApiClient::prodTaskChat(qint64 taskId)
{
    const QString path = chatPath(taskId);
    const Api::Reply reply = co_await Api::get(path, kTimeout);
    co_return acceptedRecords<ProdChatMsg>(reply.object200(), u"messages").value_or(QList<ProdChatMsg>{});
}

QCoro::Task<ProdChatResult> ApiClient::prodTaskChatSend(qint64 taskId, QString actorEmail, QString text)
{
    static const ErrorMessages messages{
        {u"no_permission"_s, kNoAccess},
        {u"empty_text"_s, u"Сообщение пустое."_s},
    };
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"text"_s, text}};
    const QString path = chatPath(taskId);
    const Api::Reply reply = co_await Api::post(path, body, kTimeout);
    co_return ActionResult::from(reply, messages, u"Не удалось отправить сообщение."_s);
}

QCoro::Task<ProdChatResult> ApiClient::prodTaskChatFile(qint64 taskId, QString actorEmail, QString fileName,
                                                        QByteArray bytes, QString text,
                                                        Api::Progress progress)
{
    static const ErrorMessages messages{
        {u"no_permission"_s, kNoAccess},
        {u"too_large"_s, u"Файл слишком большой (максимум 25 МБ)."_s},
        {u"empty_file"_s, u"Файл пустой."_s},
        {u"missing_fields"_s, u"Не удалось прочитать файл."_s},
        {u"bad_base64"_s, u"Не удалось прочитать файл."_s},
    };
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"fileName"_s, fileName},
                             {u"text"_s, text.trimmed()},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    const QString path = u"/prod/task/%1/chat-file"_s.arg(taskId);
    const Api::Reply reply = co_await Api::post(path, body, kFileTimeout, std::move(progress));
    co_return ActionResult::from(reply, messages, u"Не удалось загрузить файл."_s);
}

QString ApiClient::prodChatFileUrl(qint64 taskId, qint64 fileId)
{
    return Api::urlText(u"/prod/task/%1/chat-file/%2"_s.arg(taskId).arg(fileId));
}

QCoro::Task<bool> ApiClient::prodTaskChatDelete(qint64 taskId, qint64 messageId, QString actorEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}};
    const QString path = u"/prod/task/%1/chat/%2/delete"_s.arg(taskId).arg(messageId);
    const Api::Reply reply = co_await Api::post(path, body, kTimeout);
    const auto answer = reply.object();
    co_return Api::readVerdict(answer).ok;
}

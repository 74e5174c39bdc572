#include "core/records/chat_list_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_object.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_list.h"

#include <QJsonArray>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kReadTimeout = std::chrono::seconds(20);
constexpr auto kSeenTimeout = std::chrono::seconds(15);
constexpr auto kAvatarTimeout = std::chrono::seconds(60);
constexpr auto kDeleteTimeout = std::chrono::seconds(30);

QString chatPath(qint64 chatId, const QString &tail)
{
    return u"/chats/%1/%2"_s.arg(chatId).arg(tail);
}

Api::JsonBody actorBody(const QString &email)
{
    return Api::JsonBody{{u"actorEmail"_s, email}};
}

// An integer, or a text holding one; a fraction such as 7.0 is no version.
qint64 versionOf(const QJsonValue &value)
{
    if (value.isString()) {
        bool ok = false;
        const qint64 ver = value.toString().trimmed().toLongLong(&ok);
        return ok ? ver : 0;
    }
    const QVariant number = value.toVariant();
    return number.typeId() == QMetaType::LongLong ? number.toLongLong() : 0;
}

} // namespace

ChatSummary ChatSummary::fromJson(const QJsonObject &json)
{
    ChatSummary chat;
    chat.id = Api::asInt(json.value(u"id"));
    chat.kind = Api::asText(json.value(u"kind"), u"direct"_s);
    chat.title = Api::asText(json.value(u"title"));
    chat.updatedAt = Api::asInt(json.value(u"updatedAt"));
    chat.lastText = Api::asText(json.value(u"lastText"));
    chat.lastAuthor = Api::asText(json.value(u"lastAuthor"));
    chat.lastAt = Api::asInt(json.value(u"lastAt"));
    chat.unread = Api::asInt32(json.value(u"unread"));
    chat.avatarVer = Api::asInt(json.value(u"avatarVer"));
    chat.peerEmail = Api::asText(json.value(u"peerEmail"));
    return chat;
}

MsgrContact MsgrContact::fromJson(const QJsonObject &json)
{
    MsgrContact contact;
    contact.email = Api::asText(json.value(u"email"));
    contact.name = Api::asText(json.value(u"name"));
    contact.chatId = Api::asInt(json.value(u"chatId"));
    contact.lastText = Api::asText(json.value(u"lastText"));
    contact.lastAt = Api::asInt(json.value(u"lastAt"));
    contact.unread = Api::asInt32(json.value(u"unread"));
    return contact;
}

ChatSearchHit ChatSearchHit::fromJson(const QJsonObject &json)
{
    ChatSearchHit hit;
    hit.chatId = Api::asInt(json.value(u"chatId"));
    hit.createdAt = Api::asInt(json.value(u"createdAt"));
    hit.chatTitle = Api::asText(json.value(u"chatTitle"));
    hit.authorName = Api::asText(json.value(u"authorName"));
    hit.text = Api::asText(json.value(u"text"));
    return hit;
}

ChatMember ChatMember::fromJson(const QJsonObject &json)
{
    return ChatMember{Api::asText(json.value(u"email")), Api::asText(json.value(u"name"))};
}

std::optional<GroupInfo> GroupInfo::fromJson(const QJsonObject &json)
{
    const auto members = readRecords<ChatMember>(json.value(u"members"));
    if (!members)
        return std::nullopt;
    GroupInfo info;
    info.title = Api::asText(json.value(u"title"));
    info.descr = Api::asText(json.value(u"descr"));
    info.avatarVer = Api::asInt(json.value(u"avatarVer"));
    info.creatorEmail = Api::asText(json.value(u"creatorEmail"));
    info.canEdit = Api::asFlag(json.value(u"canEdit"));
    info.members = *members;
    return info;
}

QCoro::Task<ChatList> ApiClient::fetchChats(QString email)
{
    // Paths are named before the co_await: GCC 12 mishandles temporaries inside the awaited expression.
    const QString path = u"/chats?email="_s + Api::uriComponent(email);
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    const auto answer = reply.object200();
    // The list carries no "ok" of its own: only an explicit refusal refuses.
    if (!answer || !Api::readVerdict(answer, {.absentOkAccepts = true}).ok)
        co_return answeredWhen(failedRead<ChatList>(), reply.completed);
    const auto groups = readRecords<ChatSummary>(answer->value(u"chats"));
    const auto contacts = readRecords<MsgrContact>(answer->value(u"contacts"));
    if (!groups || !contacts)
        co_return answeredWhen(failedRead<ChatList>(), reply.completed);
    ChatList list;
    list.items = *groups;
    list.contacts = *contacts;
    list.totalUnread = Api::asInt32(answer->value(u"totalUnread"));
    co_return list;
}

QCoro::Task<ListRead<ChatSearchHit>> ApiClient::searchChats(QString email, QString query)
{
    const QString path =
        u"/chats/search?email="_s + Api::uriComponent(email) + u"&q="_s + Api::uriComponent(query);
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    const Api::AnswerObject answer = Api::answerObject(reply, Api::failureText);
    // The hits carry no "ok" of their own: only an explicit refusal refuses.
    const ActionResult outcome = ActionResult::of(
        answer, [](const QString &) { return u"Не удалось выполнить поиск."_s; }, {.absentOkAccepts = true});
    const auto hits = readRecords<ChatSearchHit>(answer.object.value(u"results"));
    if (outcome.ok && answer.status == 200 && hits)
        co_return ListRead<ChatSearchHit>{*hits, false, {}};
    const QString words = outcome.ok ? QString::fromUtf8(Api::kUnreadable) : outcome.error;
    co_return answeredWhen(failedRead<ListRead<ChatSearchHit>>(words), answer.answered);
}

QCoro::Task<> ApiClient::markChatSeen(qint64 chatId, QString email)
{
    const Api::JsonBody body = actorBody(email);
    const QString path = chatPath(chatId, u"seen"_s);
    co_await Api::post(path, body, kSeenTimeout);
}

QCoro::Task<GroupInfoRead> ApiClient::fetchGroupInfo(qint64 chatId, QString email)
{
    const QString path = chatPath(chatId, u"info?email="_s + Api::uriComponent(email));
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    // Every failure, refused or lost, reads as the one sentence.
    const QString failed = u"Не удалось загрузить данные группы"_s;
    GroupInfoRead read{ActionResult::from(reply, {}, failed, failed)};
    if (!read.ok)
        co_return read;
    if (auto info = GroupInfo::fromJson(*reply.object()))
        read.info = std::move(*info);
    else
        read = GroupInfoRead{ActionResult::failed(true, failed)};
    co_return read;
}

QCoro::Task<DirectChatOpened> ApiClient::openDirectChat(QString email, QString peerEmail)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"email"_s, peerEmail}};
    const Api::Reply reply = co_await Api::post(u"/chats/open-direct"_s, body, kReadTimeout);
    // Every failure, refused or lost, reads as the one sentence.
    const QString failed = u"Не удалось открыть переписку"_s;
    DirectChatOpened opened{ActionResult::from(reply, {}, failed, failed)};
    if (opened.ok)
        opened.chatId = Api::asInt(reply.object()->value(u"chatId"));
    if (opened.ok && opened.chatId < 1)
        opened = DirectChatOpened{ActionResult::failed(true, failed)};
    co_return opened;
}

QCoro::Task<CreateChatResult> ApiClient::createChat(QString actorEmail, QString descr, QStringList members,
                                                    QString title)
{
    static const ErrorMessages messages{
        {u"no_title"_s, u"Укажите название группы."_s},
        {u"no_members"_s, u"Выберите хотя бы одного участника."_s},
        {u"self_chat"_s, u"Нельзя создать чат с самим собой."_s},
    };
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"kind"_s, u"group"_s},
                             {u"title"_s, title},
                             {u"descr"_s, descr},
                             {u"members"_s, QJsonArray::fromStringList(members)}};
    const Api::Reply reply = co_await Api::post(u"/chats/create"_s, body, kReadTimeout);
    const ActionResult result = ActionResult::from(reply, messages, u"Не удалось создать чат."_s);
    if (!result.ok)
        co_return CreateChatResult{result};
    co_return CreateChatResult{result, Api::asInt(reply.object()->value(u"chatId"))};
}

QCoro::Task<GroupAvatarResult> ApiClient::uploadGroupAvatar(qint64 chatId, QString email, QString fileName,
                                                            QByteArray bytes)
{
    static const ErrorMessages messages{
        {u"bad_format"_s, u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s},
        {u"too_large"_s, u"Файл больше 8 МБ. Возьмите картинку полегче."_s},
        {u"no_permission"_s, u"Нет права менять эту группу."_s},
    };
    const Api::JsonBody body{{u"actorEmail"_s, email},
                             {u"fileName"_s, fileName},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    const QString path = chatPath(chatId, u"avatar"_s);
    const Api::Reply reply = co_await Api::post(path, body, kAvatarTimeout);
    const ActionResult result = ActionResult::from(reply, messages, u"Не удалось загрузить картинку."_s);
    if (!result.ok)
        co_return GroupAvatarResult{result};
    co_return GroupAvatarResult{result, versionOf(reply.object()->value(u"ver"))};
}

QCoro::Task<GroupActionResult> ApiClient::deleteGroupAvatar(qint64 chatId, QString email)
{
    const Api::JsonBody body = actorBody(email);
    const QString path = chatPath(chatId, u"avatar/delete"_s);
    const Api::Reply reply = co_await Api::post(path, body, kReadTimeout);
    // Every failure, refused or lost, reads as the one sentence.
    const QString failed = u"Не удалось убрать картинку."_s;
    co_return ActionResult::from(reply, {}, failed, failed);
}

QCoro::Task<GroupActionResult> ApiClient::updateGroup(qint64 chatId, QString actorEmail,
                                                      std::optional<QString> descr,
                                                      std::optional<QString> title)
{
    static const ErrorMessages messages{
        {u"no_permission"_s, u"Нет права менять эту группу."_s},
        {u"empty_title"_s, u"Название не может быть пустым."_s},
        {u"not_group"_s, u"Это не групповой чат."_s},
    };
    Api::JsonBody body = actorBody(actorEmail);
    body.addIf(title.has_value(), u"title"_s, title.value_or(QString()));
    body.addIf(descr.has_value(), u"descr"_s, descr.value_or(QString()));
    const QString path = chatPath(chatId, u"update"_s);
    const Api::Reply reply = co_await Api::post(path, body, kReadTimeout);
    // An answer that came back unreadable (an error page, a bare 500) did reach the server: it is a failed
    // change, not a lost connection.
    const QString failed = u"Не удалось сохранить изменения."_s;
    co_return ActionResult::from(reply, messages, failed,
                                 reply.completed ? failed : QString::fromUtf8(Api::kNoConnection));
}

QCoro::Task<GroupActionResult> ApiClient::changeGroupMember(qint64 chatId, QString actorEmail, QString email,
                                                            QString action)
{
    static const ErrorMessages messages{
        {u"last_member"_s, u"Нельзя убрать последнего участника группы."_s},
        {u"not_member"_s, u"Вы не состоите в этой группе."_s},
        {u"no_permission"_s, u"Нет права менять состав этой группы."_s},
        {u"not_group"_s, u"Это не групповой чат."_s},
    };
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"email"_s, email}, {u"action"_s, action}};
    const QString path = chatPath(chatId, u"members"_s);
    const Api::Reply reply = co_await Api::post(path, body, kReadTimeout);
    co_return ActionResult::from(reply, messages, u"Не удалось изменить состав участников."_s);
}

QCoro::Task<GroupActionResult> ApiClient::deleteGroup(qint64 chatId, QString email)
{
    static const ErrorMessages messages{
        {u"no_permission"_s, u"Нет права удалять группы."_s},
        {u"not_group"_s, u"Личную переписку удалить нельзя."_s},
        {u"no_chat"_s, u"Группа не найдена."_s},
    };
    const Api::JsonBody body = actorBody(email);
    const QString path = chatPath(chatId, u"delete"_s);
    const Api::Reply reply = co_await Api::post(path, body, kDeleteTimeout);
    co_return ActionResult::from(reply, messages, u"Не удалось удалить группу."_s);
}

QString ApiClient::groupAvatarUrl(qint64 chatId, qint64 ver)
{
    if (chatId < 1 || ver == 0)
        return {};
    return Api::urlText(u"/chats/%1/avatar?v=%2"_s.arg(chatId).arg(ver));
}

/*
 * Talks to the server's chat endpoints: reads go out through Api::get, changes through the
 * caller's Api::Flight. The ReadRules hold the sentences a failure is told in, and the fromJson
 * methods turn an accepted answer into records. The functions that return an Api::DoneLook serve a
 * change whose answer was lost: they repeat fetchGroupInfo or fetchChats and test whether the
 * change shows. No state is kept here between calls, so the ids or the picture version from before
 * a change must be noted by the caller before it is sent.
 */
#include "core/records/chat_list_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

#include <QJsonArray>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Despite its name, kReadTimeout also limits changes: opening and creating a chat, updating a
// group, changing members and removing a picture. Raising it for slow reads makes those wait
// longer too.
constexpr auto kReadTimeout = std::chrono::seconds(20);
constexpr auto kSeenTimeout = std::chrono::seconds(15);
constexpr auto kAvatarTimeout = std::chrono::seconds(60);
constexpr auto kDeleteTimeout = std::chrono::seconds(30);

QString chatPath(qint64 chatId, const QString &tail)
{
    // The tail must go in last. It may hold percent escapes from an e-mail, and a later arg()
    // would take the start of "%2B" for the place marker %2. With 7 and "info" the path is
    // /chats/7/info.
    return u"/chats/%1/%2"_s.arg(chatId).arg(tail);
}

// The answer to an action, read by its rule once its flight has sent it.
QCoro::Task<Api::Result<QJsonObject>> sent(Api::Flight &flight, Api::ActionRequest request,
                                           Api::ReadRule rule)
{
    // The flight is held by reference and must outlive this task; the request and the rule are
    // taken by value, so they last through the wait in the coroutine's own frame.
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply, rule);
}

// These texts must stay above the rules that copy them: objects at namespace scope are initialised
// from top to bottom within a file, so a rule placed earlier would copy a string not yet built.
const QString kInfoFailed = u"Не удалось загрузить данные группы"_s;
const QString kDirectFailed = u"Не удалось открыть переписку"_s;
const QString kPictureKept = u"Не удалось убрать картинку."_s;
const QString kGroupUnchanged = u"Не удалось сохранить изменения."_s;

Api::JsonBody actorBody(const QString &email)
{
    return Api::JsonBody{{u"actorEmail"_s, email}};
}

// An integer, or a text holding one; a fraction such as 7.0 is no version.
qint64 versionOf(const QJsonValue &value)
{
    // " 12 " gives 12, while "12a" fails the conversion as a whole and gives 0, the value that
    // stands for no picture.
    if (value.isString()) {
        bool ok = false;
        const qint64 ver = value.toString().trimmed().toLongLong(&ok);
        return ok ? ver : 0;
    }
    // The variant's type tells an integer from the rest: 7.5 arrives as a double, and null or a
    // bool as yet other types, so all of these give 0 instead of being rounded or converted.
    const QVariant number = value.toVariant();
    return number.typeId() == QMetaType::LongLong ? number.toLongLong() : 0;
}

// The hits carry no "ok" of their own: only an explicit refusal refuses.
const Api::ReadRule kSearchChatsRule{.absentOkAccepts = true,
                                     .refusal = Api::wordedBy({}, u"Не удалось выполнить поиск."_s)};

// Refusal and failure share one sentence, so the screen words a refused read and a lost one alike.
const Api::ReadRule kFetchGroupInfoRule{.refusal = Api::wordedBy({}, kInfoFailed),
                                        .failure = Api::saying(kInfoFailed)};

const Api::ReadRule kOpenDirectChatRule{.refusal = Api::wordedBy({}, kDirectFailed),
                                        .failure = Api::saying(kDirectFailed)};

const Api::ReadRule kCreateChatRule{.refusal = Api::wordedBy(
                                        {
                                            {u"no_title"_s, u"Укажите название группы."_s},
                                            {u"no_members"_s, u"Выберите хотя бы одного участника."_s},
                                            {u"self_chat"_s, u"Нельзя создать чат с самим собой."_s},
                                        },
                                        u"Не удалось создать чат."_s),
                                    .failure = Api::noAnswerText};

// The 8 МБ in the too_large sentence repeats kGroupPictureLimit, so the two have to change
// together.
const Api::ReadRule kUploadGroupAvatarRule{
    .refusal = Api::wordedBy(
        {
            {u"bad_format"_s, u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s},
            {u"too_large"_s, u"Файл больше 8 МБ. Возьмите картинку полегче."_s},
            {u"no_permission"_s, u"Нет права менять эту группу."_s},
        },
        u"Не удалось загрузить картинку."_s),
    .failure = Api::noAnswerText};

// An answer that came back unreadable (an error page, a bare 500) did reach the server: it is a failed
// change, not a lost connection.
const Api::ReadRule kUpdateGroupRule{.refusal = Api::wordedBy(
                                         {
                                             {u"no_permission"_s, u"Нет права менять эту группу."_s},
                                             {u"empty_title"_s, u"Название не может быть пустым."_s},
                                             {u"not_group"_s, u"Это не групповой чат."_s},
                                         },
                                         kGroupUnchanged),
                                     .failure = [](const Api::Reply &reply) {
                                         return reply.completed ? kGroupUnchanged : Api::noAnswerText(reply);
                                     }};

const Api::ReadRule kChangeGroupMemberRule{
    .refusal = Api::wordedBy(
        {
            {u"last_member"_s, u"Нельзя убрать последнего участника группы."_s},
            {u"not_member"_s, u"Вы не состоите в этой группе."_s},
            {u"no_permission"_s, u"Нет права менять состав этой группы."_s},
            {u"not_group"_s, u"Это не групповой чат."_s},
        },
        u"Не удалось изменить состав участников."_s),
    .failure = Api::noAnswerText};

const Api::ReadRule kDeleteGroupRule{.refusal = Api::wordedBy(
                                         {
                                             {u"no_permission"_s, u"Нет права удалять группы."_s},
                                             {u"not_group"_s, u"Личную переписку удалить нельзя."_s},
                                             {u"no_chat"_s, u"Группа не найдена."_s},
                                         },
                                         u"Не удалось удалить группу."_s),
                                     .failure = Api::noAnswerText};

const Api::ReadRule kDeleteGroupAvatarRule{.refusal = Api::wordedBy({}, kPictureKept),
                                           .failure = Api::saying(kPictureKept)};

} // namespace

ChatSummary ChatSummary::fromJson(const QJsonObject &json)
{
    ChatSummary chat;
    chat.id = readId(json.value(u"id"));
    // A row without a kind falls back to "direct", and groupCreated, which accepts only "group",
    // then passes it over.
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
    contact.chatId = readId(json.value(u"chatId"));
    contact.lastText = Api::asText(json.value(u"lastText"));
    contact.lastAt = Api::asInt(json.value(u"lastAt"));
    contact.unread = Api::asInt32(json.value(u"unread"));
    return contact;
}

ChatSearchHit ChatSearchHit::fromJson(const QJsonObject &json)
{
    ChatSearchHit hit;
    hit.chatId = readId(json.value(u"chatId"));
    hit.createdAt = Api::asInt(json.value(u"createdAt"));
    hit.chatTitle = Api::asText(json.value(u"chatTitle"));
    hit.authorName = Api::asText(json.value(u"authorName"));
    hit.text = Api::asText(json.value(u"text"));
    return hit;
}

ChatMember ChatMember::fromJson(const QJsonObject &json)
{
    // Filled by position: both members are QString, so swapping them here or in the struct would
    // still compile.
    return ChatMember{Api::asText(json.value(u"email")), Api::asText(json.value(u"name"))};
}

// The members come in already read, because reading a list can fail and this method has no way to
// report that; fetchGroupInfo deals with the failure first.
GroupInfo GroupInfo::fromJson(const QJsonObject &json, QList<ChatMember> members)
{
    GroupInfo info;
    info.title = Api::asText(json.value(u"title"));
    info.descr = Api::asText(json.value(u"descr"));
    info.avatarVer = Api::asInt(json.value(u"avatarVer"));
    info.creatorEmail = Api::asText(json.value(u"creatorEmail"));
    info.canEdit = Api::asFlag(json.value(u"canEdit"));
    info.members = std::move(members);
    return info;
}

QCoro::Task<Api::Result<ChatList>> ApiClient::fetchChats(QString email)
{
    // Paths are named before the co_await: GCC 12 mishandles temporaries inside the awaited expression.
    const QString path = u"/chats?email="_s + Api::uriComponent(email);
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    // The list carries no "ok" of its own: only an explicit refusal refuses.
    co_return Api::readObject(reply, Api::kStatus200).and_then([&](const QJsonObject &answer) {
        // The steps are nested so that one unreadable list fails the whole read: contacts are read
        // only once the groups have been, and a ChatList is built only from both. A caller
        // therefore never mistakes a half-read list for one with no contacts.
        return recordsIn<ChatSummary>(answer, u"chats", reply, Api::kStatus200)
            .and_then([&](QList<ChatSummary> groups) {
                return recordsIn<MsgrContact>(answer, u"contacts", reply, Api::kStatus200)
                    .map([&](QList<MsgrContact> contacts) {
                        // The total is the server's own figure, not a sum over the unread counts
                        // of the rows.
                        return ChatList{std::move(groups), std::move(contacts),
                                        Api::asInt32(answer.value(u"totalUnread"))};
                    });
            });
    });
}

QCoro::Task<Api::Result<QList<ChatSearchHit>>> ApiClient::searchChats(QString email, QString query)
{
    const QString path =
        u"/chats/search?email="_s + Api::uriComponent(email) + u"&q="_s + Api::uriComponent(query);
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    // A failure from readList is returned as it is; the status test below applies only to a list
    // that did read, and turns it into a failure.
    auto hits = readList<ChatSearchHit>(reply, u"results", kSearchChatsRule);
    // Hits under another status are not taken for an answer.
    if (hits && reply.status != 200)
        co_return Api::fail(Api::unreadable(reply, kSearchChatsRule));
    co_return hits;
}

// Read without a rule of its own, since no screen shows this failure.
QCoro::Task<Api::Result<>> ApiClient::markChatSeen(Api::Flight &flight, qint64 chatId, QString email)
{
    const Api::JsonBody body = actorBody(email);
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/seen"_s.arg(chatId), body, kSeenTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply);
}

QCoro::Task<Api::Result<GroupInfo>> ApiClient::fetchGroupInfo(qint64 chatId, QString email)
{
    const QString path = chatPath(chatId, u"info?email="_s + Api::uriComponent(email));
    const Api::Reply reply = co_await Api::get(path, kReadTimeout);
    // The member list is read before the record is built, so an answer whose members do not read
    // fails as a whole rather than showing a group with nobody in it.
    co_return Api::readObject(reply, kFetchGroupInfoRule).and_then([&](const QJsonObject &answer) {
        return recordsIn<ChatMember>(answer, u"members", reply, kFetchGroupInfoRule)
            .map([&](QList<ChatMember> members) { return GroupInfo::fromJson(answer, std::move(members)); });
    });
}

QCoro::Task<Api::Result<qint64>> ApiClient::openDirectChat(Api::Flight &flight, QString email,
                                                           QString peerEmail)
{
    // The names shift here: the email parameter is the user who acts and goes out as "actorEmail",
    // while the key "email" carries the other person.
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"email"_s, peerEmail}};
    Api::ActionRequest request = Api::ActionRequest::post(u"/chats/open-direct"_s, body, kReadTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply, kOpenDirectChatRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<qint64> {
            const qint64 chatId = readId(answer.value(u"chatId"));
            // An accepted answer must still name a chat. Ids start at 1, so an id of 0 becomes a
            // failure here and the caller never gets a chat it cannot open. The lambda spells out
            // its return type because its two returns differ in type.
            if (chatId < 1)
                return Api::fail(Api::unreadable(reply, kOpenDirectChatRule));
            return chatId;
        });
}

QCoro::Task<Api::Result<qint64>> ApiClient::createChat(Api::Flight &flight, QString actorEmail, QString descr,
                                                       QStringList members, QString title)
{
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail},
                             {u"kind"_s, u"group"_s},
                             {u"title"_s, title},
                             {u"descr"_s, descr},
                             {u"members"_s, QJsonArray::fromStringList(members)}};
    Api::ActionRequest request = Api::ActionRequest::post(u"/chats/create"_s, body, kReadTimeout);
    // The answer is kept in a named variable, so the id is taken out after the wait, and a failure
    // passes through map with its wording unchanged.
    const auto answer = co_await sent(flight, std::move(request), kCreateChatRule);
    co_return answer.map([](const QJsonObject &created) { return readId(created.value(u"chatId")); });
}

// Chat 42 gives "chat 42". Screens that change the same group must build the text here, since a
// different spelling would count as a different record.
QString ApiClient::groupRecord(qint64 chatId)
{
    return u"chat %1"_s.arg(chatId);
}

QCoro::Task<Api::Result<qint64>> ApiClient::uploadGroupAvatar(Api::Flight &flight, qint64 chatId,
                                                              QString email, QString fileName,
                                                              QByteArray bytes)
{
    // Base64 makes four characters of every three bytes, so a picture at the 8 MiB limit (8388608
    // bytes) grows to 11184812 characters in the body. That is why this request has the longest
    // time-out.
    const Api::JsonBody body{{u"actorEmail"_s, email},
                             {u"fileName"_s, fileName},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/avatar"_s.arg(chatId), body, kAvatarTimeout);
    const auto answer = co_await sent(flight, std::move(request), kUploadGroupAvatarRule);
    co_return answer.map([](const QJsonObject &uploaded) { return versionOf(uploaded.value(u"ver")); });
}

QCoro::Task<Api::Result<>> ApiClient::deleteGroupAvatar(Api::Flight &flight, qint64 chatId, QString email)
{
    const Api::JsonBody body = actorBody(email);
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/avatar/delete"_s.arg(chatId), body, kReadTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kDeleteGroupAvatarRule);
}

QCoro::Task<Api::Result<>> ApiClient::updateGroup(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                                  std::optional<QString> descr, std::optional<QString> title)
{
    Api::JsonBody body = actorBody(actorEmail);
    // Both arguments are evaluated even when the condition is false, so value_or is needed:
    // dereferencing an empty optional here would be undefined behaviour. A value that is given but
    // empty is still sent, which keeps "set to empty" apart from "leave as it is".
    body.addIf(title.has_value(), u"title"_s, title.value_or(QString()));
    body.addIf(descr.has_value(), u"descr"_s, descr.value_or(QString()));
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/update"_s.arg(chatId), body, kReadTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kUpdateGroupRule);
}

QCoro::Task<Api::Result<>> ApiClient::changeGroupMember(Api::Flight &flight, qint64 chatId,
                                                        QString actorEmail, QString email, QString action)
{
    // "email" is the member being added or removed and "actorEmail" the user doing it; both are
    // plain strings, so the compiler will not notice a swap.
    const Api::JsonBody body{{u"actorEmail"_s, actorEmail}, {u"email"_s, email}, {u"action"_s, action}};
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/members"_s.arg(chatId), body, kReadTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kChangeGroupMemberRule);
}

QCoro::Task<Api::Result<>> ApiClient::deleteGroup(Api::Flight &flight, qint64 chatId, QString email)
{
    const Api::JsonBody body = actorBody(email);
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/chats/%1/delete"_s.arg(chatId), body, kDeleteTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kDeleteGroupRule);
}

Api::DoneLook ApiClient::groupShows(qint64 chatId, QString email,
                                    std::function<bool(const GroupInfo &)> shows)
{
    // The captures live in the returned DoneLook and not in the coroutine's frame, and shows is
    // used after the wait. The DoneLook must therefore stay alive until the task it gave has
    // finished.
    return [chatId, email, shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<GroupInfo> info = co_await fetchGroupInfo(chatId, email);
        // map leaves a failed read a failure, so "could not look" stays distinct from "looked, and
        // the change is not there".
        co_return info.map(shows);
    };
}

Api::DoneLook ApiClient::chatListShows(QString email, std::function<bool(const ChatList &)> shows)
{
    // As in groupShows, the captures belong to the DoneLook, which has to outlive the running
    // task.
    return [email, shows]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<ChatList> list = co_await fetchChats(email);
        co_return list.map(shows);
    };
}

Api::DoneLook ApiClient::groupRenamed(qint64 chatId, QString email, std::optional<QString> title,
                                      std::optional<QString> descr)
{
    return groupShows(chatId, std::move(email), [title, descr](const GroupInfo &read) {
        // A value not given is replaced by the one just read, which makes its comparison true.
        // With only the title "Склад" given, a group now called "Склад" passes whatever its
        // description; with neither given, any group that reads passes.
        return read.title == title.value_or(read.title) && read.descr == descr.value_or(read.descr);
    });
}

Api::DoneLook ApiClient::groupPictureNew(qint64 chatId, QString email, qint64 before)
{
    return groupShows(chatId, std::move(email), [before](const GroupInfo &read) {
        // With 3 before, reading 3 means the old picture is still there and 0 means there is none;
        // 4 shows the new one. With 0 before, any positive version will do.
        return read.avatarVer > 0 && read.avatarVer != before;
    });
}

Api::DoneLook ApiClient::groupPictureGone(qint64 chatId, QString email)
{
    return groupShows(chatId, std::move(email), [](const GroupInfo &read) { return read.avatarVer == 0; });
}

Api::DoneLook ApiClient::groupHolds(qint64 chatId, QString email, QString member, bool held)
{
    return groupShows(chatId, std::move(email), [member, held](const GroupInfo &read) {
        // Comparing with held serves both directions: after an addition (held true) the member
        // must be found, after a removal (held false) the search must come up empty. Case is
        // ignored, so Ann@x and ann@x are one member.
        return held ==
               std::any_of(read.members.cbegin(), read.members.cend(), [&member](const ChatMember &m) {
                   return m.email.compare(member, Qt::CaseInsensitive) == 0;
               });
    });
}

Api::DoneLook ApiClient::groupUnlisted(QString email, qint64 chatId)
{
    return chatListShows(std::move(email), [chatId](const ChatList &read) {
        // An empty list also passes, as the group is then not in it. A list that failed to load
        // never gets this far, because chatListShows passes the failure on.
        return std::none_of(read.groups.cbegin(), read.groups.cend(),
                            [chatId](const ChatSummary &c) { return c.id == chatId; });
    });
}

Api::DoneLook ApiClient::groupCreated(QString email, QString title, QSet<qint64> before,
                                      std::shared_ptr<qint64> found)
{
    // A group just made has no message yet, so nothing in its row dates it: it is told apart from the groups
    // of the same title the user already had by its id.
    return chatListShows(std::move(email), [title, before, found](const ChatList &read) {
        for (const ChatSummary &c : read.groups) {
            // All rows are gone through without stopping, so if two new groups carry the title,
            // the later one in the list is taken.
            if (c.kind == u"group" && c.title == title && !before.contains(c.id))
                *found = c.id;
        }
        // The result rests on found alone, so it must be non-null and start below 1: an id left
        // over from an earlier use would report success without a match.
        return *found >= 1;
    });
}

Api::DoneLook ApiClient::directChatOpened(QString email, QString peerEmail, std::shared_ptr<qint64> found)
{
    return chatListShows(std::move(email), [peerEmail, found](const ChatList &read) {
        for (const MsgrContact &contact : read.contacts) {
            // A contact without a direct chat has chatId 0 and is skipped, so being listed is not
            // enough to count as opened. The same rule for found holds as in groupCreated.
            if (contact.chatId >= 1 && contact.email.compare(peerEmail, Qt::CaseInsensitive) == 0)
                *found = contact.chatId;
        }
        return *found >= 1;
    });
}

QString ApiClient::groupAvatarUrl(qint64 chatId, qint64 ver)
{
    // Chat 12 with version 3 asks for /chats/12/avatar?v=3. Because the version is part of the
    // link, a replaced picture gets a new one.
    if (chatId < 1 || ver == 0)
        return {};
    return Api::urlText(u"/chats/%1/avatar?v=%2"_s.arg(chatId).arg(ver));
}

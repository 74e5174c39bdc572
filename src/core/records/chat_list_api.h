#pragma once

#include "core/net/action_result.h"
#include "core/records/list_read.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

// One group conversation of the chat list.
struct ChatSummary
{
    qint64 id = 0;
    QString kind = QStringLiteral("direct");
    QString title;
    qint64 updatedAt = 0;
    QString lastText;
    QString lastAuthor;
    qint64 lastAt = 0;
    int unread = 0;
    qint64 avatarVer = 0; // 0: no picture
    QString peerEmail;

    static ChatSummary fromJson(const QJsonObject &json);
};

// One employee the user can write to, with the direct chat to them.
struct MsgrContact
{
    QString email;
    QString name;
    qint64 chatId = 0; // 0: no direct chat yet
    QString lastText;
    qint64 lastAt = 0;
    int unread = 0;

    static MsgrContact fromJson(const QJsonObject &json);
};

// One message the search found.
struct ChatSearchHit
{
    qint64 chatId = 0;
    qint64 createdAt = 0;
    QString chatTitle;
    QString authorName;
    QString text;

    static ChatSearchHit fromJson(const QJsonObject &json);
};

// One member of a conversation.
struct ChatMember
{
    QString email;
    QString name;

    static ChatMember fromJson(const QJsonObject &json);
};

// The details of one group chat.
struct GroupInfo
{
    QString title;
    QString descr;
    qint64 avatarVer = 0;
    QString creatorEmail;
    bool canEdit = false;
    QList<ChatMember> members;

    // Nothing when an element of "members" is not an object.
    static std::optional<GroupInfo> fromJson(const QJsonObject &json);
};

// The answer of the chat list: the groups (the read's records), the contacts and the user's unread total.
// A failed read has both lists empty and `failed` set, so a screen keeps what it shows instead of emptying
// it.
struct ChatList : ListRead<ChatSummary>
{
    QList<MsgrContact> contacts;
    int totalUnread = 0;

    const QList<ChatSummary> &groups() const { return items; }
};

// The details of a group, or the failure in the one sentence its screen shows.
struct GroupInfoRead : ActionResult
{
    GroupInfo info;
};

// The direct chat opened: its id, or the failure in the one sentence its screen shows.
struct DirectChatOpened : ActionResult
{
    qint64 chatId = 0;
};

struct CreateChatResult : ActionResult
{
    qint64 chatId = 0;
};

struct GroupAvatarResult : ActionResult
{
    qint64 ver = 0;
};

using GroupActionResult = ActionResult;

// The chat list and the operations on whole chats. Nothing throws: every failure gives the neutral result or
// a ready Russian sentence.
namespace ApiClient {

// GET /chats; any failure (no connection, a status other than 200, not JSON, an explicit refusal "ok": false,
// an element that is not an object) gives the failed read.
QCoro::Task<ChatList> fetchChats(QString email);
// GET /chats/search; the hits in the server's order, or the failed read in the failure's words.
QCoro::Task<ListRead<ChatSearchHit>> searchChats(QString email, QString query);
// POST /chats/<id>/seen; the answer is not read and failures are swallowed.
QCoro::Task<> markChatSeen(qint64 chatId, QString email);
QCoro::Task<GroupInfoRead> fetchGroupInfo(qint64 chatId, QString email);
QCoro::Task<DirectChatOpened> openDirectChat(QString email, QString peerEmail);
QCoro::Task<CreateChatResult> createChat(QString actorEmail, QString descr, QStringList members,
                                         QString title);
// The largest group picture the server takes (8 MiB).
inline constexpr qint64 kGroupPictureLimit = 8 * 1024 * 1024;
QCoro::Task<GroupAvatarResult> uploadGroupAvatar(qint64 chatId, QString email, QString fileName,
                                                 QByteArray bytes);
QCoro::Task<GroupActionResult> deleteGroupAvatar(qint64 chatId, QString email);
// Only the values given are sent.
QCoro::Task<GroupActionResult> updateGroup(qint64 chatId, QString actorEmail, std::optional<QString> descr,
                                           std::optional<QString> title);
// action: "add" or "remove".
QCoro::Task<GroupActionResult> changeGroupMember(qint64 chatId, QString actorEmail, QString email,
                                                 QString action);
QCoro::Task<GroupActionResult> deleteGroup(qint64 chatId, QString email);
// The picture's link; "" for no chat or no picture.
QString groupAvatarUrl(qint64 chatId, qint64 ver);

} // namespace ApiClient

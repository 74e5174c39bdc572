#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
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
    qint64 recordKey() const { return id; }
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
    const QString &recordKey() const { return email; }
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

    static GroupInfo fromJson(const QJsonObject &json, QList<ChatMember> members);
};

// The chat list: the groups, the contacts and the user's unread total.
struct ChatList
{
    QList<ChatSummary> groups;
    QList<MsgrContact> contacts;
    int totalUnread = 0;
};

// The chat list and the operations on whole chats, each failing in the words its screen shows.
namespace ApiClient {

// GET /chats; a status other than 200, an explicit refusal "ok": false or a list that does not read fails.
QCoro::Task<Api::Result<ChatList>> fetchChats(QString email);
// GET /chats/search; the hits in the server's order.
QCoro::Task<Api::Result<QList<ChatSearchHit>>> searchChats(QString email, QString query);
// Key: {"chat.seen", chatId}. Nobody waits for it, so its failure goes unsaid.
QCoro::Task<Api::Result<>> markChatSeen(Api::Flight &flight, qint64 chatId, QString email);
QCoro::Task<Api::Result<GroupInfo>> fetchGroupInfo(qint64 chatId, QString email);
// The direct chat's id. Key: {"chat.open-direct", the peer's e-mail}.
QCoro::Task<Api::Result<qint64>> openDirectChat(Api::Flight &flight, QString email, QString peerEmail);
// The new chat's id. Key: {"chat.create", title|author}.
QCoro::Task<Api::Result<qint64>> createChat(Api::Flight &flight, QString actorEmail, QString descr,
                                            QStringList members, QString title);
// The record of a group that its changes hold while they are out, from any screen.
QString groupRecord(qint64 chatId);
// The largest group picture the server takes (8 MiB).
inline constexpr qint64 kGroupPictureLimit = 8 * 1024 * 1024;
// The picture's new version (0 when the server gives none that reads). Key: {"chat.avatar", groupRecord}.
QCoro::Task<Api::Result<qint64>> uploadGroupAvatar(Api::Flight &flight, qint64 chatId, QString email,
                                                   QString fileName, QByteArray bytes);
// Key: {"chat.avatar-delete", groupRecord}.
QCoro::Task<Api::Result<>> deleteGroupAvatar(Api::Flight &flight, qint64 chatId, QString email);
// Only the values given are sent. Key: {"chat.update", groupRecord}.
QCoro::Task<Api::Result<>> updateGroup(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                       std::optional<QString> descr, std::optional<QString> title);
// action: "add" or "remove". Key: {"chat.members", groupRecord}.
QCoro::Task<Api::Result<>> changeGroupMember(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                             QString email, QString action);
// Key: {"chat.delete", groupRecord}.
QCoro::Task<Api::Result<>> deleteGroup(Api::Flight &flight, qint64 chatId, QString email);
// The reads that settle a change sent without an answer: the group's details, or the user's chat list, read
// again show it done.
Api::DoneLook groupShows(qint64 chatId, QString email, std::function<bool(const GroupInfo &)> shows);
Api::DoneLook chatListShows(QString email, std::function<bool(const ChatList &)> shows);
// The group's title and description read as given (one not given is not compared); a picture other than
// `before` (0: none before); no picture; the member among the group's or not; the group no longer in the
// user's list (deleted, or left).
Api::DoneLook groupRenamed(qint64 chatId, QString email, std::optional<QString> title,
                           std::optional<QString> descr);
Api::DoneLook groupPictureNew(qint64 chatId, QString email, qint64 before);
Api::DoneLook groupPictureGone(qint64 chatId, QString email);
Api::DoneLook groupHolds(qint64 chatId, QString email, QString member, bool held);
Api::DoneLook groupUnlisted(QString email, qint64 chatId);
// A group of that title in the user's list other than those listed in `before` (the ids of the groups the
// user had when it was sent); `found` gets its id.
Api::DoneLook groupCreated(QString email, QString title, QSet<qint64> before, std::shared_ptr<qint64> found);
// The person among the user's contacts with a direct chat; `found` gets its id. Opened again, the server
// answers the chat the two already have, so a read that shows one tells the opening done.
Api::DoneLook directChatOpened(QString email, QString peerEmail, std::shared_ptr<qint64> found);
// The picture's link; "" for no chat or no picture.
QString groupAvatarUrl(qint64 chatId, qint64 ver);

} // namespace ApiClient

#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One group conversation of the chat list.
struct ChatSummary
{
    qint64 id = 0;
    QString title;
    QString lastText;
    qint64 lastAt = 0;
    int unread = 0;

    static ChatSummary fromJson(const QJsonObject &json);
};

// One employee the user can write to, with the direct chat to them.
struct MsgrContact
{
    QString email;
    QString name;
    qint64 chatId = 0;
    QString lastText;
    qint64 lastAt = 0;
    int unread = 0;

    static MsgrContact fromJson(const QJsonObject &json);
};

// The answer of the chat list: its two lists and the user's unread total.
struct ChatList
{
    QList<MsgrContact> contacts;
    QList<ChatSummary> groups;
    int totalUnread = 0;
};

namespace ApiClient {

// GET /chats; any failure (status, not JSON, an element that is not an object) gives the empty list.
QCoro::Task<ChatList> fetchChats(QString email);

} // namespace ApiClient

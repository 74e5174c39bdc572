#pragma once

#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/net/result.h"
#include "core/records/chat_list_api.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One message of a conversation.
struct MsgrMessage
{
    qint64 id = 0; // negative while the pane has not seen it confirmed
    QString authorEmail;
    QString authorName;
    QString text;
    qint64 createdAt = 0;
    qint64 fileId = 0; // above 0 when a file is attached
    QString fileName;
    QString fileExt;
    qint64 fileSize = 0;
    qint64 replyTo = 0;
    QString replyAuthor;
    QString replyText;
    bool replyLost = false;
    bool readByAll = false;
    qint64 editedAt = 0;
    qint64 voiceMs = 0; // above 0 for a voice note

    static MsgrMessage fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }
};

// One open conversation: the chat's kind and title, its members and its messages, oldest first.
struct ChatContent
{
    QString kind = QStringLiteral("direct");
    QString title;
    QList<ChatMember> members;
    QList<MsgrMessage> messages;
};

// The largest file the server takes in a message.
inline constexpr qint64 kMsgrFileLimit = 25 * 1024 * 1024;

namespace ApiClient {

// The conversation, or the failure in the one sentence its pane shows.
QCoro::Task<Api::Result<ChatContent>> fetchChatContent(qint64 chatId, QString email);
// The actions on messages, each sent by its flight and failing in the words its screen shows. replyTo: the
// quoted message, 0 for none.
// Key: {"msgr.send", chatId|text}.
QCoro::Task<Api::Result<>> sendMsgrMessage(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                           QString text, qint64 replyTo);
// A file over the limit is refused before any request. Key: {"msgr.send-file", chatId|fileName|size}.
QCoro::Task<Api::Result<>> sendMsgrFile(Api::Flight &flight, qint64 chatId, QString actorEmail,
                                        QString fileName, QByteArray bytes, qint64 replyTo, QString text = {},
                                        qint64 voiceMs = 0, Api::Progress progress = {});
// Key: {"chat.edit", "chat message <id>"}; done when the chat read again shows the message with that text.
QCoro::Task<Api::Result<>> editMessengerMessage(Api::Flight &flight, qint64 messageId, QString actorEmail,
                                                QString text);
Api::DoneLook messengerMessageReads(qint64 chatId, QString email, qint64 messageId, QString text);
// Key: {"msgr.delete", messageId}.
QCoro::Task<Api::Result<>> deleteMessengerMessage(Api::Flight &flight, qint64 messageId, QString actorEmail);
// The read that settles a deletion sent without an answer: the chat read again lacks the message.
Api::DoneLook msgrMessageGone(qint64 chatId, QString email, qint64 messageId);
// The download link of a message's file.
QString msgrFileUrl(qint64 chatId, qint64 fileId);

} // namespace ApiClient

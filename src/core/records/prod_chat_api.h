#pragma once

#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/net/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One message of a production task's discussion.
struct ProdChatMsg
{
    qint64 id = 0; // below 1: cannot be deleted
    QString authorEmail;
    QString authorName;
    QString text;
    qint64 fileId = 0; // 0: no attachment
    QString fileName;
    QString fileExt;
    qint64 fileSize = 0;
    qint64 createdAt = 0;

    static ProdChatMsg fromJson(const QJsonObject &json);
    qint64 recordKey() const { return id; }
};

namespace ApiClient {

// The discussion, oldest first.
QCoro::Task<Api::Result<QList<ProdChatMsg>>> prodTaskChat(qint64 taskId);
// The record of a production task's discussion in the register of actions out.
QString prodChatRecord(qint64 taskId);

// A send or an upload fails in the words its screen shows.
// Key: {"prod.chat", prodChatRecord|text}.
QCoro::Task<Api::Result<>> prodTaskChatSend(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                            QString text);
// text: what the user had typed, travelling with the file as its message.
// progress: how much of the file has gone.
// Key: {"prod.chat-file", prodChatRecord|fileName}.
QCoro::Task<Api::Result<>> prodTaskChatFile(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                            QString fileName, QByteArray bytes, QString text,
                                            Api::Progress progress = {});
QString prodChatFileUrl(qint64 taskId, qint64 fileId);
// Key: {"prod.chat-delete", prodChatRecord}.
QCoro::Task<Api::Result<>> prodTaskChatDelete(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                              QString actorEmail);

// The checks of a discussion action whose answer never came: the discussion read again. A text or a file
// (fileName not empty) from that author sent at `sentAt` (ms since the epoch) or after; a message gone.
Api::DoneLook prodChatHolds(qint64 taskId, QString actorEmail, QString text, QString fileName, qint64 sentAt);
Api::DoneLook prodChatMessageGone(qint64 taskId, qint64 messageId);

} // namespace ApiClient

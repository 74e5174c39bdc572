#pragma once

#include "core/net/action_result.h"
#include "core/net/api_base.h"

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
};

// The outcome of a send or an upload: true, or the Russian text to show.
using ProdChatResult = ActionResult;

namespace ApiClient {

// The discussion, oldest first; empty for any failure, refusal or unreadable answer.
QCoro::Task<QList<ProdChatMsg>> prodTaskChat(qint64 taskId);
QCoro::Task<ProdChatResult> prodTaskChatSend(qint64 taskId, QString actorEmail, QString text);
// text: what the user had typed, travelling with the file as its message.
// progress: how much of the file has gone.
QCoro::Task<ProdChatResult> prodTaskChatFile(qint64 taskId, QString actorEmail, QString fileName,
                                             QByteArray bytes, QString text, Api::Progress progress = {});
QString prodChatFileUrl(qint64 taskId, qint64 fileId);
QCoro::Task<bool> prodTaskChatDelete(qint64 taskId, qint64 messageId, QString actorEmail);

} // namespace ApiClient

#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "procurement/supply_moves_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// One message of a supply task's discussion.
struct ChatMessage
{
    QString author;
    QString authorEmail;
    QString text;
    bool isFile = false;
    QString fileName;
    qint64 fileId = 0;
    QString fileExt;
    qint64 fileSize = 0;
    qint64 taskId = 0; // the desk task the file belongs to
    qint64 ts = 0;     // epoch milliseconds

    // The file's content address, or "" unless both the desk task and the file are known.
    QString fileUrl() const;

    static ChatMessage fromJson(const QJsonObject &json);
};

namespace ApiClient {

// GET /supply/chat/<key>: the messages, oldest first; a failure when the request or the answer failed (any
// status but 200 too, so that a bad reload never wipes the messages on screen).
QCoro::Task<Api::Result<QList<ChatMessage>>> fetchChat(QString taskKey);
// POST /supply/chat-send: the answer's outcome on status 200.
QCoro::Task<Api::Result<SupplyMoved>> chatSend(Api::Flight &flight, QString taskKey, QString text,
                                               QString actorEmail);
// The read that settles a message sent without an answer: the discussion holds that text from that author,
// sent at `sentAt` (ms since the epoch) or after.
Api::DoneLook chatHoldsLook(QString taskKey, QString actorEmail, QString text, qint64 sentAt);

} // namespace ApiClient

#pragma once

#include "core/records/list_read.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// One file attached to a supply task.
struct TaskFileInfo
{
    QString name;
    QString ext;         // lower case, the file kind
    QString downloadUrl; // server-relative

    static TaskFileInfo fromJson(const QJsonObject &json);
};

namespace ApiClient {

// The file lists of a task: by its number, by its key, or by its desk task number. A 404 answer is a task
// without files; the read is marked failed when the request failed or the server answered anything else. An
// empty key or a desk task number below 1 gives an empty list without a request.
QCoro::Task<ListRead<TaskFileInfo>> fetchTaskFiles(QString taskNum);
QCoro::Task<ListRead<TaskFileInfo>> fetchTaskFilesById(QString taskKey);
QCoro::Task<ListRead<TaskFileInfo>> fetchQuilmoTaskFiles(qint64 deskTaskId);
// The content at a server-relative path; nothing for any status but 200, a failure, or a path that would
// leave the server.
QCoro::Task<std::optional<QByteArray>> fetchFileBytes(QString path);
// The server base URL followed by the path, or "" when the result would point anywhere but the server.
QString fileFullUrl(const QString &path);

} // namespace ApiClient

#pragma once

#include "core/net/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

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
// without files; the read fails when the request failed or the server answered anything else. An empty key
// or a desk task number below 1 gives an empty list without a request.
QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchTaskFiles(QString taskNum);
QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchTaskFilesById(QString taskKey);
QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchQuilmoTaskFiles(qint64 deskTaskId);
// The content at a server-relative path; a failure for any status but 200, a failed request, or a path
// that would leave the server (the list named no file of the server: its answer did not read).
QCoro::Task<Api::Result<QByteArray>> fetchFileBytes(QString path);
// The server base URL followed by the path, or "" when the result would point anywhere but the server.
QString fileFullUrl(const QString &path);

} // namespace ApiClient

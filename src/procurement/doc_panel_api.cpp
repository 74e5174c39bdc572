/*
 * Asks the server for a task's file list or for the content of one file, and hands each answer
 * back as an Api::Result. The list reads check their key where an empty or too small one is
 * possible, build an address and meet in fileList, which sets the timeout and settles what a 404
 * means. A content read passes its path through fileFullUrl first, so a path that leads off the
 * server ends as a failure before a request is sent.
 */
#include "procurement/doc_panel_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/net/server_config.h"
#include "core/records/record_list.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

TaskFileInfo TaskFileInfo::fromJson(const QJsonObject &json)
{
    return {Api::asText(json.value(u"name")), Api::asText(json.value(u"ext")).toLower(),
            Api::asText(json.value(u"downloadUrl"))};
}

namespace ApiClient {
namespace {

QCoro::Task<Api::Result<QList<TaskFileInfo>>> fileList(QString path)
{
    const Api::Reply reply = co_await Api::get(path, 30s);
    // Must come before readList: that accepts kStatus200 alone and would report a 404 as a failure
    // instead of an empty list.
    if (reply.completed && reply.status == 404)
        co_return QList<TaskFileInfo>{};
    co_return readList<TaskFileInfo>(reply, u"files", Api::kStatus200);
}

} // namespace

QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchTaskFiles(QString taskNum)
{
    co_return co_await fileList(u"/supply/files/"_s + Api::uriComponent(taskNum));
}

QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchTaskFilesById(QString taskKey)
{
    if (taskKey.isEmpty())
        co_return QList<TaskFileInfo>{};
    co_return co_await fileList(u"/supply/files-by-id/"_s + Api::uriComponent(taskKey));
}

QCoro::Task<Api::Result<QList<TaskFileInfo>>> fetchQuilmoTaskFiles(qint64 deskTaskId)
{
    if (deskTaskId < 1)
        co_return QList<TaskFileInfo>{};
    co_return co_await fileList(u"/desk/task/%1/files"_s.arg(deskTaskId));
}

QCoro::Task<Api::Result<QByteArray>> fetchFileBytes(QString path)
{
    const QString address = fileFullUrl(path);
    if (address.isEmpty())
        co_return Api::fail(
            {.kind = Api::FailureKind::Unreadable, .words = QString::fromUtf8(Api::kMalformed)});
    const Api::Reply reply = co_await Api::getUrl(QUrl(address), 60s);
    co_return Api::readStatus(reply).map([&reply] { return reply.body; });
}

QString fileFullUrl(const QString &path)
{
    // Only a path on the server itself: "//host/x" or "@host/x" would name another machine once joined.
    if (!path.startsWith(u'/') || path.startsWith(u"//"))
        return {};
    // The joined text is parsed again and compared with the base, since the leading slash alone
    // does not prove where the address ends up. When the base names no port, port() is -1 on both
    // sides and they match.
    const QUrl base(ServerConfig::baseUrl());
    const QString joined = Api::urlText(path);
    const QUrl url(joined, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() ||
        url.port() != base.port())
        return {};
    return joined;
}

} // namespace ApiClient

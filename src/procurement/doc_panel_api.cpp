#include "procurement/doc_panel_api.h"

#include "core/net/api_base.h"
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

QCoro::Task<ListRead<TaskFileInfo>> fileList(QString path)
{
    const Api::Reply reply = co_await Api::get(path, 30s);
    if (reply.completed && reply.status == 404)
        co_return ListRead<TaskFileInfo>{};
    co_return listReadOf(answerRecords<TaskFileInfo>(reply.object200(), u"files"));
}

} // namespace

QCoro::Task<ListRead<TaskFileInfo>> fetchTaskFiles(QString taskNum)
{
    co_return co_await fileList(u"/supply/files/"_s + Api::uriComponent(taskNum));
}

QCoro::Task<ListRead<TaskFileInfo>> fetchTaskFilesById(QString taskKey)
{
    if (taskKey.isEmpty())
        co_return ListRead<TaskFileInfo>{};
    co_return co_await fileList(u"/supply/files-by-id/"_s + Api::uriComponent(taskKey));
}

QCoro::Task<ListRead<TaskFileInfo>> fetchQuilmoTaskFiles(qint64 deskTaskId)
{
    if (deskTaskId < 1)
        co_return ListRead<TaskFileInfo>{};
    co_return co_await fileList(u"/desk/task/%1/files"_s.arg(deskTaskId));
}

QCoro::Task<std::optional<QByteArray>> fetchFileBytes(QString path)
{
    const QString address = fileFullUrl(path);
    if (address.isEmpty())
        co_return std::nullopt;
    const Api::Reply reply = co_await Api::getUrl(QUrl(address), 60s);
    if (!reply.ok200())
        co_return std::nullopt;
    co_return reply.body;
}

QString fileFullUrl(const QString &path)
{
    // Only a path on the server itself: "//host/x" or "@host/x" would name another machine once joined.
    if (!path.startsWith(u'/') || path.startsWith(u"//"))
        return {};
    const QUrl base(ServerConfig::baseUrl());
    const QString joined = Api::urlText(path);
    const QUrl url(joined, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() ||
        url.port() != base.port())
        return {};
    return joined;
}

} // namespace ApiClient

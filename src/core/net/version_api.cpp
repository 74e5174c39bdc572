#include "core/net/version_api.h"

#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace ApiClient {

QCoro::Task<VersionInfo> latestVersion()
{
    const QString path = u"/version"_s;
    const Api::Timeout timeout = std::chrono::seconds(15);
    const Api::Reply reply = co_await Api::get(path, timeout);
    const auto answer = reply.object200();
    co_return answer ? VersionInfo::fromJson(*answer) : VersionInfo();
}

} // namespace ApiClient

/*
 * Asks the server for its latest release, waiting up to 15 seconds, and maps the answer's object
 * to a VersionInfo; a failure passes through unchanged.
 */
#include "core/net/version_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace ApiClient {

QCoro::Task<Api::Result<VersionInfo>> latestVersion()
{
    const QString path = u"/version"_s;
    const Api::Timeout timeout = std::chrono::seconds(15);
    const Api::Reply reply = co_await Api::get(path, timeout);
    co_return Api::readObject(reply, Api::kStatus200).map(VersionInfo::fromJson);
}

} // namespace ApiClient

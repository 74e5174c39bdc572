#pragma once

#include "core/net/result.h"
#include "core/net/version_info.h"

#include <QCoro/QCoroTask>

namespace ApiClient {

// GET /version: the latest release, read on status 200 alone (an answer that carries `ok` must say true).
QCoro::Task<Api::Result<VersionInfo>> latestVersion();

} // namespace ApiClient

#pragma once

#include "core/net/version_info.h"

#include <QCoro/QCoroTask>

namespace ApiClient {

// GET /version: the latest release. Never fails: no connection, a status other than 200 or an answer that is
// not a JSON object all give the empty record.
QCoro::Task<VersionInfo> latestVersion();

} // namespace ApiClient

#pragma once

#include <QCoro/QCoroTask>

namespace ApiClient {

// Loads the avatar versions of all users into the process-wide cache.
QCoro::Task<> fetchAvatars();

} // namespace ApiClient

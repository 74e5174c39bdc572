#include "core/avatar_api.h"

// Placeholder until avatars land.
QCoro::Task<> ApiClient::fetchAvatars() { co_return; }

#pragma once

#include <QString>

namespace ApiClient {

// The download URL of a production file (a part's DXF or PDF drawing); no request is made.
QString prodFileUrl(qint64 id);

} // namespace ApiClient

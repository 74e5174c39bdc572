#pragma once

#include "core/net/result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <functional>

namespace ApiClient {

// Called after every received piece: bytes so far and the announced total (0 when none was announced).
using ReleaseProgress = std::function<void(qint64 received, qint64 total)>;

// GET /download-zip: the package that replaces the installation. It is code every client will run, so it
// comes only over https from the configured server (plain http only to this machine, as for the login), no
// redirect is followed, and the bytes must look like a whole ZIP before they are given; a failure carries the
// Russian message of why there is no package.
QCoro::Task<Api::Result<QByteArray>> downloadRelease(ReleaseProgress progress);

// Whether a package may be fetched from that address at all.
bool mayDownloadReleaseFrom(const QUrl &url);

} // namespace ApiClient

#pragma once

#include "core/net/api_base.h"

class QIODevice;

namespace Api {

// The raw upload form of postRaw streamed from an open device, so that a file of hundreds of megabytes is
// never held whole: the same method, headers, announced length and bytes on the wire. The device must
// outlive the request.
QCoro::Task<Reply> postRaw(QString path, QIODevice *body, QByteArray contentType,
                           QList<std::pair<QByteArray, QByteArray>> headers, Timeout timeout);

} // namespace Api

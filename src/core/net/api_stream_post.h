#pragma once

#include "core/net/api_base.h"

class QIODevice;

// The upload forms: bodies that carry a file and may take a while to go out. progress(sent, total), when
// given, is told how much of the body has gone as it goes.
namespace Api {

// The raw upload form of postRaw streamed from an open device, so that a file of hundreds of megabytes is
// never held whole: the same method, headers, announced length and bytes on the wire. The device must
// outlive the request.
QCoro::Task<Reply> postRaw(QString path, QIODevice *body, QByteArray contentType,
                           QList<std::pair<QByteArray, QByteArray>> headers, Timeout timeout,
                           Progress progress = {});
// The action form of post for a body that carries a file.
QCoro::Task<Reply> post(QString path, JsonBody body, Timeout timeout, Progress progress);

} // namespace Api

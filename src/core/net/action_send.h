#pragma once

#include "core/net/api_base.h"

class QIODevice;

// The write forms. Only the action type and the request layer include this: an operation that changes data
// reaches the server through a flight and no other way.
namespace Api::Write {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

// POST with "Content-Type: application/json" and a compact UTF-8 body; progress, when given, is told how
// much of the body has gone (a body that carries a file).
QCoro::Task<Reply> post(QString path, QByteArray json, Timeout timeout, Progress progress = {});
// The bytes as the body with the given content type and extra headers.
QCoro::Task<Reply> postRaw(QString path, QByteArray bytes, QByteArray contentType, Headers headers,
                           Timeout timeout, Progress progress = {});
// The same streamed from an open device, so that a file of hundreds of megabytes is never held whole: the
// same method, headers, announced length and bytes on the wire. The device must outlive the request.
QCoro::Task<Reply> postStreamed(QString path, QIODevice *body, QByteArray contentType, Headers headers,
                                Timeout timeout, Progress progress = {});

} // namespace Api::Write

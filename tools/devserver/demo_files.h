#pragma once

#include "support/local_server.h"

#include <chrono>

namespace Demo {

// A file's bytes as a download answer. Large files come in pieces over a few seconds, as from a distant
// server, so the viewer's progress line can be seen.
inline LocalServer::Answer fileAnswer(const QByteArray &bytes)
{
    constexpr qsizetype kSlowFrom = 4 * 1024 * 1024;
    constexpr qsizetype kPiece = 128 * 1024;
    if (bytes.size() < kSlowFrom)
        return LocalServer::Answer::raw(bytes, "application/octet-stream");
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece)
        pieces << bytes.mid(at, kPiece);
    return LocalServer::Answer::stream(pieces, std::chrono::milliseconds(40), true,
                                       "application/octet-stream");
}

} // namespace Demo

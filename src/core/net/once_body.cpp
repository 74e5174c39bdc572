/*
 * Serves a request body from bytes held here or from an open device. Both constructors fix the
 * length up front, and readData counts down to it.
 */
#include "core/net/once_body.h"

#include <algorithm>
#include <cstring>

OnceBody::OnceBody(QByteArray bytes, QObject *parent)
    : QIODevice(parent), m_bytes(std::move(bytes)), m_length(m_bytes.size())
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

OnceBody::OnceBody(QIODevice *source, QObject *parent)
    : QIODevice(parent), m_source(source), m_streams(true), m_length(source->size() - source->pos())
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 OnceBody::readData(char *data, qint64 maxSize)
{
    // Capped by what remains, so a source that grows meanwhile cannot send more than the length
    // size() gave.
    const qint64 wanted = std::min(maxSize, m_length - m_sent);
    if (wanted <= 0)
        return 0;
    qint64 got = wanted;
    if (m_streams)
        got = m_source ? m_source->read(data, wanted) : -1;
    else
        std::memcpy(data, m_bytes.constData() + m_sent, static_cast<size_t>(wanted));
    if (got > 0)
        m_sent += got;
    return got;
}

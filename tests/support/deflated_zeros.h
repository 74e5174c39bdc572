#pragma once

#include "support/zip_writer.h"

#include <QByteArray>

#include <zlib.h>

// A raw deflate stream of `mebibytes` MiB of zero bytes, about a thousandth of that in size, built without
// compressing it all: one MiB is deflated with its dictionary reset at the end, so that its bytes can simply
// be repeated, and an empty last block closes the stream.
struct DeflatedZeros
{
    QByteArray stream;
    ZipInflated inflated; // the true size and checksum of what the stream unpacks to
};

inline DeflatedZeros deflatedZeros(quint32 mebibytes)
{
    constexpr uInt kMiB = 1 << 20;
    const QByteArray zeros(kMiB, '\0');
    QByteArray chunk(kMiB, Qt::Uninitialized);
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    z.avail_in = kMiB;
    z.next_out = reinterpret_cast<Bytef *>(chunk.data());
    z.avail_out = kMiB;
    deflate(&z, Z_FULL_FLUSH);
    chunk.resize(qsizetype(kMiB - z.avail_out));
    deflateEnd(&z);

    DeflatedZeros result;
    result.stream = chunk.repeated(mebibytes);
    result.stream.append("\x03\x00", 2); // a last, empty block of fixed codes
    const uLong chunkCrc = crc32(0, reinterpret_cast<const Bytef *>(zeros.constData()), kMiB);
    uLong crc = 0;
    for (quint32 i = 0; i < mebibytes; ++i)
        crc = crc32_combine(crc, chunkCrc, kMiB);
    result.inflated = {quint32(quint64(mebibytes) * kMiB), quint32(crc)};
    return result;
}

#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <zip.h>

// ZIP archives made in the tests with the same library the client reads them with. Names are written as the
// bytes given: valid UTF-8 gets the UTF-8 flag, anything else is stored raw, as old archivers do.
namespace ZipBuilder {

struct Entry
{
    QByteArray name; // ending in "/": a folder
    QByteArray data;
};

inline QByteArray zipOf(const QList<Entry> &entries, int compressionLevel = 0)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t *archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    for (const Entry &entry : entries) {
        if (entry.name.endsWith('/')) {
            zip_dir_add(archive, entry.name.constData(), 0);
            continue;
        }
        zip_source_t *data =
            zip_source_buffer(archive, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), data, 0);
        if (compressionLevel > 0)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE,
                                     zip_uint32_t(compressionLevel));
    }
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    zip_source_open(target);
    zip_source_stat(target, &stat);
    bytes.resize(qsizetype(stat.size));
    zip_source_read(target, bytes.data(), stat.size);
    zip_source_close(target);
    zip_source_free(target);
    zip_error_fini(&error);
    return bytes;
}

// An archive of `count` empty files named f0, f1, …, written byte by byte. Building one that large through
// the library adds its entries one at a time, which costs minutes under the address sanitiser; the counts
// need the 64-bit end records once they pass 65,535.
inline QByteArray emptyEntries(int count)
{
    QByteArray local;
    QByteArray central;
    // Little-endian; fields wider than eight bytes are only ever runs of zero fields.
    const auto put = [](QByteArray &out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(i < 8 ? char((value >> (8 * i)) & 0xff) : '\0');
    };
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "f" + QByteArray::number(i);
        const quint64 offset = quint64(local.size());
        // Version 2.0, no flags, stored, 1980-01-01 00:00, no CRC, no sizes.
        put(local, 0x04034b50, 4);
        put(local, 20, 2);
        put(local, 0, 2 + 2 + 2);
        put(local, 0x21, 2);
        put(local, 0, 4 + 4 + 4);
        put(local, quint64(name.size()), 2);
        put(local, 0, 2);
        local.append(name);
        put(central, 0x02014b50, 4);
        put(central, 20, 2); // made by
        put(central, 20, 2); // needed
        put(central, 0, 2 + 2 + 2);
        put(central, 0x21, 2);
        put(central, 0, 4 + 4 + 4);
        put(central, quint64(name.size()), 2);
        put(central, 0, 2 + 2 + 2 + 2 + 4);
        put(central, offset, 4);
        central.append(name);
    }
    QByteArray bytes = local + central;
    const quint64 centralAt = quint64(local.size());
    const quint64 end64At = quint64(bytes.size());
    put(bytes, 0x06064b50, 4);
    put(bytes, 44, 8);
    put(bytes, 45, 2);
    put(bytes, 45, 2);
    put(bytes, 0, 4 + 4);
    put(bytes, quint64(count), 8);
    put(bytes, quint64(count), 8);
    put(bytes, quint64(central.size()), 8);
    put(bytes, centralAt, 8);
    put(bytes, 0x07064b50, 4);
    put(bytes, 0, 4);
    put(bytes, end64At, 8);
    put(bytes, 1, 4);
    put(bytes, 0x06054b50, 4);
    put(bytes, 0, 2 + 2);
    put(bytes, 0xffff, 2);
    put(bytes, 0xffff, 2);
    put(bytes, quint64(central.size()), 4);
    put(bytes, centralAt, 4);
    put(bytes, 0, 2);
    return bytes;
}

inline QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace ZipBuilder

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

inline QString write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace ZipBuilder

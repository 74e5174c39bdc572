/*
 * Queues new contents for named entries of an existing ZIP file through libzip and writes them at
 * zip_close, so a failure on the way can discard the archive with its pending changes.
 */
#include "shared/zip/zip_replace.h"

#include "core/platform/zip_calls.h"

#include <QFile>

bool replaceZipEntries(const QString &path, const std::map<QString, QByteArray> &contents)
{
    const ZipCalls *lib = zipCalls();
    if (!lib)
        return false;
    int error = 0;
    zip_t *archive = lib->zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!archive)
        return false;
    // The new contents are only read when the archive is closed: they are borrowed, not copied, until then.
    for (const auto &[name, bytes] : contents) {
        const zip_int64_t index = lib->zip_name_locate(archive, name.toUtf8().constData(), 0);
        zip_source_t *source =
            index < 0 ? nullptr
                      : lib->zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        if (!source) {
            lib->zip_discard(archive);
            return false;
        }
        // A successful replace hands the source over to the archive, so it is freed here only when
        // the call fails.
        if (lib->zip_file_replace(archive, zip_uint64_t(index), source, 0) != 0) {
            lib->zip_source_free(source);
            lib->zip_discard(archive);
            return false;
        }
    }
    // A failed close does not release the archive, so it still has to be discarded.
    if (lib->zip_close(archive) != 0) {
        lib->zip_discard(archive);
        return false;
    }
    return true;
}

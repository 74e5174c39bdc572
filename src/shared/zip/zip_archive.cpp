/*
 * Reads a ZIP archive from the caller's bytes, reaching libzip through the function table of
 * zipCalls(). open checks the entry count and the declared sizes against the limits, then sets the
 * count that index lookups are checked against. Reading by name resolves to an index and goes on
 * to readAt, where all unpacking happens. Reads draw on one budget that lasts until the next open.
 */
#include "shared/zip/zip_archive.h"

#include "core/platform/zip_calls.h"

#include <algorithm>

void ZipArchive::Discard::operator()(zip *archive) const
{
    // An archive is stored only after open has found zipCalls() non-null, so the pointer is used
    // unchecked here.
    zipCalls()->zip_discard(archive);
}

ZipArchive::Open ZipArchive::open(const QByteArray &bytes, const ZipReadLimits &limits)
{
    budget_ = limits.maxUncompressedBytes;
    tooLarge_ = false;
    // Stays 0 until every check in open has passed, so entryAt, read and readAt return nothing
    // after a refused open.
    count_ = 0;
    // libzip takes no bytes at all for a new, empty archive; a file of no bytes is no archive.
    if (bytes.isEmpty() || !zipCalls())
        return Open::Damaged;
    zip_error_t error;
    zipCalls()->zip_error_init(&error);
    auto *source =
        zipCalls()->zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zipCalls()->zip_error_fini(&error);
        return Open::Damaged;
    }
    zip_.reset(zipCalls()->zip_open_from_source(source, ZIP_RDONLY, &error));
    zipCalls()->zip_error_fini(&error);
    if (!zip_) {
        // A failed open leaves the source with the caller; a successful one hands it to the
        // archive.
        zipCalls()->zip_source_free(source);
        return Open::Damaged;
    }
    const auto entries = zipCalls()->zip_get_num_entries(zip_.get(), 0);
    if (entries < 0)
        return Open::Damaged;
    if (entries > limits.maxEntries)
        return Open::TooLarge;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zipCalls()->zip_stat_index(zip_.get(), zip_uint64_t(i), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            return Open::Damaged;
        total += qint64(stat.size);
        if (total > limits.maxUncompressedBytes)
            return Open::TooLarge;
    }
    count_ = int(entries);
    return Open::Ok;
}

std::optional<ZipArchive::Entry> ZipArchive::entryAt(int index) const
{
    if (!zip_ || index < 0 || index >= count_)
        return std::nullopt;
    const char *name = zipCalls()->zip_get_name(zip_.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!name)
        return std::nullopt;
    const auto text = QString::fromUtf8(name);
    // A trailing slash is how ZIP marks a directory entry.
    return Entry{text, text.endsWith(u'/')};
}

bool ZipArchive::has(const QString &name) const
{
    return zip_ && zipCalls()->zip_name_locate(zip_.get(), name.toUtf8().constData(), 0) >= 0;
}

// Gives the size the archive declares, without unpacking or touching the budget.
std::optional<qint64> ZipArchive::sizeOf(const QString &name) const
{
    zip_stat_t stat;
    if (!zip_ || zipCalls()->zip_stat(zip_.get(), name.toUtf8().constData(), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return qint64(stat.size);
}

std::optional<QByteArray> ZipArchive::read(const QString &name)
{
    if (!zip_)
        return std::nullopt;
    const auto index = zipCalls()->zip_name_locate(zip_.get(), name.toUtf8().constData(), 0);
    if (index < 0 || index >= count_)
        return std::nullopt;
    return readAt(int(index));
}

std::optional<QByteArray> ZipArchive::readAt(int index)
{
    if (!zip_ || index < 0 || index >= count_)
        return std::nullopt;
    zip_stat_t stat;
    if (zipCalls()->zip_stat_index(zip_.get(), zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    if (qint64(stat.size) > budget_) {
        tooLarge_ = true;
        return std::nullopt;
    }
    // Taken before unpacking and not given back if the read fails later; reading an entry twice is
    // charged twice.
    budget_ -= qint64(stat.size);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zipCalls()->zip_fopen_index(zip_.get(), stat.index, 0), zipCalls()->zip_fclose);
    if (!file)
        return std::nullopt;
    // The buffer grows with what really unpacks, so a few bytes that declare a huge entry cost no memory; one
    // byte more than declared shows an entry that lies about its size.
    constexpr qsizetype kChunk = 1 << 20;
    const qsizetype wanted = qsizetype(stat.size) + 1;
    QByteArray data;
    qsizetype got = 0;
    while (got < wanted) {
        // Each pass offers at most 1 MiB beyond what has arrived. For a declared size of 3 MiB,
        // full reads bring got to 1, 2 and 3 MiB, and a fourth pass asks for the one extra byte.
        const qsizetype size = std::min(wanted, got + kChunk);
        // Doubling the capacity keeps the number of copies low while the buffer grows, and wanted
        // caps it so that the last step does not overshoot.
        if (size > data.capacity())
            data.reserve(std::min(wanted, std::max(size, data.capacity() * 2)));
        data.resize(size);
        const auto n = zipCalls()->zip_fread(file.get(), data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    // Catches both an entry that ended early and one that filled the extra byte.
    if (got != qsizetype(stat.size))
        return std::nullopt;
    data.truncate(got);
    return data;
}

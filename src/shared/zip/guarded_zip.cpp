/*
 * Opens a ZIP archive held in memory through libzip and unpacks single entries under a byte
 * budget. open checks the entry count and the sum of the declared sizes before anything is
 * unpacked, and sets the budget that later read calls use up. It has to come first: has and read
 * find nothing without an archive.
 */
#include "shared/zip/guarded_zip.h"

#include <zip.h>

void GuardedZip::Discard::operator()(zip *archive) const
{
    zip_discard(archive);
}

GuardedZip::GuardedZip() = default;
GuardedZip::~GuardedZip() = default;

GuardedZip::Open GuardedZip::open(const QByteArray &bytes, int maxEntries, qint64 maxUncompressedBytes)
{
    m_budget = maxUncompressedBytes;
    m_tooLarge = false;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays the caller's.
    auto *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return Open::Damaged;
    }
    m_zip.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!m_zip) {
        // An opened archive takes over the source; after a failed open it is still ours to free.
        zip_source_free(source);
        return Open::Damaged;
    }
    const auto entries = zip_get_num_entries(m_zip.get(), 0);
    if (entries < 0)
        return Open::Damaged;
    if (entries > maxEntries)
        return Open::TooLarge;
    qint64 total = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            return Open::Damaged;
        total += qint64(stat.size);
        if (total > maxUncompressedBytes)
            return Open::TooLarge;
    }
    return Open::Ok;
}

bool GuardedZip::has(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> GuardedZip::read(const QString &name)
{
    if (!m_zip)
        return std::nullopt;
    zip_stat_t stat;
    if (zip_stat(m_zip.get(), name.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // Charged per call, before unpacking: with a budget of 100, a 60-byte entry reads once, and a
    // second read of it is refused because 60 exceeds the remaining 40.
    if (qint64(stat.size) > m_budget) {
        m_tooLarge = true;
        return std::nullopt;
    }
    m_budget -= qint64(stat.size);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(m_zip.get(), stat.index, 0),
                                                            &zip_fclose);
    if (!file)
        return std::nullopt;
    // One byte more than declared shows an entry that lies about its size.
    QByteArray data(qsizetype(stat.size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < data.size()) {
        const auto n = zip_fread(file.get(), data.data() + got, zip_uint64_t(data.size() - got));
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    // For a declared size of 10 the buffer has 11 bytes, so 9 or 11 bytes read both fail.
    if (got != qsizetype(stat.size))
        return std::nullopt;
    data.truncate(got);
    return data;
}

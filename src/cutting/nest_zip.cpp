/*
 * Walks an archive entry by entry and gathers its DXF drawings, unpacking inner archives into
 * memory and descending into them in turn. One Walk passes by reference through the whole
 * recursion, so the result and the two running counts are shared by all levels. An unreadable
 * entry ends only the innermost archive being walked, and at level 0 it becomes a ZipFailure. A
 * passed bound throws ZipFailure straight through all levels, and the partial result is lost.
 */
#include "cutting/nest_zip.h"

#include "core/platform/zip_calls.h"
#include "cutting/nest_dxf_text.h"

#include <QFile>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using ZipHandle = std::unique_ptr<zip_t, decltype(&zip_discard)>;

// An entry that could not be read (a broken stream, a wrong checksum, encryption).
struct EntryUnreadable
{
};

// Counts over all levels of one unpacking.
struct Walk
{
    ZipDxf &out;
    qint64 entries = 0;
    qint64 unpacked = 0;
};

// Takes each character as one byte of the old encoding. Letters lie in two runs: 128 to 175 map to
// U+0410 to U+043F, and 224 to 239 to U+0440 to U+044F. Any other code above 127 rejects the whole
// name, which tells _fixZipName to try the other table.
std::optional<QString> cp866(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        const char16_t b = ch.unicode();
        if (b < 128)
            out.append(ch);
        else if (b <= 175)
            out.append(QChar(char16_t(0x0410 + (b - 128))));
        else if (b >= 224 && b <= 239)
            out.append(QChar(char16_t(0x0440 + (b - 224))));
        else if (b == 240)
            out.append(u'Ё');
        else if (b == 241)
            out.append(u'ё');
        else
            return std::nullopt;
    }
    return out;
}

// Never fails: a code without a letter here becomes an underscore, so this table has to be the
// last one tried.
QString cp1251(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        const char16_t b = ch.unicode();
        if (b < 128)
            out.append(ch);
        else if (b >= 192)
            out.append(QChar(char16_t(0x0410 + (b - 192))));
        else if (b == 168)
            out.append(u'Ё');
        else if (b == 184)
            out.append(u'ё');
        else
            out.append(u'_');
    }
    return out;
}

// The entry's content, read until its real end and never trusting the size the archive declares: nothing
// when it passes `cap`. Every byte inflated counts against the unpacking's bound.
std::optional<QByteArray> readEntry(zip_t *archive, zip_uint64_t index, qint64 cap, Walk &walk)
{
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zipCalls()->zip_fopen_index(archive, index, 0),
                                                            zipCalls()->zip_fclose);
    if (!file)
        throw EntryUnreadable{};
    constexpr qint64 kChunk = 1 << 20;
    QByteArray data;
    for (;;) {
        const qint64 at = data.size();
        data.resize(at + kChunk);
        const zip_int64_t got = zipCalls()->zip_fread(file.get(), data.data() + at, kChunk);
        if (got < 0)
            throw EntryUnreadable{};
        // Cuts the buffer back to what was really read, so the next round appends without a gap.
        data.resize(at + got);
        walk.unpacked += got;
        if (walk.unpacked > NestZip::kMaxUnpacked)
            throw ZipFailure(ZipFailure::Kind::TooLarge);
        // Tested after each chunk, so a huge entry is given up at most one chunk past the cap.
        // Exactly `cap` bytes still pass.
        if (data.size() > cap)
            return std::nullopt;
        if (got == 0)
            return data;
    }
}

ZipHandle openInMemory(const QByteArray &bytes)
{
    zip_error_t error;
    zipCalls()->zip_error_init(&error);
    // The 0 leaves the buffer with the caller: the archive reads from `bytes` without owning them,
    // so they must outlive the returned handle.
    zip_source_t *source =
        zipCalls()->zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    ZipHandle archive(source ? zipCalls()->zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr,
                      zipCalls()->zip_discard);
    // A successful open takes over the source; after a failed one it still belongs to us.
    if (source && !archive)
        zipCalls()->zip_source_free(source);
    zipCalls()->zip_error_fini(&error);
    return archive;
}

QString rawName(zip_t *archive, zip_uint64_t index)
{
    // Raw bytes: without the flag the reader guesses code page 437 and converts.
    const char *name = zipCalls()->zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!name)
        return {};
    const QByteArray bytes(name);
    return NestDxfText::isStrictUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

void _scanArchive(zip_t *archive, const QString &prefix, int depth, Walk &walk)
{
    const zip_int64_t count = zipCalls()->zip_get_num_entries(archive, 0);
    // Folders and files of other kinds count too. A negative count, libzip's error answer, adds
    // nothing.
    walk.entries += std::max<zip_int64_t>(count, 0);
    if (walk.entries > NestZip::kMaxEntries)
        throw ZipFailure(ZipFailure::Kind::TooLarge);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const QString entry = rawName(archive, index);
        if (entry.isEmpty() || entry.endsWith(u'/'))
            continue;
        const QString name = prefix + _fixZipName(entry);
        const QString lower = name.toLower();
        if (lower.endsWith(u".dxf"_s)) {
            const std::optional<QByteArray> content =
                readEntry(archive, index, NestZip::kMaxDrawingBytes, walk);
            // Appended only once the read has returned, so a throw cannot leave the three lists
            // out of step.
            walk.out.names.append(name);
            walk.out.bytes.append(content.value_or(QByteArray()));
            walk.out.tooLarge.append(!content);
        } else if (lower.endsWith(u".zip"_s) && depth < NestZip::kMaxLevel) {
            // What an inner archive yielded before it broke stays; the walk goes on with the next entry.
            try {
                const std::optional<QByteArray> content =
                    readEntry(archive, index, NestZip::kMaxUnpacked, walk);
                if (!content)
                    continue;
                // Declared after `content`, and so destroyed before it, because the inner archive
                // reads from those bytes.
                const ZipHandle inner = openInMemory(*content);
                if (!inner)
                    continue;
                ++walk.out.nested;
                _scanArchive(inner.get(), name + u'/', depth + 1, walk);
            } catch (const EntryUnreadable &) {
            }
        }
    }
}

} // namespace

const char *ZipFailure::what() const noexcept
{
    return kind == Kind::TooLarge ? "archive too large" : "archive unreadable";
}

ZipDxf _extractZip(const QString &path)
{
    // Every other function here calls through zipCalls() without a test, so this check must come
    // first.
    if (!zipCalls())
        throw ZipFailure(ZipFailure::Kind::Unreadable);
    int error = 0;
    const ZipHandle archive(zipCalls()->zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error),
                            zipCalls()->zip_discard);
    if (!archive)
        throw ZipFailure(ZipFailure::Kind::Unreadable);
    ZipDxf result;
    Walk walk{result};
    try {
        _scanArchive(archive.get(), QString(), 0, walk);
    } catch (const EntryUnreadable &) {
        throw ZipFailure(ZipFailure::Kind::Unreadable);
    }
    return result;
}

QString _fixZipName(const QString &name)
{
    bool above127 = false;
    for (const QChar ch : name) {
        // Such a character cannot stand for a single byte, so the name was already decoded from
        // UTF-8 and stays as it is.
        if (ch.unicode() > 255)
            return name;
        above127 = above127 || ch.unicode() > 127;
    }
    if (!above127)
        return name;
    // The stricter table goes first. Bytes 196, 229, 242 fail in it at 242, and cp1251 then reads
    // them as "Дет"; bytes 132, 165, 226 give the same text here.
    if (const std::optional<QString> dos = cp866(name))
        return *dos;
    return cp1251(name);
}

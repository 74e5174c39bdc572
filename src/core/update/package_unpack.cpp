#include "core/update/package_unpack.h"

#include "core/platform/zip_calls.h"
#include "core/update/entry_name.h"

#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

constexpr zip_int64_t kChunk = 1 << 20;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr mode_t kExecutableMode = 0755;

struct ZipCloser
{
    void operator()(zip_t *archive) const { zipCalls()->zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zipCalls()->zip_fclose(file); }
};

// Makes path a real folder: a symbolic link there goes, so that writing below it cannot leave the tree.
bool ensureFolder(const QByteArray &path)
{
    struct stat info;
    if (lstat(path.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        if (!S_ISLNK(info.st_mode) || unlink(path.constData()) != 0)
            return false;
    }
    return mkdir(path.constData(), kFolderMode) == 0;
}

// Creates the first count folders of the relative path parts below root.
bool ensureFolders(const QByteArray &root, const QList<QByteArray> &parts, qsizetype count)
{
    QByteArray path = root;
    for (qsizetype i = 0; i < count; ++i) {
        path += '/' + parts.at(i);
        if (!ensureFolder(path))
            return false;
    }
    return true;
}

// Whether the entry was packed on a Unix system as a symbolic link, or as a file someone may run; a DOS entry
// names neither.
struct EntryKind
{
    bool isLink = false;
    std::optional<bool> executable; // none: the entry carries no Unix mode
};

EntryKind entryKind(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zipCalls()->zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX)
        return {};
    const mode_t mode = attributes >> 16;
    if ((mode & 0777) == 0)
        return {S_ISLNK(mode), std::nullopt};
    return {S_ISLNK(mode), (mode & 0111) != 0};
}

// One entry to write: its place below the folder and what it declares.
struct PlannedEntry
{
    zip_uint64_t index = 0;
    QString relativePath;
    QList<QByteArray> parts; // file-system names of the path's parts
    bool isFolder = false;
    std::optional<bool> executable;
    zip_uint64_t size = 0; // the unpacked size the entry declares
};

enum class Written { Ok, Damaged, WriteFailed };

// Copies the entry into fd, refusing (Damaged) the moment it unpacks to more than it declared.
Written copyEntry(zip_file_t *entry, int fd, zip_uint64_t declared)
{
    QByteArray buffer(kChunk, Qt::Uninitialized);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t read = zipCalls()->zip_fread(entry, buffer.data(), kChunk);
        if (read < 0)
            return Written::Damaged;
        if (read == 0)
            return Written::Ok;
        total += static_cast<zip_uint64_t>(read);
        if (total > declared)
            return Written::Damaged;
        for (zip_int64_t done = 0; done < read;) {
            const ssize_t n = write(fd, buffer.constData() + done, static_cast<size_t>(read - done));
            if (n <= 0)
                return Written::WriteFailed;
            done += n;
        }
    }
}

Written writeEntry(zip_t *archive, const PlannedEntry &planned, const QByteArray &target)
{
    std::unique_ptr<zip_file_t, EntryCloser> entry(zipCalls()->zip_fopen_index(archive, planned.index, 0));
    if (!entry)
        return Written::Damaged;
    struct stat info;
    if (lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode) && unlink(target.constData()) != 0)
        return Written::WriteFailed;
    // A DOS entry cannot say whether it runs: a file it replaces tells.
    const bool wasExecutable = lstat(target.constData(), &info) == 0 && (info.st_mode & 0111) != 0;
    const bool executable = planned.executable.value_or(wasExecutable);
    const int fd = open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return Written::WriteFailed;
    Written result = copyEntry(entry.get(), fd, planned.size);
    if (result == Written::Ok && fchmod(fd, executable ? kExecutableMode : kFileMode) != 0)
        result = Written::WriteFailed;
    if (close(fd) != 0 && result == Written::Ok)
        result = Written::WriteFailed;
    // What a refused entry wrote goes, so that no half of it stays behind.
    if (result != Written::Ok)
        unlink(target.constData());
    return result;
}

// The entries to write, in archive order, without writing anything; none and damaged when a name or a size
// cannot be read.
std::optional<QList<PlannedEntry>> planEntries(zip_t *archive)
{
    QList<PlannedEntry> planned;
    const zip_int64_t count = zipCalls()->zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char *rawName = zipCalls()->zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        if (!rawName)
            return std::nullopt;
        const QString name = QString::fromUtf8(rawName);
        const EntryKind kind = entryKind(archive, index);
        if (!isSafeEntryName(name) || kind.isLink)
            continue;
        // Packages made on Windows may separate with "\"; both mean a folder here.
        QString relative = name;
        relative.replace(u'\\', u'/');
        PlannedEntry entry;
        entry.index = index;
        entry.isFolder = relative.endsWith(u'/');
        entry.executable = kind.executable;
        QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (parts.isEmpty())
            continue;
        for (const QString &part : std::as_const(parts))
            entry.parts << QFile::encodeName(part);
        entry.relativePath = parts.join(u'/');
        if (!entry.isFolder) {
            zip_stat_t declared;
            zipCalls()->zip_stat_init(&declared);
            if (zipCalls()->zip_stat_index(archive, index, 0, &declared) != 0 ||
                !(declared.valid & ZIP_STAT_SIZE))
                return std::nullopt;
            entry.size = declared.size;
        }
        planned.append(entry);
    }
    return planned;
}

// Refuses a package whose files together exceed the bound or the free space, before anything is written.
bool fitsOnDisk(const QList<PlannedEntry> &planned, const QString &folder, UnpackResult *result)
{
    qint64 total = 0;
    for (const PlannedEntry &entry : planned) {
        if (entry.size > zip_uint64_t(kMaxUnpackedBytes - total)) {
            result->tooLarge = true;
            return false;
        }
        total += qint64(entry.size);
    }
    const qint64 available = QStorageInfo(folder).bytesAvailable();
    if (available >= 0 && total > available) {
        result->neededBytes = total;
        result->freeBytes = available;
        return false;
    }
    return true;
}

} // namespace

UnpackResult unpackPackage(const QByteArray &package, const QString &folder)
{
    UnpackResult result;
    if (!zipCalls()) {
        result.damaged = true;
        return result;
    }
    zip_error_t error;
    zipCalls()->zip_error_init(&error);
    zip_source_t *source =
        zipCalls()->zip_source_buffer_create(package.constData(), package.size(), 0, &error);
    std::unique_ptr<zip_t, ZipCloser> archive(
        source ? zipCalls()->zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    zipCalls()->zip_error_fini(&error);
    if (!archive) {
        if (source)
            zipCalls()->zip_source_free(source);
        result.damaged = true;
        return result;
    }
    const std::optional<QList<PlannedEntry>> planned = planEntries(archive.get());
    if (!planned) {
        result.damaged = true;
        return result;
    }
    if (!fitsOnDisk(*planned, folder, &result))
        return result;
    const QByteArray root = QFile::encodeName(folder);
    for (const PlannedEntry &entry : *planned) {
        const qsizetype folders = entry.isFolder ? entry.parts.size() : entry.parts.size() - 1;
        if (!ensureFolders(root, entry.parts, folders)) {
            result.failedPath = folder + u'/' + entry.relativePath;
            return result;
        }
        if (entry.isFolder)
            continue;
        switch (writeEntry(archive.get(), entry, root + '/' + entry.parts.join('/'))) {
        case Written::Ok:
            result.written.insert(entry.relativePath);
            break;
        case Written::Damaged:
            result.damaged = true;
            return result;
        case Written::WriteFailed:
            result.failedPath = folder + u'/' + entry.relativePath;
            return result;
        }
    }
    return result;
}

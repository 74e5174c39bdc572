#include "core/update/package_unpack.h"

#include "core/update/entry_name.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <optional>

namespace {

constexpr zip_int64_t kChunk = 1 << 20;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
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

// Creates every folder of the relative path parts below root, the last part included when withLast.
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

// The rwx bits the entry carries, when it was packed on a Unix system; nothing otherwise.
std::optional<mode_t> entryMode(zip_t *archive, zip_uint64_t index, bool *isLink)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    *isLink = false;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0 ||
        system != ZIP_OPSYS_UNIX)
        return std::nullopt;
    const mode_t mode = attributes >> 16;
    *isLink = S_ISLNK(mode);
    const mode_t bits = mode & 0777;
    return bits ? std::optional<mode_t>(bits) : std::nullopt;
}

enum class Written { Ok, Damaged, WriteFailed };

Written writeEntry(zip_t *archive, zip_uint64_t index, const QByteArray &target, std::optional<mode_t> mode)
{
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry)
        return Written::Damaged;
    struct stat info;
    if (lstat(target.constData(), &info) == 0 && S_ISLNK(info.st_mode) && unlink(target.constData()) != 0)
        return Written::WriteFailed;
    const bool existed = lstat(target.constData(), &info) == 0;
    const int fd = open(target.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode);
    if (fd < 0)
        return Written::WriteFailed;
    Written result = Written::Ok;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    for (;;) {
        const zip_int64_t read = zip_fread(entry.get(), buffer.data(), kChunk);
        if (read < 0) {
            result = Written::Damaged;
            break;
        }
        if (read == 0)
            break;
        for (zip_int64_t done = 0; done < read;) {
            const ssize_t n = write(fd, buffer.constData() + done, static_cast<size_t>(read - done));
            if (n <= 0) {
                result = Written::WriteFailed;
                break;
            }
            done += n;
        }
        if (result != Written::Ok)
            break;
    }
    // A file written over one the folder already held keeps that file's mode unless the package names one.
    if (result == Written::Ok && (mode || !existed) && fchmod(fd, mode.value_or(kFileMode)) != 0)
        result = Written::WriteFailed;
    if (close(fd) != 0 && result == Written::Ok)
        result = Written::WriteFailed;
    return result;
}

} // namespace

UnpackResult unpackPackage(const QByteArray &package, const QString &folder)
{
    UnpackResult result;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(package.constData(), package.size(), 0, &error);
    std::unique_ptr<zip_t, ZipCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error)
                                                     : nullptr);
    zip_error_fini(&error);
    if (!archive) {
        if (source)
            zip_source_free(source);
        result.damaged = true;
        return result;
    }
    const QByteArray root = QFile::encodeName(folder);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char *rawName = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            result.damaged = true;
            return result;
        }
        const QString name = QString::fromUtf8(rawName);
        bool isLink = false;
        const std::optional<mode_t> mode = entryMode(archive.get(), index, &isLink);
        if (!isSafeEntryName(name) || isLink)
            continue;
        // Packages made on Windows may separate with "\"; both mean a folder here.
        QString relative = name;
        relative.replace(u'\\', u'/');
        const bool isFolder = relative.endsWith(u'/');
        QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        if (parts.isEmpty())
            continue;
        QList<QByteArray> encoded;
        for (const QString &part : std::as_const(parts))
            encoded << QFile::encodeName(part);
        const qsizetype folders = isFolder ? encoded.size() : encoded.size() - 1;
        const QString relativePath = parts.join(u'/');
        if (!ensureFolders(root, encoded, folders)) {
            result.failedPath = folder + u'/' + relativePath;
            return result;
        }
        if (isFolder)
            continue;
        const QByteArray target = root + '/' + encoded.join('/');
        switch (writeEntry(archive.get(), index, target, mode)) {
        case Written::Ok:
            result.written.insert(relativePath);
            break;
        case Written::Damaged:
            result.damaged = true;
            return result;
        case Written::WriteFailed:
            result.failedPath = folder + u'/' + relativePath;
            return result;
        }
    }
    return result;
}

/*
 * Reads a file into memory only if it fits a byte limit, and gives each other outcome as a status
 * with no bytes.
 */
#include "core/platform/bounded_file_read.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

BoundedFile readFileWithin(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {BoundedFile::Status::notAFile, {}};
    if (info.size() > limit)
        return {BoundedFile::Status::tooLarge, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {BoundedFile::Status::unreadable, {}};
    // The file may have grown since it was measured: never hold more than one byte past the limit.
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError)
        return {BoundedFile::Status::unreadable, {}};
    // With a limit of 10, a file of 10 bytes passes, while one that has grown to 25 yields 11
    // bytes and is refused.
    if (bytes.size() > limit)
        return {BoundedFile::Status::tooLarge, {}};
    return {BoundedFile::Status::ok, std::move(bytes)};
}

QFuture<BoundedFile> readFileWithinInBackground(const QString &path, qint64 limit)
{
    // The lambda copies the path, so the caller's string may go before the worker runs.
    return QtConcurrent::run([path, limit] { return readFileWithin(path, limit); });
}

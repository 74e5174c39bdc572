#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

// A file read whole only when it fits: its size is measured before anything is read, so a far larger file
// costs no memory.
struct BoundedFile
{
    enum class Status { ok, notAFile, unreadable, tooLarge };

    Status status = Status::notAFile;
    QByteArray bytes; // the content when ok
};

// A folder or a path that is gone is notAFile; a file of exactly `limit` bytes is read.
BoundedFile readFileWithin(const QString &path, qint64 limit);

// The same read on a worker thread, for a file large enough to hold up the window while it is read.
QFuture<BoundedFile> readFileWithinInBackground(const QString &path, qint64 limit);

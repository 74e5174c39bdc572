#pragma once

#include <QByteArray>
#include <QString>

// Reads a file the user picked or dropped, refusing it from its size before reading: a multi-gigabyte drop
// must not be pulled into memory only to be turned away.
struct LimitedFile
{
    enum class Status { ok, notAFile, tooLarge, unreadable };

    Status status = Status::unreadable;
    QByteArray bytes; // the whole content when ok

    // A folder or a missing path is notAFile; more than maxBytes (also when the file grows while it is read)
    // is tooLarge.
    static LimitedFile read(const QString &path, qint64 maxBytes);
};

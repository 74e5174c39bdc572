#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// The most a package may unpack to, all its files together: several times any real installation, far below
// what would fill a disk. A package that claims more is refused before anything is written.
constexpr qint64 kMaxUnpackedBytes = qint64(1) << 30;

// What unpacking a release package into a folder did.
struct UnpackResult
{
    QSet<QString> written; // relative paths of the files the package wrote, "/"-separated
    bool damaged =
        false; // the archive could not be read, or an entry failed to read, its checksum or its size
    bool tooLarge = false;  // its files together would unpack to more than kMaxUnpackedBytes; nothing written
    qint64 neededBytes = 0; // when the disk lacks room for the files: what they need and what is free;
    qint64 freeBytes = 0;   // nothing written then
    QString failedPath;     // a file or folder that could not be written; "" when none

    bool noSpace() const { return neededBytes > 0; }
};

// Writes the package's entries over folder, in archive order: folders are created, files written (a later
// duplicate wins), executables with mode 0755 and every other file 0644 whatever the entry says. Entries
// whose names would leave the folder and symbolic links are skipped, and a symbolic link already in the
// folder is replaced rather than followed, so nothing outside folder is ever written. The sizes the entries
// declare are checked against kMaxUnpackedBytes and the free space first, and no entry may unpack to more
// than it declared. Stops at the first damaged entry or write failure. Runs in a worker thread.
UnpackResult unpackPackage(const QByteArray &package, const QString &folder);

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// What unpacking a release package into a folder did.
struct UnpackResult
{
    QSet<QString> written; // relative paths of the files the package wrote, "/"-separated
    bool damaged = false;  // the archive could not be read, or an entry failed to read or its checksum
    QString failedPath;    // a file or folder that could not be written; "" when none
};

// Writes the package's entries over folder, in archive order: folders are created, files written (a later
// duplicate wins) with only their rwx bits kept. Entries whose names would leave the folder and symbolic
// links are skipped, and a symbolic link already in the folder is replaced rather than followed, so nothing
// outside folder is ever written. Stops at the first damaged entry or write failure. Runs in a worker thread.
UnpackResult unpackPackage(const QByteArray &package, const QString &folder);

#pragma once

#include <QString>

// What the release build leaves in its folder: the update package (a ".zip"), the installer (an ".exe" whose
// name holds "setup", any case) and "version.json" with the version number.
struct ReleaseFolder
{
    bool exists = false;
    QString package; // full paths; empty when not found
    QString setup;
    QString version; // trimmed; empty when "version.json" is missing or unreadable
};

// Looks only at the folder's own files, in name order; a later match replaces an earlier one of its kind.
ReleaseFolder scanReleaseFolder(const QString &folder);

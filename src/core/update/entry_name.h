#pragma once

#include <QString>

// Whether a package entry's name stays inside the folder it is unpacked into: not absolute (a leading "/" or
// "\", a drive "X:") and without a ".." part, whichever of "/" and "\" separates the parts.
bool isSafeEntryName(const QString &name);

#pragma once

#include <QString>

// Exchanges two folders' places: in one step where the filesystem allows it, otherwise by two renames that
// are rolled back when the second fails. True when a and b have swapped.
bool exchangeFolders(const QString &a, const QString &b, bool allowAtomic = true);

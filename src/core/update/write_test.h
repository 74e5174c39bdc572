#pragma once

#include <QString>

// Whether the program's folder can take an update: "ok" written into "quilmo_wtest.tmp" there reads back, and
// the file goes again.
bool canWriteProgramFolder(const QString &folder);

// The message of a folder that failed the write test: the protected-folder advice for a folder under
// Windows' program or system folders, otherwise the general one naming the folder.
QString writeTestFailure(const QString &folder);

#pragma once

#include <QString>

// A folder in the user's temporary folder that only this user can read, made on first use and kept for the
// life of the process. Documents handed to another program (a registry opened in the browser, a print copy,
// an export) are written here rather than into the shared temporary folder, where other users could read them
// or plant a file under a predictable name. The folder itself is left behind at exit: the browser may read a
// document after the program has ended. Empty when the folder cannot be made.
QString privateTempFolder();

// A path for a new document in that folder: the stem, a part no other path of this process shares, and the
// extension. Empty when the folder cannot be made.
QString privateTempPath(const QString &stem, const QString &ext);

// Removes the file when the application object goes away (a normal exit): for a copy another program may
// still be reading now but nobody needs afterwards.
void removeAtExit(const QString &path);

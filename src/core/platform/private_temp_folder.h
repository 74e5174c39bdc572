#pragma once

#include <QString>

// A folder in the user's temporary folder that only this user can read, made on first use and removed with
// everything in it when the application object goes away (a normal exit). Documents handed to another program
// (a registry opened in the browser, a print copy, an export) are written here rather than into the shared
// temporary folder, where other users could read them or plant a file under a predictable name; a program
// that still needs one after this one has ended keeps what it has open. Empty when the folder cannot be made.
QString privateTempFolder();

// A path for a new document in that folder: the stem, a part no other path of this process shares, and the
// extension. Empty when the folder cannot be made.
QString privateTempPath(const QString &stem, const QString &ext);

#pragma once

#include <QString>

// A folder in the user's temporary folder that only this user can read, made on first use and kept for the
// life of the process. Documents handed to another program (a registry opened in the browser, an export) are
// written here rather than into the shared temporary folder, where other users could read them or plant a
// file under a predictable name. It is left behind at exit: the browser may read a document after the program
// has ended. Empty when the folder cannot be made.
QString privateTempFolder();

#pragma once

#include <QString>

// The folder an update is prepared in: beside the program folder, so that the finished one can take the
// program folder's place by a rename on the same filesystem.
namespace StagingFolder {

QString pathFor(const QString &programFolder, qint64 stamp);
// A new, empty folder only its owner may enter (whatever stood at that path goes first).
bool create(const QString &path);
// Copies everything in programFolder into path (symbolic links as links), so that files a package lacks stay.
bool copyFrom(const QString &programFolder, const QString &path);
// Gives path programFolder's mode and makes the executable executable, ready for the swap.
bool finish(const QString &path, const QString &programFolder, const QString &executableName);
// Removes the folder with everything in it, never following a link out of it.
void remove(const QString &path);

} // namespace StagingFolder

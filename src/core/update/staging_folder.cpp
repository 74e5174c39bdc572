/*
 * Manages the sibling folder in which an update is assembled. pathFor names it, create makes it,
 * copyFrom fills it with the current installation, and finish sets the final modes once all files
 * are in place. Filesystem failures come back as false, except in remove, which drops them.
 */
#include "core/update/staging_folder.h"

#include <QFile>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace StagingFolder {
namespace {

fs::path native(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

} // namespace

QString pathFor(const QString &programFolder, qint64 stamp)
{
    // Trailing slashes must go first: "/opt/app/" gives "/opt/quilmo_update_17" for stamp 17,
    // while a kept slash would put the folder inside the program folder.
    QString parent = programFolder;
    while (parent.size() > 1 && parent.endsWith(u'/'))
        parent.chop(1);
    return parent.left(parent.lastIndexOf(u'/') + 1) + QStringLiteral("quilmo_update_") +
           QString::number(stamp);
}

bool create(const QString &path)
{
    remove(path);
    // mkdir refuses an existing path, so leftovers that remove could not delete make create fail.
    return mkdir(QFile::encodeName(path).constData(), 0700) == 0;
}

bool copyFrom(const QString &programFolder, const QString &path)
{
    std::error_code error;
    fs::copy(native(programFolder), native(path),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                 fs::copy_options::overwrite_existing,
             error);
    return !error;
}

bool finish(const QString &path, const QString &programFolder, const QString &executableName)
{
    struct stat folder;
    struct stat program;
    const QByteArray executable = QFile::encodeName(path + u'/' + executableName);
    if (stat(QFile::encodeName(programFolder).constData(), &folder) != 0 ||
        stat(executable.constData(), &program) != 0)
        return false;
    // Whoever may read the executable may run it, as the installed one allowed.
    mode_t mode = program.st_mode & 0777;
    // The owner always gets the execute bit, group and others only where they may read: 0640
    // becomes 0750.
    mode |= S_IXUSR | ((mode & S_IRGRP) ? S_IXGRP : 0) | ((mode & S_IROTH) ? S_IXOTH : 0);
    return chmod(executable.constData(), mode) == 0 &&
           chmod(QFile::encodeName(path).constData(), folder.st_mode & 07777) == 0;
}

void remove(const QString &path)
{
    std::error_code error;
    fs::remove_all(native(path), error);
}

} // namespace StagingFolder

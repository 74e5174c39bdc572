/*
 * Swaps two folders by renaming, without copying their contents. Where the one-step exchange is
 * not supported, three renames go through a side name, and a failed one has the earlier ones
 * undone.
 */
#include "core/update/folder_swap.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

bool exchangeFolders(const QString &a, const QString &b, bool allowAtomic)
{
    const QByteArray first = QFile::encodeName(a);
    const QByteArray second = QFile::encodeName(b);
    if (allowAtomic) {
        if (renameat2(AT_FDCWD, first.constData(), AT_FDCWD, second.constData(), RENAME_EXCHANGE) == 0)
            return true;
        // These errors say the exchange itself is unsupported; on others, such as a missing
        // folder, it gives up with nothing moved.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
    }
    // The order is a to a.swap, b to a, a.swap to b, since each name must be vacated before it is
    // taken.
    const QByteArray aside = first + ".swap";
    if (std::rename(first.constData(), aside.constData()) != 0)
        return false;
    if (std::rename(second.constData(), first.constData()) != 0) {
        std::rename(aside.constData(), first.constData());
        return false;
    }
    if (std::rename(aside.constData(), second.constData()) != 0) {
        // Undone in reverse: b gets its folder back first, which frees the name a.
        std::rename(first.constData(), second.constData());
        std::rename(aside.constData(), first.constData());
        return false;
    }
    return true;
}

#include "core/platform/private_temp_folder.h"

#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QString privateTempFolder()
{
    // QTemporaryDir creates the folder with owner-only permissions.
    static QTemporaryDir *folder = [] {
        auto *dir = new QTemporaryDir(QDir(QDir::tempPath()).filePath(u"quilmo-XXXXXX"_s));
        dir->setAutoRemove(false);
        return dir;
    }();
    return folder->isValid() ? folder->path() : QString();
}

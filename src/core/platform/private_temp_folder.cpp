#include "core/platform/private_temp_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QTemporaryDir *folder = nullptr;

// QTemporaryDir removes its folder with everything in it, never following a link out of it.
void removeFolder()
{
    delete folder;
    folder = nullptr;
}

} // namespace

QString privateTempFolder()
{
    static const QString path = [] {
        // QTemporaryDir creates the folder with owner-only permissions.
        folder = new QTemporaryDir(QDir(QDir::tempPath()).filePath(u"quilmo-XXXXXX"_s));
        qAddPostRoutine(removeFolder);
        return folder->isValid() ? folder->path() : QString();
    }();
    return path;
}

QString privateTempPath(const QString &stem, const QString &ext)
{
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return QString();
    static quint64 serial = 0;
    return QDir(folder).filePath(stem + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_' +
                                 QString::number(++serial) + u'.' + ext);
}

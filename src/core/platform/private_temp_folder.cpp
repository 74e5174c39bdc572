#include "core/platform/private_temp_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QStringList &leftovers()
{
    static QStringList paths;
    return paths;
}

void removeLeftovers()
{
    for (const QString &path : std::as_const(leftovers()))
        QFile::remove(path);
    leftovers().clear();
}

} // namespace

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

QString privateTempPath(const QString &stem, const QString &ext)
{
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return QString();
    static quint64 serial = 0;
    return QDir(folder).filePath(stem + u'_' + QString::number(QDateTime::currentMSecsSinceEpoch()) + u'_' +
                                 QString::number(++serial) + u'.' + ext);
}

void removeAtExit(const QString &path)
{
    if (leftovers().isEmpty())
        qAddPostRoutine(removeLeftovers);
    leftovers().append(path);
}

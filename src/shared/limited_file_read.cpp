#include "shared/limited_file_read.h"

#include <QFile>
#include <QFileInfo>

LimitedFile LimitedFile::read(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return {Status::notAFile, {}};
    if (info.size() > maxBytes)
        return {Status::tooLarge, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {Status::unreadable, {}};
    // One byte past the limit tells a file that grew since it was measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return {Status::unreadable, {}};
    if (bytes.size() > maxBytes)
        return {Status::tooLarge, {}};
    return {Status::ok, bytes};
}

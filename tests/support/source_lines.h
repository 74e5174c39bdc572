#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <functional>

// Every line of the headers and sources under `srcDir`, with its file relative to `srcDir` and its number
// from 1, in the files `skipped` leaves: the walk every scan of the sources makes.
inline void forEachSourceLine(
    const QString &srcDir, const std::function<bool(const QString &relative)> &skipped,
    const std::function<void(const QString &relative, int number, const QByteArray &line)> &visit)
{
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(srcDir).relativeFilePath(path);
        if (skipped && skipped(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        int number = 0;
        while (!file.atEnd())
            visit(relative, ++number, file.readLine());
    }
}

#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// Gives entries of the ZIP file at path new contents, in place; every other entry stays as it is. False when
// the file cannot be opened or written or one of the entries is not in it: the file is then left unchanged.
bool replaceZipEntries(const QString &path, const std::map<QString, QByteArray> &contents);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes all of the bytes or nothing: a half-written file never takes the place of a good one, and a file
// already there is always replaced, whatever its length. The system's description of a failure, or nothing.
std::optional<QString> writeWholeFile(const QString &path, const QByteArray &bytes);

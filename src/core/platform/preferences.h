#pragma once

#include <QString>
#include <QVariant>

// The per-user key-value preferences store. Tests switch it to a scratch file so they never touch the
// user's own settings.
namespace Preferences {

QVariant value(const QString &key, const QVariant &fallback = QVariant());
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);
bool contains(const QString &key);

// Redirects the store to an INI file at path (empty path: back to the user's own store).
void useScratchFile(const QString &path);

} // namespace Preferences

/*
 * Each call opens a short-lived QSettings on the store chosen at that moment, so a redirect takes
 * effect from the next call on.
 */
#include "core/platform/preferences.h"

#include <QSettings>

#include <memory>

namespace Preferences {
namespace {

// The function-local static is built on first use, so it is ready even for a call made during
// another file's static initialisation.
QString &scratchPath()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> open()
{
    if (!scratchPath().isEmpty())
        return std::make_unique<QSettings>(scratchPath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("TARSU"), QStringLiteral("QUILMO-2"));
}

} // namespace

QVariant value(const QString &key, const QVariant &fallback)
{
    return open()->value(key, fallback);
}

void setValue(const QString &key, const QVariant &value)
{
    open()->setValue(key, value);
}

void remove(const QString &key)
{
    open()->remove(key);
}

bool contains(const QString &key)
{
    return open()->contains(key);
}

void useScratchFile(const QString &path)
{
    scratchPath() = path;
}

} // namespace Preferences

/*
 * Judges the name by its text alone, without looking at the disk.
 */
#include "core/update/entry_name.h"

#include <QRegularExpression>

bool isSafeEntryName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\'))
        return false;
    // A drive counts without a slash too: "C:x" is refused like "C:/x".
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return false;
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    // Whole parts are compared: "a/../b" is refused, "a..b" passes.
    const QStringList parts = name.split(separators);
    return !parts.contains(QStringLiteral(".."));
}

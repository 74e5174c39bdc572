/*
 * Hands ruPlural the three Russian noun forms to choose by n.
 */
#include "messenger/member_count.h"

#include "core/ui/plural.h"

QString memberWord(qint64 n)
{
    return ruPlural(n, QStringLiteral("участник"), QStringLiteral("участника"), QStringLiteral("участников"));
}

/*
 * Picks the word form from the count's last two digits, so 112 goes by 12.
 */
#include "core/ui/plural.h"

QString ruPlural(qint64 count, const QString &one, const QString &few, const QString &many)
{
    // Negating the remainder instead of the count cannot overflow.
    const qint64 n = count < 0 ? -(count % 100) : count % 100;
    if (n >= 11 && n <= 14)
        return many;
    switch (n % 10) {
    case 1:
        return one;
    case 2:
    case 3:
    case 4:
        return few;
    default:
        return many;
    }
}

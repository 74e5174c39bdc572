#include "hr/memo_search.h"

#include "shared/money.h"

#include <algorithm>

QStringList memoSearchTexts(const HrMemo &memo)
{
    return {memo.empFio.toLower(),        memo.empDept.toLower(),
            memo.reason.toLower(),        memo.kindTitle().toLower(),
            memo.statusLabel().toLower(), moneyFull(memo.amount),
            moneyFull(memo.newRate),      memo.nameOf(memo.createdBy).toLower()};
}

QString memoSearchNeedle(const QString &query)
{
    return query.trimmed().toLower();
}

bool memoMatches(const QStringList &texts, const QString &needle)
{
    return needle.isEmpty() || std::any_of(texts.cbegin(), texts.cend(),
                                           [&needle](const QString &text) { return text.contains(needle); });
}

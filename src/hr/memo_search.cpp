/*
 * Turns a memo into the list of texts a search looks through and tests a needle against them. Both
 * sides are lower-cased beforehand, so the test itself is a plain, case-sensitive contains().
 */
#include "hr/memo_search.h"

#include "core/records/quick_lower.h"
#include "shared/money.h"

#include <algorithm>
#include <bit>

QStringList MemoSearchTexts::of(const HrMemo &memo)
{
    // The reason is the memo's own: it is lower-cased without being kept.
    return {lower(memo.empFio),        lower(memo.empDept),
            quickLower(memo.reason),   lower(memo.kindTitle()),
            lower(memo.statusLabel()), money(memo.amount),
            money(memo.newRate),       lower(memo.nameOf(memo.createdBy))};
}

// The reference points into the hash, and a later insert may move its entries: copy it before the
// next call, as of() does while filling its list.
const QString &MemoSearchTexts::lower(const QString &text)
{
    auto found = m_lower.constFind(text);
    if (found == m_lower.cend())
        found = m_lower.insert(text, quickLower(text));
    return *found;
}

const QString &MemoSearchTexts::money(double amount)
{
    const auto bits = std::bit_cast<quint64>(amount);
    auto found = m_money.constFind(bits);
    if (found == m_money.cend())
        found = m_money.insert(bits, moneyFull(amount));
    return *found;
}

QString memoSearchNeedle(const QString &query)
{
    return query.trimmed().toLower();
}

bool memoMatches(const QStringList &texts, const QString &needle)
{
    // The needle must lie whole within one text; a surname and a department typed together match
    // nothing.
    return needle.isEmpty() || std::any_of(texts.cbegin(), texts.cend(),
                                           [&needle](const QString &text) { return text.contains(needle); });
}

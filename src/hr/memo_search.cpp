#include "hr/memo_search.h"

#include "shared/money.h"

#include <algorithm>
#include <bit>

namespace {

// QString::toLower looks every letter up in Unicode's tables. A text of Latin and Russian letters, digits
// and the usual punctuation needs only the two alphabets' fixed offsets; any other character sends the whole
// text to Qt.
QString lowerText(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    auto *to = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80)
            to[i] = c >= u'A' && c <= u'Z' ? c + 0x20 : c;
        else if (c < 0xC0 || (c >= 0x2000 && c < 0x2070)) // Latin-1 signs, dashes, quotes: no case
            to[i] = c;
        else if (c >= 0x400 && c < 0x460) // Ѐ–Џ, А–Я, then the small letters
            to[i] = c < 0x410 ? c + 0x50 : c < 0x430 ? c + 0x20 : c;
        else
            return text.toLower();
    }
    return out;
}

} // namespace

QStringList MemoSearchTexts::of(const HrMemo &memo)
{
    // The reason is the memo's own: it is lower-cased without being kept.
    return {lower(memo.empFio),        lower(memo.empDept),
            lowerText(memo.reason),    lower(memo.kindTitle()),
            lower(memo.statusLabel()), money(memo.amount),
            money(memo.newRate),       lower(memo.nameOf(memo.createdBy))};
}

const QString &MemoSearchTexts::lower(const QString &text)
{
    auto found = m_lower.constFind(text);
    if (found == m_lower.cend())
        found = m_lower.insert(text, lowerText(text));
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
    return needle.isEmpty() || std::any_of(texts.cbegin(), texts.cend(),
                                           [&needle](const QString &text) { return text.contains(needle); });
}

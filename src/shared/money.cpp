#include "shared/money.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kRoubleSign = u'\u20BD';
constexpr auto kGroupSize = 3;

// Beyond this many roubles the kopecks no longer fit a 64-bit count (nor does a double hold them).
constexpr double kLargestCounted = 9e16;

// Digits grouped by three from the right with plain spaces: "1234567" → "1 234 567".
QString groups(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % kGroupSize == 0)
            out += u' ';
        out += digits.at(i);
    }
    return out;
}

// Whole kopecks of |amount|, rounded half away from zero on the double product (1.005 → 100 kopecks, as the
// product is 100.49999999999999).
qint64 kopecks(double amount)
{
    return std::llround(std::abs(amount) * 100.0);
}

QString formatted(double amount, bool alwaysKopecks)
{
    // No sum of the plant comes near these; a damaged one is shown as it is rather than wrapped around.
    if (!std::isfinite(amount))
        return QString::number(amount);
    QString out = amount < 0 ? u"-"_s : QString();
    if (std::abs(amount) >= kLargestCounted)
        return out + groups(QString::number(std::abs(amount), 'f', 0)) +
               (alwaysKopecks ? u",00"_s : QString());
    const auto k = kopecks(amount);
    out += groups(QString::number(k / 100));
    if (alwaysKopecks || k % 100 > 0)
        out += u',' + QString::number(k % 100).rightJustified(2, u'0');
    return out;
}

} // namespace

QString moneyFull(double amount)
{
    return formatted(amount, true);
}

QString moneyShort(double amount)
{
    return formatted(amount, false);
}

QString rubFull(double amount)
{
    return moneyFull(amount) + u' ' + kRoubleSign;
}

double parseMoney(const QString &text)
{
    auto s = text.trimmed();
    if (s.isEmpty())
        return 0;
    for (const auto ch : {kRoubleSign, u'\u00A0', u'\u202F', u'\u2009', u' '})
        s.remove(ch);
    s.replace(u',', u'.');

    const auto parts = s.split(u'.');
    if (parts.size() >= 3) {
        const auto &last = parts.last();
        const auto whole = parts.mid(0, parts.size() - 1).join(QString());
        s = (last.size() == 1 || last.size() == 2) ? whole + u'.' + last : parts.join(QString());
    }

    static const QRegularExpression decimal(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    if (!decimal.match(s).hasMatch())
        return 0;
    const auto value = s.toDouble();
    // An exponent past the range of a double is no amount anyone typed.
    return std::isfinite(value) ? value : 0;
}

QString moneyToWire(const QString &text)
{
    const auto value = parseMoney(text);
    // "-0" reads as negative zero, which is no negative amount.
    return QString::number(value == 0 ? 0.0 : value, 'f', 2);
}

bool looksLikeMoney(const QString &text)
{
    if (parseMoney(text) != 0)
        return true;
    QString digits;
    for (const auto ch : text) {
        if (ch >= u'0' && ch <= u'9')
            digits += ch;
    }
    return !digits.isEmpty() && digits.count(u'0') == digits.size();
}

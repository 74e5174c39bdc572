#include "shared/money.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kRoubleSign = u'\u20BD';
constexpr auto kGroupSize = 3;
constexpr quint64 kKopecksPerRouble = 100;
// Whole roubles of kMaxKopecks have this many digits; a longer whole part is past the ceiling at once.
constexpr qsizetype kMaxWholeDigits = 14;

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

// A count of kopecks as its sign, whole roubles and two kopeck digits.
struct Parts
{
    bool negative = false;
    QString whole;
    QString fraction;
};

Parts partsOf(qint64 kopecks)
{
    // The magnitude as unsigned, so that the most negative count has one too.
    const quint64 magnitude = kopecks < 0 ? 0 - quint64(kopecks) : quint64(kopecks);
    return {kopecks < 0, QString::number(magnitude / kKopecksPerRouble),
            QString::number(magnitude % kKopecksPerRouble).rightJustified(2, u'0')};
}

// The sign, the grouped whole part and, when asked or not zero, the comma and the two-digit fraction.
QString written(bool negative, const QString &whole, const QString &fraction, bool alwaysKopecks)
{
    QString out = negative ? u"-"_s : QString();
    out += groups(whole);
    if (alwaysKopecks || fraction != u"00")
        out += u',' + fraction;
    return out;
}

QString formatted(double amount, bool alwaysKopecks)
{
    // No sum of the plant comes near these; a damaged one is shown as it is rather than wrapped around.
    if (!std::isfinite(amount))
        return QString::number(amount);
    const bool negative = amount < 0;
    if (const auto k = kopecksOf(std::abs(amount))) {
        const Parts parts = partsOf(*k);
        return written(negative, parts.whole, parts.fraction, alwaysKopecks);
    }
    // Past the exact kopecks of a double: the decimals of the double itself, never invented ones.
    const QStringList parts = QString::number(std::abs(amount), 'f', 2).split(u'.');
    return written(negative, parts.value(0), parts.value(1), alwaysKopecks);
}

// The text with the rouble sign and the spaces gone and one point at most, the decimal one; nothing when it
// is no plain decimal number (an exponent, a word, a second sign).
std::optional<QString> decimalText(const QString &text)
{
    auto s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (const auto ch : {kRoubleSign, u'\u00A0', u'\u202F', u'\u2009', u' '})
        s.remove(ch);
    s.replace(u',', u'.');

    const auto parts = s.split(u'.');
    if (parts.size() >= 3) {
        const auto &last = parts.last();
        const auto whole = parts.mid(0, parts.size() - 1).join(QString());
        s = (last.size() == 1 || last.size() == 2) ? whole + u'.' + last : parts.join(QString());
    }

    static const QRegularExpression decimal(u"^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"_s);
    if (!decimal.match(s).hasMatch())
        return std::nullopt;
    return s;
}

// Whole kopecks of a plain decimal text, rounded half away from zero on the third decimal; nothing past the
// ceiling.
std::optional<qint64> kopecksOfDecimal(const QString &decimal)
{
    const bool negative = decimal.startsWith(u'-');
    const QString digits = negative || decimal.startsWith(u'+') ? decimal.mid(1) : decimal;
    const qsizetype point = digits.indexOf(u'.');
    QStringView whole = point < 0 ? QStringView(digits) : QStringView(digits).left(point);
    const QString fraction = (point < 0 ? QString() : digits.mid(point + 1)).leftJustified(3, u'0');
    while (whole.startsWith(u'0'))
        whole = whole.sliced(1);
    if (whole.size() > kMaxWholeDigits)
        return std::nullopt;
    const auto digit = [&](qsizetype i) { return qint64(fraction.at(i).unicode() - u'0'); };
    qint64 k =
        (whole.isEmpty() ? 0 : whole.toLongLong()) * qint64(kKopecksPerRouble) + digit(0) * 10 + digit(1);
    if (digit(2) >= 5)
        ++k;
    if (k > kMaxKopecks)
        return std::nullopt;
    return negative ? -k : k;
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

QString moneyFull(const Api::Read<double> &amount)
{
    return amount ? moneyFull(*amount) : kUnreadAmount.toString();
}

QString moneyShort(const Api::Read<double> &amount)
{
    return amount ? moneyShort(*amount) : kUnreadAmount.toString();
}

QString rubFull(const Api::Read<double> &amount)
{
    return amount ? rubFull(*amount) : kUnreadAmount.toString();
}

void MoneyTotal::add(const Api::Read<double> &amount)
{
    if (!amount) {
        ++m_unread;
        return;
    }
    ++m_read;
    const auto kopecks = kopecksOf(*amount);
    qint64 sum = 0;
    // Past the exact kopecks of a double the sum goes on as a plain double.
    if (kopecks && !__builtin_add_overflow(m_kopecks, *kopecks, &sum) && std::abs(sum) <= kMaxKopecks)
        m_kopecks = sum;
    else
        m_outside += *amount;
}

double MoneyTotal::sum() const
{
    return double(m_kopecks) / 100 + m_outside;
}

QString MoneyTotal::written(QString (*format)(double)) const
{
    const QString note = m_unread > 0 ? u" (без непрочитанных: %1)"_s.arg(m_unread) : QString();
    return (noneRead() ? kUnreadAmount.toString() : format(sum())) + note;
}

QString MoneyTotal::rubFull() const
{
    return written(::rubFull);
}

QString kopecksFull(qint64 kopecks)
{
    const Parts parts = partsOf(kopecks);
    return written(parts.negative, parts.whole, parts.fraction, true);
}

std::optional<qint64> kopecksOf(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    // std::round rounds half away from zero (1.005 → 100 kopecks, as the product is 100.49999999999999).
    const double k = std::round(amount * 100.0);
    if (std::abs(k) > double(kMaxKopecks))
        return std::nullopt;
    return qint64(k);
}

std::optional<qint64> typedKopecks(const QString &text)
{
    const auto decimal = decimalText(text);
    return decimal ? kopecksOfDecimal(*decimal) : std::nullopt;
}

std::optional<qint64> typedSum(const QString &text)
{
    const auto kopecks = typedKopecks(text);
    return kopecks && *kopecks > 0 ? kopecks : std::nullopt;
}

double parseMoney(const QString &text)
{
    const auto decimal = decimalText(text);
    if (!decimal || !kopecksOfDecimal(*decimal))
        return 0;
    return decimal->toDouble();
}

QString moneyToWire(const QString &text)
{
    // "-0,004" counts no kopecks, which is no negative amount.
    const Parts parts = partsOf(typedKopecks(text).value_or(0));
    return (parts.negative ? u"-"_s : QString()) + parts.whole + u'.' + parts.fraction;
}

std::optional<QJsonValue> amountToSend(const QString &typed, const Api::Read<double> *stored)
{
    if (stored && !*stored && typed.trimmed().isEmpty()) {
        if (stored->sent().isUndefined())
            return std::nullopt;
        return stored->sent();
    }
    return QJsonValue(moneyToWire(typed));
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

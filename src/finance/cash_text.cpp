/*
 * Turns months, times, days and sums into the Russian texts of the cash screens. Input that cannot
 * be read does not raise an error: it gives an empty text, comes back unchanged or, for sums,
 * falls back to a plainer result.
 */
#include "finance/cash_text.h"

#include "shared/money.h"

#include <QDateTime>
#include <algorithm>

#include <cmath>

using namespace Qt::StringLiterals;

namespace CashText {

QString monthName(qint64 month)
{
    // The blank first entry lets the month number serve as the index.
    static const QString names[] = {u""_s,        u"январь"_s, u"февраль"_s, u"март"_s,   u"апрель"_s,
                                    u"май"_s,     u"июнь"_s,   u"июль"_s,    u"август"_s, u"сентябрь"_s,
                                    u"октябрь"_s, u"ноябрь"_s, u"декабрь"_s};
    return month >= 1 && month <= 12 ? names[month] : QString();
}

QString monthName(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is checked before the cast, since converting a double too large for qint64 is
        // undefined. 3.0 gives "март", 3.5 gives "".
        return number == std::floor(number) && std::abs(number) <= 12 ? monthName(qint64(number)) : QString();
    }
    if (!value.isString())
        return {};
    const QString text = value.toString();
    bool ok = false;
    const int month = text.toInt(&ok);
    // toInt() also accepts a sign and surrounding blanks, so the characters are checked too: "03"
    // passes, "+3" and " 3" do not.
    const bool digits = ok && !text.isEmpty() &&
                        std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits ? monthName(month) : QString();
}

QString when(qint64 ms)
{
    if (ms < 1)
        return {};
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(ms);
    if (!time.isValid())
        return {};
    const QDate day = time.date();
    return u"%1.%2.%3  %4:%5"_s.arg(day.day(), 2, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.year())
        .arg(time.time().hour(), 2, 10, QChar(u'0'))
        .arg(time.time().minute(), 2, 10, QChar(u'0'));
}

QString ymd(const QDate &day)
{
    // The year is padded to four digits, the form human() parses.
    return u"%1-%2-%3"_s.arg(day.year(), 4, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.day(), 2, 10, QChar(u'0'));
}

QString human(const QString &text)
{
    const QDate day = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!day.isValid())
        return text;
    return u"%1.%2.%3"_s.arg(day.day(), 2, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.year());
}

QString signedRub(const Api::Read<double> &amount, bool out)
{
    if (!amount)
        return rubFull(amount);
    return (out ? u"−"_s : u"+"_s) + u' ' + moneyFull(*amount) + u" ₽"_s;
}

QString padSum(qint64 kopecks)
{
    return u"Сумма: "_s + kopecksFull(kopecks) + u" ₽"_s;
}

double kopeckDiff(double a, double b)
{
    const auto ka = kopecksOf(a);
    const auto kb = kopecksOf(b);
    if (!ka || !kb)
        return a - b;
    // Subtracting whole kopecks avoids binary residue: 0.3 − 0.1 becomes 30 − 10 = 20, so 0.2
    // rather than 0.19999999999999998. If either sum does not convert, the plain difference is
    // returned.
    return double(*ka - *kb) / 100;
}

} // namespace CashText

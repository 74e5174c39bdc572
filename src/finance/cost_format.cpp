#include "finance/cost_format.h"

#include "shared/money.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace CostFormat {

QString _kg(double x)
{
    return QString::number(x, 'f', 3).replace(u'.', u',');
}

QString _qty(double x)
{
    // Whole values within the exact range of a double print without an exponent or decimals.
    if (std::isfinite(x) && x == std::trunc(x) && std::abs(x) < 1e15)
        return QString::number(qint64(x));
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

qint64 kopecks(double roubles)
{
    if (!std::isfinite(roubles))
        return 0;
    // Past the exact kopecks of a double the sum is meaningless anyway; it stops at the ceiling.
    return kopecksOf(roubles).value_or(roubles > 0 ? kMaxKopecks : -kMaxKopecks);
}

double roubles(qint64 kopecks)
{
    return double(kopecks) / 100.0;
}

qint64 addKopecks(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

Verdict verdict(qint64 planKopecks, qint64 factKopecks)
{
    if (planKopecks <= 0 || factKopecks <= 0)
        return {};
    return {true, factKopecks > planKopecks, std::abs(factKopecks - planKopecks)};
}

} // namespace CostFormat

/*
 * Turns JSON values into Read results, handing the original value along whether or not it read.
 * Money builds on the real reader, while whole numbers and counts share asWhole.
 */
#include "core/net/read_value.h"

#include "core/net/api_json.h"

#include <cmath>
#include <limits>

namespace Api {

Read<double> readReal(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        return {std::isfinite(d) ? std::optional<double>(d) : std::nullopt, value};
    }
    if (!value.isString())
        return {std::nullopt, value};
    // After the replacement " 2,5 " reads as 2.5, while "1,234.5" becomes "1.234.5" and does not
    // read.
    QString text = value.toString().trimmed();
    text.replace(u',', u'.');
    bool ok = false;
    const double d = text.toDouble(&ok);
    // Qt reads "nan" and "inf" as numbers; no sum or quantity is either.
    return {ok && std::isfinite(d) ? std::optional<double>(d) : std::nullopt, value};
}

Read<double> readMoney(const QJsonValue &value)
{
    const Read<double> real = readReal(value);
    // Compared in kopecks, so 12.5 counts as 1250; the sign is dropped so that large negative
    // amounts are held to the same ceiling.
    if (real && std::abs(*real) * 100.0 > double(kMaxKopecks))
        return {std::nullopt, value};
    return real;
}

Read<qint64> readWhole(const QJsonValue &value)
{
    return {asWhole(value), value};
}

Read<int> readCount(const QJsonValue &value)
{
    const std::optional<qint64> whole = asWhole(value);
    // The range is tested before the narrowing cast: 2147483648 does not read instead of wrapping.
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        return {std::nullopt, value};
    return {int(*whole), value};
}

Read<bool> readFlag(const QJsonValue &value)
{
    if (value.isBool())
        return {value.toBool(), value};
    if (value.isNull() || value.isUndefined())
        return {false, value};
    return {std::nullopt, value};
}

} // namespace Api

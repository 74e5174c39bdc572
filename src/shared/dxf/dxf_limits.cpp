/*
 * Reads numbers and group codes strictly, so that a text with anything left over gives nothing,
 * and builds the messages for two of the limits. Short plain texts take a quick path and the
 * others go through from_chars.
 */
#include "shared/dxf/dxf_limits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace DxfLimits {

std::string tooManyPoints()
{
    return "Чертёж слишком велик: в нём больше " + std::to_string(kMaxPoints) + " точек.";
}

std::string tooManyInserts()
{
    return "Чертёж слишком велик: блоки вставлены больше " + std::to_string(kMaxInserted) + " раз.";
}

std::optional<double> readFiniteNumber(std::string_view s)
{
    // from_chars knows no leading plus, so it is taken off here; a second sign is refused, or
    // "+-5" would read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-'))
            return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    double value = 0;
    if (readPlainDecimal(s, value))
        return value;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (end != s.data() + s.size())
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow and underflow alike: strtod tells them apart.
        value = std::strtod(std::string(s).c_str(), nullptr);
    } else if (error != std::errc()) {
        return std::nullopt;
    }
    // "1e999" became infinity in strtod and is refused, while "1e-999" came out at or next to zero
    // and is kept. The words "inf" and "nan", which from_chars accepts, end here too.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> readGroupCode(std::string_view s)
{
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-')
            return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    // Group codes are a few digits: read at once.
    if (s.size() <= 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int code = 0;
        for (const char c : s)
            code = code * 10 + (c - '0');
        return code;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (end != s.data() + s.size() || error != std::errc())
        return std::nullopt;
    // A plain cast could turn a foreign code into a real one: 4294967306 would wrap to 10, an X
    // coordinate.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return kForeignCode;
    return static_cast<int>(value);
}

} // namespace DxfLimits

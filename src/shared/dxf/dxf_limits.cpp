#include "shared/dxf/dxf_limits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace DxfLimits {

namespace {

// Powers of ten a double holds exactly, as many as a plain decimal below has fraction digits.
constexpr std::array<double, 16> kExactPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Drawings write their numbers as plain decimals of a few digits ("-123.456000"). When all the digits fit
// into the 53 bits of a double and the fraction into an exact power of ten, one division rounds correctly,
// so the value is the one from_chars would give; anything else takes the general path. The answer comes as
// a flag beside the value: a returned optional went through memory on every number.
bool plainDecimal(std::string_view s, double &value)
{
    const char *p = s.data();
    const char *const end = p + s.size();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Digits beyond the 15 allowed may wrap the sum: such a text is refused below anyway.
    std::uint64_t digits = 0;
    const auto readDigits = [&] {
        const char *const from = p;
        for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p)
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        return p - from;
    };
    const auto whole = readDigits();
    std::ptrdiff_t fraction = 0;
    if (p < end && *p == '.') {
        ++p;
        fraction = readDigits();
        if (fraction == 0)
            return false;
    }
    if (p != end || whole == 0 || whole + fraction > 15)
        return false;
    const double magnitude = double(digits) / kExactPowers[static_cast<std::size_t>(fraction)];
    value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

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
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-'))
            return std::nullopt;
    }
    if (s.empty())
        return std::nullopt;
    double value = 0;
    if (plainDecimal(s, value))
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
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return kForeignCode;
    return static_cast<int>(value);
}

} // namespace DxfLimits

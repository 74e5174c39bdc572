#pragma once

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// What both DXF readers of the program (the viewer's and the nesting one) refuse, with the texts they show,
// and how both read a number: the two read differently shaped geometry but must fail alike on a hostile file.
namespace DxfLimits {

#ifndef QUILMO_FUZZING
// The most points one drawing may hold (160 MB of coordinates): beyond it the reading fails with an error
// instead of exhausting memory on blocks that multiply or on a file of millions of bulged vertices.
inline constexpr qsizetype kMaxPoints = 10'000'000;
// Entities emitted by block insertion, inserts that draw nothing included: a block that inserts itself many
// times multiplies to billions of entities within a few levels, so the expansion stops long before. Entities
// of the drawing itself are not counted: a plain drawing is bounded by its points.
inline constexpr qsizetype kMaxInserted = 1'000'000;
#else
// The fuzz targets stop a hundred times earlier: a few bytes of blocks that multiply up to the real limits
// take seconds each under the sanitisers and would crowd every other input out of the run, while the code
// that stops them is the same.
inline constexpr qsizetype kMaxPoints = 100'000;
inline constexpr qsizetype kMaxInserted = 10'000;
#endif

// "Чертёж слишком велик: в нём больше 10000000 точек."
std::string tooManyPoints();
// "Чертёж слишком велик: блоки вставлены больше 1000000 раз."
std::string tooManyInserts();
// A drawing whose reading work outgrows its size many times over.
inline constexpr const char *kTooMuchWork = "Чертёж слишком велик: он не будет прочитан.";
inline constexpr const char *kAbandoned = "Чтение чертежа прервано.";
inline constexpr const char *kOutOfMemory = "Не хватило памяти, чтобы прочитать чертёж.";

// Group codes outside int range never match a code a reader looks at.
inline constexpr int kForeignCode = std::numeric_limits<int>::min();

// Powers of ten a double holds exactly, as many as a plain decimal below has fraction digits.
inline constexpr std::array<double, 16> kExactPowers{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Drawings write their numbers as plain decimals of a few digits ("-123.456000"): an optional '-', digits,
// and a fraction after a '.' (or `otherPoint`). When all the digits fit into the 53 bits of a double and
// the fraction into an exact power of ten, one division rounds correctly, so the value is the one from_chars
// would give. False for any other text, which takes the general path. Read in one pass: it runs for every
// number of a drawing.
inline bool readPlainDecimal(std::string_view s, double &value, char otherPoint = '.')
{
    const char *p = s.data();
    const char *const end = p + s.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    const char *const first = p;
    const char *point = nullptr;
    // Digits beyond the 15 allowed may wrap the sum: such a text is refused below anyway.
    std::uint64_t digits = 0;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit < 10) {
            digits = digits * 10 + digit;
        } else if ((*p == '.' || *p == otherPoint) && point == nullptr) {
            point = p;
        } else {
            return false;
        }
    }
    const std::ptrdiff_t whole = (point != nullptr ? point : end) - first;
    const std::ptrdiff_t fraction = point != nullptr ? end - point - 1 : 0;
    if (whole == 0 || (point != nullptr && fraction == 0) || whole + fraction > 15)
        return false;
    const double magnitude = double(digits) / kExactPowers[static_cast<std::size_t>(fraction)];
    value = negative ? -magnitude : magnitude;
    return true;
}

// A decimal number filling the whole (already trimmed) text, with an optional sign; infinities,
// not-a-number and texts that overflow a double are unreadable like any other garbage.
std::optional<double> readFiniteNumber(std::string_view text);
// A whole decimal number filling the whole (already trimmed) text; kForeignCode beyond int range, nothing
// beyond 64 bits.
std::optional<int> readGroupCode(std::string_view text);

} // namespace DxfLimits

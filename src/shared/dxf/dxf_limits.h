#pragma once

#include <QtGlobal>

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

// A decimal number filling the whole (already trimmed) text, with an optional sign; infinities,
// not-a-number and texts that overflow a double are unreadable like any other garbage.
std::optional<double> readFiniteNumber(std::string_view text);
// A whole decimal number filling the whole (already trimmed) text; kForeignCode beyond int range, nothing
// beyond 64 bits.
std::optional<int> readGroupCode(std::string_view text);

} // namespace DxfLimits

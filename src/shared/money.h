#pragma once

#include <QString>

#include <optional>

// Amounts of money are roubles as doubles, kopecks as hundredths. Shown with groups of three digits split by
// a plain space and a decimal comma; sent to the server with a point and exactly two decimals.
//
// What a person types is counted once, on its decimal text, into whole kopecks (typedKopecks); the signature
// pad, the shown sum and the text sent to the server all come from that count, so they cannot disagree.

// The largest count of kopecks a double holds exactly, 2^53 − 1: 90 071 992 547 409,91 roubles. A larger
// typed amount is refused.
inline constexpr qint64 kMaxKopecks = 9007199254740991;

// 1234567.891 → "1 234 567,89"; the sign follows the unrounded amount, so -0.001 → "-0,00". Kopecks are
// |amount| × 100 rounded half away from zero in double precision (kopecksOf). Past kMaxKopecks the amount is
// shown with the decimals of the double itself; infinities and not-a-number show as "inf" and "nan".
QString moneyFull(double amount);
// As moneyFull, without ",00" when the kopecks are zero: 1500 → "1 500".
QString moneyShort(double amount);
// moneyFull followed by " ₽".
QString rubFull(double amount);
// A count of kopecks written as moneyFull writes it: 100002 → "1 000,02", -1 → "-0,01".
QString kopecksFull(qint64 kopecks);

// Whole kopecks of an amount from the server or a record: amount × 100 in double precision, rounded half away
// from zero. Nothing for a non-finite amount or one past kMaxKopecks.
std::optional<qint64> kopecksOf(double amount);

// What a person typed, in whole kopecks: spaces and the rouble sign are ignored, a comma counts as a point,
// several points are thousands separators except a last one before one or two digits. The count is taken on
// the decimal digits as typed, rounded half away from zero on the third decimal: "1000,015" → 100002,
// "-0,005" → -1. Nothing for empty or unreadable text, for a number written with an exponent, and for an
// amount past kMaxKopecks.
std::optional<qint64> typedKopecks(const QString &text);

// The whole kopecks of a typed sum to take in, pay out or record: nothing unless the text is an amount of at
// least one kopeck within the ceiling of typedKopecks ("0,004" counts no kopeck and is refused as no sum).
std::optional<qint64> typedSum(const QString &text);

// The typed amount as a double, as read for typedKopecks but with every decimal kept ("1.234" → 1.234). 0
// where typedKopecks gives nothing.
double parseMoney(const QString &text);
// The typed amount as the server takes it, from typedKopecks: "-1000.25"; "0.00" where that gives nothing.
QString moneyToWire(const QString &text);
// True when the text holds an amount; an explicit zero ("0,00", "-0") counts, empty or unreadable text does
// not.
bool looksLikeMoney(const QString &text);

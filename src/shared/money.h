#pragma once

#include <QString>

// Amounts of money are roubles as doubles, kopecks as hundredths. Shown with groups of three digits split by
// a plain space and a decimal comma; sent to the server with a point and exactly two decimals.

// 1234567.891 → "1 234 567,89"; the sign follows the unrounded amount, so -0.001 → "-0,00". Amounts past
// 9·10^16 show their whole roubles with ",00"; infinities and not-a-number show as "inf" and "nan".
QString moneyFull(double amount);
// As moneyFull, without ",00" when the kopecks are zero: 1500 → "1 500".
QString moneyShort(double amount);
// moneyFull followed by " ₽".
QString rubFull(double amount);
// Reads what a user typed: spaces and the rouble sign are ignored, a comma counts as a point, several points
// are thousands separators except a last one before one or two digits. Unreadable or empty text is 0.
double parseMoney(const QString &text);
// parseMoney as the server takes it: "-1000.25".
QString moneyToWire(const QString &text);
// True when the text holds an amount; an explicit zero ("0,00", "-0") counts, empty or unreadable text does
// not.
bool looksLikeMoney(const QString &text);

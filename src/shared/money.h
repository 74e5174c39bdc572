#pragma once

#include "core/net/read_value.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// Amounts of money are roubles as doubles, kopecks as hundredths. Shown with groups of three digits split by
// a plain space and a decimal comma; sent to the server with a point and exactly two decimals.
//
// What a person types is counted once, on its decimal text, into whole kopecks (typedKopecks); the signature
// pad, the shown sum and the text sent to the server all come from that count, so they cannot disagree.

// The largest count of kopecks a double holds exactly, 2^53 − 1: 90 071 992 547 409,91 roubles. A larger
// typed amount is refused, and a larger one from the server does not read.
using Api::kMaxKopecks;

// 1234567.891 → "1 234 567,89"; the sign follows the unrounded amount, so -0.001 → "-0,00". Kopecks are
// |amount| × 100 rounded half away from zero in double precision (kopecksOf). Past kMaxKopecks the amount is
// shown with the decimals of the double itself; infinities and not-a-number show as "inf" and "nan".
QString moneyFull(double amount);
// As moneyFull, without ",00" when the kopecks are zero: 1500 → "1 500".
QString moneyShort(double amount);
// moneyFull followed by " ₽".
QString rubFull(double amount);
// An amount from the server as the functions above write it, or "—" when it did not read: every screen shows
// an unreadable sum the same way, never as 0,00.
QString moneyFull(const Api::Read<double> &amount);
QString moneyShort(const Api::Read<double> &amount);
QString rubFull(const Api::Read<double> &amount);
// What a screen shows for an amount that did not read.
inline constexpr QStringView kUnreadAmount = u"—";

// The sum of amounts from the server, added in whole kopecks so that it shows no float residue. One that did
// not read is left out and counted, and the shown total says how many it leaves out; when none read, the sum
// is not known and shows as an unread amount, never as 0,00.
class MoneyTotal
{
public:
    void add(const Api::Read<double> &amount);
    // The amounts that read, summed.
    double sum() const;
    int unread() const { return m_unread; }
    // Amounts were added and none of them read.
    bool noneRead() const { return m_unread > 0 && m_read == 0; }
    // The sum as `format` writes an amount (moneyFull, a grid's money without its sign), or "—" when none
    // read; followed by " (без непрочитанных: n)" when n amounts did not read.
    QString written(QString (*format)(double)) const;
    // written(rubFull), the form most totals take.
    QString rubFull() const;

private:
    qint64 m_kopecks = 0;
    double m_outside = 0; // amounts past what kopecks can hold, added as they are
    int m_read = 0;
    int m_unread = 0;
};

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
// What an editor sends for an amount field typed as `typed` over the amount it showed (`stored`, nullptr for
// a new record): the typed amount as moneyToWire writes it; but while the input of an amount that did not
// read is left empty, the server's own value, so that an edit never turns it into a zero of the form's making
// (nothing when the server sent none: the key is then left out).
std::optional<QJsonValue> amountToSend(const QString &typed, const Api::Read<double> *stored);
// True when the text holds an amount; an explicit zero ("0,00", "-0") counts, empty or unreadable text does
// not.
bool looksLikeMoney(const QString &text);

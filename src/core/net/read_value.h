#pragma once

#include <QJsonValue>
#include <QtGlobal>

#include <optional>
#include <utility>

// Money, counts, dates, flags and ids that the server sent and that are shown, summed or sent back. Unlike
// the lenient readers of api_json.h, which turn a value that does not read into 0 or false, these keep "not
// read": a sum that came as "abc" is neither a sum of nothing nor a reason to send 0 back in its place.
namespace Api {

// The exact ceiling of a count of kopecks in a double, 2^53 − 1. An amount past it is no sum of this plant:
// it reads as not read rather than being drawn across a screen.
inline constexpr qint64 kMaxKopecks = 9007199254740991;

// A value read from the server, or the knowledge that it did not read. Either way the value as it came is
// kept, so that an editor sends back what the server sent instead of a value of its own making. There is
// deliberately no value_or: where a default is right, the code says why beside it.
template <typename T> class Read
{
public:
    // Nothing came.
    Read() = default;
    // A value the server sent as `sent`, or one that did not read (nothing in `value`).
    Read(std::optional<T> value, QJsonValue sent) : m_value(std::move(value)), m_sent(std::move(sent)) {}
    // A value made here (a new record, a sum of known values), sent as itself.
    Read(T value) : m_value(value), m_sent(QJsonValue(value)) {}

    bool isKnown() const { return m_value.has_value(); }
    explicit operator bool() const { return isKnown(); }
    // Only for a known value.
    const T &operator*() const { return *m_value; }
    // The value exactly as the server sent it; Undefined when nothing came.
    const QJsonValue &sent() const { return m_sent; }

    bool operator==(const Read &other) const { return m_value == other.m_value; }

private:
    std::optional<T> m_value;
    QJsonValue m_sent = QJsonValue(QJsonValue::Undefined);
};

// A real number: a finite JSON number, or text of a decimal number after trimming, with a comma taken as the
// point ("2,5"). Missing, null, flags, text with spaces inside ("1 234,5"), "NaN", infinities and anything
// else do not read.
Read<double> readReal(const QJsonValue &value);
// An amount of money: as readReal, and one whose kopecks a double no longer holds exactly does not read.
Read<double> readMoney(const QJsonValue &value);
// A whole number (an id, a count, a date in epoch milliseconds): a JSON number without a fraction inside the
// 64-bit range, or the text of a whole decimal. Anything else does not read.
Read<qint64> readWhole(const QJsonValue &value);
// A count held to 32 bits: as readWhole, and one past the int range does not read.
Read<int> readCount(const QJsonValue &value);
// A flag: the JSON literals true and false. A flag the server left out, or sent as null, is not set (false);
// one sent in any other shape ("true", 1) did not read.
Read<bool> readFlag(const QJsonValue &value);

} // namespace Api

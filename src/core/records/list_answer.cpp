/*
 * Walks the members of an object kept as raw bytes: one lambda finds where each key ends, the
 * other where its value ends, and -1 from either refuses the object.
 */
#include "core/records/list_answer.h"

#include "core/records/detail/json_scan.h"

#include <algorithm>

bool LongPart::forEachMember(
    const std::function<bool(QLatin1StringView key, const LongPart &value)> &member) const
{
    const QByteArrayView bytes = m_bytes;
    const auto keyEnd = [bytes](qsizetype at) -> qsizetype {
        const qsizetype end = detail::JsonScan::stringEnd(bytes, at);
        if (end < 0)
            return -1;
        // `end` lies just past the closing quote: for `"id"` at 0 it is 4, leaving 2 bytes.
        const QByteArrayView key = bytes.sliced(at + 1, end - at - 2);
        // Bytes from 0x80 up fail whether char is signed (below 0x20) or not.
        const bool printable =
            std::none_of(key.begin(), key.end(), [](char c) { return c < 0x20 || c > 0x7e || c == '\\'; });
        return printable ? end : -1;
    };
    return detail::JsonScan::forEachMember(
        bytes, keyEnd, [&](QByteArrayView key, qsizetype begin) -> qsizetype {
            qsizetype end = -1;
            if (bytes[begin] == '{')
                end = detail::JsonScan::bracketEnd(bytes, begin);
            else if (bytes.sliced(begin).startsWith("null"))
                end = begin + 4;
            const QLatin1StringView name(key.data(), key.size());
            return end >= 0 && member(name, LongPart(bytes.sliced(begin, end - begin))) ? end : -1;
        });
}

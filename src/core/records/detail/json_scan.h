#pragma once

#include <QByteArrayView>

#include <cstring>

// Byte-level steps shared by the readers that walk an answer's JSON text without building its tree: where
// spaces, strings and bracketed values end. They only find edges; what lies between is checked by the reader
// that uses them (or by the document parser). Private to the core's readers: an area reads a long answer
// through the forms of core/records/list_answer.h.
namespace detail::JsonScan {

// Far below the document parser's own nesting limit, so that a piece read alone is never accepted where the
// whole answer would be refused; anything deeper is read whole by that parser.
inline constexpr int kMaxDepth = 256;

inline bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

inline qsizetype skipSpace(QByteArrayView bytes, qsizetype at)
{
    while (at < bytes.size() && isSpace(bytes[at]))
        ++at;
    return at;
}

// Where the string opening at `at` ends (past its closing quote); -1 when it does not. Strings are most of an
// answer's bytes, so the quotes are found by memchr: a quote closes the string when the backslashes right
// before it (within the string) are even in number, each pair being one escaped backslash.
inline qsizetype stringEnd(QByteArrayView bytes, qsizetype at)
{
    const char *data = bytes.data();
    const qsizetype begin = at + 1;
    for (at = begin; at < bytes.size();) {
        const auto *quote = static_cast<const char *>(std::memchr(data + at, '"', size_t(bytes.size() - at)));
        if (!quote)
            return -1;
        const qsizetype end = quote - data;
        qsizetype slash = end;
        while (slash > begin && data[slash - 1] == '\\')
            --slash;
        if ((end - slash) % 2 == 0)
            return end + 1;
        at = end + 1;
    }
    return -1;
}

// Where the object or list opening at `at` ends (past its closing bracket), strings passed over; -1 when it
// does not end or nests deeper than kMaxDepth. Bracket kinds are not matched here: the parse of what is cut
// out refuses a mismatch.
inline qsizetype bracketEnd(QByteArrayView bytes, qsizetype at)
{
    int depth = 0;
    while (at < bytes.size()) {
        const char c = bytes[at];
        if (c == '"') {
            at = stringEnd(bytes, at);
            if (at < 0)
                return -1;
            continue;
        }
        if (c == '{' || c == '[') {
            if (++depth > kMaxDepth)
                return -1;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return at + 1;
        }
        ++at;
    }
    return -1;
}

// Walks the object filling `bytes` exactly (spaces aside), its members in their order. For each,
// `keyEnd(at)` says where the key string opening at `at` ends and `value(key, at)` reads the value opening at
// `at` (there is one) and says where it ends; either refuses with -1. False for bytes of another shape or
// any refusal, so each reader decides alone what keys and values it takes.
template <typename KeyEnd, typename Value>
bool forEachMember(QByteArrayView bytes, KeyEnd &&keyEnd, Value &&value)
{
    qsizetype at = skipSpace(bytes, 0);
    if (at >= bytes.size() || bytes[at] != '{')
        return false;
    at = skipSpace(bytes, at + 1);
    if (at < bytes.size() && bytes[at] == '}')
        return skipSpace(bytes, at + 1) == bytes.size();
    while (at < bytes.size() && bytes[at] == '"') {
        const qsizetype end = keyEnd(at);
        if (end < 0)
            return false;
        const QByteArrayView key = bytes.sliced(at + 1, end - at - 2);
        at = skipSpace(bytes, end);
        if (at >= bytes.size() || bytes[at] != ':')
            return false;
        at = skipSpace(bytes, at + 1);
        if (at >= bytes.size())
            return false;
        const qsizetype valueEnd = value(key, at);
        if (valueEnd < 0)
            return false;
        at = skipSpace(bytes, valueEnd);
        if (at < bytes.size() && bytes[at] == ',') {
            at = skipSpace(bytes, at + 1);
            continue;
        }
        return at < bytes.size() && bytes[at] == '}' && skipSpace(bytes, at + 1) == bytes.size();
    }
    return false;
}

} // namespace detail::JsonScan

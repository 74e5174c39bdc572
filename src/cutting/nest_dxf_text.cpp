/*
 * Trims white space from and upper-cases slices of a drawing's text, working on raw bytes that are
 * either UTF-8 or Windows-1251. The choice of decoding is made once for the whole of m_bytes, and
 * only when some slice holds a byte whose meaning depends on it. Trimming peels one space
 * character at a time off each end, so multi-byte spaces are removed whole.
 */
#include "cutting/nest_dxf_text.h"

#include <cstring>

namespace {

bool asciiSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The UTF-8 forms of the White_Space characters above ASCII, and of U+FEFF.
bool utf8Space(const unsigned char *p, std::size_t n)
{
    if (n == 2)
        return p[0] == 0xC2 && (p[1] == 0x85 || p[1] == 0xA0);
    if (n != 3)
        return false;
    if (p[0] == 0xE1)
        return p[1] == 0x9A && p[2] == 0x80;
    // The first test has no lower bound because callers get here only after isUtf8(), and in valid
    // text the byte after E2 80 is at least 80.
    if (p[0] == 0xE2 && p[1] == 0x80)
        return p[2] <= 0x8A || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF;
    if (p[0] == 0xE2)
        return p[1] == 0x81 && p[2] == 0x9F;
    if (p[0] == 0xE3)
        return p[1] == 0x80 && p[2] == 0x80;
    return p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF;
}

} // namespace

bool NestDxfText::isUtf8() const
{
    // The first call scans all the bytes; later calls reuse the stored answer.
    if (!m_utf8)
        m_utf8 = isStrictUtf8(m_bytes);
    return *m_utf8;
}

bool NestDxfText::isStrictUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::size_t n = static_cast<std::size_t>(bytes.size());
    std::size_t i = 0;
    while (i < n) {
        // Thirty-two ASCII bytes at a time, then eight: most of a drawing.
        if (i + 32 <= n) {
            quint64 words[4];
            std::memcpy(words, p + i, 32);
            // The mask picks the top bit of each byte, so zero means pure ASCII whatever the byte
            // order.
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Well-formed sequences only: no overlong forms, no surrogates, nothing above U+10FFFF.
        std::size_t length = 0;
        // lo and hi narrow the second byte only; later bytes take the full 80..BF. E0 80 80 fails
        // because E0 needs at least A0 next.
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off at the end fails without reading past
        // the buffer.
        if (i + length > n || p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

// Returns the byte length of one leading space, or 0 for none.
std::size_t NestDxfText::spaceAtStart(std::string_view s) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    if (s.empty())
        return 0;
    if (asciiSpace(p[0]))
        return 1;
    // Only these bytes begin a space in either decoding.
    if (p[0] != 0xA0 && p[0] != 0xC2 && (p[0] < 0xE1 || p[0] > 0xE3) && p[0] != 0xEF)
        return 0;
    if (!isUtf8())
        return p[0] == 0xA0 ? 1 : 0; // the no-break space of Windows-1251
    for (std::size_t n = 2; n <= 3 && n <= s.size(); ++n) {
        if (utf8Space(p, n))
            return n;
    }
    return 0;
}

std::size_t NestDxfText::spaceAtEnd(std::string_view s) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    if (s.empty())
        return 0;
    const unsigned char last = p[s.size() - 1];
    if (asciiSpace(last))
        return 1;
    // Only these bytes end a space in either decoding.
    if (last < 0x80 || (last > 0x8A && last != 0x9F && last != 0xA0 && last != 0xA8 && last != 0xA9 &&
                        last != 0xAF && last != 0xBF))
        return 0;
    if (!isUtf8())
        return last == 0xA0 ? 1 : 0;
    // Trying two bytes first cannot split a longer character, since C2 is never a continuation
    // byte. For E2 80 83, the pair 80 83 fails and the triple matches. The letter Р, D0 A0, passes
    // the filter above but is kept here.
    for (std::size_t n = 2; n <= 3 && n <= s.size(); ++n) {
        if (utf8Space(p + s.size() - n, n))
            return n;
    }
    return 0;
}

std::string_view NestDxfText::trimmedEnds(std::string_view s) const
{
    // Ends because each pass shortens s and an empty view yields 0. The result still points into
    // the caller's storage.
    while (const std::size_t n = spaceAtStart(s))
        s.remove_prefix(n);
    while (const std::size_t n = spaceAtEnd(s))
        s.remove_suffix(n);
    return s;
}

std::string NestDxfText::upper(std::string_view s) const
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
            continue;
        }
        // Dotless ı and long ſ are the two letters outside ASCII whose capitals are I and S.
        if (i + 1 < s.size() &&
            ((c == '\xC4' && s[i + 1] == '\xB1') || (c == '\xC5' && s[i + 1] == '\xBF')) && isUtf8()) {
            // Two bytes become one, so the result can be shorter than the input. The isUtf8() test
            // matters because in Windows-1251 C4 B1 is two separate characters, Д and ±.
            out += c == '\xC4' ? 'I' : 'S';
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

// The bytes of a DXF as the nesting reader sees its text: strict UTF-8 when the bytes are that, else
// Windows-1251, one character per byte. The reader works on the bytes themselves: both decodings map distinct
// byte strings to distinct texts, so comparing bytes compares the texts, and only trimming and upper-casing
// need to know which decoding applies. Most drawings never ask (no value begins or ends on a byte that may
// be a space in either decoding), so the bytes are checked at the first question only. The bytes must
// outlive this view.
class NestDxfText
{
public:
    explicit NestDxfText(const QByteArray &bytes) : m_bytes(bytes) {}

    bool isUtf8() const;
    // Without the Unicode white space (and the byte-order mark U+FEFF) at both ends.
    std::string_view trimmed(std::string_view s) const
    {
        // Most values begin and end on a printable ASCII byte, which is no space in either decoding; asked
        // for every value, so answered here.
        const auto printable = [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return b > 0x20 && b < 0x80;
        };
        if (!s.empty() && printable(s.front()) && printable(s.back()))
            return s;
        return trimmedEnds(s);
    }
    // The text upper-cased as far as it can spell one of the reader's entity types; other characters stay.
    std::string upper(std::string_view s) const;

    static bool isStrictUtf8(const QByteArray &bytes);

private:
    std::string_view trimmedEnds(std::string_view s) const;
    std::size_t spaceAtStart(std::string_view s) const;
    std::size_t spaceAtEnd(std::string_view s) const;

    const QByteArray &m_bytes;
    mutable std::optional<bool> m_utf8; // unknown until asked
};

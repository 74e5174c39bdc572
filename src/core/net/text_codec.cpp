/*
 * Turns received bytes into text by charset name. Windows-1251 goes through the table here, other
 * names through Qt's decoder, with UTF-8 as the last resort.
 */
#include "core/net/text_codec.h"

#include <QStringDecoder>

#include <array>

namespace TextCodec {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are А..я in order. 0x98 is unassigned.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

} // namespace

QString fromWindows1251(const QByteArray &bytes)
{
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the byte count is the final length.
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed, and a negative value would pass the 0x80 test below. Byte 0xB9
        // takes table entry 57, the № sign; byte 0xE0 gives 0x0410 + 0x20 = 0x0430, а.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out.append(QChar(b));
        else if (b < 0xC0)
            out.append(QChar(kHighHalf[b - 0x80]));
        else
            out.append(QChar(char16_t(0x0410 + (b - 0xC0))));
    }
    return out;
}

QString decode(const QByteArray &bytes, const QByteArray &charset)
{
    // Lower case lets "Windows-1251" match the names compared next.
    const QByteArray name = charset.trimmed().toLower();
    if (name == "windows-1251" || name == "cp1251" || name == "x-cp1251")
        return fromWindows1251(bytes);
    QStringDecoder decoder(name.constData());
    if (decoder.isValid())
        return decoder.decode(bytes);
    return QString::fromUtf8(bytes);
}

} // namespace TextCodec

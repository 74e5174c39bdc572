/*
 * Builds an archive in memory in one pass over the entries. Each entry's local header, name and
 * data go straight to the output, while its directory record collects in a second buffer that is
 * appended after the last entry, followed by the end record. Names and declared sizes are written
 * as given, without checks.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <array>
#include <optional>

// What a deflated entry declares it unpacks to.
struct ZipInflated
{
    // Both values go into the headers as they stand and are never compared with the stream, which
    // is how a test makes an entry lie.
    quint32 size = 0;
    quint32 crc = 0;
};

// Writes small ZIP archives byte by byte (entries stored unless given deflated), so that tests can hold what
// no archiver makes: duplicate names, absolute paths, symbolic links, damaged entries, sizes that lie.
struct ZipEntry
{
    QByteArray name;                 // a trailing "/" makes a folder
    QByteArray data;                 // a raw deflate stream when inflated is set
    std::optional<quint32> unixMode; // type and permission bits (S_IFREG | 0755 ...); none: made on DOS
    std::optional<ZipInflated> inflated;
};

inline quint32 zipCrc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // One step per bit, lowest first, with the reversed polynomial that ZIP's CRC-32 uses.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

inline QByteArray zipArchive(const QList<ZipEntry> &entries)
{
    QByteArray out;
    QByteArray central;
    const auto u16 = [](QByteArray &to, quint16 v) {
        const quint16 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char *>(&le), 2);
    };
    const auto u32 = [](QByteArray &to, quint32 v) {
        const quint32 le = qToLittleEndian(v);
        to.append(reinterpret_cast<const char *>(&le), 4);
    };
    constexpr quint16 kUtf8Names = 0x0800;
    constexpr quint16 kDosDate = 0x21; // 1980-01-01
    for (const ZipEntry &entry : entries) {
        // Taken before the local header is written, since the directory record must point at that
        // header's first byte.
        const quint32 offset = quint32(out.size());
        const quint32 crc = entry.inflated ? entry.inflated->crc : zipCrc32(entry.data);
        const auto compressed = quint32(entry.data.size());
        const quint32 size = entry.inflated ? entry.inflated->size : compressed;
        const quint16 method = entry.inflated ? 8 : 0;
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, kUtf8Names);
        u16(out, method);
        u16(out, 0);
        u16(out, kDosDate);
        u32(out, crc);
        u32(out, compressed);
        u32(out, size);
        u16(out, quint16(entry.name.size()));
        u16(out, 0);
        out += entry.name;
        out += entry.data;

        u32(central, 0x02014b50);
        // The high byte 3 names Unix as the maker, which tells a reader to look for a mode in the
        // external attributes; 20 stands for ZIP version 2.0.
        u16(central, entry.unixMode ? (3 << 8) | 20 : 20);
        u16(central, 20);
        u16(central, kUtf8Names);
        u16(central, method);
        u16(central, 0);
        u16(central, kDosDate);
        u32(central, crc);
        u32(central, compressed);
        u32(central, size);
        u16(central, quint16(entry.name.size()));
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        u16(central, 0);
        // The Unix mode sits in the upper 16 bits: S_IFREG | 0755 is 0x81ED and becomes
        // 0x81ED0000. Without one, 0x10 is the DOS folder flag.
        u32(central, entry.unixMode ? *entry.unixMode << 16 : (entry.name.endsWith('/') ? 0x10 : 0));
        u32(central, offset);
        central += entry.name;
    }
    // Must be read before the directory is appended: one stored entry "a.txt" of 3 bytes gives 30
    // + 5 + 3 = 38.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, quint16(entries.size()));
    u16(out, quint16(entries.size()));
    u32(out, quint32(central.size()));
    u32(out, centralOffset);
    u16(out, 0);
    return out;
}

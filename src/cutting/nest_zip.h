#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

// The DXF entries of an order's archive, inner archives included, in the order the archive lists them.
struct ZipDxf
{
    QStringList names;       // paths inside the archive, behind the paths of the archives they sit in
    QList<QByteArray> bytes; // uncompressed, in step with names; empty for an entry too large to read
    QList<bool> tooLarge;    // in step with names: the entry unpacks to more than kMaxDrawingBytes
    int nested = 0;          // inner archives opened
};

namespace NestZip {

// A drawing above this is not read, from an archive or from a folder.
inline constexpr qint64 kMaxDrawingBytes = 256ll << 20;
// Bounds of one unpacking over all levels, against archives that unpack to far more than they hold.
inline constexpr qint64 kMaxEntries = 100'000;
inline constexpr qint64 kMaxUnpacked = 1ll << 30;
// Inner archives are opened down to this level; the chosen archive is level 0.
inline constexpr int kMaxLevel = 5;

} // namespace NestZip

// Why an archive gives nothing: it cannot be opened or read as a ZIP, or it unpacks past the bounds above.
class ZipFailure : public std::exception
{
public:
    enum class Kind { Unreadable, TooLarge };
    explicit ZipFailure(Kind kind) : kind(kind) {}
    const char *what() const noexcept override;

    Kind kind;
};

// Unpacks the archive at path. Throws ZipFailure.
ZipDxf _extractZip(const QString &path);

// An entry name as the ZIP reader gives it (valid UTF-8 decoded, else one character per byte), made
// readable: names written by an archiver in code page 866, else in Windows-1251, become Cyrillic.
QString _fixZipName(const QString &name);

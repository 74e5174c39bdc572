#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct zip;

// Guards against archives that would unpack to far more than any real document.
struct ZipReadLimits
{
    int maxEntries = 10'000;
    qint64 maxUncompressedBytes = 512LL * 1024 * 1024;
};

// A ZIP archive opened over the caller's bytes (not copied: they must outlive every read). The entry count
// and the declared sizes are checked at opening; each read unpacks no more than its entry declares, and all
// reads together no more than the limit allows.
class ZipArchive
{
public:
    enum class Open { Ok, Damaged, TooLarge };

    struct Entry
    {
        QString name; // as stored
        bool folder = false;
    };

    Open open(const QByteArray &bytes, const ZipReadLimits &limits = {});

    int count() const { return count_; }
    // Nothing for an index outside the archive or an entry whose header cannot be read.
    std::optional<Entry> entryAt(int index) const;
    bool has(const QString &name) const;
    // The size an entry declares unpacked; nothing for a missing entry.
    std::optional<qint64> sizeOf(const QString &name) const;

    // The entry's bytes; nothing when it is missing, does not unpack to the size its header declares, or
    // would take the bytes read so far past the unpacked-size limit (then tooLarge() tells).
    std::optional<QByteArray> read(const QString &name);
    std::optional<QByteArray> readAt(int index);

    bool tooLarge() const { return tooLarge_; }

private:
    struct Discard
    {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Discard> zip_;
    int count_ = 0;
    qint64 budget_ = 0; // bytes every read together may still unpack
    bool tooLarge_ = false;
};

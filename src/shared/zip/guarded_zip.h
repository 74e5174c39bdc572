#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct zip;

// A ZIP archive read over the caller's bytes (not copied: they must outlive every read), guarded against
// archives that would unpack to far more than any real office document: too many entries, too many bytes in
// all, or entries that lie about their size.
class GuardedZip
{
public:
    enum class Open { Ok, Damaged, TooLarge };

    GuardedZip();
    ~GuardedZip();
    GuardedZip(const GuardedZip &) = delete;
    GuardedZip &operator=(const GuardedZip &) = delete;

    Open open(const QByteArray &bytes, int maxEntries, qint64 maxUncompressedBytes);
    bool has(const QString &name) const;
    // The entry's bytes; nothing when it is missing, does not unpack to the size its header declares, or
    // would take the bytes read so far past the unpacked-size limit (then tooLarge() tells).
    std::optional<QByteArray> read(const QString &name);
    bool tooLarge() const { return m_tooLarge; }

private:
    struct Discard
    {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Discard> m_zip;
    qint64 m_budget = 0; // bytes every read together may still unpack
    bool m_tooLarge = false;
};

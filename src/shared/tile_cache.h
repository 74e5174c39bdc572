#pragma once

#include <QCache>
#include <QImage>
#include <QString>

// The process-wide memory cache of decoded map tiles by URL. Bounded by the bytes of its images: the least
// recently used tiles go first, so panning over a whole country never grows the program.
class TileCache
{
public:
    static TileCache &instance();

    // The tile for the URL, marked as used just now; nullptr when it is not held.
    const QImage *find(const QString &url);
    // Looks without touching the order of use (the neighbouring zooms looked at while a tile loads).
    bool contains(const QString &url) const { return m_images.contains(url); }
    void insert(const QString &url, const QImage &image);

    qsizetype bytes() const { return m_images.totalCost(); }
    qsizetype limit() const { return m_images.maxCost(); }
    qsizetype count() const { return m_images.count(); }
    void clear() { m_images.clear(); }

    struct TestSeam; // defined by the tests alone

private:
    static constexpr qsizetype kDefaultLimit = 64 * 1024 * 1024;

    TileCache() : m_images(kDefaultLimit) {}

    QCache<QString, QImage> m_images;
};

#include "shared/tile_cache.h"

#include <QCoreApplication>

TileCache &TileCache::instance()
{
    static TileCache cache;
    // Images are let go while the application still stands: a painted image's clean-up reaches into the
    // graphics layer, which is gone by the time function statics are destroyed.
    static const bool emptiedAtExit = [] {
        qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    Q_UNUSED(emptiedAtExit);
    return cache;
}

const QImage *TileCache::find(const QString &url)
{
    return m_images.object(url);
}

void TileCache::insert(const QString &url, const QImage &image)
{
    if (image.isNull())
        return;
    m_images.insert(url, new QImage(image), image.sizeInBytes());
}

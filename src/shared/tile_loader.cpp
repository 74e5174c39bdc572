/*
 * Runs a small download queue. want() replaces the queue, startNext() fills the free slots, and
 * each fetch() awaits the reply and the decoding, records the outcome and calls startNext() again.
 * A URL stays in m_loading from before its fetch starts until its outcome is known. Decoding runs
 * on a pool thread and touches only the bytes given to it, not the loader's members.
 */
#include "shared/tile_loader.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "shared/tile_cache.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

#include <algorithm>

TileLoader::TileLoader(QObject *parent) : QObject(parent)
{
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &TileLoader::askFailedAgain);
}

void TileLoader::want(QList<TileWant> tiles)
{
    m_view = tiles;
    TileCache &cache = TileCache::instance();
    tiles.removeIf([&](const TileWant &tile) {
        return cache.contains(tile.url) || m_loading.contains(tile.url) || m_failed.contains(tile.url);
    });
    std::sort(tiles.begin(), tiles.end(),
              [](const TileWant &a, const TileWant &b) { return a.distance > b.distance; });
    m_queue = std::move(tiles);
    startNext();
}

void TileLoader::startNext()
{
    while (m_loading.size() < kParallel && !m_queue.isEmpty()) {
        const QString url = m_queue.takeLast().url;
        m_loading.insert(url);
        fetch(url);
    }
}

// Takes the URL by value because the coroutine must still hold it after each co_await, when the
// caller's string is gone.
QCoro::Task<> TileLoader::fetch(QString url)
{
    QPointer self(this);
    const QUrl target = QUrl::fromEncoded(url.toUtf8());
    const Api::Reply reply = co_await Api::getUrl(target, std::chrono::seconds(15), Api::Lane::Tiles);
    QImage image;
    if (Api::readStatus(reply)) {
        QFuture<QImage> decoding = QtConcurrent::run(&TileLoader::decode, reply.body);
        image = co_await decoding;
    }
    // The loader may have been destroyed during a wait, so no member is touched before this check.
    if (!self)
        co_return;
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
        if (!m_retry.isActive())
            m_retry.start(m_pause);
    } else {
        TileCache::instance().insert(url, image);
        // The source answers again: what failed while it was down is asked again after the shortest pause.
        m_pause = s_firstPause;
        if (m_retry.isActive() && m_retry.remainingTimeAsDuration() > m_pause)
            m_retry.start(m_pause);
    }
    startNext();
    Q_EMIT tileDone();
}

void TileLoader::askFailedAgain()
{
    // While tiles keep failing the pauses run 10, 20, 40, 80 and then 120 s, as 160 is capped.
    m_pause = std::min(m_pause * 2, kLongestPause);
    forgetFailures();
    want(m_view);
}

QImage TileLoader::decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The size is asked for first, so an oversized image is refused before its pixels are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return {};
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    if (image.size() != QSize(256, 256))
        image = image.scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>

// One tile the view wants, with its distance from the view's centre.
struct TileWant
{
    QString url;
    double distance = 0;
};

// Fetches the tiles of one map on the tiles' own connections: at most kParallel at once, nearest the centre
// first, only while still in view, each within 15 s, decoded off the user-interface thread into the shared
// tile cache. Tiles that failed are asked again when the view moves, and otherwise after a pause that doubles
// while they keep failing (from 10 s up to 2 min) and is short again once a tile arrives, so a tile source
// that comes back fills the map without being pressed while it is down.
class TileLoader : public QObject
{
    Q_OBJECT

public:
    // Tiles are 256 px; anything much larger is not a tile and is never decoded.
    static constexpr int kMaxSide = 1024;

    explicit TileLoader(QObject *parent = nullptr);

    // The tiles in view now (any order); those loaded, loading or failed are skipped.
    void want(QList<TileWant> tiles);
    // Lets failed tiles be asked again (after a pan or zoom).
    void forgetFailures() { m_failed.clear(); }
    bool failed(const QString &url) const { return m_failed.contains(url); }

    // The tile image from bytes: 256 × 256, premultiplied; null for anything that is not a sane image.
    static QImage decode(const QByteArray &bytes);

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    // A tile arrived in the cache (or failed): the view repaints.
    void tileDone();

private:
    static constexpr int kParallel = 6;
    static constexpr std::chrono::milliseconds kLongestPause = std::chrono::minutes(2);
    static inline std::chrono::milliseconds s_firstPause = std::chrono::seconds(10);

    void startNext();
    QCoro::Task<> fetch(QString url);
    void askFailedAgain();

    QList<TileWant> m_view;  // every tile of the last view
    QList<TileWant> m_queue; // nearest last, so the next is taken from the end
    QSet<QString> m_loading;
    QSet<QString> m_failed;
    QTimer m_retry;
    std::chrono::milliseconds m_pause = s_firstPause;
};

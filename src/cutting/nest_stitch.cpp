#include "cutting/nest_stitch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kMeet = 0.05;
constexpr double kSame = 1e-12;
constexpr double kCell = 0.2;
// Cell indices beyond this stay at it: a coordinate near the limits of double keeps a finite cell, and the
// neighbours' ±1 never overflows.
constexpr double kCellLimit = 9.2e18;

double _dist(Vec2 p, Vec2 q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Chain ends by cell of 0.2 mm. Each bucket is a singly linked list in registration order; a piece found
// used while walking is unlinked, so a star of lines meeting in one point is walked once instead of once per
// chain. The candidates offered and their order are those of a list that keeps every registration.
class _PointGrid
{
public:
    explicit _PointGrid(qsizetype pieces) : m_seen(pieces, -1)
    {
        m_nodes.reserve(2 * pieces);
        // An open-addressed table at most a quarter full: a lookup is one or two probes.
        std::size_t capacity = 16;
        while (capacity < 8 * static_cast<std::size_t>(pieces))
            capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
    }

    void add(Vec2 p, int index)
    {
        const auto [i, j] = cellOf(p);
        Bucket &bucket = slotFor(keyOf(i, j), true)->bucket;
        m_nodes.push_back({index, -1});
        const int node = static_cast<int>(m_nodes.size() - 1);
        if (bucket.tail < 0)
            bucket.head = node;
        else
            m_nodes[bucket.tail].next = node;
        bucket.tail = node;
    }

    // Calls take(index) for each unused piece near p, in grid order, once each, until take answers true.
    template <typename Used, typename Take> void near(Vec2 p, const Used &used, const Take &take)
    {
        ++m_query;
        const auto [i, j] = cellOf(p);
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                Slot *slot = slotFor(keyOf(i + di, j + dj), false);
                if (slot && walk(slot->bucket, used, take))
                    return;
            }
        }
    }

private:
    struct Node
    {
        int piece;
        int next;
    };
    struct Bucket
    {
        int head = -1;
        int tail = -1;
    };
    struct Slot
    {
        std::int64_t key = 0;
        bool taken = false;
        Bucket bucket;
    };

    // The slot of a key: made when asked to, else nothing for a key not registered.
    Slot *slotFor(std::int64_t key, bool make)
    {
        std::size_t at =
            static_cast<std::size_t>((static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 20) &
            m_mask;
        for (;; at = (at + 1) & m_mask) {
            Slot &slot = m_slots[at];
            if (slot.taken && slot.key == key)
                return &slot;
            if (!slot.taken) {
                if (!make)
                    return nullptr;
                slot.taken = true;
                slot.key = key;
                return &slot;
            }
        }
    }

    static std::pair<std::int64_t, std::int64_t> cellOf(Vec2 p)
    {
        const auto index = [](double v) {
            return static_cast<std::int64_t>(std::clamp(std::floor(v / kCell), -kCellLimit, kCellLimit));
        };
        return {index(p.x), index(p.y)};
    }

    static std::int64_t keyOf(std::int64_t i, std::int64_t j)
    {
        // Two's-complement products that wrap, as the key is defined.
        const std::uint64_t a = static_cast<std::uint64_t>(i) * 73856093u;
        const std::uint64_t b = static_cast<std::uint64_t>(j) * 19349663u;
        return static_cast<std::int64_t>(a ^ b);
    }

    template <typename Used, typename Take> bool walk(Bucket &bucket, const Used &used, const Take &take)
    {
        int previous = -1;
        for (int node = bucket.head; node >= 0;) {
            const int piece = m_nodes[node].piece;
            const int next = m_nodes[node].next;
            if (used(piece)) {
                if (previous < 0)
                    bucket.head = next;
                else
                    m_nodes[previous].next = next;
                if (bucket.tail == node)
                    bucket.tail = previous;
            } else {
                previous = node;
                if (m_seen[piece] != m_query) {
                    m_seen[piece] = m_query;
                    if (take(piece))
                        return true;
                }
            }
            node = next;
        }
        return false;
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::vector<Node> m_nodes;
    std::vector<qint64> m_seen; // the query that last offered each piece
    qint64 m_query = 0;
};

// A chain grows at both ends: `front` holds the points before the starting piece in reverse order.
struct Chain
{
    std::vector<Vec2> front;
    std::vector<Vec2> back;

    Vec2 head() const { return front.empty() ? back.front() : front.back(); }
    Vec2 tail() const { return back.back(); }

    bool joinAtTail(const QList<Vec2> &piece)
    {
        const Vec2 end = tail();
        if (_dist(piece.first(), end) <= kMeet) {
            back.insert(back.end(), piece.begin() + 1, piece.end());
            return true;
        }
        if (_dist(piece.last(), end) <= kMeet) {
            back.insert(back.end(), piece.rbegin() + 1, piece.rend());
            return true;
        }
        return false;
    }

    bool joinAtHead(const QList<Vec2> &piece)
    {
        const Vec2 start = head();
        if (_dist(piece.last(), start) <= kMeet) {
            front.insert(front.end(), piece.rbegin() + 1, piece.rend());
            return true;
        }
        if (_dist(piece.first(), start) <= kMeet) {
            front.insert(front.end(), piece.begin() + 1, piece.end());
            return true;
        }
        return false;
    }

    QList<Vec2> points() const
    {
        QList<Vec2> all;
        all.reserve(static_cast<qsizetype>(front.size() + back.size()));
        for (auto p = front.rbegin(); p != front.rend(); ++p)
            all.append(*p);
        for (const Vec2 &p : back)
            all.append(p);
        return all;
    }
};

} // namespace

StitchResult stitchContours(const QList<QList<Vec2>> &contours, const QList<bool> &closed)
{
    StitchResult result;
    QList<QList<Vec2>> loose;
    for (qsizetype i = 0; i < contours.size(); ++i) {
        const QList<Vec2> &points = contours[i];
        if (points.size() < 2)
            continue;
        const bool flagged = i < closed.size() && closed[i];
        if (flagged || (points.size() >= 3 && _dist(points.first(), points.last()) <= kMeet)) {
            QList<Vec2> copy = points;
            if (_dist(points.last(), points.first()) > kSame)
                copy.append(points.first());
            result.contours.append(std::move(copy));
            result.closed.append(true);
        } else {
            loose.append(points);
        }
    }

    // The pieces share their points with the caller's contours: read them only through a const view, since a
    // non-const access would copy every piece.
    const QList<QList<Vec2>> &pieces = loose;
    _PointGrid grid(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        grid.add(pieces[i].first(), static_cast<int>(i));
        grid.add(pieces[i].last(), static_cast<int>(i));
    }
    std::vector<bool> used(pieces.size(), false);
    const auto isUsed = [&](int piece) { return bool(used[piece]); };
    // One chain's storage serves every chain in turn.
    Chain chain;
    for (qsizetype start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        used[start] = true;
        chain.front.clear();
        chain.back.assign(pieces[start].begin(), pieces[start].end());
        bool grew = false;
        for (;;) {
            bool joined = false;
            const auto tryAt = [&](bool atTail) {
                return [&, atTail](int piece) {
                    const bool took =
                        atTail ? chain.joinAtTail(pieces[piece]) : chain.joinAtHead(pieces[piece]);
                    if (took)
                        used[piece] = joined = true;
                    return took;
                };
            };
            grid.near(chain.tail(), isUsed, tryAt(true));
            if (!joined)
                grid.near(chain.head(), isUsed, tryAt(false));
            if (!joined)
                break;
            grew = true;
        }
        // A piece that met no other is its own chain: shared, not copied.
        QList<Vec2> points = grew ? chain.points() : pieces[start];
        const bool loop = points.size() >= 3 && _dist(points.constFirst(), points.constLast()) <= kMeet;
        if (loop)
            points.last() = points.first();
        result.contours.append(std::move(points));
        result.closed.append(loop);
    }
    return result;
}

#include "cutting/nest_stitch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kMeet = 0.05;
constexpr double kSame = 1e-12;
constexpr double kCell = 0.2;
// Cell indices beyond this stay at it: a coordinate near the limits of double keeps a finite cell, and the
// neighbours' ±1 never overflows.
constexpr double kCellLimit = 9.2e18;
// Chains started between two questions whether the stitching is still wanted, less one.
constexpr qsizetype kStartsBetweenAsks = (1 << 14) - 1;

double _dist(Vec2 p, Vec2 q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// Chain ends by cell of 0.2 mm. Each bucket is a singly linked list in registration order; a piece found
// used while walking is unlinked, so a star of lines meeting in one point is walked once instead of once per
// chain. The candidates offered and their order are those of a list that keeps every registration.
//
// A crowded bucket is not walked whole for every search: for each fine cell of 0.0125 mm a search starts
// from, it keeps, in the same order, only the pieces with an end that can lie within reach of that fine
// cell. Pieces left out could never join there, so the piece taken is the same; ends crowding just out of
// reach of a searched point are passed over once per fine cell instead of once per search.
class PointGrid
{
public:
    explicit PointGrid(qsizetype pieces) : m_seen(pieces, -1)
    {
        m_nodes.reserve(2 * pieces);
        // An open-addressed table at most half full.
        std::size_t capacity = 16;
        while (capacity < 4 * static_cast<std::size_t>(pieces))
            capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
        // Two bytes a piece: most cells searched hold no end, and the bits say so without a visit to the
        // slots, whose table is far larger than the processor's caches.
        m_filled.resize(capacity / 16);
    }

    // Registers both ends of a piece, its first end before its last.
    void addPiece(Vec2 first, Vec2 last, int index)
    {
        add(first, index);
        add(last, index);
    }

    // Calls take(index) for each unused piece near p, in grid order, once each, until take answers true.
    template <typename Used, typename Take> void near(Vec2 p, const Used &used, const Take &take)
    {
        ++m_query;
        const auto [i, j] = cellOf(p, kCell);
        const bool fine = std::abs(p.x) < kFineLimit && std::abs(p.y) < kFineLimit;
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                Slot *slot = slotFor(keyOf(i + di, j + dj), false);
                if (!slot)
                    continue;
                const bool filtered = fine && slot->count > kCrowded;
                Bucket &list = filtered ? reachable(*slot, p, used) : slot->bucket;
                if (walk(list, filtered ? m_links : m_nodes, used, take))
                    return;
            }
        }
    }

    // Candidates looked at so far, kept ones and used ones alike: the work the searches did.
    qint64 visits() const { return m_visits; }

private:
    // A bucket of no more entries than this is walked whole.
    static constexpr int kCrowded = 32;
    static constexpr double kFine = kCell / 16;
    // Beyond this a fine cell no longer tells where its points lie: such searches walk the whole bucket.
    static constexpr double kFineLimit = 1e9;
    // Rounding of a cell's bounds, far below any distance that matters.
    static constexpr double kSlack = 1e-4;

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
        int count = 0;
        Bucket bucket;
    };
    struct FineKey
    {
        std::size_t slot;
        std::int64_t x;
        std::int64_t y;
        bool operator==(const FineKey &) const = default;
    };
    struct FineHash
    {
        std::size_t operator()(const FineKey &k) const
        {
            return (k.slot * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(k.x) * 73856093u) ^
                   (static_cast<std::uint64_t>(k.y) * 19349663u);
        }
    };

    void add(Vec2 p, int index)
    {
        const auto [i, j] = cellOf(p, kCell);
        Slot &slot = *slotFor(keyOf(i, j), true);
        m_points.push_back(p);
        append(slot.bucket, m_nodes, index);
        ++slot.count;
    }

    static void append(Bucket &bucket, std::vector<Node> &nodes, int piece)
    {
        nodes.push_back({piece, -1});
        const int node = static_cast<int>(nodes.size() - 1);
        if (bucket.tail < 0)
            bucket.head = node;
        else
            nodes[bucket.tail].next = node;
        bucket.tail = node;
    }

    // The slot's pieces that may join a search from p's fine cell, in bucket order; made at the first
    // search from that cell. A piece may join when one of its ends lies within reach of the cell.
    template <typename Used> Bucket &reachable(Slot &slot, Vec2 p, const Used &used)
    {
        const auto [fx, fy] = cellOf(p, kFine);
        const FineKey key{static_cast<std::size_t>(&slot - m_slots.data()), fx, fy};
        const auto found = m_reachable.find(key);
        if (found != m_reachable.end())
            return found->second;
        Bucket kept;
        const double x0 = double(fx) * kFine;
        const double y0 = double(fy) * kFine;
        const auto inReach = [&](Vec2 q) {
            const double dx = std::max({x0 - q.x, q.x - (x0 + kFine), 0.0});
            const double dy = std::max({y0 - q.y, q.y - (y0 + kFine), 0.0});
            return std::hypot(dx, dy) <= kMeet + kSlack;
        };
        // Walked once here, and unused pieces only kept.
        int previous = -1;
        for (int node = slot.bucket.head; node >= 0;) {
            const int piece = m_nodes[node].piece;
            const int next = m_nodes[node].next;
            ++m_visits;
            if (used(piece)) {
                unlink(slot.bucket, m_nodes, previous, node, next);
            } else {
                previous = node;
                if (inReach(m_points[2 * std::size_t(piece)]) ||
                    inReach(m_points[2 * std::size_t(piece) + 1]))
                    append(kept, m_links, piece);
            }
            node = next;
        }
        return m_reachable.emplace(key, kept).first->second;
    }

    // The slot of a key: made when asked to, else nothing for a key not registered.
    Slot *slotFor(std::int64_t key, bool make)
    {
        const std::uint64_t hash = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        const std::size_t bit = static_cast<std::size_t>(std::rotr(hash, 40)) & (m_filled.size() * 64 - 1);
        std::uint64_t &word = m_filled[bit / 64];
        const std::uint64_t mark = std::uint64_t(1) << (bit % 64);
        if (!make && (word & mark) == 0)
            return nullptr;
        word |= mark;
        std::size_t at = static_cast<std::size_t>(hash >> 20) & m_mask;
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

    static std::pair<std::int64_t, std::int64_t> cellOf(Vec2 p, double size)
    {
        const auto index = [size](double v) {
            return static_cast<std::int64_t>(std::clamp(std::floor(v / size), -kCellLimit, kCellLimit));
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

    static void unlink(Bucket &bucket, std::vector<Node> &nodes, int previous, int node, int next)
    {
        if (previous < 0)
            bucket.head = next;
        else
            nodes[previous].next = next;
        if (bucket.tail == node)
            bucket.tail = previous;
    }

    template <typename Used, typename Take>
    bool walk(Bucket &bucket, std::vector<Node> &nodes, const Used &used, const Take &take)
    {
        int previous = -1;
        for (int node = bucket.head; node >= 0;) {
            const int piece = nodes[node].piece;
            const int next = nodes[node].next;
            ++m_visits;
            if (used(piece)) {
                unlink(bucket, nodes, previous, node, next);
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
    std::vector<std::uint64_t> m_filled; // a bit per hash of the keys registered
    std::vector<Node> m_nodes;
    std::vector<Vec2> m_points; // each piece's first and last end, by registration
    std::vector<Node> m_links;  // the lists of reachable pieces
    std::unordered_map<FineKey, Bucket, FineHash> m_reachable;
    std::vector<qint64> m_seen; // the query that last offered each piece
    qint64 m_query = 0;
    qint64 m_visits = 0;
};

// A chain grows at both ends: `front` holds the points before the starting piece in reverse order. Until it
// first grows it only refers to its starting piece, which most chains never leave.
struct Chain
{
    const QList<Vec2> *start = nullptr;
    bool grown = false;
    std::vector<Vec2> front;
    std::vector<Vec2> back;

    void begin(const QList<Vec2> &piece)
    {
        start = &piece;
        grown = false;
        front.clear();
        back.clear();
    }

    Vec2 head() const
    {
        if (!front.empty())
            return front.back();
        return grown ? back.front() : start->first();
    }
    Vec2 tail() const { return grown ? back.back() : start->last(); }

    bool joinAtTail(const QList<Vec2> &piece)
    {
        const Vec2 end = tail();
        if (_dist(piece.first(), end) <= kMeet) {
            grow();
            back.insert(back.end(), piece.begin() + 1, piece.end());
            return true;
        }
        if (_dist(piece.last(), end) <= kMeet) {
            grow();
            back.insert(back.end(), piece.rbegin() + 1, piece.rend());
            return true;
        }
        return false;
    }

    bool joinAtHead(const QList<Vec2> &piece)
    {
        const Vec2 first = head();
        if (_dist(piece.last(), first) <= kMeet) {
            grow();
            front.insert(front.end(), piece.rbegin() + 1, piece.rend());
            return true;
        }
        if (_dist(piece.first(), first) <= kMeet) {
            grow();
            front.insert(front.end(), piece.begin() + 1, piece.end());
            return true;
        }
        return false;
    }

    // The chain's points: the starting piece itself, shared, while it has not grown.
    QList<Vec2> points() const
    {
        if (!grown)
            return *start;
        QList<Vec2> all;
        all.reserve(static_cast<qsizetype>(front.size() + back.size()));
        for (auto p = front.rbegin(); p != front.rend(); ++p)
            all.append(*p);
        for (const Vec2 &p : back)
            all.append(p);
        return all;
    }

private:
    void grow()
    {
        if (!grown)
            back.assign(start->begin(), start->end());
        grown = true;
    }
};

} // namespace

StitchResult stitchContours(const QList<QList<Vec2>> &contours, const QList<bool> &closed,
                            const std::function<bool()> &abandoned)
{
    StitchResult result;
    result.contours.reserve(contours.size());
    result.closed.reserve(contours.size());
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
    PointGrid grid(pieces.size());
    for (qsizetype i = 0; i < pieces.size(); ++i)
        grid.addPiece(pieces[i].first(), pieces[i].last(), static_cast<int>(i));
    std::vector<bool> used(pieces.size(), false);
    const auto isUsed = [&](int piece) { return bool(used[piece]); };
    // One chain's storage serves every chain in turn.
    Chain chain;
    for (qsizetype start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        if ((start & kStartsBetweenAsks) == 0 && abandoned && abandoned())
            break;
        used[start] = true;
        chain.begin(pieces[start]);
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
        }
        QList<Vec2> points = chain.points();
        const bool loop = points.size() >= 3 && _dist(points.constFirst(), points.constLast()) <= kMeet;
        if (loop)
            points.last() = points.first();
        result.contours.append(std::move(points));
        result.closed.append(loop);
    }
    result.visits = grid.visits();
    return result;
}

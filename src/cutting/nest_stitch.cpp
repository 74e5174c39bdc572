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

// The two ends of a piece, kept side by side: the searches and joins read them far more often than the
// points between.
struct Ends
{
    Vec2 first;
    Vec2 last;
};

double _dist(Vec2 p, Vec2 q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

// _dist(p, q) <= kMeet, with the same answer. The distance is never below the larger of |dx| and |dy|, nor
// above their sum, so most pairs are told without the costly hypot; the sum is held a little inside the
// reach, clear of hypot's last-bit rounding. A not-a-number fails every test, as it fails the comparison.
bool meets(Vec2 p, Vec2 q)
{
    const double dx = std::abs(p.x - q.x);
    const double dy = std::abs(p.y - q.y);
    if (dx > kMeet || dy > kMeet)
        return false;
    if (dx + dy <= kMeet * (1 - 1e-9))
        return true;
    return _dist(p, q) <= kMeet;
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
    // Registers both ends of every piece, piece by piece, each one's first end before its last.
    explicit PointGrid(const std::vector<Ends> &ends) : m_ends(ends), m_seen(ends.size(), -1)
    {
        const std::size_t pieces = ends.size();
        m_nodes.reserve(2 * pieces);
        m_endCells.reserve(2 * pieces);
        m_cells.reserve(2 * pieces);
        // An open-addressed table at most half full.
        std::size_t capacity = 16;
        while (capacity < 4 * static_cast<std::size_t>(pieces))
            capacity *= 2;
        m_slots.resize(capacity, -1);
        m_mask = capacity - 1;
        // Two bytes a piece: most cells searched hold no end, and the bits say so without a visit to the
        // slots, whose table is far larger than the processor's caches.
        m_filled.resize(capacity / 16);
        addEnds();
    }

    // Calls take(index) for each unused piece near the given end of a piece, in grid order, once each, until
    // take answers true. The end is numbered as registered: twice the piece, plus one for its last end.
    template <typename Used, typename Take> void near(qsizetype end, const Used &used, const Take &take)
    {
        ++m_query;
        const Vec2 p = endPoint(std::size_t(end));
        const auto [i, j] = cellOf(p, kCell);
        const bool fine = std::abs(p.x) < kFineLimit && std::abs(p.y) < kFineLimit;
        // The neighbours' places in the table are asked for all at once, so that their reads from memory
        // overlap instead of following one another.
        fetchNeighbourPlaces(i, j);
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                // The end's own cell is known since its registration: no look-up in the far larger table.
                const int cell =
                    di == 0 && dj == 0 ? m_endCells[std::size_t(end)] : cellFor(keyOf(i + di, j + dj), false);
                if (cell < 0)
                    continue;
                Cell &at = m_cells[std::size_t(cell)];
                const bool filtered = fine && at.count > kCrowded;
                Bucket &list = filtered ? reachable(cell, p, used) : at.bucket;
                if (walk(list, filtered ? m_links : m_nodes, used, take))
                    return;
            }
        }
    }

    // Fetches early what a search from the end will read: the marks of its cell and its neighbours', then,
    // once those are at hand, the table's places of the marked ones. Searches follow the registration order
    // closely, so the ends of pieces a few starts ahead are fetched while the current one is searched.
    void fetchMarks(qsizetype end) const
    {
        const auto [i, j] = cellOf(endPoint(std::size_t(end)), kCell);
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const std::uint64_t hash = static_cast<std::uint64_t>(keyOf(i + di, j + dj)) * kHashFactor;
                __builtin_prefetch(&m_filled[filledWord(hash)]);
            }
        }
    }
    void fetchPlaces(qsizetype end) const
    {
        const auto [i, j] = cellOf(endPoint(std::size_t(end)), kCell);
        fetchNeighbourPlaces(i, j);
        __builtin_prefetch(&m_cells[std::size_t(m_endCells[std::size_t(end)])]);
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
    static constexpr std::uint64_t kHashFactor = 0x9E3779B97F4A7C15ull;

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
    // Cells are numbered as first registered, so that the searches, which follow the registration order
    // closely, find their cells near each other in memory. The open-addressed table holds only their
    // numbers (-1 where free), four bytes a place: it is far larger than the processor's caches, and the
    // key to compare lies in the cell, near the cells the search just used.
    struct Cell
    {
        std::int64_t key = 0;
        int count = 0;
        Bucket bucket;
    };
    struct FineKey
    {
        std::size_t cell;
        std::int64_t x;
        std::int64_t y;
        bool operator==(const FineKey &) const = default;
    };
    struct FineHash
    {
        std::size_t operator()(const FineKey &k) const
        {
            return (k.cell * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::uint64_t>(k.x) * 73856093u) ^
                   (static_cast<std::uint64_t>(k.y) * 19349663u);
        }
    };

    Vec2 endPoint(std::size_t end) const
    {
        return end % 2 == 0 ? m_ends[end / 2].first : m_ends[end / 2].last;
    }

    // The table is far larger than the processor's caches: the places of ends a little ahead are fetched
    // early, so that their reads from memory overlap.
    void addEnds()
    {
        constexpr std::size_t kAhead = 8;
        const std::size_t count = 2 * m_ends.size();
        for (std::size_t end = 0; end < count; ++end) {
            if (end + kAhead < count) {
                const auto [i, j] = cellOf(endPoint(end + kAhead), kCell);
                const std::uint64_t hash = static_cast<std::uint64_t>(keyOf(i, j)) * kHashFactor;
                __builtin_prefetch(&m_filled[filledWord(hash)], 1);
                __builtin_prefetch(&m_slots[static_cast<std::size_t>(hash >> 20) & m_mask], 1);
            }
            add(endPoint(end), static_cast<int>(end / 2));
        }
    }

    void add(Vec2 p, int index)
    {
        const auto [i, j] = cellOf(p, kCell);
        const int cell = cellFor(keyOf(i, j), true);
        m_endCells.push_back(cell);
        Cell &at = m_cells[std::size_t(cell)];
        append(at.bucket, m_nodes, index);
        ++at.count;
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

    // The cell's pieces that may join a search from p's fine cell, in bucket order; made at the first
    // search from that fine cell. A piece may join when one of its ends lies within reach of the fine cell.
    template <typename Used> Bucket &reachable(int cell, Vec2 p, const Used &used)
    {
        const auto [fx, fy] = cellOf(p, kFine);
        const FineKey key{static_cast<std::size_t>(cell), fx, fy};
        Bucket &bucket = m_cells[std::size_t(cell)].bucket;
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
        for (int node = bucket.head; node >= 0;) {
            const int piece = m_nodes[node].piece;
            const int next = m_nodes[node].next;
            ++m_visits;
            if (used(piece)) {
                unlink(bucket, m_nodes, previous, node, next);
            } else {
                previous = node;
                if (inReach(m_ends[std::size_t(piece)].first) || inReach(m_ends[std::size_t(piece)].last))
                    append(kept, m_links, piece);
            }
            node = next;
        }
        return m_reachable.emplace(key, kept).first->second;
    }

    // Two bits of one word mark a key: a key not registered is told apart by them several times more often
    // than by one, for the same single read.
    std::size_t filledWord(std::uint64_t hash) const
    {
        return (static_cast<std::size_t>(std::rotr(hash, 40)) & (m_filled.size() * 64 - 1)) / 64;
    }
    static std::uint64_t filledMark(std::uint64_t hash)
    {
        return (std::uint64_t(1) << (std::rotr(hash, 40) % 64)) | (std::uint64_t(1) << ((hash >> 14) % 64));
    }

    // The cell of a key: made when asked to, else -1 for a key not registered.
    int cellFor(std::int64_t key, bool make)
    {
        const std::uint64_t hash = static_cast<std::uint64_t>(key) * kHashFactor;
        std::uint64_t &word = m_filled[filledWord(hash)];
        const std::uint64_t mark = filledMark(hash);
        if (!make && (word & mark) != mark)
            return -1;
        word |= mark;
        std::size_t at = static_cast<std::size_t>(hash >> 20) & m_mask;
        for (;; at = (at + 1) & m_mask) {
            int &slot = m_slots[at];
            if (slot >= 0 && m_cells[std::size_t(slot)].key == key)
                return slot;
            if (slot < 0) {
                if (!make)
                    return -1;
                slot = static_cast<int>(m_cells.size());
                m_cells.push_back({key, 0, {}});
                return slot;
            }
        }
    }

    // The table places of the marked cells around cell (i, j), the end's own cell left out: its cell is known
    // since its registration.
    void fetchNeighbourPlaces(std::int64_t i, std::int64_t j) const
    {
        for (int di = -1; di <= 1; ++di) {
            for (int dj = -1; dj <= 1; ++dj) {
                const std::uint64_t hash = static_cast<std::uint64_t>(keyOf(i + di, j + dj)) * kHashFactor;
                const std::uint64_t mark = filledMark(hash);
                if ((di != 0 || dj != 0) && (m_filled[filledWord(hash)] & mark) == mark)
                    __builtin_prefetch(&m_slots[static_cast<std::size_t>(hash >> 20) & m_mask]);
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

    const std::vector<Ends> &m_ends; // by piece
    std::vector<int> m_slots;
    std::size_t m_mask = 0;
    std::vector<Cell> m_cells;
    std::vector<std::uint64_t> m_filled; // a bit per hash of the keys registered
    std::vector<Node> m_nodes;
    std::vector<int> m_endCells; // the cell of each of them
    std::vector<Node> m_links;   // the lists of reachable pieces
    std::unordered_map<FineKey, Bucket, FineHash> m_reachable;
    std::vector<qint64> m_seen; // the query that last offered each piece
    qint64 m_query = 0;
    qint64 m_visits = 0;
};

// A chain grows at both ends: `front` holds the points before the starting piece in reverse order. Until it
// first grows it only refers to its starting piece, which most chains never leave. Its head and tail are
// always ends of pieces, numbered as the grid registered them.
struct Chain
{
    QList<Vec2> *start = nullptr;
    Ends startEnds;
    bool grown = false;
    std::vector<Vec2> front;
    std::vector<Vec2> back;
    qsizetype headEnd = 0;
    qsizetype tailEnd = 0;

    void begin(QList<Vec2> &piece, const Ends &ends, qsizetype index)
    {
        start = &piece;
        startEnds = ends;
        grown = false;
        front.clear();
        back.clear();
        headEnd = 2 * index;
        tailEnd = 2 * index + 1;
    }

    Vec2 head() const
    {
        if (!front.empty())
            return front.back();
        return grown ? back.front() : startEnds.first;
    }
    Vec2 tail() const { return grown ? back.back() : startEnds.last; }

    bool joinAtTail(const QList<Vec2> &piece, const Ends &ends, qsizetype index)
    {
        const Vec2 end = tail();
        if (meets(ends.first, end)) {
            grow();
            back.insert(back.end(), piece.begin() + 1, piece.end());
            tailEnd = 2 * index + 1;
            return true;
        }
        if (meets(ends.last, end)) {
            grow();
            back.insert(back.end(), piece.rbegin() + 1, piece.rend());
            tailEnd = 2 * index;
            return true;
        }
        return false;
    }

    bool joinAtHead(const QList<Vec2> &piece, const Ends &ends, qsizetype index)
    {
        const Vec2 first = head();
        if (meets(ends.last, first)) {
            grow();
            front.insert(front.end(), piece.rbegin() + 1, piece.rend());
            headEnd = 2 * index;
            return true;
        }
        if (meets(ends.first, first)) {
            grow();
            front.insert(front.end(), piece.begin() + 1, piece.end());
            headEnd = 2 * index + 1;
            return true;
        }
        return false;
    }

    // The chain's points: the starting piece itself, moved out, while it has not grown. Once only: no other
    // chain reads a starting piece.
    QList<Vec2> takePoints()
    {
        if (!grown)
            return std::move(*start);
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
            back.assign(start->cbegin(), start->cend());
        grown = true;
    }
};

} // namespace

StitchResult stitchContours(QList<QList<Vec2>> contours, const QList<bool> &closed,
                            const std::function<bool()> &abandoned)
{
    StitchResult result;
    result.contours.reserve(contours.size());
    result.closed.reserve(contours.size());
    // The contours are this call's own from here on: each goes into the result, or into the chain it starts,
    // by a move. The pieces are only read through const references until then: a piece may still share its
    // points with the caller's copy.
    QList<Vec2> *const all = contours.data();
    std::vector<QList<Vec2> *> pieces;
    std::vector<Ends> ends;
    constexpr qsizetype kAhead = 8;
    for (qsizetype i = 0; i < contours.size(); ++i) {
        // Each contour's points lie elsewhere in memory: the ends of those a little ahead are fetched early.
        if (i + kAhead < contours.size() && !all[i + kAhead].isEmpty()) {
            const QList<Vec2> &ahead = all[i + kAhead];
            __builtin_prefetch(ahead.constData());
            __builtin_prefetch(ahead.constData() + ahead.size() - 1);
        }
        QList<Vec2> &points = all[i];
        if (points.size() < 2)
            continue;
        const Vec2 first = points.constFirst();
        const Vec2 last = points.constLast();
        const bool flagged = i < closed.size() && closed[i];
        if (flagged || (points.size() >= 3 && meets(first, last))) {
            QList<Vec2> taken = std::move(points);
            if (_dist(last, first) > kSame)
                taken.append(first);
            result.contours.append(std::move(taken));
            result.closed.append(true);
        } else {
            pieces.push_back(&points);
            ends.push_back({first, last});
        }
    }

    PointGrid grid(ends);
    constexpr std::size_t kMarksAhead = 4;
    constexpr std::size_t kPlacesAhead = 2;
    std::vector<bool> used(pieces.size(), false);
    const auto isUsed = [&](int piece) { return bool(used[piece]); };
    // One chain's storage serves every chain in turn.
    Chain chain;
    for (std::size_t start = 0; start < pieces.size(); ++start) {
        if (used[start])
            continue;
        if ((start & kStartsBetweenAsks) == 0 && abandoned && abandoned())
            break;
        used[start] = true;
        for (const std::size_t ahead : {start + kMarksAhead, start + kPlacesAhead}) {
            if (ahead >= pieces.size())
                continue;
            const auto end = static_cast<qsizetype>(2 * ahead);
            if (ahead == start + kMarksAhead) {
                grid.fetchMarks(end);
                grid.fetchMarks(end + 1);
            } else {
                grid.fetchPlaces(end);
                grid.fetchPlaces(end + 1);
                // Most joins take a piece registered next to the chain's start.
                __builtin_prefetch(pieces[ahead]->constData());
            }
        }
        chain.begin(*pieces[start], ends[start], static_cast<qsizetype>(start));
        for (;;) {
            bool joined = false;
            const auto tryAt = [&](bool atTail) {
                return [&, atTail](int piece) {
                    const auto at = static_cast<std::size_t>(piece);
                    const bool took = atTail ? chain.joinAtTail(*pieces[at], ends[at], piece)
                                             : chain.joinAtHead(*pieces[at], ends[at], piece);
                    // A piece taken is in the chain's points now: its own go back while they are still in the
                    // processor's caches, rather than with all the others at the end.
                    if (took) {
                        used[at] = joined = true;
                        *pieces[at] = QList<Vec2>();
                    }
                    return took;
                };
            };
            grid.near(chain.tailEnd, isUsed, tryAt(true));
            if (!joined)
                grid.near(chain.headEnd, isUsed, tryAt(false));
            if (!joined)
                break;
        }
        // The chain's head and tail are its first and last points, at hand without a visit to the points.
        const bool meetsItself = meets(chain.head(), chain.tail());
        QList<Vec2> points = chain.takePoints();
        const bool loop = points.size() >= 3 && meetsItself;
        if (loop)
            points.last() = points.first();
        result.contours.append(std::move(points));
        result.closed.append(loop);
    }
    result.visits = grid.visits();
    return result;
}

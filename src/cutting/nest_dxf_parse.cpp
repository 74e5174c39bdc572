#include "cutting/nest_dxf_parse.h"

#include "cutting/nest_dxf_curves.h"
#include "cutting/nest_dxf_text.h"
#include "cutting/nest_stitch.h"
#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_turns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;
using namespace NestDxf;

namespace {

// Block references nest at most eight levels below the drawing.
constexpr int kMaxDepth = 9;
// Reading work allowed: each copy of an entity walks its groups a few times; blocks inserted many times walk
// theirs again. The base lets a small file whose blocks multiply up to the point limit be read.
constexpr qint64 kBaseWork = 100'000'000;
constexpr qint64 kWorkPerPair = 32;
// Pairs read between two questions whether the read is still wanted, less one.
constexpr std::size_t kPairsBetweenAsks = (1 << 20) - 1;

// A plane affine map: (x, y) → (a·x + c·y + e, b·x + d·y + f).
struct Xf
{
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // Every coefficient that of the map leaving points in place (zeros of positive sign): apply() then only
    // adds +0.0 to each coordinate of a finite point, turning a −0 into +0.
    bool unmoved() const
    {
        const auto bits = [](double v) { return std::bit_cast<quint64>(v); };
        return bits(a) == bits(1.0) && bits(d) == bits(1.0) && (bits(b) | bits(c) | bits(e) | bits(f)) == 0;
    }
    // This map after `inner`.
    Xf after(const Xf &in) const
    {
        return {a * in.a + c * in.b, b * in.a + d * in.b,     a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
    }
};

// Eight bytes a pair: a large drawing holds millions of them, and every fresh page of memory costs time.
// Codes beyond 16 bits are none the reader asks for and become kForeignCode; values of 64 KB or more keep
// their length aside.
struct Pair
{
    static constexpr quint16 kLongValue = std::numeric_limits<quint16>::max();
    static constexpr qint16 kForeignCode = std::numeric_limits<qint16>::min();

    quint32 offset;
    quint16 size;
    qint16 code;
};

enum class Kind : quint8 { Line, Circle, Arc, Ellipse, LwPolyline, Polyline, Vertex, Spline, Insert, Other };
// The words of code-0 pairs that bound sections and blocks, matched exactly.
enum class Word : quint8 { None, Section, EndSec, Block, EndBlk };

Kind kindOf(std::string_view type)
{
    static constexpr std::array<std::pair<std::string_view, Kind>, 9> kKinds{
        {{"LINE", Kind::Line},
         {"CIRCLE", Kind::Circle},
         {"ARC", Kind::Arc},
         {"ELLIPSE", Kind::Ellipse},
         {"LWPOLYLINE", Kind::LwPolyline},
         {"POLYLINE", Kind::Polyline},
         {"VERTEX", Kind::Vertex},
         {"SPLINE", Kind::Spline},
         {"INSERT", Kind::Insert}}};
    for (const auto &[name, kind] : kKinds) {
        if (type == name)
            return kind;
    }
    return Kind::Other;
}

struct Named
{
    Kind kind;
    Word word;
};

// An entity is the run of pairs after its code-0 pair, up to the next one.
struct Entity
{
    Kind kind;
    quint32 begin;
    quint32 end;
};

struct Block
{
    Vec2 base;
    std::vector<Entity> entities;
};

double _unitScale(int code)
{
    switch (code) {
    case 1:
        return 25.4;
    case 2:
        return 304.8;
    case 5:
        return 10;
    case 6:
        return 1000;
    default:
        return 1;
    }
}

// The single-valued codes the reader asks an entity for, each with a slot of the entity's index.
constexpr int kSlots = 14;
constexpr quint32 kNone = std::numeric_limits<quint32>::max();
constexpr std::array<int, kSlots> kIndexedCodes{2, 10, 11, 20, 21, 40, 41, 42, 44, 45, 50, 51, 70, 71};

constexpr std::array<qint8, 72> slotTable()
{
    std::array<qint8, 72> table{};
    for (qint8 &slot : table)
        slot = -1;
    for (int k = 0; k < kSlots; ++k)
        table[static_cast<std::size_t>(kIndexedCodes[static_cast<std::size_t>(k)])] = static_cast<qint8>(k);
    return table;
}
constexpr std::array<qint8, 72> kSlotOf = slotTable();

int slotOf(int code)
{
    return code >= 0 && code < static_cast<int>(kSlotOf.size()) ? kSlotOf[static_cast<std::size_t>(code)]
                                                                : -1;
}

// The line breaks ("\n" and "\r") of the bytes, found 64 bytes at a time: lines of a drawing are a few
// bytes long, and a search per line spent more on starting and ending than on looking.
class LineBreaks
{
public:
    LineBreaks(const char *data, quint32 size) : m_data(data), m_size(size) { load(0); }

    // The first break at or after `from`, else the size. Asked with `from` never going back.
    quint32 from(quint32 from)
    {
        if (from >= m_base + kWindow) {
            if (from >= m_size)
                return m_size;
            load(from - from % kWindow);
        }
        quint64 left = m_mask & (~quint64(0) << (from - m_base));
        while (left == 0) {
            if (m_size - m_base <= kWindow)
                return m_size;
            load(m_base + kWindow);
            left = m_mask;
        }
        return m_base + static_cast<quint32>(std::countr_zero(left));
    }

private:
    static constexpr quint32 kWindow = 64;

    // A bit per byte of the window from `base`, set where a break is; none past the end.
    void load(quint32 base)
    {
        m_base = base;
        const quint32 left = m_size - base;
        if (left >= kWindow) {
            m_mask = breaks(m_data + base);
            return;
        }
        char tail[kWindow] = {};
        std::memcpy(tail, m_data + base, left);
        m_mask = breaks(tail);
    }

    static quint64 breaks(const char *p)
    {
#ifdef __SSE2__
        const __m128i feed = _mm_set1_epi8('\n');
        const __m128i ret = _mm_set1_epi8('\r');
        quint64 mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
            const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, ret));
            mask |= quint64(static_cast<quint16>(_mm_movemask_epi8(hits))) << (16 * k);
        }
        return mask;
#else
        quint64 mask = 0;
        for (quint32 k = 0; k < kWindow; ++k) {
            if (p[k] == '\n' || p[k] == '\r')
                mask |= quint64(1) << k;
        }
        return mask;
#endif
    }

    const char *m_data;
    quint32 m_size;
    quint32 m_base = 0;
    quint64 m_mask = 0;
};

class Reader
{
public:
    Reader(const QByteArray &bytes, const DxfAbandoned &abandoned) : m_bytes(bytes), m_text(bytes)
    {
        m_budget.abandoned = abandoned;
    }

    DxfGeometry read();

private:
    void _readPairs();
    quint32 _findEndSec(quint32 from) const;
    void _readEntities(quint32 from, quint32 to, std::vector<Entity> &into) const;
    void _readBlocks(quint32 from, quint32 to);
    void readHeader(quint32 from, quint32 to);
    void _emit(const std::vector<Entity> &entities, const Xf &xf, int depth);
    void emitInsert(const Entity &entity, const Xf &xf, int depth);
    void emitPolyline(const std::vector<Entity> &entities, std::size_t &i, const Xf &xf);
    void _add(QList<Vec2> points, bool closed, const Xf &xf);

    // An entity's points in its own frame, before any insertion moves them; nothing when it draws none.
    struct Flat
    {
        QList<Vec2> points;
        bool closed = false;
    };
    std::optional<Flat> flatten(const Entity &e);
    // A block entity read once for all its copies, with the reading work each copy is charged again.
    struct Copied
    {
        std::optional<Flat> flat;
        bool indexed = false; // its codes were indexed
        qint64 work = 0;      // charged besides the indexing
    };
    const Copied &flattenInBlock(const Entity &e);
    QList<Vec2> polyline(const QList<Vec2> &vertices, const QList<double> &bulges, bool closed);
    void ensureRoom(qsizetype more) const;

    std::string_view raw(quint32 pair) const
    {
        const Pair &p = m_pairs[pair];
        return {m_bytes.constData() + p.offset, p.size != Pair::kLongValue ? p.size : m_longValues.at(pair)};
    }
    // The group code a line spells, into `code`; false when it spells none.
    bool groupCode(std::string_view line, int &code) const
    {
        // Most codes are one to three bare digits.
        if (!line.empty() && line.size() <= 3) {
            code = 0;
            for (const char c : line) {
                if (c < '0' || c > '9')
                    return spelledCode(line, code);
                code = code * 10 + (c - '0');
            }
            return true;
        }
        return spelledCode(line, code);
    }
    bool spelledCode(std::string_view line, int &code) const
    {
        const std::optional<int> read = DxfLimits::readGroupCode(m_text.trimmed(line));
        code = read.value_or(0);
        return read.has_value();
    }
    std::string_view trimmedValue(quint32 pair) const { return m_text.trimmed(raw(pair)); }
    bool isZero(quint32 pair, Word word) const
    {
        return m_pairs[pair].code == 0 && m_named[pair].word == word;
    }
    // What a code-0 value names, told while its bytes are at hand: the later walks over millions of pairs
    // would fetch them from memory again.
    void tell(bool zero, std::string_view value);
    std::optional<double> number(quint32 pair) const;
    // The first pair of a code an entity is asked for, found in one walk over the entity's pairs.
    std::optional<quint32> firstPair(const Entity &e, int code) const;

    // The accessors of one entity, over its pairs in file order.
    std::optional<double> num(const Entity &e, int code) const;
    double numOr(const Entity &e, int code, double fallback) const { return num(e, code).value_or(fallback); }
    qint64 intOr(const Entity &e, int code, qint64 fallback) const;
    std::string_view str(const Entity &e, int code) const;
    // Into one of the scratch lists below, which keep their room from entity to entity.
    const QList<double> &all(const Entity &e, int code, QList<double> &into) const;
    const QList<double> &bulgesAligned(const Entity &e, qsizetype count) const;
    QList<Vec2> points(const Entity &e, int xCode, int yCode) const;

    const QByteArray &m_bytes;
    NestDxfText m_text;
    std::vector<Pair> m_pairs;
    // By pair, what a code-0 pair names (nothing for the others).
    std::vector<Named> m_named;
    std::unordered_map<quint32, quint32> m_longValues; // by pair index
    std::vector<Entity> m_entities;
    std::unordered_map<std::string_view, Block> m_blocks;
    double m_scale = 1;
    QList<QList<Vec2>> m_contours;
    QList<bool> m_closed;
    qsizetype m_points = 0;
    qsizetype m_inserted = 0;
    // Charged with the pairs every accessor walks, so blocks inserted many times pay for what they re-read.
    mutable ReadBudget m_budget;
    // Where the single-valued codes of the entity last asked about first occur (kNone: nowhere).
    mutable const Entity *m_indexed = nullptr;
    mutable std::array<quint32, kSlots> m_first{};
    mutable const Entity *m_firstOf = nullptr; // whose codes m_first holds
    std::unordered_map<const Entity *, Copied> m_copied;
    // Lists an entity is read through on its way to a contour; none of them outlives the entity.
    mutable QList<double> m_xs;
    mutable QList<double> m_ys;
    mutable QList<double> m_bulges;
    mutable QList<double> m_knots;
    QList<Vec2> m_vertices;
};

void Reader::_readPairs()
{
    // Lines end at "\r\n", a lone "\r" or "\n"; the text after the last break is a line too, empty or not.
    const char *data = m_bytes.constData();
    const auto size = static_cast<quint32>(m_bytes.size());
    struct Line
    {
        quint32 start;
        quint32 end;  // exclusive, before the break
        quint32 next; // start of the next line, or past the end when this is the last
    };
    LineBreaks breaks(data, size);
    const auto lineAt = [&](quint32 start) -> Line {
        const quint32 end = breaks.from(start);
        if (end >= size)
            return {start, size, size + 1};
        const quint32 next = data[end] == '\r' && end + 1 < size && data[end + 1] == '\n' ? end + 2 : end + 1;
        return {start, end, next};
    };
    m_pairs.reserve(size / 8);
    m_named.reserve(size / 8);
    Line line = lineAt(0);
    while (line.next <= size) { // a line follows
        const Line value = lineAt(line.next);
        if (int code = 0; groupCode({data + line.start, line.end - line.start}, code)) {
            const quint32 length = value.end - value.start;
            if (length >= Pair::kLongValue)
                m_longValues.emplace(static_cast<quint32>(m_pairs.size()), length);
            const bool narrow = code > Pair::kForeignCode && code <= std::numeric_limits<qint16>::max();
            m_pairs.push_back({value.start, static_cast<quint16>(std::min<quint32>(length, Pair::kLongValue)),
                               narrow ? static_cast<qint16>(code) : Pair::kForeignCode});
            tell(code == 0, {data + value.start, length});
            if (value.next > size)
                break;
            if ((m_pairs.size() & kPairsBetweenAsks) == 0)
                m_budget.ask();
            line = lineAt(value.next);
        } else {
            line = value;
        }
    }
}

void Reader::tell(bool zero, std::string_view value)
{
    if (!zero) {
        m_named.push_back({Kind::Other, Word::None});
        return;
    }
    const std::string_view text = m_text.trimmed(value);
    // Types are mostly written in capitals already.
    const bool capitals = std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const Kind kind = capitals ? kindOf(text) : kindOf(m_text.upper(text));
    static constexpr std::array<std::pair<std::string_view, Word>, 4> kWords{{{"SECTION", Word::Section},
                                                                              {"ENDSEC", Word::EndSec},
                                                                              {"BLOCK", Word::Block},
                                                                              {"ENDBLK", Word::EndBlk}}};
    Word word = Word::None;
    for (const auto &[name, named] : kWords) {
        if (text == name)
            word = named;
    }
    m_named.push_back({kind, word});
}

quint32 Reader::_findEndSec(quint32 from) const
{
    const auto count = static_cast<quint32>(m_pairs.size());
    for (quint32 i = from; i < count; ++i) {
        if (isZero(i, Word::EndSec))
            return i;
    }
    return count - 1;
}

void Reader::_readEntities(quint32 from, quint32 to, std::vector<Entity> &into) const
{
    quint32 i = from;
    while (i < to && m_pairs[i].code != 0)
        ++i;
    while (i < to) {
        const Kind kind = m_named[i].kind;
        quint32 end = i + 1;
        while (end < to && m_pairs[end].code != 0)
            ++end;
        into.push_back({kind, i + 1, end});
        i = end;
    }
}

void Reader::_readBlocks(quint32 from, quint32 to)
{
    quint32 i = from;
    while (i < to) {
        if (!isZero(i, Word::Block)) {
            ++i;
            continue;
        }
        quint32 headerEnd = i + 1;
        while (headerEnd < to && m_pairs[headerEnd].code != 0)
            ++headerEnd;
        std::string_view name;
        std::optional<quint32> lastX;
        std::optional<quint32> lastY;
        for (quint32 k = i + 1; k < headerEnd; ++k) {
            if (m_pairs[k].code == 2 && name.empty())
                name = trimmedValue(k);
            else if (m_pairs[k].code == 10)
                lastX = k;
            else if (m_pairs[k].code == 20)
                lastY = k;
        }
        quint32 endBlk = headerEnd;
        while (endBlk < to && !isZero(endBlk, Word::EndBlk))
            ++endBlk;
        if (!name.empty()) {
            // The base point is read with a decimal point only.
            const auto coordinate = [&](std::optional<quint32> pair) {
                return pair ? DxfLimits::readFiniteNumber(trimmedValue(*pair)).value_or(0) : 0.0;
            };
            Block block{{coordinate(lastX), coordinate(lastY)}, {}};
            _readEntities(headerEnd, endBlk, block.entities);
            m_blocks.insert_or_assign(name, std::move(block));
        }
        i = endBlk + 1;
    }
}

void Reader::readHeader(quint32 from, quint32 to)
{
    for (quint32 i = from; i < to; ++i) {
        if (m_pairs[i].code != 9 || trimmedValue(i) != "$INSUNITS")
            continue;
        std::optional<int> code;
        if (i + 1 < m_pairs.size())
            code = DxfLimits::readGroupCode(trimmedValue(i + 1));
        m_scale = _unitScale(code.value_or(4));
        return;
    }
}

std::optional<double> Reader::number(quint32 pair) const
{
    const std::string_view text = trimmedValue(pair);
    // A decimal comma reads as a point.
    if (double value = 0; DxfLimits::readPlainDecimal(text, value, ','))
        return value;
    if (std::find(text.begin(), text.end(), ',') == text.end())
        return DxfLimits::readFiniteNumber(text);
    std::string pointed(text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return DxfLimits::readFiniteNumber(pointed);
}

std::optional<quint32> Reader::firstPair(const Entity &e, int code) const
{
    const int slot = slotOf(code);
    if (slot < 0) {
        m_budget.charge(e.end - e.begin);
        for (quint32 i = e.begin; i < e.end; ++i) {
            if (m_pairs[i].code == code)
                return i;
        }
        return std::nullopt;
    }
    // Entities are asked for several codes in a row: one walk answers them all.
    if (m_indexed != &e) {
        m_budget.charge(e.end - e.begin);
        m_indexed = &e;
    }
    if (m_firstOf != &e) {
        m_first.fill(kNone);
        for (quint32 i = e.end; i-- > e.begin;) {
            if (const int at = slotOf(m_pairs[i].code); at >= 0)
                m_first[static_cast<std::size_t>(at)] = i;
        }
        m_firstOf = &e;
    }
    const quint32 pair = m_first[static_cast<std::size_t>(slot)];
    return pair == kNone ? std::nullopt : std::optional<quint32>(pair);
}

std::optional<double> Reader::num(const Entity &e, int code) const
{
    const auto pair = firstPair(e, code);
    return pair ? number(*pair) : std::nullopt;
}

qint64 Reader::intOr(const Entity &e, int code, qint64 fallback) const
{
    const auto value = num(e, code);
    if (!value)
        return fallback;
    constexpr double kLimit = 9.2e18;
    return static_cast<qint64>(std::clamp(std::round(*value), -kLimit, kLimit));
}

std::string_view Reader::str(const Entity &e, int code) const
{
    const auto pair = firstPair(e, code);
    return pair ? trimmedValue(*pair) : std::string_view{};
}

const QList<double> &Reader::all(const Entity &e, int code, QList<double> &values) const
{
    m_budget.charge(e.end - e.begin);
    values.clear();
    for (quint32 i = e.begin; i < e.end; ++i) {
        if (m_pairs[i].code != code)
            continue;
        if (const auto value = number(i))
            values.append(*value);
    }
    return values;
}

const QList<double> &Reader::bulgesAligned(const Entity &e, qsizetype count) const
{
    m_budget.charge(e.end - e.begin);
    QList<double> &bulges = m_bulges;
    bulges.fill(0.0, count);
    qsizetype vertex = -1;
    for (quint32 i = e.begin; i < e.end; ++i) {
        if (m_pairs[i].code == 10)
            ++vertex;
        else if (m_pairs[i].code == 42 && vertex >= 0 && vertex < count)
            bulges[vertex] = number(i).value_or(0);
    }
    return bulges;
}

QList<Vec2> Reader::points(const Entity &e, int xCode, int yCode) const
{
    const QList<double> &xs = all(e, xCode, m_xs);
    const QList<double> &ys = all(e, yCode, m_ys);
    QList<Vec2> pts;
    if (xs.size() < 2 || xs.size() != ys.size())
        return pts;
    pts.reserve(xs.size());
    for (qsizetype i = 0; i < xs.size(); ++i)
        pts.append({xs[i], ys[i]});
    return pts;
}

void Reader::ensureRoom(qsizetype more) const
{
    if (more > DxfLimits::kMaxPoints - m_points)
        throw DxfParseException(QString::fromStdString(DxfLimits::tooManyPoints()));
}

void Reader::_add(QList<Vec2> pts, bool closed, const Xf &xf)
{
    if (pts.size() < 2)
        return;
    // Closed where the placed ends differ, before millimetres, which may merge ends a unit apart.
    const Vec2 first = xf.apply(pts.constFirst());
    const Vec2 last = xf.apply(pts.constLast());
    const bool closing = closed && (last.x != first.x || last.y != first.y);
    const qsizetype size = pts.size() + (closing ? 1 : 0);
    ensureRoom(size);
    m_points += size;
    // Placed and in millimetres in one pass while the points are at hand; a point that overflowed on the way
    // (a huge scale, a huge radius) drops its contour.
    if (!pts.isDetached() || pts.capacity() < size) {
        QList<Vec2> room;
        room.reserve(size);
        room.append(pts);
        pts = std::move(room);
    }
    // A point that is not finite drops the contour whichever way it is placed.
    bool finite = true;
    const auto place = [&](auto map) {
        for (Vec2 &p : pts) {
            p = map(p);
            if (m_scale != 1)
                p = {p.x * m_scale, p.y * m_scale};
            finite = finite & std::isfinite(p.x) & std::isfinite(p.y);
        }
    };
    if (xf.unmoved())
        place([](Vec2 p) { return Vec2{p.x + 0.0, p.y + 0.0}; });
    else
        place([&xf](Vec2 p) { return xf.apply(p); });
    if (!finite)
        return;
    if (closing)
        pts.append(pts.first());
    m_contours.append(std::move(pts));
    m_closed.append(closed);
}

QList<Vec2> Reader::polyline(const QList<Vec2> &vertices, const QList<double> &bulges, bool closed)
{
    QList<Vec2> out;
    const qsizetype n = vertices.size();
    for (qsizetype j = 0; j < n; ++j) {
        if (j == n - 1 && !closed) {
            out.append(vertices[j]);
            break;
        }
        _bulgeSegment(out, vertices[j], vertices[(j + 1) % n], bulges[j], j > 0);
        ensureRoom(out.size());
    }
    return out;
}

void Reader::emitPolyline(const std::vector<Entity> &entities, std::size_t &i, const Xf &xf)
{
    const Entity &head = entities[i];
    QList<Vec2> &vertices = m_vertices;
    QList<double> &bulges = m_bulges;
    vertices.clear();
    bulges.clear();
    while (i + 1 < entities.size() && entities[i + 1].kind == Kind::Vertex) {
        const Entity &vertex = entities[++i];
        vertices.append({numOr(vertex, 10, 0), numOr(vertex, 20, 0)});
        bulges.append(numOr(vertex, 42, 0));
    }
    if (vertices.size() < 2)
        return;
    const bool closed = (intOr(head, 70, 0) & 1) != 0;
    _add(polyline(vertices, bulges, closed), closed, xf);
}

void Reader::emitInsert(const Entity &e, const Xf &xf, int depth)
{
    if (depth + 1 >= kMaxDepth)
        return;
    const auto found = m_blocks.find(str(e, 2));
    if (found == m_blocks.end())
        return;
    const Block &block = found->second;
    const double columns = std::max<double>(1, static_cast<double>(intOr(e, 70, 1)));
    const double rows = std::max<double>(1, static_cast<double>(intOr(e, 71, 1)));
    // Every copy emits the block's entities and its base-point entry; a huge array fails here, at once.
    const double emitted = columns * rows * static_cast<double>(block.entities.size() + 1);
    if (emitted > double(DxfLimits::kMaxInserted - m_inserted))
        throw DxfParseException(QString::fromStdString(DxfLimits::tooManyInserts()));
    m_inserted += static_cast<qsizetype>(emitted);
    const double x = numOr(e, 10, 0);
    const double y = numOr(e, 20, 0);
    const double sx = numOr(e, 41, 1);
    const double sy = numOr(e, 42, 1);
    const double rotation = _rad(numOr(e, 50, 0));
    const double columnSpacing = numOr(e, 44, 0);
    const double rowSpacing = numOr(e, 45, 0);
    const double cs = std::cos(rotation);
    const double sn = std::sin(rotation);
    // rotate ∘ scale ∘ translate(−base), the same for every copy.
    const Xf placed = Xf{cs, sn, -sn, cs, 0, 0}
                          .after(Xf{sx, 0, 0, sy, 0, 0})
                          .after(Xf{1, 0, 0, 1, -block.base.x, -block.base.y});
    for (qint64 j = 0; j < static_cast<qint64>(rows); ++j) {
        for (qint64 k = 0; k < static_cast<qint64>(columns); ++k) {
            const Xf shift{1, 0, 0, 1, x + k * columnSpacing, y + j * rowSpacing};
            _emit(block.entities, xf.after(shift).after(placed), depth + 1);
        }
    }
}

std::optional<Reader::Flat> Reader::flatten(const Entity &e)
{
    const auto at = [&](int xCode, int yCode) { return Vec2{numOr(e, xCode, 0), numOr(e, yCode, 0)}; };
    switch (e.kind) {
    case Kind::Line:
        return Flat{{at(10, 20), at(11, 21)}, false};
    case Kind::Circle: {
        const Vec2 c = at(10, 20);
        const double r = numOr(e, 40, 0);
        if (r > 0)
            return Flat{_arcPoints(c.x, c.y, r, 0, kTurn, r), true};
        return std::nullopt;
    }
    case Kind::Arc: {
        const Vec2 c = at(10, 20);
        const double r = numOr(e, 40, 0);
        const double start = _rad(numOr(e, 50, 0));
        const auto end = endBeyondStart(start, _rad(numOr(e, 51, 0)));
        if (r > 0 && end)
            return Flat{_arcPoints(c.x, c.y, r, start, *end, r), false};
        return std::nullopt;
    }
    case Kind::Ellipse: {
        const Vec2 c = at(10, 20);
        const Vec2 major = at(11, 21);
        const double ratio = numOr(e, 40, 1);
        const double start = numOr(e, 41, 0);
        const auto end = endBeyondStart(start, numOr(e, 42, kTurn));
        const double length = std::hypot(major.x, major.y);
        if (length == 0 || !end)
            return std::nullopt;
        const double phi = std::atan2(major.y, major.x);
        const double cosPhi = std::cos(phi);
        const double sinPhi = std::sin(phi);
        const int n = clampedCount(std::round(length / 2), 16, 180);
        // The angles start + j·(end − start)/n, whose cosines and sines drawings repeat from ellipse to
        // ellipse.
        const DxfTurns::Table &turn = DxfTurns::of(start, *end - start, n, DxfTurns::Spacing::SweepOverCount);
        QList<Vec2> pts;
        pts.reserve(n + 2); // and the closing point
        for (int j = 0; j <= n; ++j) {
            const double cu = length * turn.cos[static_cast<std::size_t>(j)];
            const double su = ratio * length * turn.sin[static_cast<std::size_t>(j)];
            pts.append({c.x + cu * cosPhi - su * sinPhi, c.y + cu * sinPhi + su * cosPhi});
        }
        return Flat{std::move(pts), *end - start >= kTurn - 1e-9};
    }
    case Kind::LwPolyline: {
        const QList<double> &xs = all(e, 10, m_xs);
        const QList<double> &ys = all(e, 20, m_ys);
        const qsizetype count = std::min(xs.size(), ys.size());
        if (count < 2)
            return std::nullopt;
        QList<Vec2> &vertices = m_vertices;
        vertices.clear();
        for (qsizetype k = 0; k < count; ++k)
            vertices.append({xs[k], ys[k]});
        const bool closed = (intOr(e, 70, 0) & 1) != 0;
        return Flat{polyline(vertices, bulgesAligned(e, count), closed), closed};
    }
    case Kind::Spline: {
        const bool closed = (intOr(e, 70, 0) & 1) != 0;
        QList<Vec2> fit = points(e, 11, 21);
        if (!fit.isEmpty())
            return Flat{std::move(fit), closed};
        const QList<Vec2> control = points(e, 10, 20);
        if (control.isEmpty())
            return std::nullopt;
        const qint64 degree = intOr(e, 71, 3);
        const int clamped = static_cast<int>(std::clamp<qint64>(degree, -1, control.size()));
        return Flat{_splinePoints(control, all(e, 40, m_knots), clamped, m_budget), closed};
    }
    default:
        return std::nullopt;
    }
}

const Reader::Copied &Reader::flattenInBlock(const Entity &e)
{
    if (const auto found = m_copied.find(&e); found != m_copied.end()) {
        const Copied &copied = found->second;
        // The same work as reading the entity again: its walk to index its codes when another entity was
        // indexed since, then every other walk.
        if (copied.indexed && m_indexed != &e) {
            m_budget.charge(e.end - e.begin);
            m_indexed = &e;
        }
        m_budget.charge(copied.work);
        return copied;
    }
    const qint64 before = m_budget.left;
    Copied copied{flatten(e)};
    copied.indexed = m_indexed == &e;
    copied.work = before - m_budget.left - (copied.indexed ? qint64(e.end - e.begin) : 0);
    return m_copied.emplace(&e, std::move(copied)).first->second;
}

void Reader::_emit(const std::vector<Entity> &entities, const Xf &xf, int depth)
{
    if (depth >= kMaxDepth)
        return;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const Entity &e = entities[i];
        if (e.kind == Kind::Other || e.kind == Kind::Vertex)
            continue;
        m_budget.charge(1);
        switch (e.kind) {
        case Kind::Polyline:
            emitPolyline(entities, i, xf);
            break;
        case Kind::Insert:
            emitInsert(e, xf, depth);
            break;
        default:
            // A block's entity reads the same for every copy: its points are kept from the first.
            if (depth == 0) {
                if (std::optional<Flat> flat = flatten(e))
                    _add(std::move(flat->points), flat->closed, xf);
            } else if (const Copied &copied = flattenInBlock(e); copied.flat) {
                _add(copied.flat->points, copied.flat->closed, xf);
            }
            break;
        }
    }
}

DxfGeometry Reader::read()
{
    if (m_bytes.size() >= std::numeric_limits<quint32>::max())
        throw DxfParseException(u"Файл чертежа больше 4 ГБ."_s);
    _readPairs();
    if (m_pairs.empty())
        throw DxfParseException(u"Файл не похож на DXF"_s);
    m_budget.left = kBaseWork + kWorkPerPair * static_cast<qint64>(m_pairs.size());
    const auto count = static_cast<quint32>(m_pairs.size());
    quint32 i = 0;
    while (i < count) {
        if (!isZero(i, Word::Section)) {
            ++i;
            continue;
        }
        const bool named = i + 1 < count && m_pairs[i + 1].code == 2;
        const std::string_view name = named ? trimmedValue(i + 1) : std::string_view{};
        const quint32 start = i + 1 + (named ? 1 : 0);
        const quint32 end = start < count ? _findEndSec(start) : count - 1;
        const quint32 bodyEnd = std::max(start, end);
        if (name == "ENTITIES")
            _readEntities(start, bodyEnd, m_entities);
        else if (name == "BLOCKS")
            _readBlocks(start, bodyEnd);
        else if (name == "HEADER")
            readHeader(start, bodyEnd);
        i = std::max(end, i) + 1;
    }
    _emit(m_entities, Xf{}, 0);

    StitchResult stitched = stitchContours(std::move(m_contours), m_closed, m_budget.abandoned);
    m_budget.ask();
    if (stitched.contours.isEmpty())
        return {};
    return {std::move(stitched.contours), std::move(stitched.closed)};
}

} // namespace

DxfGeometry nestParseDxf(const QByteArray &bytes, const DxfAbandoned &abandoned)
{
    return Reader(bytes, abandoned).read();
}

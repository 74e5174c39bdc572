#include "shared/dxf/dxf_parse.h"

#include "shared/dxf/dxf_limits.h"
#include "shared/dxf/dxf_points.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;
using DxfPoints::kTurn;
using DxfPoints::Xform;

namespace {

constexpr qsizetype kBinaryProbe = 22;
constexpr std::string_view kBinaryMagic = "AutoCAD Binary DXF";
constexpr int kMaxInsertDepth = 7;
// Groups visited while drawing, all entities and insertions together. A drawing reads each group a few times;
// a block whose entities carry thousands of groups, inserted a million times, would read billions.
constexpr qint64 kBaseVisits = 50'000'000;
constexpr qint64 kVisitsPerGroup = 32;
// How often, in groups, a long read asks whether it is still wanted.
constexpr qint64 kAskEvery = 1 << 16;
// Distinct kinds of left-out entities the drawing lists; a file may invent any number of them.
constexpr qsizetype kMaxSkippedKinds = 50;
constexpr double kDegree = std::numbers::pi / 180;
constexpr double kPointMark = 0.5;

// The white space trimmed off a Latin-1 line: ASCII white space, and the NEL and no-break space that drawings
// saved in Latin-1 or Windows code pages carry around values.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0;
}

std::string_view trimmed(std::string_view s)
{
    // Most values begin and end on a printable ASCII byte, which is no space.
    const auto printable = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b > 0x20 && b < 0x80;
    };
    if (!s.empty() && printable(s.front()) && printable(s.back()))
        return s;
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::optional<double> readNumber(std::string_view s)
{
    return DxfLimits::readFiniteNumber(trimmed(s));
}

std::optional<int> readCode(std::string_view s)
{
    return DxfLimits::readGroupCode(trimmed(s));
}

qint64 truncatedInt(double value)
{
    constexpr double kLimit = 9.2e18;
    return static_cast<qint64>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// One group in 8 bytes: a drawing holds millions of them while its points are built. The reader only ever
// compares codes with small ones, so a code beyond 16 bits is kept as kForeignTagCode; a value of
// kLongValue bytes or more keeps its size in a side table.
constexpr quint16 kForeignTagCode = 0xFFFF;
constexpr quint16 kLongValue = 0xFFFF;

struct Tag
{
    quint32 offset;
    quint16 code;
    quint16 size;
};

quint16 tagCode(int code)
{
    return code >= 0 && code < kForeignTagCode ? static_cast<quint16>(code) : kForeignTagCode;
}

enum class Kind : quint8 {
    Line,
    Circle,
    Arc,
    LwPolyline,
    Polyline,
    Vertex,
    SeqEnd,
    Spline,
    Ellipse,
    Point,
    Solid,
    Trace,
    Insert,
    Other
};

Kind kindOf(std::string_view type)
{
    static const std::unordered_map<std::string_view, Kind> kinds{
        {"LINE", Kind::Line},         {"CIRCLE", Kind::Circle},
        {"ARC", Kind::Arc},           {"LWPOLYLINE", Kind::LwPolyline},
        {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex},
        {"SEQEND", Kind::SeqEnd},     {"SPLINE", Kind::Spline},
        {"ELLIPSE", Kind::Ellipse},   {"POINT", Kind::Point},
        {"SOLID", Kind::Solid},       {"TRACE", Kind::Trace},
        {"INSERT", Kind::Insert}};
    const auto found = kinds.find(type);
    return found == kinds.end() ? Kind::Other : found->second;
}

QString skipName(std::string_view type)
{
    if (type == "DIMENSION")
        return u"размеры"_s;
    if (type == "HATCH")
        return u"штриховки"_s;
    if (type == "TEXT" || type == "MTEXT")
        return u"надписи"_s;
    if (type == "LEADER" || type == "MULTILEADER")
        return u"выноски"_s;
    if (type == "ATTDEF" || type == "ATTRIB")
        return u"атрибуты"_s;
    if (type == "VIEWPORT")
        return u"видовые экраны"_s;
    return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size())).toLower();
}

// One entity: its groups are a run of the group list, or, for an old-style polyline joined with its
// vertices, a list of numeric groups made while joining.
struct Entity
{
    Kind kind;
    quint32 begin = 0;
    quint32 end = 0;
    int joined = -1;
};

using NumericTags = std::vector<std::pair<int, double>>;

class Reader
{
public:
    Reader(QByteArray bytes, const DxfAbandoned &abandoned)
        : m_bytes(std::move(bytes)), m_abandoned(abandoned)
    {}

    DxfDrawing read();

private:
    // Groups
    void splitGroups();
    std::string_view value(const Tag &tag) const
    {
        const std::size_t size = tag.size == kLongValue ? m_longValues.at(tag.offset) : tag.size;
        return {m_bytes.constData() + tag.offset, size};
    }
    std::string_view trimmedValue(quint32 index) const { return trimmed(value(m_tags[index])); }
    bool isZero(quint32 index, std::string_view word) const
    {
        return m_tags[index].code == 0 && trimmedValue(index) == word;
    }
    quint32 nextZero(quint32 from, quint32 to) const;

    // Sections
    quint32 findEndSec(quint32 start) const;
    void readEntities(quint32 from, quint32 to);
    void readBlocks(quint32 from, quint32 to);
    std::vector<Entity> expandOldPolylines(const std::vector<Entity> &entities);
    void countSkipped(std::string_view type);
    // Charges visits of n groups to the read's budget, asking now and then whether the read is still wanted.
    void charge(qsizetype n) const;
    void askAbandoned() const;

    // Groups of one entity
    template <typename F> void eachTag(const Entity &entity, F &&visit) const;
    double first(const Entity &entity, int code, double fallback = 0) const;
    std::string_view firstS(const Entity &entity) const;
    QList<QPointF> pairs(const Entity &entity, int xCode, int yCode) const;

    // Flattening
    void flatten(const Entity &entity, const Xform &xform, int depth);
    void addPoly(QList<QPointF> points, bool closed, const Xform &xform);
    void flattenInsert(const Entity &entity, const Xform &xform, int depth);
    QList<QPointF> lwPolyline(const Entity &entity, bool closed) const;
    QList<QPointF> spline(const Entity &entity) const;
    void computeBox();

    QByteArray m_bytes;
    std::vector<Tag> m_tags;
    std::unordered_map<quint32, quint32>
        m_longValues; // value offset → size, for values of kLongValue bytes or more
    std::vector<NumericTags> m_joined;
    std::vector<Entity> m_topLevel;
    std::unordered_map<std::string, std::vector<Entity>> m_blocks;
    qsizetype m_expanded = 0; // entities emitted by block insertion
    qsizetype m_points = 0;
    DxfDrawing m_drawing;
    struct Box
    {
        double minX = std::numeric_limits<double>::infinity();
        double minY = std::numeric_limits<double>::infinity();
        double maxX = -std::numeric_limits<double>::infinity();
        double maxY = -std::numeric_limits<double>::infinity();
    } m_box;
    QHash<QString, qsizetype> m_skippedAt; // label → its place in m_drawing.skipped
    const DxfAbandoned &m_abandoned;
    qint64 m_visitBudget = kBaseVisits;
    mutable qint64 m_visits = 0;
    mutable qint64 m_nextAsk = kAskEvery;
};

void Reader::splitGroups()
{
    // The input is shared with the caller; it is copied only when a value holds a carriage return to drop.
    const char *data = m_bytes.constData();
    const auto size = static_cast<quint32>(m_bytes.size());
    // Lines are cut at line feeds only; carriage returns are dropped from values wherever they stand.
    auto lineAt = [&](quint32 start) {
        const void *feed = std::memchr(data + start, '\n', size - start);
        const quint32 end = feed ? static_cast<quint32>(static_cast<const char *>(feed) - data) : size;
        return end;
    };
    m_tags.reserve(size / 8);
    quint32 start = 0;
    quint32 end = lineAt(start);
    while (end < size) { // a line follows the cursor line
        if (m_tags.size() % kAskEvery == 0)
            askAbandoned();
        const quint32 valueStart = end + 1;
        const quint32 valueEnd = lineAt(valueStart);
        const auto code = readCode({data + start, end - start});
        if (!code) {
            start = valueStart;
            end = valueEnd;
            continue;
        }
        quint32 valueSize = valueEnd - valueStart;
        // A line ending in CR LF only needs its last byte left out; any other carriage return is cut out.
        if (valueSize > 0 && data[valueEnd - 1] == '\r')
            --valueSize;
        if (valueSize > 0 && std::memchr(data + valueStart, '\r', valueSize)) {
            char *writable = m_bytes.data();
            data = writable;
            char *out = writable + valueStart;
            for (quint32 i = valueStart; i < valueStart + valueSize; ++i) {
                if (writable[i] != '\r')
                    *out++ = writable[i];
            }
            valueSize = static_cast<quint32>(out - (writable + valueStart));
        }
        if (valueSize >= kLongValue)
            m_longValues.emplace(valueStart, valueSize);
        m_tags.push_back(
            {valueStart, tagCode(*code), static_cast<quint16>(std::min<quint32>(valueSize, kLongValue))});
        if (valueEnd >= size)
            break;
        start = valueEnd + 1;
        end = lineAt(start);
    }
}

quint32 Reader::nextZero(quint32 from, quint32 to) const
{
    while (from < to && m_tags[from].code != 0)
        ++from;
    return from;
}

quint32 Reader::findEndSec(quint32 start) const
{
    const auto count = static_cast<quint32>(m_tags.size());
    for (quint32 i = start; i < count; ++i) {
        if (isZero(i, "ENDSEC"))
            return i;
    }
    return count;
}

void Reader::countSkipped(std::string_view type)
{
    const QString label = skipName(type);
    if (const auto at = m_skippedAt.constFind(label); at != m_skippedAt.cend()) {
        ++m_drawing.skipped[*at].second;
        return;
    }
    if (m_drawing.skipped.size() >= kMaxSkippedKinds)
        return;
    m_skippedAt.insert(label, m_drawing.skipped.size());
    m_drawing.skipped.append({label, 1});
}

void Reader::askAbandoned() const
{
    if (m_abandoned && m_abandoned())
        throw DxfReadError(DxfLimits::kAbandoned);
}

void Reader::charge(qsizetype n) const
{
    m_visits += n;
    if (m_visits > m_visitBudget)
        throw DxfReadError(DxfLimits::kTooMuchWork);
    if (m_visits >= m_nextAsk) {
        m_nextAsk = m_visits + kAskEvery;
        askAbandoned();
    }
}

void Reader::readEntities(quint32 from, quint32 to)
{
    std::vector<Entity> entities;
    quint32 i = from;
    while (i < to) {
        if (m_tags[i].code != 0) { // groups without a current entity are dropped
            ++i;
            continue;
        }
        const std::string_view type = trimmedValue(i);
        const quint32 end = nextZero(i + 1, to);
        if (type != "ENDBLK" && type != "ENDSEC") {
            const Kind kind = kindOf(type);
            if (kind == Kind::Other)
                countSkipped(type);
            else
                entities.push_back({kind, i + 1, end});
        }
        i = end;
    }
    const auto expanded = expandOldPolylines(entities);
    m_topLevel.insert(m_topLevel.end(), expanded.begin(), expanded.end());
}

void Reader::readBlocks(quint32 from, quint32 to)
{
    std::vector<Entity> current;
    std::string name;
    quint32 i = from;
    while (i < to) {
        if (m_tags[i].code != 0) {
            ++i;
            continue;
        }
        const std::string_view type = trimmedValue(i);
        const quint32 end = nextZero(i + 1, to);
        if (type == "BLOCK") {
            current.clear();
            name.clear();
            for (quint32 j = i + 1; j < end; ++j) {
                if (m_tags[j].code == 2) {
                    name = trimmedValue(j);
                    break;
                }
            }
        } else if (type == "ENDBLK") {
            if (!name.empty())
                m_blocks[name] = expandOldPolylines(current);
            current.clear();
            name.clear();
        } else {
            current.push_back({kindOf(type), i + 1, end});
        }
        i = end;
    }
}

std::vector<Entity> Reader::expandOldPolylines(const std::vector<Entity> &entities)
{
    std::vector<Entity> result;
    result.reserve(entities.size());
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const Entity &entity = entities[i];
        if (entity.kind != Kind::Polyline) {
            result.push_back(entity);
            continue;
        }
        NumericTags tags;
        tags.emplace_back(70, static_cast<double>(truncatedInt(first(entity, 70))));
        while (i + 1 < entities.size() && entities[i + 1].kind == Kind::Vertex) {
            const Entity &vertex = entities[++i];
            tags.emplace_back(10, first(vertex, 10));
            tags.emplace_back(20, first(vertex, 20));
            if (const double bulge = first(vertex, 42); bulge != 0)
                tags.emplace_back(42, bulge);
        }
        if (i + 1 < entities.size() && entities[i + 1].kind == Kind::SeqEnd)
            ++i;
        m_joined.push_back(std::move(tags));
        result.push_back({Kind::LwPolyline, 0, 0, static_cast<int>(m_joined.size() - 1)});
    }
    return result;
}

// Calls visit(code, number) for each group in file order; number() reads the value (0 when unreadable).
template <typename F> void Reader::eachTag(const Entity &entity, F &&visit) const
{
    if (entity.joined >= 0) {
        charge(static_cast<qsizetype>(m_joined[entity.joined].size()));
        for (const auto &tag : m_joined[entity.joined])
            visit(tag.first, [number = tag.second] { return number; });
        return;
    }
    charge(entity.end - entity.begin);
    for (quint32 i = entity.begin; i < entity.end; ++i) {
        const Tag &tag = m_tags[i];
        visit(tag.code, [this, &tag] { return readNumber(value(tag)).value_or(0.0); });
    }
}

double Reader::first(const Entity &entity, int code, double fallback) const
{
    if (entity.joined >= 0) {
        charge(static_cast<qsizetype>(m_joined[entity.joined].size()));
        for (const auto &[tagCode, number] : m_joined[entity.joined]) {
            if (tagCode == code)
                return number;
        }
        return fallback;
    }
    charge(entity.end - entity.begin);
    for (quint32 i = entity.begin; i < entity.end; ++i) {
        if (m_tags[i].code == code)
            return readNumber(value(m_tags[i])).value_or(0.0);
    }
    return fallback;
}

std::string_view Reader::firstS(const Entity &entity) const
{
    if (entity.joined >= 0)
        return {};
    charge(entity.end - entity.begin);
    for (quint32 i = entity.begin; i < entity.end; ++i) {
        if (m_tags[i].code == 2)
            return trimmedValue(i);
    }
    return {};
}

// Points from X and Y groups: the X waits for its Y; a Y without a waiting X is ignored.
QList<QPointF> Reader::pairs(const Entity &entity, int xCode, int yCode) const
{
    QList<QPointF> points;
    std::optional<double> pendingX;
    eachTag(entity, [&](int code, auto number) {
        if (code == xCode) {
            pendingX = number();
        } else if (code == yCode && pendingX) {
            points.append({*pendingX, number()});
            pendingX.reset();
        }
    });
    return points;
}

QList<QPointF> Reader::lwPolyline(const Entity &entity, bool closed) const
{
    QList<DxfPoints::BulgeVertex> vertices;
    std::optional<double> pendingX;
    eachTag(entity, [&](int code, auto number) {
        if (code == 10) {
            pendingX = number();
        } else if (code == 20 && pendingX) {
            vertices.append({{*pendingX, number()}, 0});
            pendingX.reset();
        } else if (code == 42 && !vertices.isEmpty()) {
            vertices.last().bulge = number();
        }
    });
    return DxfPoints::polyWithBulge(vertices, closed, m_points);
}

QList<QPointF> Reader::spline(const Entity &entity) const
{
    QList<double> knots;
    eachTag(entity, [&](int code, auto number) {
        if (code == 40)
            knots.append(number());
    });
    const double degree = std::clamp(std::trunc(first(entity, 71, 3)), 1.0, 5.0);
    return DxfPoints::splinePts(pairs(entity, 10, 20), pairs(entity, 11, 21), knots, static_cast<int>(degree),
                                m_points);
}

void Reader::addPoly(QList<QPointF> points, bool closed, const Xform &xform)
{
    if (points.size() < 2)
        return;
    DxfPoints::ensureRoom(m_points, points.size());
    // Placed in place; finite values can still overflow on the way (a huge radius, a huge scale): such
    // points are left out.
    qsizetype kept = 0;
    for (const QPointF &point : points) {
        const QPointF placed = xform.apply(point);
        if (std::isfinite(placed.x()) && std::isfinite(placed.y()))
            points[kept++] = placed;
    }
    if (kept < 2)
        return;
    points.resize(kept);
    // Polylines with bulges grow while their arcs are appended: the drawing keeps only what it holds.
    if (points.capacity() > kept)
        points.squeeze();
    // The box grows with each kept polyline, in drawing order, while its points are at hand.
    for (const QPointF &p : std::as_const(points)) {
        m_box.minX = std::min(m_box.minX, p.x());
        m_box.maxX = std::max(m_box.maxX, p.x());
        m_box.minY = std::min(m_box.minY, p.y());
        m_box.maxY = std::max(m_box.maxY, p.y());
    }
    m_points += kept;
    m_drawing.polys.append(DxfPoly{std::move(points), closed});
}

void Reader::flatten(const Entity &entity, const Xform &xform, int depth)
{
    if (depth > 0 && ++m_expanded > DxfLimits::kMaxInserted)
        throw DxfReadError(DxfLimits::tooManyInserts());
    const auto at = [&](int x, int y) { return QPointF(first(entity, x), first(entity, y)); };
    switch (entity.kind) {
    case Kind::Line:
        addPoly({at(10, 20), at(11, 21)}, false, xform);
        break;
    case Kind::Circle:
        addPoly(DxfPoints::arcPts(at(10, 20), first(entity, 40), 0, kTurn), true, xform);
        break;
    case Kind::Arc: {
        const double start = first(entity, 50) * kDegree;
        double end = first(entity, 51) * kDegree;
        if (end <= start)
            end += kTurn;
        addPoly(DxfPoints::arcPts(at(10, 20), first(entity, 40), start, end), false, xform);
        break;
    }
    case Kind::Point: {
        const QPointF p = at(10, 20);
        addPoly({{p.x() - kPointMark, p.y()}, {p.x() + kPointMark, p.y()}}, false, xform);
        addPoly({{p.x(), p.y() - kPointMark}, {p.x(), p.y() + kPointMark}}, false, xform);
        break;
    }
    case Kind::LwPolyline: {
        const bool closed = (truncatedInt(first(entity, 70)) & 1) != 0;
        addPoly(lwPolyline(entity, closed), closed, xform);
        break;
    }
    case Kind::Solid:
    case Kind::Trace:
        addPoly({at(10, 20), at(11, 21), at(13, 23), at(12, 22)}, true, xform);
        break;
    case Kind::Ellipse:
        addPoly(DxfPoints::ellipsePts(at(10, 20), at(11, 21), first(entity, 40, 1), first(entity, 41),
                                      first(entity, 42, kTurn)),
                false, xform);
        break;
    case Kind::Spline:
        addPoly(spline(entity), false, xform);
        break;
    case Kind::Insert:
        flattenInsert(entity, xform, depth);
        break;
    default:
        break;
    }
}

void Reader::flattenInsert(const Entity &entity, const Xform &xform, int depth)
{
    if (depth >= kMaxInsertDepth)
        return;
    const auto block = m_blocks.find(std::string(firstS(entity)));
    if (block == m_blocks.end())
        return;
    const auto scale = [&](int code) {
        const double value = first(entity, code, 1);
        return value == 0 ? 1.0 : value;
    };
    const Xform own(first(entity, 10), first(entity, 20), scale(41), scale(42), first(entity, 50) * kDegree);
    const Xform combined = Xform::combine(xform, own);
    for (const Entity &inner : block->second)
        flatten(inner, combined, depth + 1);
}

void Reader::computeBox()
{
    if (m_drawing.polys.isEmpty())
        return;
    m_drawing.minX = m_box.minX;
    m_drawing.minY = m_box.minY;
    m_drawing.maxX = m_box.maxX;
    m_drawing.maxY = m_box.maxY;
}

DxfDrawing Reader::read()
{
    if (m_bytes.size() > std::numeric_limits<quint32>::max())
        throw DxfReadError("Файл чертежа больше 4 ГБ.");
    splitGroups();
    const auto count = static_cast<quint32>(m_tags.size());
    m_visitBudget = kBaseVisits + kVisitsPerGroup * qint64(count);
    quint32 i = 0;
    while (i < count) {
        if (!isZero(i, "SECTION")) {
            ++i;
            continue;
        }
        const bool named = i + 1 < count && m_tags[i + 1].code == 2;
        const std::string_view name = named ? trimmedValue(i + 1) : std::string_view{};
        const quint32 start = i + 1 + (named ? 1 : 0);
        const quint32 end = findEndSec(start);
        if (name == "ENTITIES")
            readEntities(start, end);
        else if (name == "BLOCKS")
            readBlocks(start, end);
        i = end;
    }
    // Blocks are known only now, so inserts also find blocks defined after the entities.
    const Xform identity;
    m_drawing.polys.reserve(static_cast<qsizetype>(m_topLevel.size()));
    for (const Entity &entity : m_topLevel)
        flatten(entity, identity, 0);
    computeBox();
    return std::move(m_drawing);
}

} // namespace

const char *DxfBinaryException::what() const noexcept
{
    return "binary DXF";
}

DxfDrawing parseDxf(const QByteArray &bytes, const DxfAbandoned &abandoned)
{
    if (bytes.size() > kBinaryProbe &&
        std::string_view(bytes.constData(), kBinaryProbe).starts_with(kBinaryMagic))
        throw DxfBinaryException();
    return Reader(bytes, abandoned).read();
}

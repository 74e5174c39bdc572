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
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace Qt::StringLiterals;
using DxfPoints::kTurn;

namespace {

constexpr qsizetype kBinaryProbe = 22;
constexpr std::string_view kBinaryMagic = "AutoCAD Binary DXF";
// Groups visited while drawing, all entities and insertions together. A drawing reads each group a few times;
// a block whose entities carry thousands of groups, inserted a million times, would read billions.
constexpr qint64 kBaseVisits = 50'000'000;
constexpr qint64 kVisitsPerGroup = 32;
// How often, in groups, a long read asks whether it is still wanted.
constexpr qint64 kAskEvery = 1 << 16;
// Distinct kinds of left-out entities the drawing lists; a file may invent any number of them.
constexpr qsizetype kMaxSkippedKinds = 50;
constexpr double kDegree = std::numbers::pi / 180;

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

// Values with carriage returns inside, copied without them; they stay put while the read goes on.
class MendedValues
{
public:
    std::string_view add(std::string_view raw)
    {
        if (m_chunks.empty() || m_size - m_used < raw.size()) {
            m_size = std::max(raw.size(), kChunk);
            m_chunks.push_back(std::make_unique<char[]>(m_size));
            m_used = 0;
        }
        char *const begin = m_chunks.back().get() + m_used;
        char *out = begin;
        for (const char c : raw) {
            if (c != '\r')
                *out++ = c;
        }
        m_used += static_cast<std::size_t>(out - begin);
        return {begin, static_cast<std::size_t>(out - begin)};
    }

private:
    static constexpr std::size_t kChunk = 1 << 16;
    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::size_t m_size = 0;
    std::size_t m_used = 0;
};

struct Group
{
    int code;
    std::string_view value; // not trimmed
};

using Item = DxfOutline::Item;
using Shape = DxfOutline::Shape;

// Reads the groups once, front to back: each entity is turned into its compact item as soon as its groups
// are complete, so neither the groups nor the points of the whole drawing are ever held.
class Reader : private DxfOutline::Sink
{
public:
    Reader(const QByteArray &bytes, const DxfAbandoned &abandoned) : m_bytes(bytes), m_abandoned(abandoned) {}

    DxfDrawing read();

private:
    enum class Section : quint8 { None, Naming, Entities, Blocks, Other };

    void splitGroups();
    void group(int code, std::string_view value);
    void entitiesGroup(int code, std::string_view value);
    void blocksGroup(int code, std::string_view value);
    void endSection();
    void countSkipped(std::string_view type);

    // The entity whose groups are being gathered
    void start(Kind kind);
    void finishEntity();
    void finishJoined();
    void addItem(Shape shape, quint32 at, quint32 size, quint32 groups, quint8 reads, quint8 flags = 0);
    double number(const Group &group) const { return readNumber(group.value).value_or(0.0); }
    double first(int code, double fallback = 0) const;
    std::string_view firstS() const;
    quint32 pairs(int xCode, int yCode);
    void addLwPolyline();
    void addSpline();
    void addInsert();

    // Walking: the drawing's limits and box
    void inserted() override;
    void charge(qint64 groupReads) override;
    void room(qsizetype count) override;
    void poly(std::span<const QPointF> points, bool closed) override;
    bool skip(const DxfOutline::Bounds &placed, qsizetype count) override;
    void askAbandoned() const;

    const QByteArray &m_bytes;
    const DxfAbandoned &m_abandoned;
    MendedValues m_mended;
    qint64 m_groupCount = 0;
    Section m_section = Section::None;
    // The entity being gathered and its groups
    std::optional<Kind> m_current;
    std::vector<Group> m_groups;
    // An old-style polyline whose vertices are being joined
    bool m_joining = false;
    quint32 m_joinedAt = 0;
    quint32 m_joinedVertices = 0;
    quint32 m_joinedGroups = 0;
    bool m_joinedBulged = false;
    bool m_joinedClosed = false;
    // Blocks
    bool m_inBlock = false;   // between BLOCK and ENDBLK
    bool m_blockHead = false; // among the groups of BLOCK itself
    bool m_named = false;     // its first code-2 group was met
    std::string m_blockName;

    DxfDrawing m_drawing;
    QHash<QString, qsizetype> m_skippedAt; // label → its place in m_drawing.skipped
    // Work done reading groups again, counted as the old-style polylines are joined (those of a block only
    // once it is kept) and while walking
    qint64 &joinVisits() { return m_section == Section::Blocks ? m_blockVisits : m_visits; }
    qint64 m_visits = 0;
    qint64 m_blockVisits = 0;
    qint64 m_visitBudget = kBaseVisits;
    qint64 m_nextAsk = kAskEvery;
    qsizetype m_expanded = 0; // entities emitted by block insertion
    qsizetype m_points = 0;
    struct Box
    {
        double minX = std::numeric_limits<double>::infinity();
        double minY = std::numeric_limits<double>::infinity();
        double maxX = -std::numeric_limits<double>::infinity();
        double maxY = -std::numeric_limits<double>::infinity();
    } m_box;
};

void Reader::splitGroups()
{
    const char *const data = m_bytes.constData();
    const auto size = static_cast<quint32>(m_bytes.size());
    // Lines are cut at line feeds only; carriage returns are dropped from values wherever they stand.
    auto lineAt = [&](quint32 start) {
        const void *feed = std::memchr(data + start, '\n', size - start);
        const quint32 end = feed ? static_cast<quint32>(static_cast<const char *>(feed) - data) : size;
        return end;
    };
    quint32 start = 0;
    quint32 end = lineAt(start);
    while (end < size) { // a line follows the cursor line
        if (m_groupCount % kAskEvery == 0)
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
        std::string_view value(data + valueStart, valueSize);
        if (valueSize > 0 && std::memchr(value.data(), '\r', valueSize))
            value = m_mended.add(value);
        ++m_groupCount;
        group(*code, value);
        if (valueEnd >= size)
            break;
        start = valueEnd + 1;
        end = lineAt(start);
    }
    endSection();
}

// Sections: a code-0 SECTION, its name in the next group when that has code 2, up to a code-0 ENDSEC. Only
// ENTITIES and BLOCKS are read; any group outside a section is passed over.
void Reader::group(int code, std::string_view value)
{
    switch (m_section) {
    case Section::None:
        if (code == 0 && trimmed(value) == "SECTION")
            m_section = Section::Naming;
        return;
    case Section::Naming:
        if (code == 2) {
            const std::string_view name = trimmed(value);
            m_section = name == "ENTITIES" ? Section::Entities
                        : name == "BLOCKS" ? Section::Blocks
                                           : Section::Other;
            return;
        }
        m_section = Section::Other; // unnamed: this group is already the section's
        break;
    default:
        break;
    }
    if (code == 0 && trimmed(value) == "ENDSEC") {
        endSection();
        return;
    }
    if (m_section == Section::Entities)
        entitiesGroup(code, value);
    else if (m_section == Section::Blocks)
        blocksGroup(code, value);
}

void Reader::endSection()
{
    finishEntity();
    finishJoined();
    if (m_inBlock)
        m_drawing.outline.dropBlock();
    m_inBlock = false;
    m_blockHead = false;
    m_section = Section::None;
}

// In ENTITIES every entity of a kind not drawn is counted and its groups are dropped; it does not break an
// old-style polyline's run of vertices.
void Reader::entitiesGroup(int code, std::string_view value)
{
    if (code != 0) {
        if (m_current)
            m_groups.push_back({code, value});
        return;
    }
    finishEntity();
    const std::string_view type = trimmed(value);
    if (type == "ENDBLK")
        return;
    const Kind kind = kindOf(type);
    if (kind == Kind::Other)
        countSkipped(type);
    else
        start(kind);
}

// In BLOCKS only the entities between a named BLOCK and its ENDBLK are kept, whatever their kind; nothing is
// counted as left out.
void Reader::blocksGroup(int code, std::string_view value)
{
    if (code != 0) {
        if (m_blockHead) {
            if (code == 2 && !m_named) {
                m_blockName = trimmed(value);
                m_named = true;
            }
        } else if (m_current) {
            m_groups.push_back({code, value});
        }
        return;
    }
    finishEntity();
    m_blockHead = false;
    const std::string_view type = trimmed(value);
    if (type == "BLOCK") {
        finishJoined();
        if (m_inBlock)
            m_drawing.outline.dropBlock();
        m_drawing.outline.beginBlock();
        m_blockVisits = 0;
        m_inBlock = true;
        m_blockHead = true;
        m_named = false;
        m_blockName.clear();
    } else if (type == "ENDBLK") {
        finishJoined();
        if (m_inBlock && !m_blockName.empty()) {
            m_drawing.outline.defineBlock(m_drawing.outline.blockOf(m_blockName));
            m_visits += m_blockVisits;
        } else if (m_inBlock) {
            m_drawing.outline.dropBlock();
        }
        m_blockVisits = 0;
        m_inBlock = false;
    } else if (m_inBlock) {
        start(kindOf(type));
    }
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

void Reader::start(Kind kind)
{
    m_current = kind;
    m_groups.clear();
}

double Reader::first(int code, double fallback) const
{
    for (const Group &group : m_groups) {
        if (group.code == code)
            return number(group);
    }
    return fallback;
}

std::string_view Reader::firstS() const
{
    for (const Group &group : m_groups) {
        if (group.code == 2)
            return trimmed(group.value);
    }
    return {};
}

void Reader::addItem(Shape shape, quint32 at, quint32 size, quint32 groups, quint8 reads, quint8 flags)
{
    m_drawing.outline.addItem({at, size, groups, shape, reads, flags}, m_section == Section::Blocks);
}

// Points from X and Y groups, as numbers X, Y, X, Y …: the X waits for its Y; a Y without a waiting X is
// ignored.
quint32 Reader::pairs(int xCode, int yCode)
{
    quint32 count = 0;
    std::optional<double> pendingX;
    for (const Group &group : m_groups) {
        if (group.code == xCode) {
            pendingX = number(group);
        } else if (group.code == yCode && pendingX) {
            m_drawing.outline.addNumber(*pendingX);
            m_drawing.outline.addNumber(number(group));
            ++count;
            pendingX.reset();
        }
    }
    return count;
}

// An old-style polyline becomes one polyline with the vertices that follow it, up to the first entity of
// another kind (a SEQEND there is taken along). Its own flags and each vertex's point and bulge are read as
// it is joined.
void Reader::finishEntity()
{
    if (!m_current)
        return;
    const Kind kind = *m_current;
    m_current.reset();
    const auto groups = static_cast<quint32>(m_groups.size());
    DxfOutline &outline = m_drawing.outline;
    if (m_joining) {
        if (kind == Kind::Vertex) {
            joinVisits() += 3 * qint64{groups};
            const double bulge = first(42);
            outline.addNumber(first(10));
            outline.addNumber(first(20));
            outline.addNumber(bulge);
            ++m_joinedVertices;
            m_joinedGroups += bulge != 0 ? 3 : 2;
            m_joinedBulged = m_joinedBulged || std::abs(bulge) >= DxfPoints::kTinyBulge;
            return;
        }
        finishJoined();
        if (kind == Kind::SeqEnd)
            return;
    }
    const bool inBlock = m_section == Section::Blocks;
    const auto at = [&] { return outline.numberCount(); };
    switch (kind) {
    case Kind::Line: {
        const quint32 from = at();
        for (const int code : {10, 20, 11, 21})
            outline.addNumber(first(code));
        addItem(Shape::Points, from, 2, groups, 4);
        break;
    }
    case Kind::Circle: {
        const quint32 from = at();
        for (const int code : {10, 20, 40})
            outline.addNumber(first(code));
        addItem(Shape::Circle, from, 0, groups, 3);
        break;
    }
    case Kind::Arc: {
        const quint32 from = at();
        for (const int code : {10, 20, 40})
            outline.addNumber(first(code));
        const double start = first(50) * kDegree;
        double end = first(51) * kDegree;
        if (end <= start)
            end += kTurn;
        outline.addNumber(start);
        outline.addNumber(end);
        addItem(Shape::Arc, from, 0, groups, 5);
        break;
    }
    case Kind::Point: {
        const quint32 from = at();
        outline.addNumber(first(10));
        outline.addNumber(first(20));
        addItem(Shape::Cross, from, 0, groups, 2);
        break;
    }
    case Kind::LwPolyline:
        addLwPolyline();
        break;
    case Kind::Polyline:
        joinVisits() += groups;
        m_joining = true;
        m_joinedClosed = (truncatedInt(first(70)) & 1) != 0;
        m_joinedAt = at();
        m_joinedVertices = 0;
        m_joinedGroups = 1;
        m_joinedBulged = false;
        break;
    case Kind::Solid:
    case Kind::Trace: {
        // Corners in the order first, second, fourth, third.
        const quint32 from = at();
        for (const int code : {10, 20, 11, 21, 13, 23, 12, 22})
            outline.addNumber(first(code));
        addItem(Shape::Points, from, 4, groups, 8, DxfOutline::kClosed);
        break;
    }
    case Kind::Ellipse: {
        const quint32 from = at();
        for (const int code : {10, 20, 11, 21})
            outline.addNumber(first(code));
        outline.addNumber(first(40, 1));
        outline.addNumber(first(41));
        outline.addNumber(first(42, kTurn));
        addItem(Shape::Ellipse, from, 0, groups, 7);
        break;
    }
    case Kind::Spline:
        addSpline();
        break;
    case Kind::Insert:
        addInsert();
        break;
    case Kind::Vertex:
    case Kind::SeqEnd:
    case Kind::Other:
        // Draws nothing, yet an entity of a block still counts among those insertion emits.
        if (inBlock)
            addItem(Shape::Nothing, 0, 0, 0, 0);
        break;
    }
}

void Reader::finishJoined()
{
    if (!m_joining)
        return;
    m_joining = false;
    DxfOutline &outline = m_drawing.outline;
    quint8 flags = m_joinedClosed ? DxfOutline::kClosed : 0;
    if (m_joinedBulged)
        flags |= DxfOutline::kBulged;
    else
        outline.compactVertices(m_joinedAt, m_joinedVertices);
    addItem(Shape::Polyline, m_joinedAt, m_joinedVertices, m_joinedGroups, 2, flags);
}

void Reader::addLwPolyline()
{
    DxfOutline &outline = m_drawing.outline;
    const quint32 from = outline.numberCount();
    quint32 count = 0;
    bool bulged = false;
    std::optional<double> pendingX;
    // Vertices with their bulges, three numbers each; the bulge is dropped below when all are straight.
    for (const Group &group : m_groups) {
        if (group.code == 10) {
            pendingX = number(group);
        } else if (group.code == 20 && pendingX) {
            outline.addNumber(*pendingX);
            outline.addNumber(number(group));
            outline.addNumber(0);
            ++count;
            pendingX.reset();
        } else if (group.code == 42 && count > 0) {
            const double bulge = number(group);
            outline.setLastNumber(bulge);
            bulged = bulged || std::abs(bulge) >= DxfPoints::kTinyBulge;
        }
    }
    quint8 flags = (truncatedInt(first(70)) & 1) != 0 ? DxfOutline::kClosed : 0;
    if (bulged)
        flags |= DxfOutline::kBulged;
    else
        outline.compactVertices(from, count);
    addItem(Shape::Polyline, from, count, static_cast<quint32>(m_groups.size()), 2, flags);
}

void Reader::addSpline()
{
    DxfOutline &outline = m_drawing.outline;
    const auto groups = static_cast<quint32>(m_groups.size());
    const quint32 from = outline.numberCount();
    constexpr quint8 kReads = 4; // knots, degree, control points, fit points
    const quint32 fit = pairs(11, 21);
    if (fit >= 2) {
        addItem(Shape::Points, from, fit, groups, kReads);
        return;
    }
    outline.dropNumbersFrom(from);
    const quint32 control = pairs(10, 20);
    if (control < 2) {
        outline.dropNumbersFrom(from);
        addItem(Shape::Nothing, 0, 0, groups, kReads);
        return;
    }
    const int degree = static_cast<int>(std::clamp(std::trunc(first(71, 3)), 1.0, 5.0));
    const quint32 knotsAt = outline.numberCount();
    for (const Group &group : m_groups) {
        if (group.code == 40)
            outline.addNumber(number(group));
    }
    if (!DxfPoints::splineKnotsFit(control, degree, outline.numbersFrom(knotsAt))) {
        outline.dropNumbersFrom(knotsAt);
        addItem(Shape::Points, from, control, groups, kReads);
        return;
    }
    addItem(Shape::Spline, from, control, groups, kReads,
            static_cast<quint8>(degree << DxfOutline::kDegreeShift));
}

void Reader::addInsert()
{
    DxfOutline &outline = m_drawing.outline;
    const quint32 block = outline.blockOf(firstS());
    const auto scale = [&](int code) {
        const double value = first(code, 1);
        return value == 0 ? 1.0 : value;
    };
    const quint32 from = outline.numberCount();
    outline.addNumber(first(10));
    outline.addNumber(first(20));
    outline.addNumber(scale(41));
    outline.addNumber(scale(42));
    outline.addNumber(first(50) * kDegree);
    addItem(Shape::Insert, from, block, static_cast<quint32>(m_groups.size()), 0);
}

void Reader::askAbandoned() const
{
    if (m_abandoned && m_abandoned())
        throw DxfReadError(DxfLimits::kAbandoned);
}

void Reader::inserted()
{
    if (++m_expanded > DxfLimits::kMaxInserted)
        throw DxfReadError(DxfLimits::tooManyInserts());
}

void Reader::charge(qint64 groupReads)
{
    m_visits += groupReads;
    if (m_visits > m_visitBudget)
        throw DxfReadError(DxfLimits::kTooMuchWork);
    if (m_visits >= m_nextAsk) {
        m_nextAsk = m_visits + kAskEvery;
        askAbandoned();
    }
}

void Reader::room(qsizetype count)
{
    DxfPoints::ensureRoom(m_points, count);
}

// The box grows with each kept polyline, in drawing order.
void Reader::poly(std::span<const QPointF> points, bool)
{
    for (const QPointF &p : points) {
        m_box.minX = std::min(m_box.minX, p.x());
        m_box.maxX = std::max(m_box.maxX, p.x());
        m_box.minY = std::min(m_box.minY, p.y());
        m_box.maxY = std::max(m_box.maxY, p.y());
    }
    m_points += static_cast<qsizetype>(points.size());
    ++m_drawing.polyCount;
}

// Points strictly inside the box so far change nothing but the count.
bool Reader::skip(const DxfOutline::Bounds &placed, qsizetype count)
{
    if (!(placed.minX > m_box.minX && placed.maxX < m_box.maxX && placed.minY > m_box.minY &&
          placed.maxY < m_box.maxY))
        return false;
    m_points += count;
    ++m_drawing.polyCount;
    return true;
}

DxfDrawing Reader::read()
{
    if (m_bytes.size() > std::numeric_limits<quint32>::max())
        throw DxfReadError("Файл чертежа больше 4 ГБ.");
    splitGroups();
    m_visitBudget = kBaseVisits + kVisitsPerGroup * m_groupCount;
    // Blocks are known only now, so inserts also find blocks defined after the entities.
    m_drawing.outline.walk(*this);
    if (m_drawing.polyCount > 0) {
        m_drawing.minX = m_box.minX;
        m_drawing.minY = m_box.minY;
        m_drawing.maxX = m_box.maxX;
        m_drawing.maxY = m_box.maxY;
    }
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

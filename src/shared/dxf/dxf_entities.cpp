/*
 * Gathers the groups of one entity and, once it is finished, writes its numbers to the outline and
 * adds an item that points at them. The calls run start(), add() for each group, finish(), and
 * endList() where a list of entities ends. The order in which each kind writes its numbers is the
 * layout DxfOutline::walkItem reads by position, so the two must change together. A polyline being
 * joined spans several entities, and its vertices lie in one unbroken run because nothing else
 * writes numbers until it ends.
 */
#include "shared/dxf/dxf_entities.h"

#include "shared/dxf/dxf_limits.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>

using DxfPoints::kTurn;
using Shape = DxfOutline::Shape;

namespace {

constexpr double kDegree = std::numbers::pi / 180;

qint64 truncatedInt(double value)
{
    // Converting a double beyond the range of qint64 is undefined, hence the clamp just inside it.
    // Flags go through here: 129.7 gives 129, whose lowest bit is set.
    constexpr double kLimit = 9.2e18;
    return static_cast<qint64>(std::clamp(std::trunc(value), -kLimit, kLimit));
}

// The white space trimmed off a Latin-1 line: ASCII white space, and the NEL and no-break space that drawings
// saved in Latin-1 or Windows code pages carry around values.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13) || c == 0x85 || c == 0xA0;
}

} // namespace

std::string_view dxfTrimmed(std::string_view s)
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

DxfEntities::Kind DxfEntities::kindOf(std::string_view type)
{
    static const std::unordered_map<std::string_view, Kind> kinds{
        {"LINE", Kind::Line},         {"CIRCLE", Kind::Circle},
        {"ARC", Kind::Arc},           {"LWPOLYLINE", Kind::LwPolyline},
        {"POLYLINE", Kind::Polyline}, {"VERTEX", Kind::Vertex},
        {"SEQEND", Kind::SeqEnd},     {"SPLINE", Kind::Spline},
        {"ELLIPSE", Kind::Ellipse},   {"POINT", Kind::Point},
        {"SOLID", Kind::Solid},       {"TRACE", Kind::Trace},
        {"INSERT", Kind::Insert}};
    // The match is exact, so a type that is not trimmed or not in capitals is Other.
    const auto found = kinds.find(type);
    return found == kinds.end() ? Kind::Other : found->second;
}

qint64 DxfEntities::takeReads()
{
    return std::exchange(m_reads, 0);
}

double DxfEntities::number(const Group &group)
{
    return DxfLimits::readFiniteNumber(dxfTrimmed(group.value)).value_or(0.0);
}

void DxfEntities::start(Kind kind, bool inBlock)
{
    m_current = kind;
    m_inBlock = inBlock;
    // Clearing keeps the memory, so the vector is reused from entity to entity.
    m_groups.clear();
}

double DxfEntities::first(int code, double fallback) const
{
    for (const Group &group : m_groups) {
        if (group.code == code)
            return number(group);
    }
    return fallback;
}

std::string_view DxfEntities::firstS() const
{
    for (const Group &group : m_groups) {
        if (group.code == 2)
            return dxfTrimmed(group.value);
    }
    return {};
}

// The reads are how many times the groups are scanned to make the item, once for each call of
// first(). The walk charges reads times groups: a line of 12 groups costs 4 * 12 = 48. A new
// lookup in a kind must raise its figure.
void DxfEntities::addItem(Shape shape, quint32 at, quint32 size, quint32 groups, quint8 reads, quint8 flags)
{
    m_outline.addItem({at, size, groups, shape, reads, flags}, m_inBlock);
}

// Points from X and Y groups, as numbers X, Y, X, Y …: the X waits for its Y; a Y without a waiting X is
// ignored.
quint32 DxfEntities::pairs(int xCode, int yCode)
{
    quint32 count = 0;
    std::optional<double> pendingX;
    for (const Group &group : m_groups) {
        if (group.code == xCode) {
            // A second X before any Y replaces the first, so a point is made of the nearest X
            // before its Y.
            pendingX = number(group);
        } else if (group.code == yCode && pendingX) {
            m_outline.addNumber(*pendingX);
            m_outline.addNumber(number(group));
            ++count;
            pendingX.reset();
        }
    }
    return count;
}

// An old-style polyline becomes one polyline with the vertices that follow it, up to the first entity of
// another kind (a SEQEND there is taken along). Its own flags and each vertex's point and bulge are read as
// it is joined.
void DxfEntities::finish()
{
    if (!m_current)
        return;
    const Kind kind = *m_current;
    // From here until the next start() further groups are dropped and another finish() does
    // nothing.
    m_current.reset();
    const auto groups = static_cast<quint32>(m_groups.size());
    DxfOutline &outline = m_outline;
    if (m_joining) {
        if (kind == Kind::Vertex) {
            // A vertex gets no item that could carry its cost, so its three scans are counted here
            // and handed out by takeReads().
            m_reads += 3 * qint64{groups};
            const double bulge = first(42);
            outline.addNumber(first(10));
            outline.addNumber(first(20));
            outline.addNumber(bulge);
            ++m_joinedVertices;
            // Counts the groups the same polyline would need in one entity: 1 for the flags, 2 for
            // a vertex, 3 with a bulge. Three vertices, one of them bulged, make 1 + 2 + 2 + 3 =
            // 8.
            m_joinedGroups += bulge != 0 ? 3 : 2;
            m_joinedBulged = m_joinedBulged || std::abs(bulge) >= DxfPoints::kTinyBulge;
            return;
        }
        // The polyline must be closed off before the new entity stores anything: endList() may
        // shorten the numbers, and an offset taken earlier would then be wrong.
        endList();
        if (kind == Kind::SeqEnd)
            return;
    }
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
        // The end has to lie after the start: 350 to 10 degrees becomes 350 to 370, a sweep of 20,
        // and equal angles become a full circle.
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
        m_reads += groups;
        m_joining = true;
        m_joinedClosed = (truncatedInt(first(70)) & 1) != 0;
        // The vertices to come are stored from here on; the item itself is added by endList().
        m_joinedAt = at();
        m_joinedVertices = 0;
        m_joinedGroups = 1;
        m_joinedBulged = false;
        break;
    case Kind::Solid:
    case Kind::Trace: {
        // Corners in the order first, second, fourth, third.
        const quint32 from = at();
        // In the file's order the corners zigzag: (0,0), (1,0), (0,1), (1,1) would cross itself,
        // while swapping the last two gives the square's outline.
        for (const int code : {10, 20, 11, 21, 13, 23, 12, 22})
            outline.addNumber(first(code));
        addItem(Shape::Points, from, 4, groups, 8, DxfOutline::kClosed);
        break;
    }
    case Kind::Ellipse: {
        const quint32 from = at();
        for (const int code : {10, 20, 11, 21})
            outline.addNumber(first(code));
        // Without these groups the curve is a full circle. Its two parameters are in radians
        // already, unlike the angles of an arc.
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
        if (m_inBlock)
            addItem(Shape::Nothing, 0, 0, 0, 0);
        break;
    }
}

// The item is filed under the block state of the entity started last, so this must run before an
// entity of another list is started.
void DxfEntities::endList()
{
    if (!m_joining)
        return;
    m_joining = false;
    DxfOutline &outline = m_outline;
    quint8 flags = m_joinedClosed ? DxfOutline::kClosed : 0;
    // Vertices were stored as three numbers each. Straight ones are packed to two, and the flag
    // has to agree with that, since walkPolyline takes its stride from it.
    if (m_joinedBulged)
        flags |= DxfOutline::kBulged;
    else
        outline.compactVertices(m_joinedAt, m_joinedVertices);
    addItem(Shape::Polyline, m_joinedAt, m_joinedVertices, m_joinedGroups, 2, flags);
}

void DxfEntities::addLwPolyline()
{
    DxfOutline &outline = m_outline;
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
            // Holds the place of the bulge, which comes after its vertex if at all. It stays the
            // last number stored until the next vertex, so setLastNumber() hits it; a bulge before
            // the first vertex is ignored.
            outline.addNumber(0);
            ++count;
            pendingX.reset();
        } else if (group.code == 42 && count > 0) {
            const double bulge = number(group);
            outline.setLastNumber(bulge);
            bulged = bulged || std::abs(bulge) >= DxfPoints::kTinyBulge;
        }
    }
    // Only the lowest bit means closed: 129 is closed, 128 is open.
    quint8 flags = (truncatedInt(first(70)) & 1) != 0 ? DxfOutline::kClosed : 0;
    if (bulged)
        flags |= DxfOutline::kBulged;
    else
        outline.compactVertices(from, count);
    addItem(Shape::Polyline, from, count, static_cast<quint32>(m_groups.size()), 2, flags);
}

void DxfEntities::addSpline()
{
    DxfOutline &outline = m_outline;
    const auto groups = static_cast<quint32>(m_groups.size());
    const quint32 from = outline.numberCount();
    constexpr quint8 kReads = 4; // knots, degree, control points, fit points
    // Fit points win over control points: two or more are joined by straight segments and the rest
    // of the spline is not used.
    const quint32 fit = pairs(11, 21);
    if (fit >= 2) {
        addItem(Shape::Points, from, fit, groups, kReads);
        return;
    }
    // A lone fit point is taken back, so that the control points begin at the item's offset.
    outline.dropNumbersFrom(from);
    const quint32 control = pairs(10, 20);
    if (control < 2) {
        outline.dropNumbersFrom(from);
        addItem(Shape::Nothing, 0, 0, groups, kReads);
        return;
    }
    // Clamped while still a double, so the cast cannot overflow; 0 becomes 1 and 9 becomes 5.
    const int degree = static_cast<int>(std::clamp(std::trunc(first(71, 3)), 1.0, 5.0));
    const quint32 knotsAt = outline.numberCount();
    for (const Group &group : m_groups) {
        if (group.code == 40)
            outline.addNumber(number(group));
    }
    // The item carries no count of its knots: the walk takes size + degree + 1 of them right
    // behind the control points, 8 for 4 points of degree 3. Knots that do not fit are dropped and
    // the control points joined straight.
    if (!DxfPoints::splineKnotsFit(control, degree, outline.numbersFrom(knotsAt))) {
        outline.dropNumbersFrom(knotsAt);
        addItem(Shape::Points, from, control, groups, kReads);
        return;
    }
    addItem(Shape::Spline, from, control, groups, kReads,
            static_cast<quint8>(degree << DxfOutline::kDegreeShift));
}

void DxfEntities::addInsert()
{
    DxfOutline &outline = m_outline;
    // The block may be defined later in the file: the name gets its index now, and the definition
    // is looked up during the walk.
    const quint32 block = outline.blockOf(firstS());
    const auto scale = [&](int code) {
        const double value = first(code, 1);
        // An unreadable scale reads as 0 and so also becomes 1.
        return value == 0 ? 1.0 : value;
    };
    const quint32 from = outline.numberCount();
    outline.addNumber(first(10));
    outline.addNumber(first(20));
    outline.addNumber(scale(41));
    outline.addNumber(scale(42));
    outline.addNumber(first(50) * kDegree);
    // The size field holds the block's index here. The reads are 0 because walkInsert charges for
    // the groups itself.
    addItem(Shape::Insert, from, block, static_cast<quint32>(m_groups.size()), 0);
}

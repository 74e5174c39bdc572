/*
 * Keeps a drawing as small items that point into one shared array of numbers, and turns them into
 * placed points when it is walked. Numbers are stored first, then the item with their offset;
 * items of blocks go to a list of their own, which inserts reach through a block index and expand
 * anew at each walk. On the way the sink is told of group reads, points and inserted entities, so
 * it can keep count of the work. One buffer serves the whole walk, so the points handed to the
 * sink hold only during that call.
 */
#include "shared/dxf/dxf_outline.h"

#include "shared/dxf/dxf_parse.h"

#include <cmath>
#include <limits>
#include <new>

using DxfPoints::Points;
using DxfPoints::Xform;

namespace {

// An insert of the drawing itself is at depth 0 and one at depth 7 draws nothing, which ends a
// block that inserts itself.
constexpr int kMaxInsertDepth = 7;
constexpr double kPointMark = 0.5;
// Reads of an insert's groups: its block's name, then, when the block is known, its placement.
constexpr qint64 kNameReads = 1;
constexpr qint64 kPlacementReads = 5;
constexpr double kRelativeMargin = 1e-9;

DxfOutline::Bounds boxOf(std::span<const double> xy)
{
    // Needs at least one pair; splines are stored with two control points or more.
    DxfOutline::Bounds box{xy[0], xy[1], xy[0], xy[1]};
    for (std::size_t i = 0; i < xy.size(); i += 2) {
        box.minX = std::min(box.minX, xy[i]);
        box.maxX = std::max(box.maxX, xy[i]);
        box.minY = std::min(box.minY, xy[i + 1]);
        box.maxY = std::max(box.maxY, xy[i + 1]);
    }
    return box;
}

// A negative radius swaps the edges; skipped() evens that out by taking the extremes of the placed
// corners.
DxfOutline::Bounds around(double x, double y, double radius)
{
    return {x - radius, y - radius, x + radius, y + radius};
}

// Places the points; finite values can still overflow on the way (a huge radius, a huge scale): such points
// are left out, and a polyline left with fewer than two draws nothing.
void placeAndKeep(Points &points, bool closed, const Xform &xform, DxfOutline::Sink &sink)
{
    if (points.size() < 2)
        return;
    sink.room(static_cast<qsizetype>(points.size()));
    std::size_t kept = 0;
    for (const QPointF &point : points) {
        const QPointF placed = xform.apply(point);
        // Written back into the same buffer: kept is at most the index being read, so no unread
        // point is overwritten. The neighbours of a dropped point end up joined directly.
        if (std::isfinite(placed.x()) && std::isfinite(placed.y()))
            points[kept++] = placed;
    }
    if (kept >= 2)
        sink.poly({points.data(), kept}, closed);
}

} // namespace

// Asks the sink whether a shape can be left out, judged by its box alone, before its points are
// computed. True means the sink took the skip and the caller must not draw the shape.
bool DxfOutline::skipped(Sink &sink, const Xform &xform, const Bounds &bounds, qsizetype count)
{
    if (count < 2)
        return false;
    // Asked before the decision, so the sink hears of a skipped shape's points as well.
    sink.room(count);
    // The placed box of the corners holds every placed point; the margin is many orders of magnitude above
    // the rounding of making and placing them. Bounds that are not finite never compare inside.
    const QPointF corners[]{xform.apply({bounds.minX, bounds.minY}), xform.apply({bounds.maxX, bounds.minY}),
                            xform.apply({bounds.minX, bounds.maxY}), xform.apply({bounds.maxX, bounds.maxY})};
    Bounds placed{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
    for (const QPointF &corner : corners) {
        placed.minX = std::min(placed.minX, corner.x());
        placed.minY = std::min(placed.minY, corner.y());
        placed.maxX = std::max(placed.maxX, corner.x());
        placed.maxY = std::max(placed.maxY, corner.y());
    }
    // Rounding grows with the size of the coordinates, not of the box, so the margin is taken from
    // the former. A circle of radius 1 around (1000000, 1000000), at scale 1 and unshifted, gives
    // 4000004 and a margin of 0.004.
    const double size = (std::max(std::abs(bounds.minX), std::abs(bounds.maxX)) +
                         std::max(std::abs(bounds.minY), std::abs(bounds.maxY))) *
                            (std::abs(xform.sx) + std::abs(xform.sy)) +
                        std::abs(xform.tx) + std::abs(xform.ty);
    const double margin = size * kRelativeMargin;
    return sink.skip({placed.minX - margin, placed.minY - margin, placed.maxX + margin, placed.maxY + margin},
                     count);
}

void DxfOutline::reserveFor(qsizetype fileBytes)
{
    // A number takes a group of some 16 bytes, an entity some ten groups. Memory reserved and not used is
    // never touched, so it costs nothing.
    m_numbers.reserve(static_cast<std::size_t>(fileBytes / 16));
    m_items.reserve(static_cast<std::size_t>(fileBytes / 160));
}

quint32 DxfOutline::numberCount() const
{
    // Offsets are kept in 32 bits: a file under 4 GB cannot ask for more numbers than memory holds.
    if (m_numbers.size() > std::numeric_limits<quint32>::max())
        throw std::bad_alloc();
    return static_cast<quint32>(m_numbers.size());
}

// Packs X, Y, bulge triples into pairs in place, going forward: the source 3 * i is never behind
// the target 2 * i. Four vertices shrink from 12 numbers to 8. They must be the last numbers
// stored, because the resize cuts off all that follows.
void DxfOutline::compactVertices(quint32 at, quint32 count)
{
    for (std::size_t i = 0; i < count; ++i) {
        m_numbers[at + 2 * i] = m_numbers[at + 3 * i];
        m_numbers[at + 2 * i + 1] = m_numbers[at + 3 * i + 1];
    }
    m_numbers.resize(at + 2 * std::size_t{count});
}

void DxfOutline::addItem(const Item &item, bool inBlock)
{
    (inBlock ? m_blockItems : m_items).push_back(item);
}

quint32 DxfOutline::blockOf(std::string_view name)
{
    // The index offered is that of the block pushed next. A name seen first in an insert gets an
    // undefined block, which defineBlock() fills in later under the same index.
    const auto [at, added] =
        m_blockNames.try_emplace(std::string(name), static_cast<quint32>(m_blocks.size()));
    if (added)
        m_blocks.push_back({});
    return at->second;
}

void DxfOutline::beginBlock()
{
    // Marks where the block's items and numbers start, for defineBlock() and dropBlock().
    m_blockItemsStart = m_blockItems.size();
    m_blockNumbersStart = m_numbers.size();
}

void DxfOutline::defineBlock(quint32 block)
{
    // Defining a block again replaces its range, and inserts met earlier use the new one too, as
    // they hold only the index.
    m_blocks[block] = {static_cast<quint32>(m_blockItemsStart), static_cast<quint32>(m_blockItems.size()),
                       true};
    // Moves the marks past the finished block, so a later dropBlock() cannot cut into it.
    beginBlock();
}

void DxfOutline::dropBlock()
{
    m_blockItems.resize(m_blockItemsStart);
    // Cuts off all numbers stored since the mark, so nothing that is to stay may be stored between
    // beginBlock() and this call.
    m_numbers.resize(m_blockNumbersStart);
}

void DxfOutline::addPoints(std::span<const QPointF> points, bool closed)
{
    const quint32 at = numberCount();
    for (const QPointF &point : points) {
        addNumber(point.x());
        addNumber(point.y());
    }
    // With no groups and no reads, the walk charges nothing for these points.
    addItem({at, static_cast<quint32>(points.size()), 0, Shape::Points, 0, closed ? kClosed : quint8(0)},
            false);
}

void DxfOutline::walk(Sink &sink) const
{
    Points buffer;
    const Xform identity;
    for (const Item &item : m_items)
        walkItem(item, identity, 0, sink, buffer);
}

void DxfOutline::walkItem(const Item &item, const Xform &xform, int depth, Sink &sink, Points &buffer) const
{
    // Each entity reached through a block is reported, those that draw nothing included.
    if (depth > 0)
        sink.inserted();
    if (item.shape == Shape::Insert) {
        walkInsert(item, xform, depth, sink, buffer);
        return;
    }
    // Widened first: the product may not fit into 32 bits.
    sink.charge(qint64{item.reads} * item.groups);
    const double *n = m_numbers.data() + item.at;
    const bool closed = (item.flags & kClosed) != 0;
    buffer.clear();
    switch (item.shape) {
    case Shape::Points:
        for (quint32 i = 0; i < item.size; ++i)
            buffer.emplace_back(n[2 * i], n[2 * i + 1]);
        placeAndKeep(buffer, closed, xform, sink);
        break;
    case Shape::Circle:
        // An arc of n segments has n + 1 points, hence the count.
        if (skipped(sink, xform, around(n[0], n[1], n[2]),
                    DxfPoints::arcSegments(n[2], 0, DxfPoints::kTurn) + 1))
            break;
        DxfPoints::appendArc(buffer, {n[0], n[1]}, n[2], 0, DxfPoints::kTurn);
        placeAndKeep(buffer, true, xform, sink);
        break;
    case Shape::Arc:
        if (skipped(sink, xform, around(n[0], n[1], n[2]), DxfPoints::arcSegments(n[2], n[3], n[4]) + 1))
            break;
        DxfPoints::appendArc(buffer, {n[0], n[1]}, n[2], n[3], n[4]);
        placeAndKeep(buffer, false, xform, sink);
        break;
    case Shape::Cross:
        // Half a drawing unit to each side, made before placing, so the mark scales along with its
        // block.
        buffer = {{n[0] - kPointMark, n[1]}, {n[0] + kPointMark, n[1]}};
        placeAndKeep(buffer, false, xform, sink);
        buffer = {{n[0], n[1] - kPointMark}, {n[0], n[1] + kPointMark}};
        placeAndKeep(buffer, false, xform, sink);
        break;
    case Shape::Polyline:
        walkPolyline(item, sink, buffer);
        placeAndKeep(buffer, closed, xform, sink);
        break;
    case Shape::Ellipse: {
        // |cos|, |sin| <= 1: no point is further from the centre than the two semi-axes together.
        const double reach = std::hypot(n[2], n[3]) * (1 + std::abs(n[4]));
        if (skipped(sink, xform, around(n[0], n[1], reach),
                    DxfPoints::ellipseSegments({n[2], n[3]}, n[5], n[6]) + 1))
            break;
        DxfPoints::appendEllipse(buffer, {n[0], n[1]}, {n[2], n[3]}, n[4], n[5], n[6]);
        placeAndKeep(buffer, false, xform, sink);
        break;
    }
    case Shape::Spline: {
        const int degree = item.flags >> kDegreeShift;
        const qsizetype samples = DxfPoints::splineSamples(item.size);
        // Asked here as well, because skipped() is not reached when the check before it fails.
        sink.room(samples + 1);
        const std::span<const double> control(n, 2 * std::size_t{item.size});
        const std::span<const double> knots(n + 2 * std::size_t{item.size},
                                            std::size_t{item.size} + degree + 1);
        // The control points' box stands for the curve only when this check holds. It has to come
        // first, since skipped() may already tell the sink that the shape is left out.
        if (DxfPoints::splineWithinControl(knots, item.size, degree, samples) &&
            skipped(sink, xform, boxOf(control), samples + 1))
            break;
        DxfPoints::appendSpline(buffer, {n, 2 * std::size_t{item.size}},
                                {n + 2 * std::size_t{item.size}, std::size_t{item.size} + degree + 1}, degree,
                                samples);
        placeAndKeep(buffer, false, xform, sink);
        break;
    }
    case Shape::Nothing:
    case Shape::Insert:
        break;
    }
}

// The vertices joined by straight segments or, where a vertex carries a bulge, by the arc it gives; a closed
// polyline runs back to its first vertex with the last vertex's bulge.
void DxfOutline::walkPolyline(const Item &item, Sink &sink, Points &buffer) const
{
    const qsizetype n = item.size;
    // Leaves the buffer empty, and placeAndKeep() then draws nothing.
    if (n < 2)
        return;
    const bool bulged = (item.flags & kBulged) != 0;
    // Must match how the vertices were stored: triples with kBulged, pairs after
    // compactVertices().
    const std::size_t stride = bulged ? 3 : 2;
    const double *numbers = m_numbers.data() + item.at;
    const auto vertex = [&](qsizetype i) {
        const double *at = numbers + static_cast<std::size_t>(i) * stride;
        return QPointF(at[0], at[1]);
    };
    // Four closed vertices give 4 segments and, when straight, 5 points: the modulo below leads
    // the last segment back to the first vertex.
    const qsizetype segments = (item.flags & kClosed) != 0 ? n : n - 1;
    buffer.push_back(vertex(0));
    for (qsizetype j = 0; j < segments; ++j) {
        const QPointF to = vertex((j + 1) % n);
        const double bulge = bulged ? numbers[static_cast<std::size_t>(j) * stride + 2] : 0;
        if (std::abs(bulge) >= DxfPoints::kTinyBulge)
            DxfPoints::appendBulge(buffer, vertex(j), to, bulge);
        else
            buffer.push_back(to);
        // Reports the points so far, not the newly added ones, after every segment: the sink hears
        // of a growing polyline before it is complete.
        sink.room(static_cast<qsizetype>(buffer.size()));
    }
}

void DxfOutline::walkInsert(const Item &item, const Xform &xform, int depth, Sink &sink, Points &buffer) const
{
    if (depth >= kMaxInsertDepth)
        return;
    // Charged even when the block turns out to be undefined, as the name was looked up anyway.
    sink.charge(kNameReads * item.groups);
    const Block &block = m_blocks[item.size];
    if (!block.defined)
        return;
    sink.charge(kPlacementReads * item.groups);
    const double *n = m_numbers.data() + item.at;
    const Xform combined = Xform::combine(xform, Xform(n[0], n[1], n[2], n[3], n[4]));
    // The depth alone still allows a lot: one insert of a block holding ten inserts of itself
    // leads to 10 + 100 + … + 10000000 = 11111110 entities, each reported through inserted().
    for (quint32 i = block.begin; i < block.end; ++i)
        walkItem(m_blockItems[i], combined, depth + 1, sink, buffer);
}

void DxfDrawing::forEachPoly(const std::function<void(std::span<const QPointF>, bool)> &visit) const
{
    // Passes on only the finished polylines; the other calls of the walk get the behaviour of the
    // base class.
    struct Visitor : DxfOutline::Sink
    {
        const std::function<void(std::span<const QPointF>, bool)> &visit;
        explicit Visitor(const std::function<void(std::span<const QPointF>, bool)> &visit) : visit(visit) {}
        void poly(std::span<const QPointF> points, bool closed) override { visit(points, closed); }
    } visitor(visit);
    outline.walk(visitor);
}

QList<DxfPoly> DxfDrawing::polys() const
{
    QList<DxfPoly> result;
    forEachPoly([&](std::span<const QPointF> points, bool closed) {
        // Copied, because the points lie in the walk's buffer and are overwritten by the next
        // shape.
        result.append({QList<QPointF>(points.begin(), points.end()), closed});
    });
    return result;
}

void DxfDrawing::addPoly(const DxfPoly &poly)
{
    outline.addPoints(poly.points, poly.closed);
    // The count is kept by hand next to the outline, so it has to grow with each item added here.
    ++polyCount;
}

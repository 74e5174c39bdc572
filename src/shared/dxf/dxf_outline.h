#pragma once

#include "shared/dxf/dxf_points.h"

#include <QtGlobal>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A drawing's outline kept the way the file gives it, in a few flat arrays: each entity holds its own
// numbers (a circle its centre and radius, a polyline its vertices and bulges, a spline its control points
// and knots, an insert its placement and block), and becomes points only when walked. Walking is the one
// way to the points: the reader walks once for the box and its limits, the painter, the print and the
// registry sketches walk again and see the very same points.
class DxfOutline
{
public:
    struct Bounds
    {
        double minX;
        double minY;
        double maxX;
        double maxY;
    };

    // What a walk reports, in drawing order.
    class Sink
    {
    public:
        virtual ~Sink() = default;
        // An entity of an inserted block is about to be drawn.
        virtual void inserted() {}
        // Drawing the entity reads its groups that many times over (the reader's measure of work).
        virtual void charge(qint64 groupReads) { Q_UNUSED(groupReads); }
        // A polyline of the entity is about to hold `count` points.
        virtual void room(qsizetype count) { Q_UNUSED(count); }
        // One polyline, placed: at least two points, all finite. The points are valid during the call.
        virtual void poly(std::span<const QPointF> points, bool closed) = 0;
        // A polyline of `count` finite points is about to be made, every one of them, placed, strictly
        // within `placed`: true when the sink needs no more than that, and the points are then not made.
        virtual bool skip(const Bounds &placed, qsizetype count)
        {
            Q_UNUSED(placed);
            Q_UNUSED(count);
            return false;
        }
    };

    enum class Shape : quint8 { Nothing, Points, Circle, Arc, Cross, Polyline, Ellipse, Spline, Insert };

    // Flags of an item.
    static constexpr quint8 kClosed = 1;
    static constexpr quint8 kBulged = 2;   // a polyline whose vertices carry bulges (three numbers each)
    static constexpr int kDegreeShift = 4; // a spline's degree, 1 … 5

    struct Item
    {
        quint32 at = 0;     // its first number
        quint32 size = 0;   // points, vertices or control points; an insert's block
        quint32 groups = 0; // the entity's groups in the file
        Shape shape = Shape::Nothing;
        quint8 reads = 0; // how many times drawing it reads those groups
        quint8 flags = 0;
    };

    // Room for what a file of that size usually holds, so that the arrays are not copied as they grow.
    void reserveFor(qsizetype fileBytes);
    // Building, for the reader: numbers first, then the item that owns them (inBlock: into the block being
    // defined, else into the drawing itself).
    quint32 numberCount() const;
    void addNumber(double value) { m_numbers.push_back(value); }
    void setLastNumber(double value) { m_numbers.back() = value; }
    std::span<const double> numbersFrom(quint32 at) const { return std::span(m_numbers).subspan(at); }
    void dropNumbersFrom(quint32 at) { m_numbers.resize(at); }
    // The last `count` vertices, from `at`, lose their bulges: two numbers each instead of three.
    void compactVertices(quint32 at, quint32 count);
    void addItem(const Item &item, bool inBlock);
    // The block of that name, whether defined yet or not.
    quint32 blockOf(std::string_view name);
    // The items added in a block since beginBlock() define the block of that name, replacing an earlier one;
    // dropBlock() forgets them.
    void beginBlock();
    void defineBlock(quint32 block);
    void dropBlock();
    // A polyline of points as they stand, into the drawing itself.
    void addPoints(std::span<const QPointF> points, bool closed);

    void walk(Sink &sink) const;

private:
    struct Block
    {
        quint32 begin = 0;
        quint32 end = 0;
        bool defined = false;
    };

    void walkItem(const Item &item, const DxfPoints::Xform &xform, int depth, Sink &sink,
                  DxfPoints::Points &buffer) const;
    // Asks the sink whether it wants the `count` points an entity makes within `bounds` before placement.
    static bool skipped(Sink &sink, const DxfPoints::Xform &xform, const Bounds &bounds, qsizetype count);
    void walkPolyline(const Item &item, Sink &sink, DxfPoints::Points &buffer) const;
    void walkInsert(const Item &item, const DxfPoints::Xform &xform, int depth, Sink &sink,
                    DxfPoints::Points &buffer) const;

    std::vector<double> m_numbers;
    std::vector<Item> m_items;      // the drawing's own, in order
    std::vector<Item> m_blockItems; // every block's, one run each
    std::vector<Block> m_blocks;
    std::unordered_map<std::string, quint32> m_blockNames;
    std::size_t m_blockItemsStart = 0;
    std::size_t m_blockNumbersStart = 0;
};

/*
 * Runs dxflib over a file with a callback object that keeps nothing but a total. The library calls
 * one add method per record it meets while reading, each override raises the same count, and the
 * count is returned after the read ends.
 */
#include "dxflib_read.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

namespace {

// Keeps what a viewer would need to know was there: one count per geometric entity and per vertex.
class Counter : public DL_CreationAdapter
{
public:
    std::size_t count = 0;

    void addPoint(const DL_PointData &) override { ++count; }
    void addLine(const DL_LineData &) override { ++count; }
    void addArc(const DL_ArcData &) override { ++count; }
    void addCircle(const DL_CircleData &) override { ++count; }
    void addEllipse(const DL_EllipseData &) override { ++count; }
    void addPolyline(const DL_PolylineData &) override { ++count; }
    void addVertex(const DL_VertexData &) override { ++count; }
    void addSpline(const DL_SplineData &) override { ++count; }
    void addControlPoint(const DL_ControlPointData &) override { ++count; }
    void addKnot(const DL_KnotData &) override { ++count; }
    void addInsert(const DL_InsertData &) override { ++count; }
    void addSolid(const DL_SolidData &) override { ++count; }
};

} // namespace

std::size_t dxflibRead(const char *path)
{
    Counter counter;
    DL_Dxf dxf;
    // A failed read answers 0, the same as a file with none of the counted records.
    if (!dxf.in(path, &counter))
        return 0;
    return counter.count;
}

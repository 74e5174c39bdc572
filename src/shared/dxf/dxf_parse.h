#pragma once

#include "shared/dxf/dxf_outline.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>

#include <exception>
#include <functional>
#include <span>
#include <stdexcept>

// One polyline to stroke, in drawing units and the drawing's own frame (Y up), after all insertions.
struct DxfPoly
{
    QList<QPointF> points;
    bool closed = false;
};

// What the viewer's DXF reader makes of a file: the outline, expanded into polylines on demand, their box,
// and what was left out. The outline stays compact (an arc is its centre, radius and angles, not its points),
// so a drawing holds much less than its file.
struct DxfDrawing
{
    DxfOutline outline;
    qsizetype polyCount = 0; // polylines the outline expands to
    double minX = 0;
    double minY = 0;
    double maxX = 1;
    double maxY = 1;
    // Russian label of an entity kind that is not drawn → how many there were, in the order first met.
    QList<QPair<QString, int>> skipped;

    bool isEmpty() const { return polyCount == 0; }
    // Each polyline in drawing order, its points valid during the call.
    void forEachPoly(const std::function<void(std::span<const QPointF>, bool closed)> &visit) const;
    // All polylines at once, for small drawings.
    QList<DxfPoly> polys() const;
    // Appends a polyline of points as they stand (a drawing made by hand rather than read).
    void addPoly(const DxfPoly &poly);
};

// A binary DXF: the reader reads text DXF only.
class DxfBinaryException : public std::exception
{
public:
    const char *what() const noexcept override;
};

// A file the reader gives up on (too large, blocks that multiply without end); what() is UTF-8 Russian text.
class DxfReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

// Asked now and then during a read; true ends the read with a DxfReadError (the viewer closed, the program
// quits). Called on the reading thread.
using DxfAbandoned = std::function<bool()>;

// Reads a text DXF. Pure: keeps nothing between calls and may run on any thread. Ends with a drawing or one
// of the two exceptions above, whatever the bytes, in time linear in their size.
DxfDrawing parseDxf(const QByteArray &bytes, const DxfAbandoned &abandoned = {});

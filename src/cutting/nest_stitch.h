#pragma once

#include "cutting/nest_records.h"

#include <QList>

#include <functional>

// Loose lines and arcs whose ends meet become chains, and chains whose ends meet become closed contours, so
// that the engine can fill outlines and the statistics count one pierce per contour.
struct StitchResult
{
    QList<QList<Vec2>> contours;
    QList<bool> closed;
    qint64 visits = 0; // candidates the searches looked at: the work done, which grows with the pieces
};

// First the contours closed from the start, in input order, then the chains in the order they were started.
// Never fails; contours of fewer than two points are dropped. `abandoned` is asked now and then: once it
// answers true, the stitching stops with what it has, which its caller then throws away. Contours handed
// over (moved in) go on into the result without a copy or a visit to their points.
StitchResult stitchContours(QList<QList<Vec2>> contours, const QList<bool> &closed,
                            const std::function<bool()> &abandoned = {});

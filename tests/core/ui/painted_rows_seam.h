#pragma once

#include "core/ui/painted_rows.h"

struct PaintedRows::TestSeam
{
    // Taps the point as a click does; false when nothing there answers a tap.
    static bool tapAt(PaintedRows &rows, const QPoint &point) { return rows.tapAt(point); }
};

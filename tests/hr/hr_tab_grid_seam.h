#pragma once

#include "hr/hr_tab_grid_view.h"

// A click on a cell of the grid, without finding the cell on the screen.
struct HrTabGridView::TestSeam
{
    static void clickCell(HrTabGridView &view, int row, int column) { view.clickCell(row, column); }
};

#pragma once

#include "hr/hr_tab_screen.h"

// What the sheet's tests read of the screen beyond its widgets: whether a read it waits for is out, and which
// of its two views shows.
struct HrTabScreen::TestSeam
{
    static bool isLoading(const HrTabScreen &screen) { return screen.reading(); }
    static bool isGrid(const HrTabScreen &screen) { return screen.m_grid; }
};

#pragma once

#include "production/project_launch_screen.h"

// Whether a read of the projects is out.
struct ProjectLaunchScreen::TestSeam
{
    static bool isLoading(const ProjectLaunchScreen &screen) { return screen.m_read.underWay(); }
};

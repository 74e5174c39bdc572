#pragma once

#include <functional>

class ScreenTitleBar;
class TaskSearchButton;

// What the title bar of a task list carries for its list: the search button, which opens and closes the
// search panel, and the refresh button, added in that order.
TaskSearchButton *addTaskListControls(ScreenTitleBar *bar, std::function<void()> toggleSearch,
                                      std::function<void()> refresh);

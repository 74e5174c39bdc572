#pragma once

#include "core/ui/hub_page.h"

#include <functional>

// The cutting area's own small hub: its task list and the cutting calculation. The count is the one of the
// moment the production hub's tile was tapped; it is not refreshed here.
class ProdCutHubScreen : public HubPage
{
    Q_OBJECT

public:
    using ScreenFactory = std::function<QWidget *()>;

    // The screens are built when their tile is tapped, so each visit gets a fresh one and an unvisited
    // screen never loads anything.
    ProdCutHubScreen(ScreenFactory cutTasks, ScreenFactory calculation, qint64 waiting,
                     QWidget *parent = nullptr);
};

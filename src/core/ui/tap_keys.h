#pragma once

#include <functional>

class QWidget;

// A painted control that answers a click (a tile of a panel or a hub) made a stop of Tab: Space or Enter on
// it runs `tap`, as the click does. A click does not move the focus onto it, so the pointer's way stays as
// it was.
void tapKeys(QWidget *control, std::function<void()> tap);

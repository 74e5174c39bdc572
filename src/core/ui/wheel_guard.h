#pragma once

class QApplication;

// One rule for the whole program: a drop-down, spin box or date field inside a scrolled form takes the mouse
// wheel only while it has the keyboard focus; otherwise the wheel scrolls the form, so scrolling past a field
// never changes its value. Such fields no longer take the focus from the wheel either; a click or Tab gives
// it. Installed once at start-up.
void installWheelGuard(QApplication &app);

#pragma once

class QApplication;
class QWidget;

// Where the keyboard is, seen at a glance: an accent ring around the control that holds the focus, drawn
// while the person works from the keyboard (Tab, Shift+Tab, the arrows, a shortcut, or Enter, Space or
// Escape, which open a screen whose first stop then shows it) and gone at the first press of the mouse, so a
// pointer user sees each control as it is drawn. One ring for the whole program, installed once at start-up:
// buttons and chips with their own style sheet, toggles and tiles show their focus without each drawing it.
// Fields, lists and grids show their focus themselves (their frame, their current cell) and get no ring.
void installFocusRing(QApplication &app);

// Whether the ring shows `control`'s focus: not a field, drop-down, list, grid or window, nor a control that
// keeps its own focus look. The style then draws no focus mark of its own inside it.
bool ringsFocus(const QWidget *control);

// A control drawn by hand that shows its own focus (a picker's accent frame, a switch of a list): no ring
// around it.
void keepOwnFocusLook(QWidget *control);

// The corner radius of a control drawn as a card of its own rounding (a tile), so that the ring's corners run
// parallel to it; a control that names none is taken for one of the program's buttons.
void setFocusRingCorner(QWidget *control, qreal radius);

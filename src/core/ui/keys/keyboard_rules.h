#pragma once

class QApplication;

// The rules of the keyboard for the whole program, installed once at start-up:
// - Enter presses the push or tool button that holds the focus, as Space does, on a screen as well as in a
//   dialog, so a form walked with Tab is sent from its last button; a dialog's own Enter (its default action)
//   is left to the dialog;
// - a scroll area around fields is no stop of Tab: the focus Tab gives it goes on to the field next in that
//   direction, and the focus a window opening with none gives it goes on to the first field, so the first
//   typing never lands on a stop that shows nothing. A scroll area without fields keeps the focus, to
//   scroll by the keys;
// - Tab leaves a text box of several lines for the next field, as it leaves a line; no text of the program
//   takes a tab character;
// - a list or grid is one stop of Tab: Tab, Shift+Tab and Ctrl+Tab leave it, the arrows walk its cells;
// - a list whose rows open on a click is a stop of Tab, opens its current row on Enter the same way, and
//   shows a current row from the moment it takes the focus (the first, when none was chosen);
// - a list whose rows paint actions of their own (row_actions.h) is a stop of Tab, and shows a current row
//   from the moment it takes the focus;
// - Shift+F10 opens the menu of the control in focus as the menu key does, so what a right click opens is
//   reached from the keyboard wherever the control takes it;
// - Escape in a screen's search field that holds a query clears it; only the next Escape goes back.
void installKeyboardRules(QApplication &app);

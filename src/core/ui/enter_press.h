#pragma once

class QApplication;

// One rule for the whole program: Enter presses the push or tool button that holds the keyboard focus, as
// Space does, on a screen as well as in a dialog, so a form walked with Tab is sent from its last button.
// A dialog's own Enter (its default action) is left to the dialog. Installed once at start-up.
void installEnterPress(QApplication &app);

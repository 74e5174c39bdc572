#pragma once

class QDialog;

// Gives a dialog the program's card look: the surface colour, a thin grey border and rounded corners, so it
// stands apart from the dark page it is shown over. The dialog keeps its own style rules; its object name is
// set to "dialogCard" when it has none.
void styleDialogCard(QDialog *dialog);

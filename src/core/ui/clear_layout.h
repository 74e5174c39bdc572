#pragma once

class QLayout;

// Empties a layout and deletes the widgets it held, at once: not for a layout whose widget is running the
// handler that empties it (that one must go later).
void clearLayout(QLayout *layout);

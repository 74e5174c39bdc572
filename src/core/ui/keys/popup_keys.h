#pragma once

#include <functional>

class QWidget;

// A panel that opens over the window from a control (the bell's list): as it shows, the focus goes into it,
// where one works (its first tile, focusWhereOneWorks), so the keys act in it at once and not on the control
// behind it; Escape that nothing inside took closes it with `close` and gives the focus back to `opener`.
void popupKeys(QWidget *popup, QWidget *opener, std::function<void()> close);

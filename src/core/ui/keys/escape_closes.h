#pragma once

#include <functional>

class QWidget;

// A panel laid beside or over a screen (a search, a task's quick panel) closes with `close` on Escape that no
// control inside it took, as its close button does, and the focus goes back to the control that held it when
// the panel showed.
void closeOnEscape(QWidget *panel, std::function<void()> close);

#pragma once

#include <functional>

class QAbstractItemView;
class QModelIndex;

// A painted grid or list worked from the keyboard: it takes the focus by Tab or a click (and Tab leaves it
// for the next control), the arrows move its current cell (the first one it gets is `first`, when it has none
// yet), and Enter opens the current cell with `open`, as a click does. The delegate shows the current cell
// while the view has the focus (State_HasFocus).
void openWithEnter(QAbstractItemView *view, std::function<void(const QModelIndex &)> open,
                   std::function<QModelIndex()> first);

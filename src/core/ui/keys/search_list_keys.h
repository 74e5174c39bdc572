#pragma once

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QModelIndex;

// The keys of a search field above its list of options, so that a pick needs no mouse: Down in the field goes
// to the list (onto its first row), Up from the list's first row comes back to the field, Enter on a row
// takes it, and Enter in the field takes the one row left when the search has narrowed the list to one, or
// with several rows shown goes down to the first (Enter in the field never sends a form past its options).
void linkSearchKeys(QLineEdit *search, QAbstractItemView *list,
                    std::function<void(const QModelIndex &)> take);

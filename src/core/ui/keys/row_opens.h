#pragma once

class QAbstractItemView;
class QModelIndex;

// Whether a list's or grid's rows open on a click: something listens to its clicks (clicked, doubleClicked,
// pressed).
bool rowsOpenOnClick(const QAbstractItemView *view);

// Whether its rows open from the keyboard as well: something listens to `activated` (Enter on the current
// row), or the view was given its keys (openWithEnter, or the keyboard rules' Enter for a list opened by a
// click).
bool rowsOpenOnKey(const QAbstractItemView *view);

// Does what a click on `index` does: sends the first of the view's click signals that something listens to.
void openAsClicked(QAbstractItemView *view, const QModelIndex &index);

// Makes `index` the current row the keyboard stands on. Where rows are chosen several at once (an extended
// selection: invoices to pay, people to add) the focus arriving chooses nothing; a list of one choice shows
// the row as chosen.
void standOnRow(QAbstractItemView *view, const QModelIndex &index);

#pragma once

class QWidget;

// Where one works on a screen or a dialog as it opens: its first stop of Tab that is no button, outside its
// bar of navigation (the back arrow, the bell), and no scroll area around other stops. Enter or Space pressed
// there right away never leaves, logs out, prints or acts. Nullptr when the root shows no such stop (yet: a
// screen still reading what it shows).
QWidget *firstWorkingStop(QWidget *root);

// Puts the focus where one works on `root` as it opens (a screen pushed, a dialog shown): on its first
// working stop, or, while it shows none (it reads what it shows, a spinner in its place), on the first that
// shows later, and back there when a page giving way to another lets Qt pass it to a button; until the person
// presses a key or clicks in its window, or it hides. So no screen or dialog need name its first stop.
void focusWhereOneWorks(QWidget *root);

// Marks a bar of navigation (a screen's title bar: the back arrow, the title, the bell): no place one works,
// so nothing opens with the focus there.
void markChrome(QWidget *bar);
// Whether `w` stands in a bar of navigation inside `root`.
bool inChrome(const QWidget *w, const QWidget *root);

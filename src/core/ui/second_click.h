#pragma once

class QWidget;

// The second click of a double-click whose first click closed a dialog or booked a form: it lands on what
// stood behind the dialog, or on the form just emptied, where the person never aimed it. The presses of the
// program are watched (by their own time stamps, so a click is measured as the system measured the
// double-click), and after such a first click the presses, double-clicks and their releases that come within
// the double-click interval of it do nothing.
namespace SecondClick {

// Starts watching the presses of the program; once is enough, more calls do nothing.
void watch();
// When the last press landed in `window`, the clicks within the double-click interval after it do nothing;
// otherwise (the window closed by a key, or no press watched) nothing changes.
void passOver(const QWidget *window);

} // namespace SecondClick

#pragma once

#include <functional>

class QWidget;

// A picker drawn by hand (a row that shows a choice and opens a list or a calendar on a click) made a field
// of the keyboard as well: a stop of Tab, opened by Space, F4 or Alt+Down with `open`, as the click opens it,
// and by Enter, in a dialog as well (Enter on a picker opens it and never sends the form). The widget carries
// the property kPickerProperty, so a walk of the form knows it for one. A picker drawn by hand shows its
// focus itself; a push button made a picker (a date chosen in a calendar) keeps the focus ring.
void pickerKeys(QWidget *picker, std::function<void()> open);
inline constexpr char kPickerProperty[] = "picker";

#pragma once

#include <QStringList>

class QWidget;

// The keyboard walk: in a window that holds a form (a field to type into, a choice to make, a picker), Tab is
// pressed from the first field in reading order as a person would press it, round the window and back, and
// what the focus visits is compared with what the window shows. One line per fault, naming the widget's class
// and its object name or text. Four kinds:
// - "tab misses": a shown, enabled field, drop-down, spin or date field, check box, picker (a row drawn by
//   hand that opens a choice, marked with the property "picker") or the dialog's default button that Tab
//   never reaches;
// - "tab order": a field reached after one that stands below it, or to its right on the same line;
// - "keeps tab": a field that Tab does not leave (a text box that types a tab character);
// - "blind stop": a stop of Tab that shows nothing to the person (a scroll area around the form, a widget
//   hidden or of no size), where the first typing is lost.
// The window's fields are left as they were found; only the focus has moved, and is put back.
QStringList keyboardFindings(QWidget *window);

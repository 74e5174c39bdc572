#pragma once

#include <QStringList>

class QWidget;

// The keyboard walk: in a window that holds a form (a field to type into, a choice to make, a picker) or
// anything a click opens, Tab is pressed from the first field in reading order (from the first stop of the
// window when it has no field) as a person would press it, round the window and back, and what the focus
// visits is compared with what the window shows. One line per fault, naming the widget's class and its object
// name or text. Seven kinds:
// - "tab misses": a shown, enabled field, drop-down, spin or date field, check box, picker (a row drawn by
//   hand that opens a choice, marked with the property "picker") or the dialog's default button that Tab
//   never reaches;
// - "tab order": a field reached after one that stands below it, or to its right on the same line;
// - "keeps tab": a field that Tab does not leave (a text box that types a tab character), or a list or grid
//   that walks its cells with it;
// - "click misses": a widget a click opens (one that shows the pointing hand, such as a card, a tile or a
//   tab drawn by hand, or a list or grid whose rows open on a click) that Tab never reaches, itself or a
//   field inside it;
// - "click only": such a widget that Tab reaches but Enter and Space do not open: a painted control without
//   its keys (tapKeys, pickerKeys), a list whose rows do not open on Enter, a spot a row paints and a click
//   acts on (the pointer shows the hand over it) that the row does not declare to the keys (row_actions.h);
// - "blind stop": a stop of Tab that shows nothing to the person (a scroll area around the form, a widget
//   hidden or of no size), where the first typing is lost;
// - "arrows miss": tiles laid out in a row, a column or a grid, each opened by its keys, between which the
//   arrows do not move the focus (tile_arrows.h).
// The window's fields are left as they were found; only the focus has moved, and is put back.
QStringList keyboardFindings(QWidget *window);

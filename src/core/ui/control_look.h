#pragma once

#include <QColor>

class QPainter;
class QRect;
class QStyleOption;

// How the program's style draws the standard controls on the dark ground. Fusion outlines them in a shade of
// the window colour, which on a near-black window is black: buttons, fields and check boxes would have no
// visible edge. These keep Fusion's sizes and only paint the panels, frames and indicators.
namespace ControlLook {

// The outline of an unticked check box or radio button: plainly visible on the window and on a card.
QColor indicatorOutline(bool enabled);

// A push button's rounded panel: the card colour, lighter under the pointer and while pressed, a border that
// turns accent when the button has the keyboard's focus or is framed in the accent (`accent`).
void paintButtonPanel(QPainter *painter, const QStyleOption &option, bool accent);
// A text field's or drop-down's rounded frame, filled with the field ground when `fill`; accent while the
// field has the focus or is framed in the accent (`accent`, see setAccentFrame).
void paintFieldFrame(QPainter *painter, const QStyleOption &option, bool accent, bool fill);
// The outline of a pop-up menu: a menu opens over lists and grids of its own dark colour, from which it must
// stand apart.
void paintMenuFrame(QPainter *painter, const QRect &rect);
// The drop-down's chevron, centred in `rect`.
void paintComboArrow(QPainter *painter, const QRect &rect, const QStyleOption &option);
// A check box: an outlined square, or filled accent with a white tick (a white dash when partly ticked).
void paintCheckBox(QPainter *painter, const QStyleOption &option);
// A radio button: an outlined circle, or an accent ring around an accent dot.
void paintRadioButton(QPainter *painter, const QStyleOption &option);

} // namespace ControlLook

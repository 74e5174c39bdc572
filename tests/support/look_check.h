#pragma once

#include <QColor>
#include <QStringList>

class QWidget;

// The look check: what a person would see as broken in a shown window, one line per fault, naming the
// widget's class and its object name or text. Eight kinds:
// - "not a card": a dialog that is not the program's CardDialog, or a card whose border is see-through;
// - "low contrast": a text below 3:1 against what is painted behind it, or a check box's box below 1.5:1
//   against the ground around it;
// - "cut text": a one-line label or chip, a button, a check box or a tab whose text is wider than the room
//   its frame leaves, or an empty text box whose hint wraps below its height, where no ellipsis was put in;
// - "overlap": two siblings that their parent's layout places over each other;
// - "past the edge": a control, a text or a text box one types into that runs past the edge of the window
//   (its bottom too) or of a panel inside it (content scrolled out of its scroll area's view aside), or a
//   dialog that runs past the window it opens over;
// - "cut figure": an amount, a count or a date in a cell of a table or a list that is wider than its cell,
//   named by its row and its column; or a figure, an identifier, or a count, a number or a date at a text's
//   end that the cell rule (core/ui/cell_text.h) left out as the window was drawn, named by the widget that
//   drew it (a card, a painted list, a line);
// - "cut header": a column header wider or taller than its section leaves it;
// - "default look": a push button, line edit, combo box or spin box drawn exactly as the bare widget style
//   draws it, or a combo box whose arrow is a bevelled button of another face than its field.
// Only what is on the screen counts: widgets hidden, scrolled away or of zero size are passed over (a control
// wholly past the window's edge is still found: it is out of reach).
QStringList lookFindings(QWidget *window);

// A window that was asked to take a size and did not: something in it holds it wider or taller than a small
// screen's window, and the rest of it is out of sight. Empty when the window is the size asked.
QStringList sizeFindings(QWidget *window, const QSize &asked);

// WCAG contrast ratio of two opaque colours, 1 … 21.
double contrastRatio(const QColor &a, const QColor &b);
